#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/otevirani.h"
#include "app/seznam.h"
#include "support/modalniodpoved.h"
#include "support/testfixture.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace {

bool zapis(const QString& cesta, const QByteArray& data) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray precti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray nahodna(qint64 delka) {
    QByteArray data(delka, Qt::Uninitialized);
    for (qint64 i = 0; i < delka; ++i)
        data[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

QList<Hlaseni::Zaznam> chyby() {
    QList<Hlaseni::Zaznam> vysledek;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.druh == Hlaseni::Druh::chyba)
            vysledek << z;
    return vysledek;
}

bool uvnitr(const QString& cesta, const QString& slozka) {
    const QString c = QFileInfo(cesta).absoluteFilePath();
    return c.startsWith(QDir(slozka).absolutePath() + '/') && !c.contains("/../");
}

// A window started on a database of its own, with one folder, in its own program folder.
class Okno {
public:
    explicit Okno(const QString& stroj) : m_stroj(stroj) {
        m_nazev = stroj == "PostgreSQL" ? testfixture::uniqueDatabaseName("ukladani") : QString("ukladani");
        Connection1 c;
        c.open(zaklad());
        m_pripraveno = ::vytvordb(c, m_nazev, slozka.path());
        c.close();
        m_pripraveno = m_pripraveno && ::zapissdl(slozka.path(), zaklad(m_nazev));
        form = std::make_unique<TForm1>();
        form->setProgramovaSlozka(slozka.path());
        m_pripraveno = m_pripraveno && form->FormCreate();
        if (m_pripraveno) {
            QSqlQuery q(form->connection().db());
            q.prepare("insert into slozky(nazev,vytvoril,vytvoreno,velikost) values('složka','admin',:p,0) "
                      "returning id");
            q.bindValue(":p", QDateTime::currentDateTime());
            if (q.exec() && q.next())
                idslozky = q.value(0).toLongLong();
            q.finish();
            form->obnovdotaz(form->slozkyq);
            m_pripraveno = idslozky > 0 && form->prejdinaslozku(idslozky);
        }
        Hlaseni::vycisti();
    }
    ~Okno() {
        form.reset();
        if (m_stroj == "PostgreSQL") {
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            QSqlQuery q(c.db());
            if (!q.exec("drop database if exists \"" + m_nazev + "\" with (force)"))
                qWarning() << q.lastError().text();
        }
    }
    bool pripraveno() const { return m_pripraveno; }

    qint64 soubor(const QString& nazev, const QByteArray& obsah) {
        Connection1& c = form->connection();
        QSqlQuery q(c.db());
        q.prepare("insert into soubory(idslozky,nazevsouboru,nahral,nahrano,velikost) "
                  "values(:pidslozky,:pnazevsouboru,'admin',:pnahrano,:pvelikost) returning id");
        q.bindValue(":pidslozky", idslozky);
        q.bindValue(":pnazevsouboru", nazev);
        q.bindValue(":pnahrano", QDateTime::currentDateTime());
        q.bindValue(":pvelikost", velikostvkb(obsah.size()));
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        QBuffer b;
        b.setData(obsah);
        b.open(QIODevice::ReadOnly);
        c.ulozobsah(id, b);
        form->obnovdotaz(form->slozkyq);
        return form->prejdinasoubor(id) ? id : 0;
    }

    // Selects the rows of the files, in this order.
    void vyber(const QList<qint64>& idy) {
        QItemSelectionModel* vyber = form->souborygrid->selectionModel();
        vyber->clearSelection();
        for (const qint64 id : idy) {
            const int radek = form->souboryq->radeksid(id);
            const QModelIndex index =
                form->souboryq->proxy()->mapFromSource(form->souboryq->model()->index(radek, 0));
            vyber->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QTemporaryDir slozka;
    std::unique_ptr<TForm1> form;
    qint64 idslozky = 0;

private:
    QString zaklad(const QString& databaze = {}) const {
        return m_stroj == "PostgreSQL" ? testfixture::pgConnectionString(databaze)
                                       : testfixture::sqliteConnectionString(slozka.path(), databaze);
    }

    QString m_stroj;
    QString m_nazev;
    bool m_pripraveno = false;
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
    QVERIFY(o.pripraveno());                                                                                 \
    o.form->show();                                                                                          \
    QVERIFY(QTest::qWaitForWindowExposed(o.form.get()))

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
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s prázdný", stroj) << stroj << "prázdný.bin" << qint64(0) << false;
            QTest::addRow("%s malý přes existující", stroj) << stroj << "malý.txt" << qint64(1000) << true;
            QTest::addRow("%s přes tři díly", stroj)
                << stroj << "velký.dat" << qint64(2 * velikostdilu + 17) << false;
            QTest::addRow("%s s lomítkem", stroj) << stroj << "../a/b.txt" << qint64(10) << false;
        }
    }
    void ulozitjako() {
        QFETCH(QString, nazev);
        QFETCH(qint64, delka);
        QFETCH(bool, existuje);
        OKNO(o);
        const QByteArray obsah = nahodna(delka);
        o.soubor("jiný.txt", "jiný");
        QVERIFY(o.soubor(nazev, obsah) > 0);
        QTemporaryDir cil;
        const QString cesta = cil.filePath("uloženo");
        if (existuje)
            QVERIFY(zapis(cesta, QByteArray(5000, 'z')));

        QSignalSpy statusy(o.form.get(), &TForm1::statusZmenen);
        QString nabidnuty;
        ModalniOdpoved odpoved([&](QWidget* w) {
            if (auto* radek = w->findChild<QLineEdit*>("fileNameEdit"))
                nabidnuty = radek->text();
            ModalniOdpoved::vyberSoubory({cesta})(w);
        });
        o.form->ulozitsouborjakoa->trigger();
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(nabidnuty, ::bezpecnynazev(nazev));
        QCOMPARE(qobject_cast<QFileDialog*>(odpoved.dialog()), o.form->sd1);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(statusy.count(), 0);
        QCOMPARE(precti(cesta), obsah);
        QCOMPARE(QFileInfo(cesta).size(), delka);
    }

    // Cancelling writes nothing.
    void ulozitjakozrusit() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        o.soubor("soubor.txt", "obsah");
        QTemporaryDir cil;
        ModalniOdpoved odpoved(ModalniOdpoved::zrus());
        o.form->ulozitsouborjakoa->trigger();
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

        QSignalSpy statusy(o.form.get(), &TForm1::statusZmenen);
        std::unique_ptr<QMimeData> data(o.form->datatahusouboru());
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
        QCOMPARE(o.form->idaktualnihosouboru(), idb);
        QCOMPARE(o.form->souborygrid->selectionModel()->selectedRows().size(), 3);

        o.form->close();
        for (const QString& cesta : cesty)
            QVERIFY(!QFileInfo::exists(cesta));
    }

    // A selected file another workstation has deleted meanwhile is not offered.
    void tahsmazany() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        const qint64 ida = o.soubor("a.txt", "a");
        const qint64 idb = o.soubor("b.txt", "b");
        o.vyber({ida, idb});
        {
            Connection1 druha;
            druha.open(o.form->connection().connectionString());
            QSqlQuery q(druha.db());
            QVERIFY(q.exec("delete from soubory where id=" + QString::number(ida)));
        }
        std::unique_ptr<QMimeData> data(o.form->datatahusouboru());
        QVERIFY(data);
        QCOMPARE(data->urls().size(), 1);
        QCOMPARE(precti(data->urls().first().toLocalFile()), QByteArray("b"));
        o.vyber({ida});
        QVERIFY(!o.form->datatahusouboru());
    }

    // The mouse: moves with the left button from 50 pixels or fewer below the grid's top do nothing of
    // the drag's; further down, a move within the drag distance adds the current row to the selection and
    // starts no drag; past it, the drag starts (cancelled here with Esc) and ends with message 54.
    void tahmysi() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        o.form->resize(800, 600);
        o.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.form.get()));
        for (int i = 0; i < 6; ++i)
            o.soubor(QString("soubor%1.txt").arg(i), QByteArray::number(i));
        QTableView* grid = o.form->souborygrid;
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
        QCOMPARE(o.form->status(), QString());

        // Past the drag distance the drag runs its own loop: cancel it from inside.
        bool zruseno = false;
        QTimer esc;
        esc.setSingleShot(true);
        connect(&esc, &QTimer::timeout, this, [&] {
            zruseno = true;
            QTest::keyClick(o.form->windowHandle(), Qt::Key_Escape);
        });
        esc.start(200);
        const QStringList predtim = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        pohyb(bod + QPoint(QApplication::startDragDistance() + 5, 0));
        // The platform may end the drag on its own (offscreen has no drop targets) or wait for the Esc.
        Q_UNUSED(zruseno);
        QCOMPARE(o.form->status(), message(54));
        // The selected row's copy was made for the drag and stays after it.
        const QStringList potom = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(potom.size(), predtim.size() + 1);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
    }
};

QTEST_MAIN(TestUkladani)
#include "tst_ukladani.moc"
