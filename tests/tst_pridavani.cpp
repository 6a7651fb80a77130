// Adding files to the current folder, through the open dialog and by dropping them on the file grid, on
// SQLite and on PostgreSQL, with the real window.
#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/pridavani.h"
#include "app/seznam.h"
#include "support/modalniodpoved.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

bool zapis(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size();
}

QByteArray nahodna(qint64 delka) {
    QByteArray b(delka, Qt::Uninitialized);
    for (qint64 i = 0; i < delka; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// A stored file as the tests look at it.
struct Radek {
    qint64 id = 0;
    qint64 idslozky = 0;
    QString nazevsouboru;
    QVariant popis;
    QString nahral;
    QVariant upravil;
    QDateTime nahrano;
    QString velikost; // two decimal places
    QVariant prava;
};

QList<Radek> radky(Connection1& c) {
    QList<Radek> vysledek;
    QSqlQuery q(c.db());
    if (!q.exec("select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,velikost,prava from soubory "
                "order by id")) {
        qWarning() << q.lastError().text();
        return vysledek;
    }
    while (q.next()) {
        Radek r;
        r.id = q.value(0).toLongLong();
        r.idslozky = q.value(1).toLongLong();
        r.nazevsouboru = q.value(2).toString();
        r.popis = q.value(3);
        r.nahral = q.value(4).toString();
        r.upravil = q.value(5);
        r.nahrano = q.value(6).toDateTime();
        r.velikost = QString::number(q.value(7).toDouble(), 'f', 2);
        r.prava = q.value(8);
        vysledek << r;
    }
    return vysledek;
}

QByteArray obsah(Connection1& c, qint64 id) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    c.nactiobsah(id, buffer);
    return data;
}

QVariant velikostslozky(Connection1& c, qint64 id) {
    QSqlQuery q(c.db());
    q.prepare("select velikost from slozky where id=:pid");
    q.bindValue(":pid", id);
    if (!q.exec() || !q.next())
        return QStringLiteral("<chybí>");
    return q.value(0);
}

int pocetzprav(int n, int caption, Hlaseni::Druh druh) {
    int pocet = 0;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.text == message(n) && z.caption == message(caption) && z.druh == druh)
            ++pocet;
    return pocet;
}

QList<Hlaseni::Zaznam> chyby() {
    QList<Hlaseni::Zaznam> vysledek;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.druh == Hlaseni::Druh::chyba)
            vysledek << z;
    return vysledek;
}

QStringList texty(const QSignalSpy& spy) {
    QStringList vysledek;
    for (const auto& argumenty : spy)
        vysledek << argumenty.at(0).toString();
    return vysledek;
}

QString textsouboru(const QString& nazev) {
    return message(52) + ' ' + nazev + ' ' + message(35);
}

// One window started on its own database of the engine, in its own program folder.
class Prostredi {
public:
    Prostredi(const QString& stroj) : m_stroj(stroj) {
        m_nazev = stroj == "PostgreSQL" ? testfixture::uniqueDatabaseName("pridavani") : QString("pridavani");
        Connection1 c;
        c.open(zaklad());
        m_pripraveno = ::vytvordb(c, m_nazev, slozka.path());
        c.close();
        m_pripraveno = m_pripraveno && ::zapissdl(slozka.path(), zaklad(m_nazev));
        form = std::make_unique<TForm1>();
        form->setProgramovaSlozka(slozka.path());
        m_pripraveno = m_pripraveno && form->FormCreate();
        Hlaseni::vycisti();
    }
    ~Prostredi() {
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
    Connection1& c() { return form->connection(); }

    // A new folder with the rights string, made current.
    qint64 slozka_(const QString& nazev, const QVariant& prava) {
        QSqlQuery q(c().db());
        q.prepare("insert into slozky(nazev,vytvoril,vytvoreno,velikost,prava) "
                  "values(:pnazev,:pvytvoril,:pvytvoreno,0,:pprava) returning id");
        q.bindValue(":pnazev", nazev);
        q.bindValue(":pvytvoril", QString("admin"));
        q.bindValue(":pvytvoreno", QDateTime::currentDateTime());
        q.bindValue(":pprava", prava);
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        form->obnovdotaz(form->slozkyq);
        return form->prejdinaslozku(id) ? id : 0;
    }

    // Files of the given sizes in a folder of their own; paths in the order given.
    QStringList soubory(const QList<QPair<QString, qint64>>& seznam) {
        QStringList cesty;
        QDir().mkpath(vstupy.filePath("vstup"));
        for (const auto& [nazev, delka] : seznam) {
            const QString cesta = vstupy.filePath("vstup/" + nazev);
            const QByteArray data = nahodna(delka);
            if (!zapis(cesta, data))
                return {};
            m_obsahy.insert(nazev, data);
            cesty << cesta;
        }
        return cesty;
    }
    QByteArray obsahvstupu(const QString& nazev) const { return m_obsahy.value(nazev); }

    QTemporaryDir slozka;
    QTemporaryDir vstupy;
    std::unique_ptr<TForm1> form;

private:
    QString zaklad(const QString& databaze = {}) const {
        return m_stroj == "PostgreSQL" ? testfixture::pgConnectionString(databaze)
                                       : testfixture::sqliteConnectionString(slozka.path(), databaze);
    }

    QString m_stroj;
    QString m_nazev;
    bool m_pripraveno = false;
    QHash<QString, QByteArray> m_obsahy;
};

// Drops the urls on the file grid as another program would, offering the given actions. Gives whether
// the grid took the drop.
bool pust(TForm1& form, const QList<QUrl>& urls, Qt::DropActions akce, Qt::DropAction* provedena = nullptr) {
    QWidget* cil = form.souborygrid->viewport();
    auto* data = new QMimeData;
    data->setUrls(urls);
    const QPointF bod(cil->width() / 2.0, cil->height() / 2.0);
    QDragEnterEvent vstup(bod.toPoint(), akce, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cil, &vstup);
    QDropEvent pusteni(bod, akce, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cil, &pusteni);
    if (provedena)
        *provedena = pusteni.dropAction();
    // The files are stored once the drop has been answered.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete data;
    return pusteni.isAccepted() && vstup.isAccepted();
}

QList<QUrl> urls(const QStringList& cesty) {
    QList<QUrl> vysledek;
    for (const QString& c : cesty)
        vysledek << QUrl::fromLocalFile(c);
    return vysledek;
}

} // namespace

class TestPridavani : public QObject {
    Q_OBJECT
    Tdm m_dm;

    void stroje() { testfixture::stroje(); }

#define PROSTREDI(p)                                                                                         \
    QFETCH(QString, stroj);                                                                                  \
    if (stroj == "PostgreSQL")                                                                               \
        QVL_REQUIRE_PG();                                                                                    \
    Prostredi p(stroj);                                                                                      \
    QVERIFY(p.pripraveno());                                                                                 \
    p.form->show();                                                                                          \
    QVERIFY(QTest::qWaitForWindowExposed(p.form.get()))

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
    }
    void init() {
        Hlaseni::vycisti();
    }

    // The dialog stores each chosen file whole, with the folder's rights less its "d".
    void dialog_data() {
        stroje();
    }
    void dialog() {
        PROSTREDI(p);
        const qint64 idslozky = p.slozka_("Smlouvy", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty = p.soubory({{"nájem 2026.pdf", 1536}, {"Příloha.BIN", 1000}});
        QSignalSpy stavy(p.form.get(), &TForm1::statusZmenen);
        const QDateTime pred = QDateTime::currentDateTime().addSecs(-1);
        const tuzivatel puvodni = aktualniuzivatel();
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");

        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
        p.form->pridatsoubora->trigger();
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        const QDateTime po = QDateTime::currentDateTime().addSecs(1);
        aktualniuzivatel() = puvodni;

        QVERIFY(chyby().isEmpty());
        const QList<Radek> r = radky(p.c());
        QCOMPARE(r.size(), 2);
        const QStringList nazvy{"nájem 2026.pdf", "Příloha.BIN"};
        const QStringList velikosti{"1.50", "0.98"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r[i].idslozky, idslozky);
            QCOMPARE(r[i].nazevsouboru, nazvy[i]);
            QCOMPARE(r[i].popis.toString(), QString(""));
            QVERIFY(!r[i].popis.isNull());
            QCOMPARE(r[i].nahral, QString("Šárka"));
            QVERIFY(r[i].upravil.isNull());
            QVERIFY2(r[i].nahrano >= pred && r[i].nahrano <= po,
                     qPrintable(r[i].nahrano.toString(Qt::ISODate)));
            QCOMPARE(r[i].velikost, velikosti[i]);
            QCOMPARE(r[i].prava.toString(), QString("-rwxrwx---"));
            QCOMPARE(obsah(p.c(), r[i].id), p.obsahvstupu(nazvy[i]));
        }
        QCOMPARE(texty(stavy), QStringList({message(21), message(22)}));
        QVERIFY(p.form->souborygrid->isEnabled());
        QCOMPARE(p.form->souboryq->pocetradku(), 2);
        QCOMPARE(p.form->idaktualnihosouboru(), r[1].id);
        QCOMPARE(p.form->idaktualnislozky(), idslozky);
        // The folder's size was recomputed from its files.
        QVERIFY(!velikostslozky(p.c(), idslozky).isNull());
    }

    // A folder with no rights string gives files an empty one; the same file twice gives two rows.
    void dialogBezPrav_data() {
        stroje();
    }
    void dialogBezPrav() {
        PROSTREDI(p);
        QVERIFY(p.slozka_("Bez práv", QVariant(QMetaType(QMetaType::QString))) > 0);
        const QStringList cesty = p.soubory({{"prázdný.txt", 0}});
        for (int i = 0; i < 2; ++i) {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
            p.form->pridatsoubora->trigger();
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        }
        const QList<Radek> r = radky(p.c());
        QCOMPARE(r.size(), 2);
        for (const Radek& radek : r) {
            QCOMPARE(radek.nazevsouboru, QString("prázdný.txt"));
            QCOMPARE(radek.prava.toString(), QString(""));
            QCOMPARE(radek.velikost, QString("0.00"));
            QCOMPARE(obsah(p.c(), radek.id), QByteArray());
        }
    }

    // Cancelling inserts nothing and recomputes nothing; the status bar still ends with message 22 and
    // the file list stays on its row.
    void dialogZrusen_data() {
        stroje();
    }
    void dialogZrusen() {
        PROSTREDI(p);
        const qint64 idslozky = p.slozka_("Faktury", "drwxrwx---");
        const QStringList cesty = p.soubory({{"a.txt", 10}, {"b.txt", 20}});
        {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
            p.form->pridatsoubora->trigger();
            QVERIFY(odpoved.ok());
        }
        const qint64 prvni = radky(p.c()).first().id;
        QVERIFY(p.form->prejdinasoubor(prvni));
        QSqlQuery q(p.c().db());
        QVERIFY(q.exec("update slozky set velikost=7"));

        QSignalSpy stavy(p.form.get(), &TForm1::statusZmenen);
        ModalniOdpoved odpoved(ModalniOdpoved::zrus());
        p.form->pridatsoubora->trigger();
        QVERIFY(odpoved.ok());
        QCOMPARE(radky(p.c()).size(), 2);
        QCOMPARE(velikostslozky(p.c(), idslozky).toDouble(), 7.0);
        QCOMPARE(texty(stavy), QStringList({message(22)}));
        QCOMPARE(p.form->idaktualnihosouboru(), prvni);
        QVERIFY(p.form->souborygrid->isEnabled());
    }

    // Two files and a folder dropped: message 34 once, both files stored without rights, the status
    // texts in their order.
    void pusteni_data() {
        stroje();
    }
    void pusteni() {
        PROSTREDI(p);
        const qint64 idslozky = p.slozka_("Smlouvy", "drwxrwx---");
        const QStringList cesty = p.soubory({{"velký.bin", 3 * 1024 * 1024 + 5}, {"malý.txt", 1536}});
        QDir().mkpath(p.vstupy.filePath("složka"));
        QSignalSpy stavy(p.form.get(), &TForm1::statusZmenen);

        Qt::DropAction provedena = Qt::IgnoreAction;
        QVERIFY(pust(*p.form, urls({cesty[0], p.vstupy.filePath("složka"), cesty[1]}),
                     Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &provedena));
        QCOMPARE(provedena, Qt::CopyAction);

        QCOMPARE(pocetzprav(34, 0, Hlaseni::Druh::varovani), 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const QList<Radek> r = radky(p.c());
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].nazevsouboru, QString("velký.bin"));
        QCOMPARE(r[1].nazevsouboru, QString("malý.txt"));
        QCOMPARE(r[0].velikost, QString("3072.00"));
        QCOMPARE(r[1].velikost, QString("1.50"));
        for (const Radek& radek : r) {
            QVERIFY(radek.prava.isNull());
            QCOMPARE(radek.idslozky, idslozky);
            QCOMPARE(obsah(p.c(), radek.id), p.obsahvstupu(radek.nazevsouboru));
        }
        QCOMPARE(texty(stavy), QStringList({message(21), textsouboru("velký.bin"), textsouboru("malý.txt"),
                                            message(22), message(22)}));
        QVERIFY(p.form->souborygrid->isEnabled());
        QCOMPARE(p.form->souboryq->pocetradku(), 2);
        QCOMPARE(p.form->idaktualnihosouboru(), r[1].id);
        // The sources are left as they were.
        QVERIFY(QFile::exists(cesty[0]) && QFile::exists(cesty[1]));
    }

    // Only folders: message 34 for each, then 21 and 22; nothing stored, the folder size still
    // recomputed (no files: NULL).
    void pusteniSlozek_data() {
        stroje();
    }
    void pusteniSlozek() {
        PROSTREDI(p);
        const qint64 idslozky = p.slozka_("Prázdná", "drwxrwx---");
        QDir().mkpath(p.vstupy.filePath("a"));
        QDir().mkpath(p.vstupy.filePath("b"));
        QSignalSpy stavy(p.form.get(), &TForm1::statusZmenen);
        QVERIFY(pust(*p.form, urls({p.vstupy.filePath("a"), p.vstupy.filePath("b")}), Qt::CopyAction));
        QCOMPARE(pocetzprav(34, 0, Hlaseni::Druh::varovani), 2);
        QCOMPARE(radky(p.c()).size(), 0);
        QCOMPARE(texty(stavy), QStringList({message(21), message(22)}));
        QVERIFY(velikostslozky(p.c(), idslozky).isNull());
    }

    // Only copy and link are taken: a drag that can only move is refused, the grid's own rows dropped
    // back on it are not new files.
    void akcePusteni_data() {
        QTest::addColumn<int>("akce");
        QTest::addColumn<bool>("prijato");
        QTest::addColumn<int>("provedena");
        QTest::newRow("kopie") << int(Qt::CopyAction) << true << int(Qt::CopyAction);
        QTest::newRow("odkaz") << int(Qt::LinkAction) << true << int(Qt::LinkAction);
        QTest::newRow("přesun nebo odkaz")
            << int(Qt::MoveAction | Qt::LinkAction) << true << int(Qt::LinkAction);
        QTest::newRow("jen přesun") << int(Qt::MoveAction) << false << int(Qt::IgnoreAction);
    }
    void akcePusteni() {
        QFETCH(int, akce);
        QFETCH(bool, prijato);
        QFETCH(int, provedena);
        Prostredi p("SQLite");
        QVERIFY(p.pripraveno());
        p.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
        QVERIFY(p.slozka_("Smlouvy", "drwxrwx---") > 0);
        const QStringList cesty = p.soubory({{"a.txt", 3}});
        Qt::DropAction skutecna = Qt::IgnoreAction;
        QCOMPARE(pust(*p.form, urls(cesty), Qt::DropActions(akce), &skutecna), prijato);
        if (prijato)
            QCOMPARE(int(skutecna), provedena);
        QCOMPARE(radky(p.c()).size(), prijato ? 1 : 0);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // With no folder selected both ways show message 15 and change nothing; no dialog opens.
    void bezSlozky_data() {
        stroje();
    }
    void bezSlozky() {
        PROSTREDI(p);
        QCOMPARE(p.form->idaktualnislozky(), 0);
        const QStringList cesty = p.soubory({{"a.txt", 3}});
        QSignalSpy stavy(p.form.get(), &TForm1::statusZmenen);
        {
            ModalniOdpoved odpoved(ModalniOdpoved::zrus(), 300);
            p.form->pridatsoubora->trigger();
            QVERIFY(!odpoved.dialog());
        }
        QVERIFY(pust(*p.form, urls(cesty), Qt::CopyAction));
        QCOMPARE(pocetzprav(15, 2, Hlaseni::Druh::varovani), 2);
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(radky(p.c()).size(), 0);
        QVERIFY(texty(stavy).isEmpty());
        QVERIFY(p.form->souborygrid->isEnabled());
    }

    // A store that fails leaves no row of that file, the grid enabled and no "please wait" behind; the
    // files before it stay, the folder size is not recomputed.
    void selhani_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("zpusob");
        QTest::addColumn<int>("zbyva");
        for (const char* s : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: tabulka obsahu chybí", s) << s << "tabulka" << 0;
            QTest::addRow("%s: druhý soubor zmizel", s) << s << "zmizel" << 1;
        }
    }
    void selhani() {
        QFETCH(QString, zpusob);
        QFETCH(int, zbyva);
        PROSTREDI(p);
        const qint64 idslozky = p.slozka_("Smlouvy", "drwxrwx---");
        const QStringList cesty = p.soubory({{"a.txt", 2000}, {"b.txt", 3000}});
        if (zpusob == "tabulka") {
            QSqlQuery q(p.c().db());
            QVERIFY2(q.exec("drop table soubory_obsah"), qPrintable(q.lastError().text()));
        }
        // The second file goes away once the store has begun: by the drop when the first file is being
        // stored, by the dialog (which shows no text per file) when it starts.
        QString spoustec = textsouboru("a.txt");
        if (zpusob == "zmizel")
            connect(p.form.get(), &TForm1::statusZmenen, p.form.get(), [&](const QString& text) {
                if (text == spoustec)
                    QFile::remove(cesty[1]);
            });
        QVERIFY(pust(*p.form, urls(cesty), Qt::CopyAction));
        QCOMPARE(chyby().size(), 1);
        if (zpusob == "zmizel")
            QVERIFY2(chyby().first().text.contains("b.txt"), qPrintable(chyby().first().text));
        const QList<Radek> r = radky(p.c());
        QCOMPARE(r.size(), zbyva);
        if (zbyva)
            QCOMPARE(obsah(p.c(), r[0].id), p.obsahvstupu("a.txt"));
        QVERIFY(p.form->souborygrid->isEnabled());
        QVERIFY(p.form->status().isEmpty());
        QCOMPARE(velikostslozky(p.c(), idslozky).toDouble(), 0.0);
        QVERIFY(!velikostslozky(p.c(), idslozky).isNull());

        // And the dialog the same way.
        Hlaseni::vycisti();
        if (zpusob == "zmizel")
            QVERIFY(zapis(cesty[1], "zpět"));
        spoustec = message(21);
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
        p.form->pridatsoubora->trigger();
        QVERIFY(odpoved.ok());
        QCOMPARE(chyby().size(), 1);
        QCOMPARE(radky(p.c()).size(), zbyva * 2);
        QVERIFY(p.form->souborygrid->isEnabled());
        QVERIFY(p.form->status().isEmpty());
    }

    // Kilobytes with two places: divided by 1024, to four places, then to two.
    void velikost_data() {
        QTest::addColumn<qint64>("bajtu");
        QTest::addColumn<QString>("kb");
        QTest::newRow("prázdný") << qint64(0) << "0.00";
        QTest::newRow("1000") << qint64(1000) << "0.98";
        QTest::newRow("1024") << qint64(1024) << "1.00";
        QTest::newRow("1536") << qint64(1536) << "1.50";
        QTest::newRow("5 bajtů") << qint64(5) << "0.00";
        QTest::newRow("6 bajtů") << qint64(6) << "0.01";
        // 0.0849609375 is 0.0850 to four places and so 0.09, not 0.08.
        QTest::newRow("87: přes čtyři místa") << qint64(87) << "0.09";
        QTest::newRow("2 GiB") << qint64(2) * 1024 * 1024 * 1024 << "2097152.00";
        QTest::newRow("5 GiB + 1000") << qint64(5) * 1024 * 1024 * 1024 + 1000 << "5242880.98";
        QTest::newRow("1 PiB") << (qint64(1) << 50) << "1099511627776.00";
    }
    void velikost() {
        QFETCH(qint64, bajtu);
        QFETCH(QString, kb);
        QCOMPARE(velikostkb(bajtu), kb);
    }

    void prava_data() {
        QTest::addColumn<QString>("slozky");
        QTest::addColumn<QString>("souboru");
        QTest::newRow("složka") << "drwxrwx---"
                                << "-rwxrwx---";
        QTest::newRow("prázdná") << ""
                                 << "";
        QTest::newRow("jen první d") << "dd-d"
                                     << "-d-d";
        QTest::newRow("velké D zůstává") << "Drwxd"
                                         << "Drwx-";
    }
    void prava() {
        QFETCH(QString, slozky);
        QFETCH(QString, souboru);
        QCOMPARE(odvodprava(slozky), souboru);
    }
};

QTEST_MAIN(TestPridavani)
#include "tst_pridavani.moc"
