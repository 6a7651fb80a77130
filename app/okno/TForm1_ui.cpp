/*
 * Builds the main window's frame: a static table of commands becomes named actions, the actions
 * are arranged into menus, and the tabs, progress bar and status bar are laid out around them. A
 * menu entry, a shortcut and the opening of a heading's menu end in the same triggered signal,
 * which runs the row's handler through proved. vytvorakce has to run before vytvormenu, which asks
 * for the actions by name. nastavakce uses both the actions and the panels, so it needs vytvorakce
 * and vytvorokno behind it.
 */
#include "app/okno/TForm1.h"

#include "app/mrizky/seznam.h"
#include "app/okno/vzhled.h"
#include "app/panely/kospanel.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"

#include "qvl_config.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One row per command. A null popisek marks a row whose texts come from QVL_WEB_ADDRESS; its
// polozka is then not read, so it may be null too.
struct Akce {
    // Becomes the action's object name. vytvormenu and nastavakce ask for actions by this text, so
    // a rename has to be made there as well; the compiler does not notice a mismatch.
    const char* nazev;
    const char16_t* popisek;
    const char16_t* polozka; // the menu entry, "&" before the access key
    const char16_t* kategorie;
    // A Qt key code, or 0 for a command without a shortcut.
    int zkratka;
    void (TForm1::*obsluha)();
};

// Every command of the window, in the order of the main menu.
const Akce seznamakci[] = {
    {"slozkya", u"složky", u"&složky", u"složky", 0, &TForm1::slozkyaExecute},
    {"pridatslozkua", u"přidat složku", u"&přidat složku", u"složky", Qt::Key_F7,
     &TForm1::pridatslozkuaExecute},
    {"odstranitslozkua", u"odstranit složku", u"&odstranit složku", u"složky", Qt::Key_F8,
     &TForm1::odstranitslozkuaExecute},
    {"aktualizovatslozkya", u"aktualizovat složky", u"&aktualizovat složky", u"složky", 0,
     &TForm1::aktualizovatslozkyaExecute},
    {"souborya", u"soubory", u"s&oubory", u"soubory", 0, &TForm1::souboryaExecute},
    {"otevritsoubora", u"otevřít/spustit", u"o&tevřít/spustit", u"soubory", Qt::Key_F4,
     &TForm1::otevritsouboraExecute},
    {"ulozitsouborjakoa", u"uložit soubor jako", u"&uložit soubor jako", u"soubory", Qt::Key_F5,
     &TForm1::ulozitsouborjakoaExecute},
    {"verzea", u"verze", u"&verze", u"soubory", 0, &TForm1::verzeaExecute},
    {"ukoncitupravua", u"ukončit úpravu", u"u&končit úpravu", u"soubory", 0, &TForm1::ukoncitupravuaExecute},
    {"pridatsoubora", u"přidat soubor", u"&přidat soubor", u"soubory", 0, &TForm1::pridatsouboraExecute},
    {"odstranitsoubora", u"odstranit soubor", u"&odstranit soubor", u"soubory", 0,
     &TForm1::odstranitsouboraExecute},
    {"odstranitsouborya", u"odstranit všechny soubory", u"o&dstranit všechny soubory", u"soubory", 0,
     &TForm1::odstranitsouboryaExecute},
    {"aktualizovatsouborya", u"aktualizovat soubory", u"&aktualizovat soubory", u"soubory", 0,
     &TForm1::aktualizovatsouboryaExecute},
    {"nastrojea", u"nástroje", u"&nástroje", u"nástroje", 0, &TForm1::nastrojeaExecute},
    {"databazea", u"databáze", u"&databáze", u"nástroje", 0, &TForm1::databazeaExecute},
    {"odatabazia", u"o databázi", u"&o databázi", u"databáze", 0, &TForm1::odatabaziaExecute},
    {"osqlserverua", u"o sqlserveru", u"o &sqlserveru", u"databáze", 0, &TForm1::osqlserveruaExecute},
    {"pripojenia", u"nastavení připojení a výběr databáze", u"&nastavení připojení a výběr databáze",
     u"databáze", 0, &TForm1::pripojeniaExecute},
    {"novadba", u"vytvořit novou databázi", u"&vytvořit novou databázi", u"databáze", 0,
     &TForm1::novadbaExecute},
    {"shrinkdba", u"shrink databáze", u"s&hrink databáze", u"databáze", 0, &TForm1::shrinkdbaExecute},
    {"webstrankaa", nullptr, nullptr, u"", 0, &TForm1::webstrankaaExecute},
};

} // namespace

// Meant to run once per window: a second call would replace am1 and register the same shortcuts
// again, which Qt treats as ambiguous. The actions belong to am1 and am1 to the window, so nothing
// here is deleted by hand.
void TForm1::vytvorakce() {
    am1 = new QObject(this);
    am1->setObjectName("am1");
    for (const Akce& a : seznamakci) {
        auto* akce = new QAction(am1);
        akce->setObjectName(a.nazev);
        if (a.popisek) {
            // Only the menu text carries the access key mark; the icon text and tooltip take the
            // label without it.
            akce->setText(QString::fromUtf16(a.polozka));
            akce->setIconText(QString::fromUtf16(a.popisek));
            akce->setToolTip(QString::fromUtf16(a.popisek));
        } else {
            const QString adresa = QStringLiteral(QVL_WEB_ADDRESS);
            // A single "&" in a menu text marks an access key, so "x=1&y=2" is stored as
            // "x=1&&y=2" and shows as written. replace works in place, hence the copy: adresa
            // stays unchanged for the two lines below.
            akce->setText(QString(adresa).replace("&", "&&"));
            akce->setIconText(adresa);
            akce->setToolTip(adresa);
        }
        akce->setProperty("kategorie", QString::fromUtf16(a.kategorie));
        if (a.zkratka)
            akce->setShortcut(QKeySequence(a.zkratka));
        // The lambda outlives the loop, so it takes its own copy of the member pointer.
        const auto obsluha = a.obsluha;
        connect(akce, &QAction::triggered, this,
                [this, obsluha] { proved([this, obsluha] { (this->*obsluha)(); }); });
        // Shortcuts work whether or not a menu has been opened.
        addAction(akce);
    }
}

// Order matters: the panels come before the connections that use them, and sb1 before
// vytvorprubeh. The panels receive the window while pb1 and sb1 are not yet built, so their
// constructors must not touch those.
void TForm1::vytvorokno() {
    auto* stred = new QWidget(this);
    auto* svislo = new QVBoxLayout(stred);
    svislo->setContentsMargins(0, 0, 0, 0);
    svislo->setSpacing(0);

    pc1 = new QTabWidget(stred);
    pc1->setObjectName("pc1");
    svislo->addWidget(pc1, 1);
    m_slozky = new Tslozkypanel(*this, pc1);
    pc1->addTab(m_slozky, QStringLiteral("složky a soubory"));
    m_uzivatele = new Tuzivatelepanel(*this, pc1);
    pc1->addTab(m_uzivatele, QStringLiteral("uživatelé"));
    m_nastaveni = new Tnastavenipanel(pc1);
    pc1->addTab(m_nastaveni, QStringLiteral("nastavení"));
    m_kos = new Tkospanel(*this, pc1);
    pc1->addTab(m_kos, QStringLiteral("koš"));
    // Other code finds tabs by their widget; this index alone relies on the folders panel being
    // added first.
    pc1->setCurrentIndex(0);

    pb1 = new QProgressBar(stred);
    pb1->setObjectName("pb1");
    pb1->setFixedHeight(8);
    pb1->setTextVisible(false);
    // The idle state, 0 of 100; the end of a long work puts the bar back to the same values.
    pb1->setRange(0, 100);
    pb1->setValue(0);
    svislo->addWidget(pb1);
    setCentralWidget(stred);

    sb1 = new QStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setMinimumHeight(19);
    m_sb1text = new QLabel(sb1);
    m_sb1text->setObjectName("sb1text");
    QFont tucne = font();
    tucne.setBold(true);
    m_sb1text->setFont(tucne);
    m_sb1text->setStyleSheet("color: red");
    // A message may quote names or server errors; characters such as "<" are then shown, not read
    // as markup.
    m_sb1text->setTextFormat(Qt::PlainText);
    // A long message must not widen the window.
    m_sb1text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sb1->addWidget(m_sb1text, 1);
    setStatusBar(sb1);
    // Adds its text and stop button to sb1 as permanent widgets, to the right of the stretching
    // message.
    vytvorprubeh();

    // The actions follow the current rows; the settings follow the users.
    connect(m_slozky, &Tslozkypanel::zmenaradku, this, &TForm1::nastavakce);
    connect(m_uzivatele->uquery(), &Seznam::otevreno, this, &TForm1::nastavakce);
    connect(m_uzivatele, &Tuzivatelepanel::zadnyuzivatel, m_nastaveni,
            [this] { m_nastaveni->setSpravauzivatelu(false); });
    connect(m_nastaveni, &Tnastavenipanel::uchbUvolneno, this, [this] { proved([this] { uchbMouseUp(); }); });
    // The trash and the retention settings are read when their tab is shown.
    connect(pc1, &QTabWidget::currentChanged, this, [this] {
        // Stands before the m_historie test because the edit time depends on upravydostupne alone:
        // without history it is still read, and the return below skips only the trash and
        // retention.
        if (m_connection->isOpen() && pc1->currentWidget() == m_nastaveni && m_slozky->upravydostupne())
            proved([this] { nactinastaveniuprav(); });
        if (!m_connection->isOpen() || !m_historie)
            return;
        if (pc1->currentWidget() == m_kos)
            proved([this] { m_kos->nacti(); });
        else if (pc1->currentWidget() == m_nastaveni)
            proved([this] { nactiuchovani(); });
    });
    // The inner lambda holds a copy of the record, so it does not depend on the signal's argument
    // staying alive.
    connect(m_kos, &Tkospanel::obnoveno, this,
            [this](const Obnoveno& o) { proved([this, o] { ukazobnovene(o); }); });
    connect(m_nastaveni, &Tnastavenipanel::ulozituchovani, this,
            [this] { proved([this] { ulozuchovani(); }); });
    connect(m_nastaveni, &Tnastavenipanel::ulozitupravy, this, [this] { proved([this] { ulozupravy(); }); });
}

// Needs the actions of vytvorakce; it creates no commands, only places them.
void TForm1::vytvormenu() {
    ammb = new QMenuBar(this);
    ammb->setObjectName("ammb");
    ammb->setFont(pismoMenu());
    setMenuBar(ammb);

    // A heading action carries its menu, so hiding or disabling the action hides or disables the
    // whole menu with everything under it.
    auto nadpis = [this](QAction* heading, const char* nazev, QWidget* rodic) {
        auto* menu = new QMenu(rodic);
        menu->setObjectName(nazev);
        menu->setFont(pismoMenu());
        heading->setMenu(menu);
        menu->setTitle(heading->text());
        // Opening the menu runs the heading's own command, for instance slozkyaExecute, just
        // before the entries appear. A disabled heading would not fire.
        connect(menu, &QMenu::aboutToShow, heading, &QAction::trigger);
        return menu;
    };

    QMenu* slozky = nadpis(akce("slozkya"), "slozkymenu", ammb);
    slozky->addActions({akce("pridatslozkua"), akce("odstranitslozkua"), akce("aktualizovatslozkya")});
    QMenu* soubory = nadpis(akce("souborya"), "souborymenu", ammb);
    soubory->addActions({akce("otevritsoubora"), akce("ulozitsouborjakoa"), akce("verzea"),
                         akce("ukoncitupravua"), akce("pridatsoubora"), akce("odstranitsoubora"),
                         akce("odstranitsouborya"), akce("aktualizovatsouborya")});
    QMenu* nastroje = nadpis(akce("nastrojea"), "nastrojemenu", ammb);
    QMenu* databaze = nadpis(akce("databazea"), "databazemenu", nastroje);
    databaze->addActions(
        {akce("odatabazia"), akce("osqlserverua"), akce("pripojenia"), akce("novadba"), akce("shrinkdba")});
    // Puts the database submenu inside the tools menu, so hiding nastrojea in nastavakce takes the
    // database commands out of the menu bar too.
    nastroje->addAction(akce("databazea"));

    // webstrankaa has no menu attached, so a click on it in the bar runs its command directly.
    ammb->addActions({akce("slozkya"), akce("souborya"), akce("nastrojea"), akce("webstrankaa")});
}
