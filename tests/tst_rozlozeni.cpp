/*
 * Tests that the window's geometry, splitter position, grid columns, sorting and filters written
 * to pos.ini by one run are there in the next. The restart tests share one path: an Okno fixture
 * starts the window, the test changes the layout, zavri() ends that run and brings about the
 * write, and dalsibeh() starts a second window on the same folder. Expected values therefore have
 * to be read before zavri(), and the second start has to follow it. One test drives Trozlozeni
 * directly, without a window or a database. Columns are looked up by field name, so the tests
 * don't depend on fixed column numbers.
 */
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/rozlozeni.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testfixture::Okno;

namespace {

// A file that can't be opened gives the same empty result as a file without bytes, so a caller
// comparing two readings first has to make sure that one of them isn't empty.
QByteArray obsahsouboru(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The column of a grid that shows a field.
int sloupec(QTableView* grid, const char* pole) {
    QAbstractItemModel* model = grid->model();
    // Proxy models may be stacked on the query, so the loop goes down until it reaches a model
    // that isn't a proxy. The index found there serves as the header's logical column, which holds
    // as long as the proxies keep the columns of their source.
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    // The innermost model has to be a QSqlQueryModel. A field that the query doesn't return gives
    // -1.
    return qobject_cast<QSqlQueryModel*>(model)->record().indexOf(pole);
}

// What a grid's header shows: the columns in their order with their widths, hidden ones left out.
QStringList sloupce(QTableView* grid) {
    QStringList vysledek;
    const QHeaderView* h = grid->horizontalHeader();
    // v is the position on the screen and c the logical column, so a moved column changes the
    // order of the entries but keeps its number. With column 2 dragged to the front, the list
    // could read "2:150", "0:321", "1:100".
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            vysledek.append(QStringLiteral("%1:%2").arg(c).arg(h->sectionSize(c)));
    }
    return vysledek;
}

// Two folders with three files each and an empty one; their ids go to idy.
bool naplnslozky(Connection1& c, QList<qint64>& idy) {
    QSqlQuery q(c.db());
    for (int s = 0; s < 3; ++s) {
        // Prepared again in each pass, because the inner loop uses the same query object for its
        // own insert and so replaces this statement.
        q.prepare("insert into slozky(nazev,popis) values(:pnazev,:ppopis)");
        q.bindValue(":pnazev", QStringLiteral("složka %1").arg(s));
        q.bindValue(":ppopis", QStringLiteral("popis %1").arg(s));
        if (!q.exec())
            return false;
        // The highest id is that of the folder just inserted, since this function puts no other
        // row into slozky between the two statements.
        QSqlQuery id(c.db());
        if (!id.exec(c.dialekt().dotaznejvyssiid("slozky")) || !id.next())
            return false;
        idy.append(id.value(0).toLongLong());
        // The test for s is part of the loop condition, so folder 2 gets no files. Folders 0 and 1
        // each get soubor0.txt to soubor2.txt described as 0, 1 and 2, which is why the filter
        // text 1 leaves exactly one file.
        for (int f = 0; s < 2 && f < 3; ++f) {
            q.prepare("insert into soubory(idslozky,nazevsouboru,popis) values(:pidslozky,:pnazev,:ppopis)");
            q.bindValue(":pidslozky", idy.last());
            q.bindValue(":pnazev", QStringLiteral("soubor%1.txt").arg(f));
            q.bindValue(":ppopis", QStringLiteral("%1").arg(f));
            if (!q.exec())
                return false;
        }
    }
    return true;
}

// The search goes through all descendants by object name and gives null when there is no table
// view of that name.
QTableView* grid(QWidget* okno, const char* nazev) {
    return okno->findChild<QTableView*>(nazev);
}

QSplitter* splitter1(QWidget* okno) {
    return okno->findChild<QSplitter*>("Splitter1");
}

} // namespace

class TestRozlozeni : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, and so longer than any window opened by a test.
    Tdm m_dm;
    // The result of pgEnsureQvl(). The database qvl is dropped at the end just when this is true.
    bool m_vytvorenqvl = false;

    void stroje() { testfixture::stroje(); }

    static void vyzadujstroj(const QString& stroj) {
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
    }

private Q_SLOTS:
    void initTestCase() { m_vytvorenqvl = testfixture::pgEnsureQvl(); }

    void cleanupTestCase() {
        if (!m_vytvorenqvl)
            return;
        QVERIFY(testfixture::pgDropDatabase(QStringLiteral("qvl")));
    }

    // QtTest calls this before every data row, so messages recorded by one row can't be counted in
    // the next.
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    // Columns moved, resized and hidden, the sorting, the splitter and the window's geometry come back
    // at the next start; the file grid keeps its columns while the folder changes.
    void prezijerestart_data() { stroje(); }
    void prezijerestart() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        QList<qint64> idy;
        Okno::Volby volby;
        // The ids come out through the captured reference, so idy has to be declared before the
        // window and outlive the fill. The size check below shows that the fill ran to its end
        // exactly once.
        volby.naplneni = [&idy](Connection1& c) {
            return naplnslozky(c, idy);
        };
        Okno okno(stroj, "rozlozeni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QCOMPARE(idy.size(), 3);
        okno->setGeometry(QRect(30, 40, 760, 500));
        okno->show();
        // The splitter's height is read further down, and it is that of the laid-out window only
        // once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(okno.okno()));

        QTableView* souborygrid = okno.grid("souborygrid");
        QTableView* slozkygrid = okno.grid("slozkygrid");
        QTableView* ugrid = okno.grid("ugrid");
        QSplitter* splitter = okno.najdi<QSplitter>("Splitter1");
        QVERIFY(souborygrid && slozkygrid && ugrid && splitter);
        QHeaderView* soubory = souborygrid->horizontalHeader();
        // moveSection() takes positions on the screen, hence the visualIndex() around the logical
        // column. resizeSection() and setColumnHidden() take the logical column as it is.
        soubory->moveSection(soubory->visualIndex(sloupec(souborygrid, "popis")), 0);
        soubory->resizeSection(sloupec(souborygrid, "nazevsouboru"), 321);
        souborygrid->setColumnHidden(sloupec(souborygrid, "nahral"), true);
        QHeaderView* slozky = slozkygrid->horizontalHeader();
        slozkygrid->setColumnHidden(sloupec(slozkygrid, "vytvoril"), true);
        slozky->resizeSection(sloupec(slozkygrid, "nazev"), 234);
        slozkygrid->sortByColumn(sloupec(slozkygrid, "nazev"), Qt::DescendingOrder);
        QHeaderView* uzivatele = ugrid->horizontalHeader();
        uzivatele->moveSection(uzivatele->visualIndex(sloupec(ugrid, "email")), 0);
        // The two parts and the handle add up to the whole height, so the splitter has nothing to
        // spread by itself. At a height of 400 with a handle of 5 the parts are 160 and 235.
        splitter->setSizes({160, splitter->height() - 160 - splitter->handleWidth()});
        auto* filtr = okno.najdi<QLineEdit>("souboryfiltr_popis");
        QVERIFY(filtr);
        QTest::keyClicks(filtr, "1");
        QCOMPARE(souborygrid->model()->rowCount(), 1);
        // Lets pending events run, so that layout work still queued is done before the expected
        // values are read.
        QTest::qWait(0);

        const QStringList ocekavaneSoubory = sloupce(souborygrid);
        const QStringList ocekavaneSlozky = sloupce(slozkygrid);
        const QStringList ocekavaniUzivatele = sloupce(ugrid);
        const QList<int> polohasplitteru = splitter->sizes();
        const QRect geometrie = okno->geometry();
        QCOMPARE(geometrie, QRect(30, 40, 760, 500));
        QCOMPARE(polohasplitteru.first(), 160);
        const QString posini = QDir(okno.slozka()).filePath("pos.ini");

        okno->close();
        // Written when the window goes, not before.
        QVERIFY(!QFile::exists(posini));
        okno.zavri();
        QVERIFY(QFile::exists(posini));
        // Qt reports the rights of the owner and those of the current user separately. For a file
        // owned by the user running the test both pairs are set, and any right for the group or
        // for others would break the equality.
        QCOMPARE(QFile::permissions(posini),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        auto druhe = testfixture::dalsibeh(okno.slozka());
        QVERIFY(druhe);
        druhe->show();
        QVERIFY(QTest::qWaitForWindowExposed(druhe.get()));
        Tslozkypanel* panel = druhe->slozkypanel();
        QCOMPARE(druhe->geometry(), geometrie);
        QCOMPARE(splitter1(druhe.get())->sizes(), polohasplitteru);
        QCOMPARE(sloupce(grid(druhe.get(), "souborygrid")), ocekavaneSoubory);
        QCOMPARE(sloupce(grid(druhe.get(), "slozkygrid")), ocekavaneSlozky);
        QCOMPARE(sloupce(grid(druhe.get(), "ugrid")), ocekavaniUzivatele);
        QCOMPARE(panel->slozkyq()->proxy()->sortColumn(), sloupec(grid(druhe.get(), "slozkygrid"), "nazev"));
        QCOMPARE(panel->slozkyq()->proxy()->sortOrder(), Qt::DescendingOrder);
        // The proxy's column and order could be restored without the rows being sorted, so the
        // first row is checked too: in descending order "složka 2" comes before "složka 1" and
        // "složka 0".
        QCOMPARE(panel->slozkyq()
                     ->proxy()
                     ->index(0, sloupec(grid(druhe.get(), "slozkygrid"), "nazev"))
                     .data()
                     .toString(),
                 QStringLiteral("složka 2"));

        // The file list re-queries on every folder change, an empty folder included.
        for (qint64 id : {idy[1], idy[2], idy[0]}) {
            QVERIFY(panel->prejdinaslozku(id));
            QCOMPARE(sloupce(grid(druhe.get(), "souborygrid")), ocekavaneSoubory);
        }
        // The loop passes through the empty folder in the middle and ends in the first one, which
        // has files. Its list still holds all three, while the restored filter lets one through to
        // the grid, so the two counts below differ on purpose.
        QCOMPARE(panel->souboryq()->pocetradku(), 3);
        QCOMPARE(druhe->findChild<QLineEdit*>("souboryfiltr_popis")->text(), QString("1"));
        QCOMPARE(panel->filtry("souborygrid").value("souboryfiltr_popis"), QString("1"));
        QCOMPARE(grid(druhe.get(), "souborygrid")->model()->rowCount(), 1);
        QCOMPARE(grid(druhe.get(), "souborygrid")
                     ->model()
                     ->index(0, sloupec(grid(druhe.get(), "souborygrid"), "nazevsouboru"))
                     .data()
                     .toString(),
                 QStringLiteral("soubor1.txt"));
    }

    // A window left outside every screen comes back inside the visible desktop.
    void mimoobrazovku_data() { stroje(); }
    void mimoobrazovku() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno okno(stroj, "rozlozeni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // Narrower would be below the least width of the user editor's row.
        QVERIFY(okno->minimumSizeHint().width() <= 760);
        // The point lies off the desktop as long as the screens together are smaller than 9000 by
        // 7000. The width is the one checked above against the least width, so the size itself
        // gives no cause for a correction.
        okno->setGeometry(QRect(9000, 7000, 760, 300));
        okno.zavri();

        auto druhe = testfixture::dalsibeh(okno.slozka());
        QVERIFY(druhe);
        druhe->show();
        QVERIFY(QTest::qWaitForWindowExposed(druhe.get()));
        // This area spans all the screens together, so the window may come back on any of them.
        const QRect plocha = QGuiApplication::primaryScreen()->availableVirtualGeometry();
        QVERIFY2(plocha.contains(druhe->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(druhe->x())
                                                                    .arg(druhe->y())
                                                                    .arg(druhe->width())
                                                                    .arg(druhe->height())));
        // Only the position may be corrected; the saved size has to stay.
        QCOMPARE(druhe->size(), QSize(760, 300));
    }

    // A window saved narrower than the window can be now (by an older version) comes back whole on the
    // screen, at its least width.
    void uzkeokno_data() { stroje(); }
    void uzkeokno() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno::Volby volby;
        // Puts a pos.ini into the folder as an earlier run would have left it, so the first start
        // already restores from it and no second run is needed.
        volby.slozka = [](const QString& slozka) {
            // A plain widget can be 400 pixels wide, which the real window can't because of its
            // least width.
            QWidget stare;
            stare.setObjectName("Form1");
            // The right edge is at 398 + 400 = 798. On a screen 800 pixels wide, for example, that
            // still fits, but growing to a least width above 402 would push the window over the
            // edge, so the position has to be corrected along with the width.
            stare.setGeometry(QRect(398, 100, 400, 300));
            Trozlozeni r;
            r.ulozokno(&stare);
            try {
                r.zapis(QDir(slozka).filePath("pos.ini"));
            } catch (const Chyba&) {
                return false;
            }
            return true;
        };
        Okno okno(stroj, "rozlozeni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno.form()));
        const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(plocha.contains(okno->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                                   .arg(okno->x())
                                                                   .arg(okno->y())
                                                                   .arg(okno->width())
                                                                   .arg(okno->height())
                                                                   .arg(plocha.width())
                                                                   .arg(plocha.height())));
        QVERIFY(okno->width() >= okno->minimumSizeHint().width());
        // The saved height has to survive the correction of the width.
        QCOMPARE(okno->height(), 300);
    }

    // The user grid saved with a first column wider than 1000 pixels starts with every column at 150.
    void sirokyugrid_data() { stroje(); }
    void sirokyugrid() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno okno(stroj, "rozlozeni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QHeaderView* h = okno.grid("ugrid")->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) {
                // The loop goes by position on the screen, so this is the first column the user
                // sees, and 1200 is above the limit of 1000. The break leaves the other columns at
                // their widths.
                h->resizeSection(h->logicalIndex(v), 1200);
                break;
            }
        okno.zavri();

        auto druhe = testfixture::dalsibeh(okno.slozka());
        QVERIFY(druhe);
        QHeaderView* d = grid(druhe.get(), "ugrid")->horizontalHeader();
        QVERIFY(d->count() > 0);
        int viditelne = 0;
        for (int c = 0; c < d->count(); ++c) {
            if (d->isSectionHidden(c))
                continue;
            ++viditelne;
            QCOMPARE(d->sectionSize(c), 150);
        }
        // Shows that the loop really compared something: with every column hidden it would pass
        // without a single check.
        QCOMPARE(viditelne, 4);
    }

    // A run whose start-up ends the program leaves "pos.ini" as it was.
    void neuspesnystart_data() { stroje(); }
    void neuspesnystart() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno okno(stroj, "rozlozeni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QTableView* slozkygrid = okno.grid("slozkygrid");
        slozkygrid->setColumnHidden(sloupec(slozkygrid, "popis"), true);
        okno.zavri();
        const QString posini = QDir(okno.slozka()).filePath("pos.ini");
        const QByteArray pred = obsahsouboru(posini);
        // A missing file would read as empty both times, and the comparison at the end would then
        // prove nothing.
        QVERIFY(!pred.isEmpty());

        // Replaces the stored connection with one the program can't start on, so that FormCreate()
        // takes its recovery path and gives false.
        QVERIFY(::zapissdl(okno.slozka(), "Provider=Nic;Data Source=x"));
        auto selhane = std::make_unique<TForm1>();
        selhane->setProgramovaSlozka(okno.slozka());
        // The recovery's connection editor, closed unchanged.
        ModalniOdpoved editor(ModalniOdpoved::zrus(), 20000);
        // The connection editor opens inside this call and holds it up until it is closed, so the
        // object that answers it has to exist beforehand.
        QVERIFY(!selhane->FormCreate());
        QVERIFY2(editor.ok(), qPrintable(editor.chyba()));
        // The window has to be gone before the file is read again, because it is the end of a
        // window that writes pos.ini.
        selhane.reset();
        QCOMPARE(obsahsouboru(posini), pred);
    }

    // Values of the layout not taken from the window this run are written back as they were read; a
    // grid without columns keeps its saved state.
    void prenaseni() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("pos.ini");
        Trozlozeni r;
        // The byte 0xFF isn't valid UTF-8, so a file format that passed the value through text
        // would change it. The length is given explicitly.
        r.nastavhodnotu("jineokno", "geometrie", QByteArray("\x01\x02\xFF", 3));
        r.nastavhodnotu("slozkygrid", "filtry", QVariantMap{{"nazev", "ab"}, {"popis", "č"}});
        r.nastavhodnotu("slozkygrid", "sloupce", QByteArray("stav"));
        r.zapis(cesta);

        Trozlozeni znovu;
        znovu.nacti(cesta);
        QTableView bezmodelu;
        bezmodelu.setObjectName("slozkygrid");
        // The view has no model and thus no columns, yet bears the name of a grid with a saved
        // state. Storing it must not replace "stav".
        znovu.ulozgrid(&bezmodelu);
        znovu.zapis(cesta);

        // A third object reads the file afresh, so the checks see what was written and not what
        // the second one held in memory.
        Trozlozeni treti;
        treti.nacti(cesta);
        QCOMPARE(treti.hodnota("jineokno", "geometrie").toByteArray(), QByteArray("\x01\x02\xFF", 3));
        QCOMPARE(treti.hodnota("slozkygrid", "filtry").toMap(),
                 (QVariantMap{{"nazev", "ab"}, {"popis", "č"}}));
        QCOMPARE(treti.hodnota("slozkygrid", "sloupce").toByteArray(), QByteArray("stav"));
    }
};

QTEST_MAIN(TestRozlozeni)
#include "tst_rozlozeni.moc"
