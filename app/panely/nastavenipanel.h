#pragma once

#include <QWidget>

class QCheckBox;

// The tab "nastavení" (objectName "nastavenits"): the switch of user management, "uchb".
class Tnastavenipanel : public QWidget {
    Q_OBJECT
public:
    explicit Tnastavenipanel(QWidget* parent);

    bool spravauzivatelu() const;
    void setSpravauzivatelu(bool zapnuto);

Q_SIGNALS:
    // The mouse was released over uchb, after the box took the click.
    void uchbUvolneno();

private:
    QCheckBox* uchb = nullptr;
};
