#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QSpinBox;
struct Uchovani;

// The tab "nastavení" (objectName "nastavenits"): the switch of user management, "uchb", and how long the
// registry keeps the trash and the versions ("uchovanigb"), shown where the database keeps them, and after
// how long a lease whose heartbeat stopped ends ("upravygb").
class Tnastavenipanel : public QWidget {
    Q_OBJECT
public:
    explicit Tnastavenipanel(QWidget* parent);

    bool spravauzivatelu() const;
    void setSpravauzivatelu(bool zapnuto);

    Uchovani uchovani() const;
    void setUchovani(const Uchovani& u);
    void setUchovaniViditelne(bool viditelne);

    // The registry's lease time in minutes ("upravygb"), shown where the registry has leases.
    int minutyuprav() const;
    void setMinutyuprav(int minuty);
    void setUpravyViditelne(bool viditelne);

Q_SIGNALS:
    // The mouse was released over uchb, after the box took the click.
    void uchbUvolneno();
    // The button ulozituchovanib was clicked.
    void ulozituchovani();
    // The button ulozitupravyb was clicked.
    void ulozitupravy();

private:
    QCheckBox* uchb = nullptr;
    QGroupBox* uchovanigb = nullptr;
    QSpinBox* dnykosesb = nullptr;
    QSpinBox* pocetverzisb = nullptr;
    QSpinBox* dnyverzisb = nullptr;
    QGroupBox* upravygb = nullptr;
    QSpinBox* upravyminsb = nullptr;
};
