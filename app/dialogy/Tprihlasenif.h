#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The login window: a password or PIN alone identifies the user. It has no close box; closing it any other
// way ends the program as "konec" does.
class Tprihlasenif : public QDialog {
    Q_OBJECT
public:
    explicit Tprihlasenif(TForm1* form, QWidget* parent = nullptr);

    // The login step of a start: the built-in administrator when the run asks nothing, otherwise this
    // window, modally. True once the current user is established; false when the user ended the program
    // (the main window has then been closed with its closing steps).
    bool FormCreate();

    QLabel* heslolabel = nullptr;
    QLineEdit* heslole = nullptr;
    QPushButton* Potvrditb = nullptr;
    QPushButton* zrusitb = nullptr;

public Q_SLOTS:
    void PotvrditbClick();
    void zrusitbClick();

protected:
    // Closing the window by the window manager or a signal ends the program.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void potvrdit();

    TForm1* m_form;
};
