/*
 * Builds the settings tab from a check box and two groups of number fields. The widgets themselves
 * hold the values: getters read them, setters write them, and no second copy is kept. The panel
 * stores nothing; a click on a save button or a mouse release on the check box only emits a
 * signal, and the receiver fetches the values through the getters.
 */
#include "app/panely/nastavenipanel.h"

#include "app/Tdm.h"
#include "store/historie.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace {

// Runs an action after a widget has handled a mouse release, so the action sees the state the click left.
class Tpouvolneni : public QObject {
public:
    Tpouvolneni(QObject* parent, std::function<void()> akce) : QObject(parent), m_akce(std::move(akce)) {}

protected:
    // The event is sent to the widget a second time from here, and m_uvnitr lets that inner pass
    // through to the widget's own handling. Returning true then stops the outer event, so the
    // widget handles the release once.
    bool eventFilter(QObject* objekt, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease || m_uvnitr)
            return false;
        m_uvnitr = true;
        QPointer<QObject> hlidac(objekt);
        QCoreApplication::sendEvent(objekt, event);
        m_uvnitr = false;
        if (hlidac)
            m_akce();
        return true;
    }

private:
    std::function<void()> m_akce;
    bool m_uvnitr = false;
};

} // namespace

Tnastavenipanel::Tnastavenipanel(QWidget* parent) : QWidget(parent) {
    setObjectName("nastavenits");
    uchb = new QCheckBox(QStringLiteral("zapnout správu uživatelů"), this);
    uchb->setObjectName("uchb");
    uchb->setGeometry(243, 27, 469, 17);
    // The filter is a child of uchb and goes with it. It reacts to the mouse alone: the space key
    // or setSpravauzivatelu() changes the box without this signal, while a release after dragging
    // off the box emits it without a change.
    uchb->installEventFilter(new Tpouvolneni(uchb, [this] { Q_EMIT uchbUvolneno(); }));

    uchovanigb = new QGroupBox(this);
    uchovanigb->setObjectName("uchovanigb");
    Tdm::nastavZpravu(uchovanigb, "title", 179);
    uchovanigb->setGeometry(243, 60, 469, 140);
    auto* mrizka = new QGridLayout(uchovanigb);
    auto radek = [this, mrizka](const char* popisek, int zprava, const char* nazev, int nejvic) {
        auto* l = new QLabel(uchovanigb);
        l->setObjectName(popisek);
        Tdm::nastavZpravu(l, "text", zprava);
        auto* pole = new QSpinBox(uchovanigb);
        pole->setObjectName(nazev);
        // 0 keeps without limit.
        pole->setRange(0, nejvic);
        Tdm::nastavZpravu(pole, "specialValueText", 187);
        // An empty QGridLayout already reports one row, so the three fields land in rows 1, 2 and
        // 3 and the save button in row 4.
        const int r = mrizka->rowCount();
        mrizka->addWidget(l, r, 0);
        mrizka->addWidget(pole, r, 1);
        return pole;
    };
    dnykosesb = radek("dnykosel", 180, "dnykosesb", 36500);
    pocetverzisb = radek("pocetverzil", 181, "pocetverzisb", 10000);
    dnyverzisb = radek("dnyverzil", 182, "dnyverzisb", 36500);
    auto* ulozit = new QPushButton(uchovanigb);
    ulozit->setObjectName("ulozituchovanib");
    Tdm::nastavZpravu(ulozit, "text", 183);
    mrizka->addWidget(ulozit, mrizka->rowCount(), 1);
    connect(ulozit, &QPushButton::clicked, this, &Tnastavenipanel::ulozituchovani);
    // Shows the defaults of Uchovani until the owner sets other values; the three fields must
    // exist by now.
    setUchovani(Uchovani{});

    upravygb = new QGroupBox(this);
    upravygb->setObjectName("upravygb");
    Tdm::nastavZpravu(upravygb, "title", 199);
    upravygb->setGeometry(243, 210, 469, 84);
    auto* upravy = new QGridLayout(upravygb);
    auto* popisek = new QLabel(upravygb);
    popisek->setObjectName("upravyminl");
    Tdm::nastavZpravu(popisek, "text", 196);
    upravyminsb = new QSpinBox(upravygb);
    upravyminsb->setObjectName("upravyminsb");
    // From one minute to a whole day, 24 * 60 = 1440. Zero cannot be entered, unlike in the fields
    // above.
    upravyminsb->setRange(1, 1440);
    auto* ulozitupravyb = new QPushButton(upravygb);
    ulozitupravyb->setObjectName("ulozitupravyb");
    Tdm::nastavZpravu(ulozitupravyb, "text", 183);
    upravy->addWidget(popisek, 0, 0);
    upravy->addWidget(upravyminsb, 0, 1);
    upravy->addWidget(ulozitupravyb, 1, 1);
    connect(ulozitupravyb, &QPushButton::clicked, this, &Tnastavenipanel::ulozitupravy);
    setMinutyuprav(5);
}

int Tnastavenipanel::minutyuprav() const {
    return upravyminsb->value();
}

void Tnastavenipanel::setMinutyuprav(int minuty) {
    // The spin box clamps to its range: 0 becomes 1 and 2000 becomes 1440, so minutyuprav() may
    // return something else than was set.
    upravyminsb->setValue(minuty);
}

void Tnastavenipanel::setUpravyViditelne(bool viditelne) {
    upravygb->setVisible(viditelne);
}

Uchovani Tnastavenipanel::uchovani() const {
    // The values are matched by position, and all three are int, so a changed member order in
    // Uchovani would swap them without a compile error.
    return Uchovani{dnykosesb->value(), pocetverzisb->value(), dnyverzisb->value()};
}

void Tnastavenipanel::setUchovani(const Uchovani& u) {
    // Values outside a field's range are clamped, so 40000 days reads back as 36500.
    dnykosesb->setValue(u.dnykose);
    pocetverzisb->setValue(u.pocetverzi);
    dnyverzisb->setValue(u.dnyverzi);
}

void Tnastavenipanel::setUchovaniViditelne(bool viditelne) {
    uchovanigb->setVisible(viditelne);
}

bool Tnastavenipanel::spravauzivatelu() const {
    return uchb->isChecked();
}

void Tnastavenipanel::setSpravauzivatelu(bool zapnuto) {
    uchb->setChecked(zapnuto);
}
