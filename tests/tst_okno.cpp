// The main window as built: menus, context menus, grid columns over real list statements, the standard
// error display, and closing through signals.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/filtrhlavicka.h"
#include "app/mrizky/seznam.h"
#include "app/mrizky/sloupce.h"
#include "app/okno/TForm1.h"
#include "app/okno/ukonceni.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "qvl_config.h"
#include "support/okno.h"
#include "util/chyba.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <stdexcept>

namespace {

// A window that counts its closing steps and can be told to fail in them.
class TOkno : public TForm1 {
public:
    // Raised on entry to FormClose, before any throw, so a closing that fails is counted too.
    int formclose = 0;
    bool selhat = false;

protected:
    // The base class version is not called from here, so closing a TOkno runs this counter in
    // place of the steps TForm1 has of its own.
    void FormClose() override {
        ++formclose;
        if (selhat)
            throw Chyba("zápis nastavení selhal");
    }
};

// Separators become "-", so a menu's content, grouping and order can be checked by comparing one
// string list.
QStringList nazvy(const QList<QAction*>& akce) {
    QStringList vysledek;
    for (QAction* a : akce)
        vysledek << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return vysledek;
}

// Works like nazvy but gives the captions a user reads. Qt derives iconText from the text without
// the mnemonic ampersand when none was set, so the expected lists need no "&".
QStringList popisky(const QList<QAction*>& akce) {
    QStringList vysledek;
    for (QAction* a : akce)
        vysledek << (a->isSeparator() ? QStringLiteral("-") : a->iconText());
    return vysledek;
}

// A failed statement is logged with the driver's message and reported as false. Callers chain the
// calls with &&, so the first failure stops the rest and the log names the statement to blame.
bool spust(Connection1& c, const QString& prikaz) {
    QSqlQuery q(c.db());
    if (q.exec(prikaz))
        return true;
    qWarning() << prikaz << q.lastError().text();
    return false;
}

// Two folders, three files in the first and one in the second, two users.
bool naplnseznamy(Connection1& c) {
    // Folders go in first because the files refer to them by number: idslozky 1 is Smlouvy and 2
    // is Faktury, which relies on the ids of a fresh database starting at 1. Some descriptions,
    // editors and dates are null on purpose of coverage, so the grids also meet rows with gaps.
    return spust(c, "insert into slozky(nazev,popis,vytvoril,vytvoreno,velikost,prava) values "
                    "('Smlouvy','nájemní a servisní','Šárka','2026-03-02 09:15:00',1.25,'drwxrwx---'),"
                    "('Faktury',null,'Petr','2026-03-04 14:02:00',0,'drwxrwx---')") &&
           spust(c, "insert into soubory(idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost)"
                    " values (1,'nájem 2026.pdf','podepsaná','Šárka','Šárka','2026-03-02 09:20:00',"
                    "'2026-03-02 09:20:00',812.5),(1,'servis.docx',null,'Petr','Šárka',"
                    "'2026-03-03 10:00:00','2026-03-05 08:30:00',44),(1,'příloha.xlsx',null,'Petr',null,"
                    "'2026-03-06 11:11:00',null,12.75),(2,'jinde.txt',null,'Petr',null,null,null,1)") &&
           spust(c, "insert into uzivatele(jmeno,pin,typ,telefon,email,poznamka) values "
                    "('Šárka','A','administrator','601 000 111','sarka@example.cz','vytvořeno'),"
                    "('Petr','B','user','','petr@example.cz','vytvořeno')");
}

// Searches the whole tree of children, not just the direct ones. The result is null when the name
// is missing or the object has another type than T, so tests check it before use.
template <class T = QWidget> T* najdi(const QWidget& okno, const char* nazev) {
    return okno.findChild<T*>(QString::fromLatin1(nazev));
}

QAction* akce(const QWidget& okno, const char* nazev) {
    return najdi<QAction>(okno, nazev);
}

} // namespace

// Each test builds its own window, so widget state does not pass from one test to the next. What
// they do share is the list of recorded messages in Hlaseni, which init() empties, and m_otevrene,
// which webovaStranka() empties itself.
class TestOkno : public QObject {
    Q_OBJECT

    Tdm m_dm;
    // Addresses received by otevriUrl() in place of a browser, in the order they were opened.
    QList<QUrl> m_otevrene;

    // The window started on a fresh SQLite database holding the rows of naplnseznamy.
    static testfixture::Okno::Volby sdaty() {
        testfixture::Okno::Volby volby;
        volby.naplneni = naplnseznamy;
        return volby;
    }

    // The list a grid of the window shows.
    static Seznam* seznam(testfixture::Okno& okno, const QString& grid) {
        // Maps a grid's object name to the list behind it. A name other than the two tested here
        // falls through to the list of users, so a new grid needs a branch of its own.
        if (grid == QLatin1String("slozkygrid"))
            return okno.slozky().slozkyq();
        if (grid == QLatin1String("souborygrid"))
            return okno.slozky().souboryq();
        return okno.uzivatele().uquery();
    }

public Q_SLOTS:
    // QDesktopServices calls this by its name, so it has to stay a slot and keep its signature. It
    // is a public slot because QTest runs the private ones as tests.
    void otevriUrl(const QUrl& url) { m_otevrene << url; }

private Q_SLOTS:
    void initTestCase() {
        // Tests close their windows and then carry on. With Qt's default, closing the last window
        // would ask the application to quit in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
    }
    // QTest calls this before each test function and again before each data row, so a check such
    // as "one message was recorded" counts from zero.
    void init() { Hlaseni::vycisti(); }

    void okno() {
        TForm1 form;
        auto* ammb = najdi<QMenuBar>(form, "ammb");
        auto* sb1 = najdi<QStatusBar>(form, "sb1");
        auto* pc1 = najdi<QTabWidget>(form, "pc1");
        auto* splitter1 = najdi<QSplitter>(form, "Splitter1");
        auto* slozkygrid = najdi<QTableView>(form, "slozkygrid");
        auto* souborygrid = najdi<QTableView>(form, "souborygrid");
        auto* pb1 = najdi<QProgressBar>(form, "pb1");
        auto* hesloule = najdi<QLineEdit>(form, "hesloule");
        auto* typucb = najdi<QComboBox>(form, "typucb");
        auto* uzidl = najdi<QLabel>(form, "uzidl");
        // All pointers are checked together before the first one is used; a renamed widget then
        // fails the test here instead of crashing it further down.
        QVERIFY(ammb && sb1 && pc1 && splitter1 && slozkygrid && souborygrid && pb1 && hesloule && typucb &&
                uzidl);
        QCOMPARE(form.windowTitle(), QStringLiteral("qvl - Quorvel v databázi"));
        QCOMPARE(form.font().pixelSize(), 13);
        QCOMPARE(ammb->font().pixelSize(), 12);
        QCOMPARE(form.menuBar(), ammb);
        QCOMPARE(form.statusBar(), sb1);
        QCOMPARE(pc1->count(), 4);
        QCOMPARE(pc1->tabText(0), QStringLiteral("složky a soubory"));
        QCOMPARE(pc1->tabText(1), QStringLiteral("uživatelé"));
        QCOMPARE(pc1->tabText(2), QStringLiteral("nastavení"));
        QCOMPARE(pc1->tabText(3), QStringLiteral("koš"));
        QCOMPARE(pc1->currentWidget(), najdi(form, "sasts"));
        QCOMPARE(pc1->widget(1), najdi(form, "uzivatelets"));
        QCOMPARE(pc1->widget(2), najdi(form, "nastavenits"));
        QCOMPARE(pc1->widget(3), najdi(form, "kosts"));
        // A vertical splitter stacks its children, so index 0, the folders, lies above index 1,
        // the files.
        QCOMPARE(splitter1->orientation(), Qt::Vertical);
        QCOMPARE(splitter1->handleWidth(), 3);
        QCOMPARE(splitter1->widget(0), slozkygrid);
        QCOMPARE(splitter1->widget(1), souborygrid);
        QCOMPARE(pb1->height(), 8);
        QVERIFY(!pb1->isTextVisible());
        QCOMPARE(hesloule->echoMode(), QLineEdit::Password);
        QVERIFY(typucb->isEditable());
        QCOMPARE(typucb->itemText(0), QStringLiteral("administrator"));
        QCOMPARE(typucb->itemText(1), QStringLiteral("user"));
        // The box offers two types but starts blank, so no type is preselected for a new user.
        QVERIFY(typucb->currentText().isEmpty());
        // The window has not been shown yet, so isVisible() would be false for every widget.
        // isHidden() is true here just because the label was hidden explicitly.
        QVERIFY(uzidl->isHidden());

        // Sizes and positions are measured after the window is exposed, since layouts are not
        // settled before that.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(851, 474));
        // The designed 97 pixels, and the room of the filters in the grid's head on top.
        const auto* hlavicka = qobject_cast<const Tfiltrhlavicka*>(slozkygrid->horizontalHeader());
        QVERIFY(hlavicka);
        QVERIFY(hlavicka->vyskafiltru() > 0);
        // If the filters took 22 pixels, for example, the folder grid would have to be 119 pixels
        // high. Comparing with the measured height keeps the test independent of the font.
        QCOMPARE(slozkygrid->height(), 97 + hlavicka->vyskafiltru());
        QVERIFY(souborygrid->height() > slozkygrid->height());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A bar 8 pixels high
        // at y = 400 has its bottom at 407, and 408 is then the height of the central widget it
        // must end at.
        QCOMPARE(pb1->geometry().bottom() + 1, form.centralWidget()->height());
        // A page that has not been in front may not have its final layout, so the tab is switched
        // before its widgets are measured.
        pc1->setCurrentWidget(najdi(form, "uzivatelets"));
        auto* upanel = najdi(form, "upanel");
        QVERIFY(upanel);
        QCOMPARE(upanel->height(), 70);
        QCOMPARE(najdi(form, "jmenoule")->geometry(), QRect(5, 31, 130, 24));
        QCOMPARE(najdi(form, "pridatub")->geometry(), QRect(572, 31, 80, 25));
        // Every label shows its whole text in the window's font.
        for (QLabel* popis : upanel->findChildren<QLabel*>()) {
            QCOMPARE(popis->font(), form.font());
            // A label narrower than its size hint would cut its text. The message names the label
            // by that text, as the loop covers all labels of the panel.
            QVERIFY2(popis->width() >= popis->sizeHint().width(), qPrintable(popis->text()));
        }
    }

    void stavovyRadek() {
        TForm1 form;
        QVERIFY(form.status().isEmpty());
        form.setStatus(QStringLiteral("Probíhá mazání, prosím čekejte."));
        QCOMPARE(form.status(), QStringLiteral("Probíhá mazání, prosím čekejte."));
        auto* sb1 = najdi<QStatusBar>(form, "sb1");
        QVERIFY(sb1);
        // The status bar is expected to show its message in a label of its own, because the bold
        // font checked below belongs to that label.
        auto* text = sb1->findChild<QLabel*>();
        QVERIFY(text);
        QCOMPARE(text->text(), form.status());
        QVERIFY(text->font().bold());
        QCOMPARE(text->font().pixelSize(), 13);
        // An empty string clears the message, bringing the window back to the state checked at the
        // start.
        form.setStatus({});
        QVERIFY(form.status().isEmpty());
    }

    void hlavniMenu() {
        TForm1 form;
        auto* ammb = najdi<QMenuBar>(form, "ammb");
        QVERIFY(ammb);
        const QList<QAction*> horni = ammb->actions();
        QCOMPARE(nazvy(horni), QStringList({"slozkya", "souborya", "nastrojea", "webstrankaa"}));
        QCOMPARE(horni.last()->text(), QStringLiteral(QVL_WEB_ADDRESS));
        // The web address is a plain action on the bar; a click runs it directly, while the other
        // three headings open menus.
        QVERIFY(!horni.last()->menu());
        QVERIFY(akce(form, "slozkya")->menu());
        QCOMPARE(nazvy(akce(form, "slozkya")->menu()->actions()),
                 QStringList({"pridatslozkua", "odstranitslozkua", "aktualizovatslozkya"}));
        QCOMPARE(
            nazvy(akce(form, "souborya")->menu()->actions()),
            QStringList({"otevritsoubora", "ulozitsouborjakoa", "verzea", "ukoncitupravua", "pridatsoubora",
                         "odstranitsoubora", "odstranitsouborya", "aktualizovatsouborya"}));
        QCOMPARE(nazvy(akce(form, "nastrojea")->menu()->actions()), QStringList({"databazea"}));
        // databazea is an item of the nastrojea menu and carries a submenu itself, so this checks
        // the second level.
        QCOMPARE(nazvy(akce(form, "databazea")->menu()->actions()),
                 QStringList({"odatabazia", "osqlserverua", "pripojenia", "novadba", "shrinkdba"}));
    }

    // Each row holds the object name of a menu, the grid it belongs to and its captions from top
    // to bottom, with "-" for a separator.
    void kontextoveMenu_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("polozky");
        QTest::newRow("slozkypopup") << "slozkypopup"
                                     << "slozkygrid"
                                     << QStringList{u"přidat složku"_qs, u"odstranit složku"_qs, "-",
                                                    u"aktualizovat složky"_qs, u"výběr sloupců"_qs};
        QTest::newRow("souborypopup") << "souborypopup"
                                      << "souborygrid"
                                      << QStringList{u"otevřít/spustit"_qs,
                                                     "-",
                                                     u"přidat soubor"_qs,
                                                     u"odstranit soubor"_qs,
                                                     u"odstranit všechny soubory"_qs,
                                                     u"uložit soubor jako"_qs,
                                                     u"verze"_qs,
                                                     u"ukončit úpravu"_qs,
                                                     "-",
                                                     u"aktualizovat soubory"_qs,
                                                     u"výběr sloupců"_qs};
        QTest::newRow("upopup") << "upopup"
                                << "ugrid" << QStringList{u"odstranit uživatele"_qs};
    }
    void kontextoveMenu() {
        QFETCH(QString, menu);
        QFETCH(QString, grid);
        QFETCH(QStringList, polozky);
        TForm1 form;
        auto* m = form.findChild<QMenu*>(menu);
        QVERIFY(m);
        QCOMPARE(popisky(m->actions()), polozky);

        // The menu opens on a right click in its grid.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The grid has to lie on the tab in front, as it would for a real click: ugrid is on the
        // users page, the other two share the first page.
        najdi<QTabWidget>(form, "pc1")
            ->setCurrentWidget(najdi(form, grid == "ugrid" ? "uzivatelets" : "sasts"));
        auto* g = form.findChild<QTableView*>(grid);
        QVERIFY(g);
        QVERIFY(!m->isVisible());
        // Emitting the signal drives the window's own connection to the menu without a synthetic
        // mouse event, whose handling differs between platforms.
        Q_EMIT g->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(m->isVisible());
        // An open popup holds the mouse and keyboard, so it is closed before the window goes away
        // at the end of the test.
        m->close();
    }

    void vyberSloupcu() {
        TForm1 form;
        // The two column choosers have the same caption in their menus and differ by object name,
        // one for each grid.
        QAction* vbrsloupc1 = akce(form, "vbrsloupc1");
        QAction* vbrsloupc2 = akce(form, "vbrsloupc2");
        QAction* odstranituivatele1 = akce(form, "odstranituivatele1");
        QVERIFY(vbrsloupc1 && vbrsloupc2 && odstranituivatele1);
        QCOMPARE(vbrsloupc1->iconText(), QStringLiteral("výběr sloupců"));
        QVERIFY(najdi<QMenu>(form, "slozkypopup")->actions().contains(vbrsloupc1));
        QVERIFY(najdi<QMenu>(form, "souborypopup")->actions().contains(vbrsloupc2));
        QVERIFY(najdi<QMenu>(form, "upopup")->actions().contains(odstranituivatele1));
    }

    void sloupce_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<bool>("nacteno");    // false: the list does not load the field at all
        QTest::addColumn<QString>("titulek"); // empty: hidden
        QTest::addColumn<int>("sirka");
        QTest::addColumn<int>("poradi");
        QTest::addColumn<bool>("datum"); // wide enough for a whole date and time as well
        // With just a grid and a field, the defaults describe a loaded but hidden column: the
        // empty title is what marks it, and width 0 and order -1 are then not looked at. The row
        // name, such as "slozkygrid.id", shows up in the test's output.
        auto radek = [](const char* grid, const char* pole, const QString& titulek = {}, int sirka = 0,
                        int poradi = -1, bool datum = false) {
            QTest::addRow("%s.%s", grid, pole) << QString::fromLatin1(grid) << QString::fromLatin1(pole)
                                               << true << titulek << sirka << poradi << datum;
        };
        // Used for a field that must be absent from the query result, which is stricter than a
        // hidden column: the value does not reach the window's model at all.
        auto nenacteno = [](const char* grid, const char* pole) {
            QTest::addRow("%s.%s", grid, pole) << QString::fromLatin1(grid) << QString::fromLatin1(pole)
                                               << false << QString() << 0 << -1 << false;
        };
        // clang-format off
        radek("slozkygrid", "id");
        radek("slozkygrid", "nazev",          u"název složky"_qs,  150, 0);
        radek("slozkygrid", "popis",          u"popis"_qs,         200, 1);
        radek("slozkygrid", "vytvoril",       u"vytvořil"_qs,      100, 2);
        radek("slozkygrid", "vytvoreno",      u"vytvořeno"_qs,     100, 3, true);
        radek("slozkygrid", "velikost",       u"velikost [MB]"_qs,  80, 4);
        radek("slozkygrid", "prava");
        radek("slozkygrid", "adrlog");
        radek("souborygrid", "id");
        radek("souborygrid", "idslozky");
        radek("souborygrid", "nazevsouboru", u"název souboru"_qs, 150, 0);
        radek("souborygrid", "popis",        u"popis"_qs,         200, 1);
        radek("souborygrid", "nahral",       u"nahrál"_qs,        120, 2);
        radek("souborygrid", "upravil",      u"upravil"_qs,       120, 3);
        radek("souborygrid", "nahrano",      u"nahráno"_qs,       100, 4, true);
        radek("souborygrid", "zmeneno",      u"změněno"_qs,       100, 5, true);
        radek("souborygrid", "velikost",     u"velikost [kB]"_qs,  70, 6);
        radek("souborygrid", "souborlog");
        radek("ugrid", "id");
        // A width of -1 means that no width was designed for the column, so sloupce() expects the
        // header's default section size.
        radek("ugrid", "jmeno",   u"jmeno"_qs,   -1, 0);
        nenacteno("ugrid", "pin");
        radek("ugrid", "typ",     u"typ"_qs,     -1, 1);
        radek("ugrid", "telefon", u"telefon"_qs, -1, 2);
        radek("ugrid", "email",   u"email"_qs,   -1, 3);
        radek("ugrid", "poznamka");
        // clang-format on
    }
    void sloupce() {
        QFETCH(QString, grid);
        QFETCH(QString, pole);
        QFETCH(bool, nacteno);
        QFETCH(QString, titulek);
        QFETCH(int, sirka);
        QFETCH(int, poradi);
        QFETCH(bool, datum);

        // Once as started, once after the lists were re-read, as every command re-reads them, and once
        // after the lists were closed and opened anew, when they get their columns again.
        for (int kolo = 0; kolo < 3; ++kolo) {
            // A new window and database for each round, so a round starts from the same state
            // whatever the one before it did.
            testfixture::Okno okno("SQLite", "sloupce", sdaty());
            QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
            QTableView* g = okno.grid(grid);
            QVERIFY(g);
            if (kolo == 1) {
                QVERIFY2(okno.klikni("aktualizovatslozkya"), qPrintable(okno.chyba()));
                QVERIFY2(okno.klikni("aktualizovatsouborya"), qPrintable(okno.chyba()));
                okno.uzivatele().obnovdotaz();
            } else if (kolo == 2) {
                // Both panels close their lists before either opens them again. Columns set up
                // just once at start would lose their titles, widths or order here.
                okno.slozky().zavriseznamy();
                okno.uzivatele().zavriseznam();
                okno.slozky().otevriseznamy();
                okno.uzivatele().otevriseznam();
            }
            // The steps above may have shown an error without returning one, so the recorded
            // messages are checked before the columns.
            QVERIFY(Hlaseni::zaznamy().isEmpty());
            Seznam* s = seznam(okno, grid);
            QVERIFY(s->jeotevren());
            QVERIFY(s->pocetradku() > 0);
            QAbstractItemModel* m = g->model();
            // indexOf() gives the position of the field in the query result, or -1 when it is not
            // there. This is the logical column, which need not be where the grid shows it.
            const int c = s->model()->record().indexOf(pole);
            if (!nacteno) {
                QVERIFY2(c < 0, qPrintable(pole));
                // Moves on to the next round rather than leaving the test, so the field is checked
                // after the re-read and the reopening too.
                continue;
            }
            QVERIFY2(c >= 0, qPrintable(pole));
            if (titulek.isEmpty()) {
                QVERIFY2(g->isColumnHidden(c), qPrintable(pole));
                continue;
            }
            QVERIFY(!g->isColumnHidden(c));
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titulek);
            // Hidden columns keep a visual index in Qt and are counted as well. For the name of a
            // folder to be at 0, the hidden id has to stand behind it, so the visible columns come
            // before the hidden ones.
            QCOMPARE(g->horizontalHeader()->visualIndex(c), poradi);
            // The design width, or wider where the title would not fit in this font; a date column also
            // where a whole date and time would not.
            const int navrh = sirka > 0 ? sirka : g->horizontalHeader()->defaultSectionSize();
            // Example for a date column designed at 100: a title needing 75 leaves it at 100, and
            // a date text of 110 pixels plus 12 for the margins raises it to 122. A column without
            // a date stops at the first step.
            int ocekavana = qMax(navrh, g->horizontalHeader()->sectionSizeHint(c));
            if (datum)
                ocekavana = qMax(ocekavana, g->fontMetrics().horizontalAdvance(u"28.12.2026 23:59"_qs) + 12);
            QCOMPARE(g->columnWidth(c), ocekavana);
            QVERIFY(g->columnWidth(c) >= g->horizontalHeader()->sectionSizeHint(c));
        }
    }

    void vyberRadku() {
        testfixture::Okno okno("SQLite", "vyber", sdaty());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QCOMPARE(okno.grid("slozkygrid")->selectionMode(), QAbstractItemView::SingleSelection);
        // Several files can be marked at once, while the folder grid allows one row at a time.
        QCOMPARE(okno.grid("souborygrid")->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(okno.grid("souborygrid")->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(okno.grid("ugrid")->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The current row of the file grid is lime green, the other rows are not.
    void aktualniRadekZelene() {
        testfixture::Okno okno("SQLite", "zelene", sdaty());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno.okno()));
        QTableView* g = okno.grid("souborygrid");
        // The database holds four files, but the one in the second folder must not appear: the
        // grid lists the files of the current folder.
        QCOMPARE(g->model()->rowCount(), 3);
        const int sloupec = okno.slozky().souboryq()->model()->record().indexOf("popis");
        QVERIFY(sloupec >= 0);
        // Two rows in turn, so the test also notices when the row left behind keeps its colour.
        for (int radek : {1, 2}) {
            g->setCurrentIndex(g->model()->index(radek, sloupec));
            // Changing the current row merely schedules a repaint; the events have to run before
            // the picture is taken.
            QApplication::processEvents();
            const QImage obraz = g->viewport()->grab().toImage();
            for (int r = 0; r < 3; ++r) {
                const QRect bunka = g->visualRect(g->model()->index(r, sloupec));
                // The sample is taken 3 pixels from the right edge at mid-height, where the short
                // descriptions do not reach, so it hits the background and not a letter.
                const QColor barva = obraz.pixelColor(bunka.right() - 3, bunka.center().y());
                // Compares two truth values, so it fails both when the current row is not green
                // and when another row is.
                QCOMPARE(barva == QColor(0, 255, 0), r == radek);
            }
        }
    }

    void nastavsirkysloupcu() {
        testfixture::Okno okno("SQLite", "sirky", sdaty());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QTableView* ugrid = okno.grid("ugrid");
        // Without columns the loop below would check nothing and the test would pass.
        QVERIFY(ugrid->model()->columnCount() > 0);
        ::nastavsirkysloupcu(ugrid, 150);
        // A hidden column keeps its width for when it is shown again.
        for (int c = 0; c < ugrid->model()->columnCount(); ++c) {
            ugrid->setColumnHidden(c, false);
            QCOMPARE(ugrid->columnWidth(c), 150);
        }
    }

    // Hiding the heading action takes the whole menu with it off the menu bar.
    void skrytiNastroju() {
        TForm1 form;
        auto* ammb = najdi<QMenuBar>(form, "ammb");
        QAction* nastrojea = akce(form, "nastrojea");
        QAction* webstrankaa = akce(form, "webstrankaa");
        QVERIFY(ammb && nastrojea && webstrankaa);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Checked before hiding, so that the empty geometry later on is known to come from
        // setVisible(false).
        QVERIFY(!ammb->actionGeometry(nastrojea).isEmpty());
        // Kept from before the change: the web address must move left into the gap, not just stay
        // beside an empty place.
        const QRect web = ammb->actionGeometry(webstrankaa);
        nastrojea->setVisible(false);
        // The menu bar arranges its items again when events are processed, so the geometry is read
        // after that.
        QApplication::processEvents();
        QVERIFY(ammb->actionGeometry(nastrojea).isEmpty());
        QVERIFY(ammb->actionGeometry(webstrankaa).left() < web.left());
        QVERIFY(!nastrojea->menu()->menuAction()->isVisible());
        nastrojea->setVisible(true);
        QApplication::processEvents();
        QVERIFY(!ammb->actionGeometry(nastrojea).isEmpty());
    }

    // Opening a menu runs its heading action once.
    void nadpisMenu() {
        TForm1 form;
        auto* ammb = najdi<QMenuBar>(form, "ammb");
        QAction* souborya = akce(form, "souborya");
        QVERIFY(ammb && souborya);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The spy has to be connected before the click, or the run it is meant to count would be
        // missed.
        QSignalSpy spy(souborya, &QAction::triggered);
        QTest::mouseClick(ammb, Qt::LeftButton, {}, ammb->actionGeometry(souborya).center());
        QTRY_VERIFY(souborya->menu()->isVisible());
        // Exactly one: both a heading that does not run and one that runs twice, for the click and
        // again for the opening menu, would fail here.
        QCOMPARE(spy.count(), 1);
        souborya->menu()->close();
    }

    // F7 adds a folder; the prompt for its name is cancelled here, so nothing is added.
    void zkratka() {
        testfixture::Okno okno("SQLite", "zkratka", sdaty());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QWidget* form = okno.okno();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // A shortcut is matched in the active window, so the key is sent once the window is known
        // to be active.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QAction* pridatslozkua = okno.akce("pridatslozkua");
        QVERIFY(pridatslozkua && pridatslozkua->isEnabled());
        QSignalSpy spy(pridatslozkua, &QAction::triggered);
        // The answer must be ready before the key press, because the prompt opens and is answered
        // inside keyClick(). The counts below are read straight afterwards without waiting.
        Hlaseni::pripravVstup(false, {});
        QTest::keyClick(form, Qt::Key_F7);
        QCOMPARE(spy.count(), 1);
        // The one box is the prompt for the new folder's name.
        const QList<Hlaseni::Zaznam> z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z.first().druh, Hlaseni::Druh::otazka);
        QCOMPARE(z.first().caption, u"otázka"_qs);
        QCOMPARE(z.first().text, u"přidat složku"_qs);
        // Still the two folders put in by naplnseznamy().
        QCOMPARE(okno.slozky().pocetslozek(), 2);
    }

    void webovaStranka() {
        const QUrl adresa(QStringLiteral(QVL_WEB_ADDRESS));
        // Qt hands every address of this scheme to otevriUrl() while the handler is set, so the
        // test opens no browser.
        QDesktopServices::setUrlHandler(adresa.scheme(), this, "otevriUrl");
        m_otevrene.clear();
        TForm1 form;
        QString proc;
        const bool spusteno = testfixture::spustakci(&form, "webstrankaa", &proc);
        // The handler is removed before the first check, because a failed QVERIFY2 leaves the
        // function at once and would keep it registered for the later tests.
        QDesktopServices::unsetUrlHandler(adresa.scheme());
        QVERIFY2(spusteno, qPrintable(proc));
        QCOMPARE(m_otevrene, QList<QUrl>{adresa});
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // druh picks what is thrown: 0 is the program's own Chyba, 1 a std::runtime_error. Both must
    // end in the same kind of box.
    void chyba_data() {
        QTest::addColumn<int>("druh");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chyba") << 0 << u"Tabulka slozky neexistuje."_qs;
        QTest::newRow("std::exception") << 1 << u"Soubor nelze číst."_qs;
    }
    void chyba() {
        QFETCH(int, druh);
        QFETCH(QString, text);
        TForm1 form;
        bool dalsi = false;
        form.proved([&] {
            if (druh == 0)
                throw Chyba(text);
            // The text travels as UTF-8 in the exception and contains accented letters, so the
            // comparison below also shows that it is decoded as UTF-8 again.
            throw std::runtime_error(text.toStdString());
        });
        // proved() must catch the exception itself; if it escaped, this second call would not be
        // reached. The call also shows that a failure does not block later work.
        form.proved([&] { dalsi = true; });
        QVERIFY(dalsi);
        const QList<Hlaseni::Zaznam> z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z.first().text, text);
        QCOMPARE(z.first().caption, message(0));
        QCOMPARE(z.first().druh, Hlaseni::Druh::chyba);
    }

    void bezChybyNicNeukaze() {
        TForm1 form;
        int probehlo = 0;
        form.proved([&] { ++probehlo; });
        QCOMPARE(probehlo, 1);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The closing steps run once however often the window is closed, and their failure is shown, not thrown.
    void zavreni() {
        TOkno form;
        form.selhat = true;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // close() returns true although FormClose throws, so a failed step does not keep the
        // window open.
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.formclose, 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text, QStringLiteral("zápis nastavení selhal"));
        // Shown and closed a second time. The count stays at 1, so the closing steps belong to the
        // life of the window and not to each closing.
        form.show();
        form.close();
        QCOMPARE(form.formclose, 1);
    }

    void signal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signal() {
        QFETCH(int, signal);
        TOkno form;
        // Has to exist before the signal is raised, as the default action of SIGTERM and SIGINT
        // would end the test process. It is declared after the window it points to and is
        // therefore destroyed before it.
        Tukonceni ukonceni(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(::raise(signal), 0);
        // The window is given time to close through the event loop, so the test does not expect it
        // to be gone when raise() returns.
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.formclose, 1);
        // A second signal after the closing must neither end the process nor run the closing steps
        // again.
        QCOMPARE(::raise(signal), 0);
        // Nothing visible marks the end of the second signal's handling, so the event loop runs
        // for a moment before the count is read.
        QTest::qWait(50);
        QCOMPARE(form.formclose, 1);
    }

    // With QVL_SNIMEK=<folder>, pictures of the window for a look by eye.
    void snimek() {
        const QString slozka = qEnvironmentVariable("QVL_SNIMEK");
        if (slozka.isEmpty())
            QSKIP("QVL_SNIMEK not set");
        testfixture::Okno okno("SQLite", "snimek", sdaty());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QWidget* form = okno.okno();
        okno->setStatus(u"Soubory se nahrávají, prosím čekejte. Prosím čekejte."_qs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTableView* souborygrid = okno.grid("souborygrid");
        // Makes the second file current, so the pictures show the coloured row between two
        // ordinary ones.
        souborygrid->setCurrentIndex(souborygrid->model()->index(1, 3));
        auto* pc1 = okno.najdi<QTabWidget>("pc1");
        for (int i = 0; i < pc1->count(); ++i) {
            pc1->setCurrentIndex(i);
            QApplication::processEvents();
            // The four tabs give okno0.png to okno3.png. The folder must exist already, since
            // save() does not create it and its false fails the test.
            QVERIFY(form->grab().save(QString("%1/okno%2.png").arg(slozka).arg(i)));
        }
        pc1->setCurrentIndex(0);
        for (QMenu* m : {okno.akce("souborya")->menu(), okno.akce("nastrojea")->menu(),
                         okno.akce("databazea")->menu(), okno.najdi<QMenu>("souborypopup")}) {
            // popup() returns at once, whereas exec() would wait here for a user to choose
            // something.
            m->popup(form->mapToGlobal(QPoint(20, 40)));
            QApplication::processEvents();
            // The file takes the menu's object name, so the menus need different names or one
            // picture would overwrite another.
            QVERIFY(m->grab().save(QString("%1/%2.png").arg(slozka, m->objectName())));
            m->close();
        }
    }
};

QTEST_MAIN(TestOkno)
#include "tst_okno.moc"
