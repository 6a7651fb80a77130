#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/obsah.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/bezejmena.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "support/ulozene.h"
#include "support/zaznamy.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace {

// The window of the tests started on a database of its own, with the folder "složka" current.
class Okno : public testfixture::Okno {
public:
    explicit Okno(const QString& stroj) : testfixture::Okno(stroj, QStringLiteral("ukladani")) {
        if (testfixture::Okno::pripraveno())
            idslozky = novaslozka(QStringLiteral("složka"));
        Hlaseni::vycisti();
    }
    // Ready, and working in its own database: a start-up that meets no database "qvl" creates it and stays
    // there, as when another run on the same server has just dropped it.
    bool pripraveno() {
        return testfixture::Okno::pripraveno() && idslozky > 0 && c().database() == databaze();
    }
    QString proc() {
        if (!testfixture::Okno::pripraveno())
            return chyba();
        if (c().database() != databaze())
            return "the window works in the database " + c().database() + ", not in " + databaze();
        return idslozky > 0 ? QString() : QStringLiteral("no folder");
    }

    // Stores a file as adding does (see ulozsoubor); the lists are re-read and the file made current. Its
    // id, 0 on failure.
    qint64 soubor(const QString& nazev, const QByteArray& obsah) {
        const qint64 id = ulozsoubor(c(), idslozky, nazev, obsah);
        slozky().obnovdotaz(slozky().slozkyq());
        return id > 0 && slozky().prejdinasoubor(id) ? id : 0;
    }

    // Selects the rows of the files in the file grid, in this order.
    void vyber(const QList<qint64>& idy) {
        QItemSelectionModel* vyber = grid("souborygrid")->selectionModel();
        Seznam* soubory = slozky().souboryq();
        vyber->clearSelection();
        for (const qint64 id : idy) {
            const int radek = soubory->radeksid(id);
            const QModelIndex index = soubory->proxy()->mapFromSource(soubory->model()->index(radek, 0));
            vyber->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    qint64 idslozky = 0;
};

} // namespace

class TestUkladani : public QObject {
    Q_OBJECT
    Tdm m_dm;

#define OKNO(o)                                                                                              \
    QFETCH(QString, stroj);                                                                                  \
    if (stroj == "PostgreSQL")                                                                               \
        QVL_REQUIRE_PG();                                                                                    \
    Okno o(stroj);                                                                                           \
    QVERIFY2(o.pripraveno(), qPrintable(o.proc()));                                                          \
    o->show();                                                                                               \
    QVERIFY(QTest::qWaitForWindowExposed(o.okno()))

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
    }
    void init() {
        Hlaseni::vycisti();
    }

    // The save dialog offers the stored name (made safe) and the content lands byte for byte, over an
    // existing file without a question; no status text, no box.
    void ulozitjako_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<qint64>("delka");
        QTest::addColumn<bool>("existuje");
        QTest::addColumn<QString>("nabidnuty");
        // clang-format off
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s prázdný", stroj)
                << stroj << "prázdný.bin" << qint64(0)                    << false << "prázdný.bin";
            QTest::addRow("%s malý přes existující", stroj)
                << stroj << "malý.txt"    << qint64(1000)                 << true  << "malý.txt";
            QTest::addRow("%s přes tři díly", stroj)
                << stroj << "velký.dat"   << qint64(2 * velikostdilu + 17) << false << "velký.dat";
            QTest::addRow("%s s lomítkem", stroj)
                << stroj << "../a/b.txt"  << qint64(10)                   << false << ".._a_b.txt";
        }
        // clang-format on
    }
    void ulozitjako() {
        QFETCH(QString, nazev);
        QFETCH(qint64, delka);
        QFETCH(bool, existuje);
        QFETCH(QString, nabidnuty);
        OKNO(o);
        const QByteArray obsah = nahodna(delka);
        o.soubor("jiný.txt", "jiný");
        QVERIFY(o.soubor(nazev, obsah) > 0);
        QTemporaryDir cil;
        const QString cesta = cil.filePath("uloženo");
        if (existuje)
            QVERIFY(zapis(cesta, QByteArray(5000, 'z')));

        QSignalSpy statusy(&o.form(), &TForm1::statusZmenen);
        QString nabizeny;
        ModalniOdpoved odpoved([&](QWidget* w) {
            if (auto* radek = w->findChild<QLineEdit*>("fileNameEdit"))
                nabizeny = radek->text();
            ModalniOdpoved::vyberSoubory({cesta})(w);
        });
        QVERIFY2(o.klikni("ulozitsouborjakoa"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(nabizeny, nabidnuty);
        QVERIFY(o.najdi<QFileDialog>("sd1"));
        QCOMPARE(qobject_cast<QFileDialog*>(odpoved.dialog()), o.najdi<QFileDialog>("sd1"));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(statusy.count(), 0);
        QCOMPARE(precti(cesta), obsah);
        QCOMPARE(QFileInfo(cesta).size(), delka);
    }

    // A stored file without a name, empty or NULL as another client may leave it. When the list shows no
    // name, the command does nothing: no dialog, no box. When the name went after the list was read, the
    // dialog offers "soubor" and the content lands where the user says.
    void ulozitjakobezejmena_data() {
        bezejmenapripady();
    }
    void ulozitjakobezejmena() {
        QFETCH(QVariant, nazev);
        QFETCH(bool, vseznamu);
        OKNO(o);
        const qint64 id = o.soubor("zpráva.txt", "text zprávy\n");
        QVERIFY(id > 0);
        {
            QSqlQuery q(o.c().db());
            q.prepare("update soubory set nazevsouboru=:pnazev where id=:pid");
            q.bindValue(":pnazev", nazev);
            q.bindValue(":pid", id);
            QVERIFY(q.exec());
        }
        if (vseznamu) {
            o.slozky().obnovdotaz(o.slozky().slozkyq());
            QVERIFY(o.slozky().prejdinasoubor(id));
        }
        QTemporaryDir cil;
        const QString cesta = cil.filePath("uloženo");
        QString nabizeny;
        ModalniOdpoved odpoved(
            [&](QWidget* w) {
                if (auto* radek = w->findChild<QLineEdit*>("fileNameEdit"))
                    nabizeny = radek->text();
                ModalniOdpoved::vyberSoubory({cesta})(w);
            },
            vseznamu ? 1000 : 10000);
        QVERIFY2(o.klikni("ulozitsouborjakoa"), qPrintable(o.chyba()));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        if (vseznamu) {
            QTRY_VERIFY(odpoved.skonceno());
            QVERIFY(!odpoved.ok());
            QVERIFY(nabizeny.isNull());
            QVERIFY(QDir(cil.path()).isEmpty());
            return;
        }
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(nabizeny, QString("soubor"));
        QCOMPARE(precti(cesta), QByteArray("text zprávy\n"));
        QCOMPARE(QDir(cil.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"uloženo"});
    }

    // Cancelling writes nothing.
    void ulozitjakozrusit() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        o.soubor("soubor.txt", "obsah");
        QTemporaryDir cil;
        ModalniOdpoved odpoved(ModalniOdpoved::zrus());
        QVERIFY2(o.klikni("ulozitsouborjakoa"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(QDir(cil.path()).isEmpty());
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The drag offers fresh copies of the selected files in the order of the selection, each in a
    // folder of its own in the private folder (two files of one name included), with a status text per
    // file; the copies stay until the window closes.
    void tah_data() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void tah() {
        OKNO(o);
        const QByteArray a = nahodna(velikostdilu + 5), b = "druhý", c = "třetí";
        const qint64 ida = o.soubor("stejný.bin", a);
        const qint64 idb = o.soubor("jiný.txt", b);
        const qint64 idc = o.soubor("stejný.bin", c);
        o.vyber({idc, ida, idb});

        QSignalSpy statusy(&o.form(), &TForm1::statusZmenen);
        std::unique_ptr<QMimeData> data(o.slozky().datatahusouboru());
        QVERIFY(data);
        QVERIFY(data->hasUrls());
        QVERIFY(data->formats().contains("text/uri-list"));
        const QList<QUrl> adresy = data->urls();
        QCOMPARE(adresy.size(), 3);
        const QList<QByteArray> obsahy{c, a, b};
        const QStringList nazvy{"stejný.bin", "stejný.bin", "jiný.txt"};
        QStringList cesty;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(adresy.at(i).isLocalFile());
            const QString cesta = adresy.at(i).toLocalFile();
            QVERIFY2(uvnitr(cesta, gettempadresar()), qPrintable(cesta));
            QCOMPARE(QFileInfo(cesta).fileName(), nazvy.at(i));
            QCOMPARE(precti(cesta), obsahy.at(i));
            QCOMPARE(statusy.at(i).at(0).toString(), message(53) + " " + nazvy.at(i) + " " + message(35));
            cesty << cesta;
        }
        QCOMPARE(statusy.count(), 3);
        QVERIFY(cesty.at(0) != cesty.at(1));
        // The cursor stays on the last row of the selection, the rows stay selected.
        QCOMPARE(o.slozky().idaktualnihosouboru(), idb);
        QCOMPARE(o.grid("souborygrid")->selectionModel()->selectedRows().size(), 3);

        o->close();
        for (const QString& cesta : cesty)
            QVERIFY(!QFileInfo::exists(cesta));
    }

    // A selected file another workstation has deleted meanwhile is not offered.
    void tahsmazany() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        const qint64 ida = o.soubor("a.txt", "a");
        const qint64 idb = o.soubor("b.txt", "b");
        o.vyber({ida, idb});
        {
            // The other workstation deletes it through its store.
            Connection1 druha;
            druha.open(o.connectionString());
            Uloziste uloziste(druha);
            uloziste.odstransoubor(ida);
            QSqlQuery q(druha.db());
            QVERIFY(q.exec("select count(*) from soubory where id=" + QString::number(ida)));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        std::unique_ptr<QMimeData> data(o.slozky().datatahusouboru());
        QVERIFY(data);
        QCOMPARE(data->urls().size(), 1);
        QCOMPARE(precti(data->urls().first().toLocalFile()), QByteArray("b"));
        o.vyber({ida});
        QVERIFY(!o.slozky().datatahusouboru());
    }

    // The mouse: moves with the left button from 50 pixels or fewer below the grid's top do nothing of
    // the drag's; further down, a move within the drag distance adds the current row to the selection and
    // starts no drag; past it, the drag starts (cancelled here with Esc) and ends with message 54.
    void tahmysi() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        o->resize(800, 600);
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));
        for (int i = 0; i < 6; ++i)
            o.soubor(QString("soubor%1.txt").arg(i), QByteArray::number(i));
        QTableView* grid = o.grid("souborygrid");
        QVERIFY(grid);
        QWidget* plocha = grid->viewport();
        const int hore = plocha->mapTo(grid, QPoint(0, 0)).y() - grid->contentsRect().top();

        // A row that lies below the 50 pixels, and one that does not, in a column the grid shows.
        const int sloupec = grid->currentIndex().column();
        int dole = -1, nahore = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QRect obdelnik = grid->visualRect(grid->model()->index(r, sloupec));
            if (hore + obdelnik.center().y() > 50 && dole < 0)
                dole = r;
            if (hore + obdelnik.center().y() <= 50 && nahore < 0)
                nahore = r;
        }
        QVERIFY(dole >= 0);
        const auto pohyb = [&](const QPoint& kde) {
            QMouseEvent e(QEvent::MouseMove, kde, plocha->mapToGlobal(kde), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(plocha, &e);
        };
        QItemSelectionModel* vyber = grid->selectionModel();

        if (nahore >= 0) {
            const QPoint bod = grid->visualRect(grid->model()->index(nahore, sloupec)).center();
            QTest::mousePress(plocha, Qt::LeftButton, {}, bod);
            vyber->clearSelection();
            pohyb(bod + QPoint(0, 1));
            QVERIFY(!vyber->hasSelection());
            QTest::mouseRelease(plocha, Qt::LeftButton, {}, bod + QPoint(0, 1));
        }

        const QPoint bod = grid->visualRect(grid->model()->index(dole, sloupec)).center();
        QTest::mousePress(plocha, Qt::LeftButton, {}, bod);
        vyber->clearSelection();
        pohyb(bod + QPoint(1, 0));
        QCOMPARE(vyber->selectedRows().size(), 1);
        QCOMPARE(vyber->selectedRows().first().row(), dole);
        QCOMPARE(o->status(), QString());

        // Past the drag distance the drag runs its own loop: cancel it from inside.
        bool zruseno = false;
        QTimer esc;
        esc.setSingleShot(true);
        connect(&esc, &QTimer::timeout, this, [&] {
            zruseno = true;
            QTest::keyClick(o->windowHandle(), Qt::Key_Escape);
        });
        esc.start(200);
        const QStringList predtim = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        pohyb(bod + QPoint(QApplication::startDragDistance() + 5, 0));
        // The platform may end the drag on its own (offscreen has no drop targets) or wait for the Esc.
        Q_UNUSED(zruseno);
        QCOMPARE(o->status(), message(54));
        // The selected row's copy was made for the drag and stays after it.
        const QStringList potom = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(potom.size(), predtim.size() + 1);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
    }
};

QTEST_MAIN(TestUkladani)
#include "tst_ukladani.moc"
