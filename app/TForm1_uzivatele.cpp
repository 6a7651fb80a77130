/*
 * Runs the user side of the main window: logging in without a dialog, hiding tabs from those who
 * are not administrators, and the form that adds, changes and removes users. Double-clicking a row
 * of ugrid fills the form and puts the row's id into uzidl, which pridatubClick later reads to
 * choose between changing and inserting. Additions, changes and removals end with a refresh of
 * uquery, whose row count also bears on whether a login is needed and whether uchb stays checked.
 * The click handlers ask spravcesmi themselves and do not rely on the tabs being hidden.
 */
#include "app/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "store/seznam.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

#include <functional>

namespace {

// Runs an action after a widget has handled a mouse release, so the action sees the state the click left.
class Tpouvolneni : public QObject {
public:
    Tpouvolneni(QObject* parent, std::function<void()> akce) : QObject(parent), m_akce(std::move(akce)) {}

protected:
    // sendEvent passes the release through this filter a second time; m_uvnitr lets that inner
    // pass go on to the widget, which changes its state before m_akce runs. Returning true then
    // stops the outer delivery, or the widget would get the same release twice.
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

// False means that a login is needed and nobody has been logged in; true means that the built-in
// administrator now is.
bool TForm1::prihlasbezokna() {
    if (prihlaseninutne(spravauzivatelu(), m_connection->isOpen(), uquery->pocetradku()))
        return false;
    prihlasjakovestavenyadministrator();
    return true;
}

bool TForm1::spravcesmi() const {
    return jeadministrator(aktualniuzivatel());
}

void TForm1::nastavviditelnost() {
    // A window shown before anybody is established (the program never does that) is left as built.
    if (prihlasen() && !spravcesmi()) {
        // A hidden tab keeps its place, so the indexes of the other tabs do not shift. Nothing in
        // this method shows a tab again.
        pc1->setTabVisible(pc1->indexOf(uzivatelets), false);
        pc1->setTabVisible(pc1->indexOf(nastavenits), false);
        nastrojea->setVisible(false);
    }
    // The private folder of a run is new each time; a program inside the system's temporary folder is one
    // that was started from there.
    const QString tempadresar = QDir::cleanPath(QDir::tempPath()) + u'/';
    // The closing slash on both paths makes whole folder names match: "/tmp/" is found in
    // "/tmp/run1/" but not in "/tmpdata/".
    const QString slozka = QDir::cleanPath(m_programovaslozka) + u'/';
    if (slozka.contains(tempadresar))
        pripojenia->setVisible(false);
}

// Emptying uzidl also ends an edit: with an id left there, the next pridatubClick would change
// that user instead of inserting a new one.
void TForm1::vymazuform() {
    jmenoule->clear();
    hesloule->clear();
    typucb->setCurrentIndex(-1);
    typucb->setEditText(QString());
    uzidl->clear();
    telefonule->clear();
    emailule->clear();
}

void TForm1::pripojspravuuzivatelu() {
    uchb->installEventFilter(new Tpouvolneni(uchb, [this] { proved([this] { uchbMouseUp(); }); }));
}

// Gives a row of uquery, not of the grid, since the proxy between them may order rows differently.
// An empty table gives -1, on which callers stop; rows without a current one give row 0.
int TForm1::radekuzivatele() const {
    if (uquery->pocetradku() == 0)
        return -1;
    const QModelIndex index = ugrid->currentIndex();
    if (!index.isValid())
        return 0;
    return uquery->proxy()->mapToSource(index).row();
}

void TForm1::pridatubClick() {
    if (!spravcesmi())
        return;
    // Returns nothing, so "return odmitni(...)" shows the message, moves the focus to the field at
    // fault and leaves the handler in one step.
    auto odmitni = [](int zprava, QWidget* kam) {
        Hlaseni::show(message(zprava), message(0), Hlaseni::Druh::chyba);
        kam->setFocus();
    };

    const QString jmeno = orizni(jmenoule->text());
    const QString heslo = orizni(hesloule->text());
    const QString typ = orizni(typucb->currentText());
    jmenoule->setText(jmeno);
    hesloule->setText(heslo);
    typucb->setEditText(typ);

    if (jmeno.isEmpty())
        return odmitni(36, jmenoule);
    if (heslo.isEmpty())
        return odmitni(37, hesloule);
    if (typ.isEmpty())
        return odmitni(38, typucb);
    if (txthodnotaexistuje("uzivatele", "jmeno", jmeno) > 0)
        return odmitni(47, jmenoule);
    const QString pin = ulozenypin(heslo);
    if (txthodnotaexistuje("uzivatele", "pin", pin) > 0)
        return odmitni(48, hesloule);
    if (heslo.size() < 4)
        return odmitni(48, hesloule);

    // The check entry is deliberately not masked.
    const Hlaseni::Vstup kontrola = Hlaseni::prompt(message(45), QString(), QString());
    if (!kontrola.ok)
        return;
    if (orizni(kontrola.text) != heslo)
        return odmitni(46, hesloule);

    const Tudajeuzivatele udaje{jmeno, pin, typ, orizni(telefonule->text()), orizni(emailule->text())};
    const QDateTime ted = QDateTime::currentDateTime();
    bool cislo = false;
    // "17" in uzidl converts and changes user 17; an empty field does not convert, so cislo stays
    // false and a user is inserted.
    const qint64 id = uzidl->text().toLongLong(&cislo);
    if (cislo)
        zmenuzivatele(*m_connection, id, udaje, zaznampoznamky(message(39), ted, aktualniuzivatel().jmeno));
    else
        vlozuzivatele(*m_connection, udaje, zaznampoznamky(message(40), ted, aktualniuzivatel().jmeno));
    // Reached only once the write has returned; an exception from it would leave the form filled
    // in.
    obnovdotaz(uquery);
    vymazuform();
}

void TForm1::stornoubClick() {
    if (!spravcesmi())
        return;
    vymazuform();
}

void TForm1::ugridDblClick() {
    if (!spravcesmi())
        return;
    const int radek = radekuzivatele();
    if (radek < 0)
        return;
    jmenoule->setText(uquery->hodnota(radek, "jmeno").toString());
    typucb->setEditText(uquery->hodnota(radek, "typ").toString());
    emailule->setText(uquery->hodnota(radek, "email").toString());
    telefonule->setText(uquery->hodnota(radek, "telefon").toString());
    uzidl->setText(uquery->hodnota(radek, "id").toString());
    // The stored value is not loaded, and pridatubClick refuses an empty field, so each change
    // needs the entry typed again.
    hesloule->clear();
    // Narrow fields show the beginning of what was loaded.
    for (QLineEdit* edit : {jmenoule, typucb->lineEdit(), emailule, telefonule})
        edit->setCursorPosition(0);
}

void TForm1::odstranituivatele1Click() {
    if (!spravcesmi())
        return;
    const int radek = radekuzivatele();
    if (radek < 0)
        return;
    // Name and id are taken from one row before the question, so the removal concerns the user
    // whom the question named.
    const QString jmeno = uquery->hodnota(radek, "jmeno").toString();
    const qint64 id = uquery->hodnota(radek, "id").toLongLong();
    if (Hlaseni::show(message(42) + u' ' + jmeno + u' ' + message(43), message(3), Hlaseni::Druh::otazka) !=
        Hlaseni::Odpoved::ano)
        return;
    odstranuzivatele(*m_connection, id);
    obnovdotaz(uquery);
    // Without users there is nobody to log in as.
    if (uquery->pocetradku() == 0)
        uchb->setChecked(false);
}

// Runs after the box has handled the release, so isChecked gives the new state. The warning does
// not uncheck it.
void TForm1::uchbMouseUp() {
    if (!spravcesmi())
        return;
    if (uchb->isChecked() && uquery->pocetradku() == 0)
        Hlaseni::show(message(41), message(0), Hlaseni::Druh::varovani);
}
