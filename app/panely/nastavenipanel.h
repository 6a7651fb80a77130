#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QSpinBox;
struct Uchovani;

// The tab "nastavení" (objectName "nastavenits"): the switch of user management, "uchb", and how long the
// registry keeps the trash and the versions ("uchovanigb"), shown where the database keeps them.
class Tnastavenipanel : public QWidget {
    Q_OBJECT
public:
    explicit Tnastavenipanel(QWidget* parent);

    bool spravauzivatelu() const;
    void setSpravauzivatelu(bool zapnuto);

    Uchovani uchovani() const;
    void setUchovani(const Uchovani& u);
    void setUchovaniViditelne(bool viditelne);

Q_SIGNALS:
    // The mouse was released over uchb, after the box took the click.
    void uchbUvolneno();
    // The button ulozituchovanib was clicked.
    void ulozituchovani();

private:
    QCheckBox* uchb = nullptr;
    QGroupBox* uchovanigb = nullptr;
    QSpinBox* dnykosesb = nullptr;
    QSpinBox* pocetverzisb = nullptr;
    QSpinBox* dnyverzisb = nullptr;
};
