// The store service without the window: what its operations change and report, the stored kilobytes of
// adding and of write-back alike, deleting a folder as one unit, and the transaction guard joining a
// transaction already open; on SQLite and on PostgreSQL.
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/transakce.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "support/dotazy.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {} // namespace

class TestUloziste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void kilobajty_data();
    void kilobajty();
    void pridaniAZapisZpet_data();
    void pridaniAZapisZpet();
    void zmeny_data() { testfixture::stroje(); }
    void zmeny();
    void slozkaJakoCelek_data() { testfixture::stroje(); }
    void slozkaJakoCelek();
    void pripojenaTransakce_data() { testfixture::stroje(); }
    void pripojenaTransakce();
    void prubehdavky_data() { testfixture::stroje(); }
    void prubehdavky();

private:
    // A fresh database of the engine on the test's connection.
    bool pripoj(const QString& stroj);
    QVariant hodnota(const QString& prikaz);
    qint64 pocet(const QString& prikaz) { return hodnota(prikaz).toLongLong(); }
    bool proved(const QString& prikaz);
    qint64 slozka(const QString& nazev);

    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_spojeni;
    std::unique_ptr<Uloziste> m_uloziste;
    QString m_pgdatabaze;
};

void TestUloziste::cleanup() {
    m_uloziste.reset();
    m_spojeni.reset();
    if (!m_pgdatabaze.isEmpty()) {
        testfixture::pgDropDatabase(m_pgdatabaze);
        m_pgdatabaze.clear();
    }
    m_slozka.reset();
}

bool TestUloziste::pripoj(const QString& stroj) {
    m_slozka = std::make_unique<QTemporaryDir>();
    const bool pg = stroj == QLatin1String("PostgreSQL");
    const QString nazev = pg ? testfixture::uniqueDatabaseName("uloziste") : QStringLiteral("qvl");
    if (pg)
        m_pgdatabaze = nazev;
    m_spojeni = std::make_unique<Connection1>();
    try {
        m_spojeni->open(pg ? testfixture::pgConnectionString()
                           : testfixture::sqliteConnectionString(m_slozka->path()));
        m_spojeni->sessionSetup();
        vytvordb(*m_spojeni, nazev, m_slozka->path());
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    m_uloziste = std::make_unique<Uloziste>(*m_spojeni);
    return true;
}

QVariant TestUloziste::hodnota(const QString& prikaz) {
    return hodnotadotazu(m_spojeni->db(), prikaz);
}

bool TestUloziste::proved(const QString& prikaz) {
    return provedprikaz(m_spojeni->db(), prikaz);
}

qint64 TestUloziste::slozka(const QString& nazev) {
    m_uloziste->pridejslozku(nazev, QStringLiteral("admin"));
    return pocet("select max(id) from slozky");
}

// The rule itself, up to sizes no test writes to disk.
void TestUloziste::kilobajty_data() {
    QTest::addColumn<qint64>("bajtu");
    QTest::addColumn<QString>("kb");
    // clang-format off
    QTest::newRow("0")    << qint64(0)              << "0.00";
    QTest::newRow("1")    << qint64(1)              << "0.00";
    QTest::newRow("87")   << qint64(87)             << "0.09";
    QTest::newRow("1000") << qint64(1000)           << "0.98";
    QTest::newRow("1536") << qint64(1536)           << "1.50";
    QTest::newRow("1546") << qint64(1546)           << "1.51";
    QTest::newRow("2^31") << (qint64(1) << 31)      << "2097152.00";
    QTest::newRow("2^40") << (qint64(1) << 40)      << "1073741824.00";
    // clang-format on
}

void TestUloziste::kilobajty() {
    QFETCH(qint64, bajtu);
    QFETCH(QString, kb);
    QCOMPARE(velikostkb(bajtu), kb);
}

// A file stored by adding and the same size written back give the same stored kilobytes.
void TestUloziste::pridaniAZapisZpet_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<int>("bajtu");
    QTest::addColumn<QString>("kb");
    for (const char* stroj : {"SQLite", "PostgreSQL"}) {
        // clang-format off
        QTest::addRow("%s: 0", stroj)    << stroj << 0    << "0.00";
        QTest::addRow("%s: 1", stroj)    << stroj << 1    << "0.00";
        QTest::addRow("%s: 87", stroj)   << stroj << 87   << "0.09";
        QTest::addRow("%s: 1000", stroj) << stroj << 1000 << "0.98";
        QTest::addRow("%s: 1536", stroj) << stroj << 1536 << "1.50";
        QTest::addRow("%s: 1546", stroj) << stroj << 1546 << "1.51";
        // clang-format on
    }
}

void TestUloziste::pridaniAZapisZpet() {
    QFETCH(QString, stroj);
    QFETCH(int, bajtu);
    QFETCH(QString, kb);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const qint64 idslozky = slozka("a");
    QTemporaryDir vstupy;
    const QString jiny = vstupy.filePath("jiny.bin");
    const QString cesta = vstupy.filePath("a.bin");
    QVERIFY(zapis(jiny, QByteArray(5000, 'x')));
    QVERIFY(zapis(cesta, QByteArray(bajtu, 'a')));

    // Added at its size.
    const Zmena pridani = m_uloziste->pridejsoubory(idslozky, {cesta}, "admin", std::nullopt);
    QCOMPARE(pridani.soubory.size(), 1);
    const qint64 id = pridani.soubory.first();
    QCOMPARE(QString::number(
                 hodnota("select velikost from soubory where id=" + QString::number(id)).toDouble(), 'f', 2),
             kb);

    // Another size added, then written back at this one.
    const qint64 druhy = m_uloziste->pridejsoubory(idslozky, {jiny}, "admin", std::nullopt).soubory.first();
    QCOMPARE(
        QString::number(hodnota("select velikost from soubory where id=" + QString::number(druhy)).toDouble(),
                        'f', 2),
        QStringLiteral("4.88"));
    Kopie kopie;
    QVERIFY(m_uloziste->vytvorkopii(druhy, kopie));
    QVERIFY(zapis(kopie.cesta, QByteArray(bajtu, 'b')));
    const Zmena zapis = m_uloziste->zapiszpet(kopie, "admin", QDateTime::currentDateTime());
    QVERIFY(zapis.zapsano());
    QCOMPARE(zapis.idslozky, idslozky);
    QCOMPARE(zapis.soubory, QList<qint64>{druhy});
    QCOMPARE(
        QString::number(hodnota("select velikost from soubory where id=" + QString::number(druhy)).toDouble(),
                        'f', 2),
        kb);
    smazkopii(kopie);
}

// Each operation says what it changed and keeps the folder's size in order.
void TestUloziste::zmeny() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const Zmena nova = m_uloziste->pridejslozku("nová", "admin");
    QVERIFY(nova.slozky);
    const qint64 idslozky = pocet("select max(id) from slozky");

    QTemporaryDir vstupy;
    QStringList cesty;
    for (const char* nazev : {"a.txt", "b.txt", "c.txt"}) {
        cesty << vstupy.filePath(nazev);
        QVERIFY(zapis(cesty.last(), QByteArray(200 * 1024, 'z')));
    }
    QStringList kroky;
    const Zmena pridani = m_uloziste->pridejsoubory(idslozky, cesty, "admin", QStringLiteral("-rwxrwx---"),
                                                    [&](const QString& c) { kroky << c; });
    QCOMPARE(kroky, cesty);
    QCOMPARE(pridani.idslozky, idslozky);
    QCOMPARE(pridani.soubory.size(), 3);
    QVERIFY(!pridani.slozky);
    // Three files of 200 kB: 600 kB of the folder, in megabytes with two places.
    const QString dotazvelikosti = "select velikost from slozky where id=" + QString::number(idslozky);
    QCOMPARE(QString::number(hodnota(dotazvelikosti).toDouble(), 'f', 2), QStringLiteral("0.59"));
    QCOMPARE(hodnota("select prava from soubory where id=" + QString::number(pridani.soubory[0])).toString(),
             QStringLiteral("-rwxrwx---"));

    const Zmena jeden = m_uloziste->odstransoubor(pridani.soubory[2]);
    QCOMPARE(jeden.idslozky, idslozky);
    QVERIFY(!jeden.slozky);
    QCOMPARE(pocet("select count(*) from soubory"), 2);
    QCOMPARE(QString::number(hodnota(dotazvelikosti).toDouble(), 'f', 2), QStringLiteral("0.39"));

    const Zmena vsechny = m_uloziste->odstransouboryslozky(idslozky);
    QCOMPARE(vsechny.idslozky, idslozky);
    QCOMPARE(pocet("select count(*) from soubory"), 0);
    QVERIFY(hodnota(dotazvelikosti).isNull());
    // The key counter went back: the next file takes id 1 again.
    QCOMPARE(m_uloziste->pridejsoubory(idslozky, {cesty[0]}, "admin", std::nullopt).soubory,
             QList<qint64>{1});

    const Zmena pryc = m_uloziste->odstranslozku(idslozky);
    QVERIFY(pryc.slozky);
    QCOMPARE(pocet("select count(*) from slozky"), 0);
    QCOMPARE(pocet("select count(*) from soubory"), 0);
    // The contents wait in the trash until it is emptied.
    QVERIFY(pocet("select count(*) from obsahy_dily") > 0);
    Historie(*m_spojeni).vysypkos();
    QCOMPARE(pocet("select count(*) from obsahy_dily"), 0);
}

// Adding several files is one progress: the bytes of the whole batch, counted on across the files.
void TestUloziste::prubehdavky() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const qint64 idslozky = slozka("dávka");
    QTemporaryDir vstupy;
    const QList<QPair<const char*, qint64>> soubory = {
        {"a.bin", 1536 * 1024}, {"prázdný.txt", 0}, {"b.bin", 2 * 1024 * 1024 + 1}};
    QStringList cesty;
    for (const auto& [nazev, velikost] : soubory) {
        cesty << vstupy.filePath(nazev);
        QVERIFY(zapis(cesty.last(), QByteArray(velikost, 'x')));
    }
    QStringList kroky;
    m_uloziste->pridejsoubory(
        idslozky, cesty, "admin", std::nullopt, [&](const QString& c) { kroky << QFileInfo(c).fileName(); },
        [&](qint64 hotovo, qint64 celkem) { kroky << QString("%1/%2").arg(hotovo).arg(celkem); });
    QCOMPARE(kroky.join(' '), QStringLiteral("a.bin 0/3670017 1048576/3670017 1572864/3670017 prázdný.txt "
                                             "1572864/3670017 b.bin 1572864/3670017 2621440/3670017 "
                                             "3670016/3670017 3670017/3670017"));
}

// A folder whose own row cannot be deleted keeps its files: the files and the folder go as one unit.
void TestUloziste::slozkaJakoCelek() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const qint64 idslozky = slozka("plná");
    QTemporaryDir vstupy;
    QVERIFY(zapis(vstupy.filePath("a.bin"), QByteArray(3000, 'q')));
    QVERIFY(zapis(vstupy.filePath("b.bin"), QByteArray(10, 'r')));
    m_uloziste->pridejsoubory(idslozky, {vstupy.filePath("a.bin"), vstupy.filePath("b.bin")}, "admin",
                              std::nullopt);

    // The folder row refuses to go, after its files have been deleted in the same command.
    if (stroj == QLatin1String("PostgreSQL")) {
        QVERIFY(proved("create function nemazat() returns trigger language plpgsql as "
                       "$$begin raise exception 'folder stays'; end$$"));
        QVERIFY(
            proved("create trigger nemazat before delete on slozky for each row execute function nemazat()"));
    } else {
        QVERIFY(proved(
            "create trigger nemazat before delete on slozky begin select raise(abort, 'folder stays'); end"));
    }
    QString zprava;
    try {
        m_uloziste->odstranslozku(idslozky);
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    QVERIFY2(zprava.contains("folder stays"), qPrintable(zprava));
    QCOMPARE(pocet("select count(*) from slozky"), 1);
    QCOMPARE(pocet("select count(*) from soubory"), 2);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), 2);
    // Nothing stays open on the connection: the next command works.
    QVERIFY(
        proved("drop trigger nemazat" + QString(stroj == QLatin1String("PostgreSQL") ? " on slozky" : "")));
    m_uloziste->odstranslozku(idslozky);
    QCOMPARE(pocet("select count(*) from slozky"), 0);
    QCOMPARE(pocet("select count(*) from soubory"), 0);
}

// A guard made while another is open joins it: only the outer one commits or rolls back.
void TestUloziste::pripojenaTransakce() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    {
        Transakce vnejsi(*m_spojeni);
        QVERIFY(vnejsi.vlastni());
        slozka("první");
        {
            Transakce vnitrni(*m_spojeni);
            QVERIFY(!vnitrni.vlastni());
            slozka("druhá");
            vnitrni.potvrd();
        }
        QCOMPARE(pocet("select count(*) from slozky"), 2);
        // Left without its commit: both folders go.
    }
    QCOMPARE(pocet("select count(*) from slozky"), 0);

    // A transaction opened outside the guards is joined as well.
    QVERIFY(m_spojeni->db().transaction());
    {
        Transakce t(*m_spojeni);
        QVERIFY(!t.vlastni());
        slozka("třetí");
        t.potvrd();
    }
    QVERIFY(m_spojeni->db().rollback());
    QCOMPARE(pocet("select count(*) from slozky"), 0);

    {
        Transakce t(*m_spojeni);
        QVERIFY(t.vlastni());
        slozka("čtvrtá");
        t.potvrd();
    }
    QCOMPARE(pocet("select count(*) from slozky"), 1);
}

QTEST_GUILESS_MAIN(TestUloziste)
#include "tst_uloziste.moc"
