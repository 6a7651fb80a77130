#include "db/Connection1.h"
#include "db/kroky.h"
#include "db/obsah.h"
#include "db/registr.h"
#include "db/schema.h"
#include "support/dotazy.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <sodium.h>
#include <thread>

// The schema's upgrade steps, on SQLite (a temporary folder) and on the test PostgreSQL; SQL Server's
// statements as text.
class TestKroky : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void novaDatabaze_data() { testfixture::stroje(); }
    void novaDatabaze();
    void krokyJednou_data() { testfixture::stroje(); }
    void krokyJednou();
    void chybnyKrok_data() { testfixture::stroje(); }
    void chybnyKrok();
    void novejsiDatabaze_data() { testfixture::stroje(); }
    void novejsiDatabaze();
    void soubeznyStart_data() { testfixture::stroje(); }
    void soubeznyStart();
    void bezDatabaze_data() { testfixture::stroje(); }
    void bezDatabaze();
    void staraDatabaze_data() { testfixture::stroje(); }
    void staraDatabaze();
    void obsahOdkazem_data() { testfixture::stroje(); }
    void obsahOdkazem();
    void staryProgram_data() { testfixture::stroje(); }
    void staryProgram();
    void poKrokuJedna_data() { testfixture::stroje(); }
    void poKrokuJedna();
    void uvolneniObsahu_data() { testfixture::stroje(); }
    void uvolneniObsahu();
    void poKrokuDva_data() { testfixture::stroje(); }
    void poKrokuDva();
    void sqlServerPrikazy_data();
    void sqlServerPrikazy();
    void sqlServerKrok2();
    void sqlServerKrok3();

private:
    // The connection string of the engine for the database nazev (empty: none chosen).
    QString retezec(const QString& nazev = {}) const;
    // A connection of the test to the engine, with no database chosen.
    std::unique_ptr<Connection1> pripoj();
    // A fresh database made as the program makes it, the connection left on it.
    bool novadatabaze(Connection1& c);
    // A database made as the program made it before the steps: the seed's schema script and nothing else,
    // with folders, users and files whose contents lie in soubory_obsah in chunks of 1 MiB.
    bool staradatabaze(Connection1& c);
    bool tabulkaexistuje(Connection1& c, const QString& tabulka);
    static QStringList kroky(Connection1& c);

    QString m_stroj;
    std::unique_ptr<QTemporaryDir> m_slozka;
    QString m_databaze;
    QList<QByteArray> m_obsahy; // the contents of the old database's files, by id - 1
};

namespace {

// The result of a call that may throw Chyba; -1 with the message logged when it throws.
template <class F> int bezchyby(F&& f) {
    try {
        return f();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return -1;
    }
}

bool proved(Connection1& c, const QString& prikaz, const QVariantList& hodnoty = {}) {
    QSqlQuery q(c.db());
    if (!q.prepare(prikaz)) {
        qWarning() << prikaz << q.lastError().text();
        return false;
    }
    for (const QVariant& h : hodnoty)
        q.addBindValue(h);
    if (!q.exec()) {
        qWarning() << prikaz << q.lastError().text();
        return false;
    }
    return true;
}

QVariant hodnota(Connection1& c, const QString& dotaz) {
    QSqlQuery q(c.db());
    if (!q.exec(dotaz) || !q.next()) {
        qWarning() << dotaz << q.lastError().text();
        return {};
    }
    return q.value(0);
}

// Every row of the seed's tables as text, in the order of the ids, the file contents left out.
QStringList radky(Connection1& c) {
    QStringList vysledek;
    const QList<QPair<QString, QString>> tabulky = {
        {"slozky", "id,nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog"},
        {"soubory", "id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,prava,souborlog"},
        {"uzivatele", "id,jmeno,pin,typ,telefon,email,poznamka"}};
    for (const auto& [tabulka, sloupce] : tabulky) {
        QSqlQuery q(c.db());
        if (!q.exec("select " + sloupce + " from " + tabulka + " order by id")) {
            qWarning() << q.lastError().text();
            return {};
        }
        while (q.next()) {
            QStringList hodnoty{tabulka};
            for (int i = 0; i < q.record().count(); ++i)
                hodnoty << q.value(i).toString();
            vysledek << hodnoty.join(u'|');
        }
    }
    return vysledek;
}

qint64 pocet(Connection1& c, const QString& dotaz) {
    return hodnota(c, dotaz).toLongLong();
}

// What the file reads as, through the program's own read; "!" and the message when it fails.
QByteArray precti(Connection1& c, qint64 id) {
    QByteArray precteno;
    QBuffer b(&precteno);
    b.open(QIODevice::WriteOnly);
    try {
        c.nactiobsah(id, b);
    } catch (const Chyba& e) {
        return "!" + e.zprava().toUtf8();
    }
    return precteno;
}

bool uloz(Connection1& c, qint64 id, QByteArray data) {
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    try {
        c.ulozobsah(id, b);
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    return true;
}

// A file row with no content, as adding makes it before its content follows; its id.
qint64 novysoubor(Connection1& c, const QString& nazev, int idslozky = 1) {
    QSqlQuery q(c.db());
    q.prepare("insert into soubory(idslozky,nazevsouboru) values(?,?)");
    q.addBindValue(idslozky);
    q.addBindValue(nazev);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return 0;
    }
    return hodnota(c, "select max(id) from soubory").toLongLong();
}

QByteArray blake2b(const QByteArray& data) {
    QByteArray otisk(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(otisk.data()), 32,
                       reinterpret_cast<const unsigned char*>(data.constData()), data.size(), nullptr, 0);
    return otisk;
}

// A content of that many bytes that differs from file to file.
QByteArray obsah(int n, qint64 velikost) {
    QByteArray data(velikost, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(n);
    for (qint64 i = 0; i < velikost; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x);
    }
    return data;
}

} // namespace

void TestKroky::init() {
    m_stroj.clear();
    m_databaze.clear();
    m_obsahy.clear();
    if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()) == "PostgreSQL")
        QVL_REQUIRE_PG();
    if (QTest::currentDataTag())
        m_stroj = QString::fromLatin1(QTest::currentDataTag());
    m_slozka = std::make_unique<QTemporaryDir>();
    QVERIFY(m_slozka->isValid());
}

void TestKroky::cleanup() {
    if (m_stroj == QLatin1String("PostgreSQL") && !m_databaze.isEmpty())
        testfixture::pgDropDatabase(m_databaze);
    m_slozka.reset();
}

QString TestKroky::retezec(const QString& nazev) const {
    return m_stroj == QLatin1String("PostgreSQL")
               ? testfixture::pgConnectionString(nazev)
               : testfixture::sqliteConnectionString(m_slozka->path(), nazev);
}

std::unique_ptr<Connection1> TestKroky::pripoj() {
    return otevrispojeni(retezec());
}

bool TestKroky::novadatabaze(Connection1& c) {
    m_databaze = testfixture::uniqueDatabaseName(QStringLiteral("kroky"));
    try {
        vytvordb(c, m_databaze, m_slozka->path() + u'/');
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    return true;
}

bool TestKroky::staradatabaze(Connection1& c) {
    m_databaze = testfixture::uniqueDatabaseName(QStringLiteral("stara"));
    try {
        const Dialekt& d = c.dialekt();
        d.vytvordatabazi(c.db(), m_databaze, c.connectionString().toLower(), m_slozka->path() + u'/');
        c.switchDatabase(m_databaze);
        for (const QString& prikaz : d.prikazynovedatabaze())
            sql::provedprikaz(c.db(), prikaz);
        d.vytvortabulky(c.db());
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    const QDateTime kdy(QDate(2024, 3, 5), QTime(14, 30, 15));
    for (const char* slozka : {"Smlouvy", "Účetnictví", "Fotky"})
        if (!proved(c,
                    "insert into slozky(nazev,popis,vytvoril,vytvoreno,velikost,prava) "
                    "values(?,'popis','Novák',?,0,'')",
                    {QString::fromUtf8(slozka), kdy}))
            return false;
    for (const char* jmeno : {"Novák", "Dvořáková"})
        if (!proved(c,
                    "insert into uzivatele(jmeno,pin,typ,telefon,email,poznamka) values(?,?,'S','1','e','')",
                    {QString::fromUtf8(jmeno), QStringLiteral("ABCDEF0123")}))
            return false;
    // Empty, smaller than a chunk, exactly one, several with a short last one, and several whole ones.
    const QList<qint64> velikosti = {0, 17, velikostdilu, 2 * velikostdilu + 5, 3 * velikostdilu};
    for (int i = 0; i < velikosti.size(); ++i) {
        const QByteArray data = obsah(i, velikosti.at(i));
        m_obsahy.append(data);
        if (!proved(
                c,
                "insert into soubory(idslozky,nazevsouboru,popis,nahral,nahrano,velikost,prava,datasouboru) "
                "values(?,?,'','Novák',?,?,'',?)",
                {1 + i % 3, QStringLiteral("soubor%1.bin").arg(i), kdy.addDays(i),
                 QString::number(data.size() / 1024.0, 'f', 2), QByteArray()}))
            return false;
        for (qint64 poradi = 0; poradi * velikostdilu < data.size(); ++poradi)
            if (!proved(c, "insert into soubory_obsah(idsouboru,poradi,data) values(?,?,?)",
                        {i + 1, poradi, data.mid(poradi * velikostdilu, velikostdilu)}))
                return false;
    }
    return true;
}

bool TestKroky::tabulkaexistuje(Connection1& c, const QString& tabulka) {
    const QString dotaz =
        m_stroj == QLatin1String("PostgreSQL")
            ? "select count(*) from pg_tables where schemaname=current_schema() and tablename='" + tabulka +
                  "'"
            : "select count(*) from sqlite_master where type='table' and name='" + tabulka + "'";
    return hodnota(c, dotaz).toInt() == 1;
}

QStringList TestKroky::kroky(Connection1& c) {
    QStringList vysledek;
    QSqlQuery q(c.db());
    if (!q.exec("select krok from verze_schematu order by krok"))
        qWarning() << q.lastError().text();
    while (q.next())
        vysledek << q.value(0).toString();
    return vysledek;
}

// A new database records every step of the program.
void TestKroky::novaDatabaze() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    QVERIFY(tabulkaexistuje(*c, "verze_schematu"));
    QStringList ocekavane;
    for (int n = 1; n <= kroky::verzeprogramu; ++n)
        ocekavane << QString::number(n);
    QCOMPARE(kroky(*c), ocekavane);
    QCOMPARE(verzeschematu(*c), kroky::verzeprogramu);
    QCOMPARE(bezchyby([&] { return aktualizujschema(*c); }), kroky::verzeprogramu);
}

// Each step runs once, in the order of the numbers, and a later start runs none again.
void TestKroky::krokyJednou() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    const int v = kroky::verzeprogramu;
    QStringList probehle;
    const QList<kroky::Krok> dalsi = {{v + 2,
                                       [&](QSqlDatabase& db) {
                                           probehle << "b";
                                           sql::provedprikaz(db, "insert into zkouska_kroku(a) values(2)");
                                       }},
                                      {v + 1, [&](QSqlDatabase& db) {
                                           probehle << "a";
                                           sql::provedprikaz(db, "create table zkouska_kroku(a integer)");
                                       }}};
    int vysledek = 0;
    try {
        vysledek = kroky::aktualizuj(c->db(), c->stroj(), dalsi);
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(vysledek, v + 2);
    QCOMPARE(probehle, (QStringList{"a", "b"}));
    QCOMPARE(kroky(*c).mid(v), (QStringList{QString::number(v + 1), QString::number(v + 2)}));
    // Opened again, as at the next start.
    c = pripoj();
    QVERIFY(c);
    c->switchDatabase(m_databaze);
    QCOMPARE(bezchyby([&] { return kroky::aktualizuj(c->db(), c->stroj(), dalsi); }), v + 2);
    QCOMPARE(probehle, (QStringList{"a", "b"}));
    QCOMPARE(hodnota(*c, "select count(*) from zkouska_kroku").toInt(), 1);
}

// A step that fails takes back everything it did, its number included; the steps before it stay.
void TestKroky::chybnyKrok() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    const int v = kroky::verzeprogramu;
    bool opraveno = false;
    const QList<kroky::Krok> dalsi = {{v + 1,
                                       [](QSqlDatabase& db) {
                                           sql::provedprikaz(db, "create table zkouska_prvni(a integer)");
                                       }},
                                      {v + 2, [&](QSqlDatabase& db) {
                                           sql::provedprikaz(db, "create table zkouska_druhy(a integer)");
                                           sql::provedprikaz(db, "insert into zkouska_druhy(a) values(1)");
                                           if (!opraveno)
                                               sql::provedprikaz(
                                                   db, "insert into tabulka_ktera_neni(a) values(1)");
                                       }}};
    QVERIFY_THROWS_EXCEPTION(Chyba, kroky::aktualizuj(c->db(), c->stroj(), dalsi));
    QCOMPARE(verzeschematu(*c), v + 1);
    QVERIFY(tabulkaexistuje(*c, "zkouska_prvni"));
    QVERIFY(!tabulkaexistuje(*c, "zkouska_druhy"));
    // Nothing is left open on the connection.
    QVERIFY(!c->dialekt().transakceotevrena(c->db()));
    opraveno = true;
    QCOMPARE(bezchyby([&] { return kroky::aktualizuj(c->db(), c->stroj(), dalsi); }), v + 2);
    QCOMPARE(hodnota(*c, "select count(*) from zkouska_druhy").toInt(), 1);
}

// A database that a newer program has taken further is opened as it is: no step runs, none backwards,
// and the version it gives is the database's own.
void TestKroky::novejsiDatabaze() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    const int novejsi = kroky::verzeprogramu + 5;
    for (int n = kroky::verzeprogramu + 1; n <= novejsi; ++n)
        QVERIFY(proved(*c, "insert into verze_schematu(krok,provedeno) values(?,?)",
                       {n, QDateTime::currentDateTime()}));
    int probehlo = 0;
    const QList<kroky::Krok> dalsi = {{kroky::verzeprogramu + 1, [&](QSqlDatabase&) {
                                           ++probehlo;
                                       }}};
    QCOMPARE(bezchyby([&] { return kroky::aktualizuj(c->db(), c->stroj(), dalsi); }), novejsi);
    QCOMPARE(bezchyby([&] { return aktualizujschema(*c); }), novejsi);
    QCOMPARE(bezchyby([&] { return verzeschematu(*c); }), novejsi);
    QCOMPARE(probehlo, 0);
    QCOMPARE(kroky(*c).size(), novejsi);
}

// Two programs starting at once on one database: the second waits until the first has taken the step,
// then sees it taken and runs nothing.
void TestKroky::soubeznyStart() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    const int krok = kroky::verzeprogramu + 1;
    std::atomic<int> probehlo{0};
    QSemaphore uvnitr, pokracuj;
    const QList<kroky::Krok> dalsi = {{krok, [&](QSqlDatabase& db) {
                                           const bool prvni = probehlo.fetch_add(1) == 0;
                                           sql::provedprikaz(db, "create table zkouska_soubeh(a integer)");
                                           if (prvni) {
                                               uvnitr.release();
                                               pokracuj.acquire();
                                           }
                                       }}};
    const QString cs = retezec(m_databaze);
    const Stroj stroj = c->stroj();
    struct Beh {
        int verze = -1;
        QString chyba;
    };
    auto spust = [&](Beh& beh) {
        Connection1 s;
        try {
            s.open(cs);
            s.sessionSetup();
            beh.verze = kroky::aktualizuj(s.db(), stroj, dalsi);
        } catch (const Chyba& e) {
            beh.chyba = e.zprava();
        }
        s.close();
    };
    Beh a, b;
    std::thread prvni([&] { spust(a); });
    uvnitr.acquire();
    std::thread druhy([&] { spust(b); });
    // The second waits for the first's lock; PostgreSQL shows the wait, SQLite does not.
    if (m_stroj == QLatin1String("PostgreSQL")) {
        QElapsedTimer cas;
        cas.start();
        while (
            hodnota(*c, "select count(*) from pg_locks where locktype='advisory' and not granted").toInt() ==
                0 &&
            cas.elapsed() < 10000)
            QThread::msleep(20);
    } else {
        QThread::msleep(300);
    }
    pokracuj.release();
    prvni.join();
    druhy.join();
    QVERIFY2(a.chyba.isEmpty(), qPrintable(a.chyba));
    QVERIFY2(b.chyba.isEmpty(), qPrintable(b.chyba));
    QCOMPARE(a.verze, krok);
    QCOMPARE(b.verze, krok);
    QCOMPARE(probehlo.load(), 1);
    QCOMPARE(kroky(*c).size(), krok);
}

// With no database chosen there is nothing to upgrade, and nothing is made.
void TestKroky::bezDatabaze() {
    auto c = pripoj();
    QVERIFY(c);
    QCOMPARE(bezchyby([&] { return aktualizujschema(*c); }), 0);
    QCOMPARE(bezchyby([&] { return verzeschematu(*c); }), 0);
    if (m_stroj == QLatin1String("SQLite"))
        QCOMPARE(QDir(m_slozka->path()).entryList(QDir::Files), QStringList());
}

// A database made before the steps: after the upgrade every row is there as it was, and every content
// reads back byte for byte.
void TestKroky::staraDatabaze() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(staradatabaze(*c));
    QVERIFY(!tabulkaexistuje(*c, "verze_schematu"));
    QCOMPARE(verzeschematu(*c), 0);
    const QStringList predtim = radky(*c);
    QCOMPARE(predtim.size(), 3 + 2 + m_obsahy.size());

    // Opened again, as the window and qvlctl open a registry.
    c = std::make_unique<Connection1>();
    try {
        otevriregistr(*c, retezec(m_databaze), m_slozka->path() + u'/', {});
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(verzeschematu(*c), kroky::verzeprogramu);
    QCOMPARE(radky(*c), predtim);
    for (int i = 0; i < m_obsahy.size(); ++i) {
        QByteArray precteno;
        QBuffer b(&precteno);
        QVERIFY(b.open(QIODevice::WriteOnly));
        try {
            c->nactiobsah(i + 1, b);
        } catch (const Chyba& e) {
            QFAIL(qPrintable(e.zprava()));
        }
        QCOMPARE(precteno.size(), m_obsahy.at(i).size());
        QVERIFY2(precteno == m_obsahy.at(i), qPrintable(QString::number(i + 1)));
        QCOMPARE(c->dialekt().velikostobsahu(c->db(), i + 1), qint64(m_obsahy.at(i).size()));
    }
    // The chunks moved, each once, under a content of each file that had any.
    qint64 dilu = 0;
    for (const QByteArray& data : std::as_const(m_obsahy))
        dilu += (data.size() + velikostdilu - 1) / velikostdilu;
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsah"), 0);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), dilu);
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsahy"), m_obsahy.size() - 1);
    QCOMPARE(pocet(*c,
                   "select count(*) from obsahy o join soubory_obsahy s on s.idobsahu=o.id join soubory f "
                   "on f.id=s.idsouboru where o.velikost=(select sum(length(data)) from obsahy_dily where "
                   "idobsahu=o.id)"),
             m_obsahy.size() - 1);
    // The versions and the trash are there, empty.
    for (const char* tabulka : {"kos", "kos_slozky", "kos_soubory", "verze", "nastaveni_registru"}) {
        QVERIFY2(tabulkaexistuje(*c, tabulka), tabulka);
        QCOMPARE(pocet(*c, QStringLiteral("select count(*) from ") + tabulka), 0);
    }
    // And the upgraded database takes new contents on from there.
    const qint64 novy = novysoubor(*c, "novy.bin");
    QVERIFY(uloz(*c, novy, m_obsahy.last()));
    QVERIFY(precti(*c, novy) == m_obsahy.last());
}

// A stored content is an object of its own that several files may refer to: a copy costs a row, and the
// content goes with its chunks when the last file that refers to it goes, whichever program deletes it.
void TestKroky::obsahOdkazem() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    const QByteArray data = obsah(7, 3 * velikostdilu + 11);
    const qint64 a = novysoubor(*c, "a.bin");
    const qint64 b = novysoubor(*c, "b.bin");
    QVERIFY(uloz(*c, a, data));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 4);
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsah"), 0);
    const Zaznamobsahu z = c->dialekt().zaznamobsahu(c->db(), a);
    QCOMPARE(z.velikost, data.size());
    QCOMPARE(z.otisk.toHex(), blake2b(data).toHex());

    try {
        c->odkazobsah(a, b);
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 4);
    QVERIFY(precti(*c, b) == data);

    // The original goes: the copy keeps the content.
    QVERIFY(proved(*c, "delete from soubory where id=?", {a}));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 1);
    QVERIFY(precti(*c, b) == data);
    // A new content replaces the one nothing else refers to.
    const QByteArray jiny = obsah(8, velikostdilu + 1);
    QVERIFY(uloz(*c, b, jiny));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 2);
    QVERIFY(precti(*c, b) == jiny);
    // The last file goes: no content, no chunk left.
    QVERIFY(proved(*c, "delete from soubory where id=?", {b}));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 0);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 0);
}

// A file that a program not knowing the step adds after the upgrade has its chunks in soubory_obsah and
// no content of its own: it reads from there, a copy or its next write takes it over, and a folder such a
// program deletes takes its files' contents along.
void TestKroky::staryProgram() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    QVERIFY(proved(*c, "insert into slozky(nazev) values('stará')"));
    QVERIFY(proved(*c, "insert into slozky(nazev) values('nová')"));
    const QByteArray data = obsah(9, 2 * velikostdilu + 3);
    auto postaru = [&](const QString& nazev) {
        const qint64 id = novysoubor(*c, nazev);
        for (qint64 poradi = 0; poradi * velikostdilu < data.size(); ++poradi)
            if (!proved(*c, "insert into soubory_obsah(idsouboru,poradi,data) values(?,?,?)",
                        {id, poradi, data.mid(poradi * velikostdilu, velikostdilu)}))
                return qint64(0);
        return id;
    };
    const qint64 stary = postaru("stary.bin");
    QVERIFY(stary > 0);
    QVERIFY(precti(*c, stary) == data);
    QCOMPARE(c->dialekt().velikostobsahu(c->db(), stary), data.size());
    QCOMPARE(c->dialekt().zaznamobsahu(c->db(), stary).velikost, data.size());

    // A copy takes the chunks over once; then both refer to one content.
    const qint64 kopie = novysoubor(*c, "kopie.bin", 2);
    try {
        c->odkazobsah(stary, kopie);
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsah"), 0);
    QCOMPARE(pocet(*c, "select count(distinct idobsahu) from soubory_obsahy"), 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 3);
    QVERIFY(precti(*c, stary) == data);
    QVERIFY(precti(*c, kopie) == data);

    // The next write of another such file takes it over.
    const qint64 druhy = postaru("druhy.bin");
    QVERIFY(druhy > 0);
    const QByteArray novy = obsah(10, 5);
    QVERIFY(uloz(*c, druhy, novy));
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsah"), 0);
    QVERIFY(precti(*c, druhy) == novy);

    // Such a program writes back a file this one stored: its chunks win over the content the file refers to,
    // until this program's next write.
    const QByteArray zpet = obsah(11, velikostdilu + 9);
    QVERIFY(proved(*c, "delete from soubory_obsah where idsouboru=?", {druhy}));
    for (qint64 poradi = 0; poradi * velikostdilu < zpet.size(); ++poradi)
        QVERIFY(proved(*c, "insert into soubory_obsah(idsouboru,poradi,data) values(?,?,?)",
                       {druhy, poradi, zpet.mid(poradi * velikostdilu, velikostdilu)}));
    QVERIFY(precti(*c, druhy) == zpet);
    QCOMPARE(c->dialekt().velikostobsahu(c->db(), druhy), zpet.size());
    QVERIFY(uloz(*c, druhy, novy));
    QCOMPARE(pocet(*c, "select count(*) from soubory_obsah"), 0);
    QVERIFY(precti(*c, druhy) == novy);
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 2);

    // The folder "stará" as an older program deletes it: its files' contents go unless another refers to
    // them.
    QVERIFY(proved(*c, "delete from soubory where idslozky=1"));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 3);
    QVERIFY(precti(*c, kopie) == data);
    QVERIFY(proved(*c, "delete from soubory where idslozky=2"));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 0);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 0);
}

// A database the program made before the versions and the trash (step 1 only), with a content two files
// share: the next opening takes the steps after it with every row and content as it was, and the contents go
// as before when their files go.
void TestKroky::poKrokuJedna() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(staradatabaze(*c));
    const QList<kroky::Krok> vsechny = kroky::krokyprogramu(c->stroj());
    QCOMPARE(vsechny.size(), kroky::verzeprogramu);
    QCOMPARE(bezchyby([&] { return kroky::aktualizuj(c->db(), c->stroj(), vsechny.mid(0, 1)); }), 1);
    QVERIFY(!tabulkaexistuje(*c, "verze"));
    const qint64 kopie = novysoubor(*c, "kopie.bin", 2);
    try {
        c->odkazobsah(4, kopie);
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    const QStringList predtim = radky(*c);
    const qint64 dilu = pocet(*c, "select count(*) from obsahy_dily");
    const qint64 obsahu = pocet(*c, "select count(*) from obsahy");

    c = std::make_unique<Connection1>();
    try {
        otevriregistr(*c, retezec(m_databaze), m_slozka->path() + u'/', {});
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QStringList vsechnykroky;
    for (int n = 1; n <= kroky::verzeprogramu; ++n)
        vsechnykroky << QString::number(n);
    QCOMPARE(kroky(*c), vsechnykroky);
    QCOMPARE(radky(*c), predtim);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), dilu);
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), obsahu);
    for (int i = 0; i < m_obsahy.size(); ++i)
        QVERIFY2(precti(*c, i + 1) == m_obsahy.at(i), qPrintable(QString::number(i + 1)));
    QVERIFY(precti(*c, kopie) == m_obsahy.at(3));
    // The shared content stays while one of its files does.
    QVERIFY(proved(*c, "delete from soubory where id=4"));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), obsahu);
    QVERIFY(proved(*c, "delete from soubory where id=?", {kopie}));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), obsahu - 1);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), dilu - 3);
}

// A content goes when the last row of soubory_obsahy, verze or kos_soubory that refers to it goes, also
// when the row goes by a cascade: a trash item takes its files and their versions, a file deleted for good
// (as an older program does) its versions.
void TestKroky::uvolneniObsahu() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(novadatabaze(*c));
    QVERIFY(proved(*c, "insert into slozky(nazev) values('s')"));
    const qint64 soubor = novysoubor(*c, "a.bin");
    QVERIFY(uloz(*c, soubor, obsah(1, velikostdilu + 1)));
    const qint64 aktualni = pocet(*c, "select idobsahu from soubory_obsahy");
    // Three more contents: a version of the file, a file in the trash and a version of that file.
    QList<qint64> dalsi;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(proved(*c, "insert into obsahy(velikost) values(1)"));
        dalsi << pocet(*c, "select max(id) from obsahy");
        QVERIFY(proved(*c, "insert into obsahy_dily(idobsahu,poradi,data) values(?,0,?)",
                       {dalsi.last(), QByteArray("x")}));
    }
    const QDateTime ted = QDateTime::currentDateTime();
    QVERIFY(
        proved(*c, "insert into verze(idsouboru,idobsahu,ulozeno) values(?,?,?)", {soubor, dalsi[0], ted}));
    // The version refers to the file's content too: it outlives the file's reference.
    QVERIFY(
        proved(*c, "insert into verze(idsouboru,idobsahu,ulozeno) values(?,?,?)", {soubor, aktualni, ted}));
    QVERIFY(proved(*c, "insert into kos(smazal,smazano) values('Novák',?)", {ted}));
    const qint64 kos = pocet(*c, "select max(id) from kos");
    QVERIFY(proved(
        *c, "insert into kos_soubory(idkose,idsouboru,idslozky,nazevsouboru,idobsahu) values(?,9,1,'b',?)",
        {kos, dalsi[1]}));
    const qint64 vkosi = pocet(*c, "select max(id) from kos_soubory");
    QVERIFY(proved(*c, "insert into verze(idkosesouboru,idobsahu,ulozeno) values(?,?,?)",
                   {vkosi, dalsi[2], ted}));
    // A version belongs to a file or to a file in the trash, never both or neither.
    QVERIFY(!proved(*c, "insert into verze(idsouboru,idkosesouboru,idobsahu,ulozeno) values(?,?,?,?)",
                    {soubor, vkosi, dalsi[0], ted}));
    QVERIFY(!proved(*c, "insert into verze(idobsahu,ulozeno) values(?,?)", {dalsi[0], ted}));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 4);

    QVERIFY(proved(*c, "delete from kos where id=?", {kos}));
    QCOMPARE(pocet(*c, "select count(*) from kos_soubory"), 0);
    QCOMPARE(pocet(*c, "select count(*) from verze"), 2);
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 2);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 3);

    // A new content for the file: the old one stays while its version refers to it.
    QVERIFY(uloz(*c, soubor, obsah(2, 10)));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 3);
    QVERIFY(proved(*c, "delete from verze where idobsahu=?", {aktualni}));
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 2);
    QVERIFY(proved(*c, "delete from soubory where id=?", {soubor}));
    QCOMPARE(pocet(*c, "select count(*) from verze"), 0);
    QCOMPARE(pocet(*c, "select count(*) from obsahy"), 0);
    QCOMPARE(pocet(*c, "select count(*) from obsahy_dily"), 0);
}

// A database the program made before the edit leases (steps 1 and 2): the next opening takes step 3 with
// every row as it was. The leases' table is there, empty, and a lease goes with its file. Every change of a
// list is told, by whatever statement, an upsert or one with a conflict clause of its own too (PostgreSQL
// notifies, SQLite counts it in zmeny_seznamu), and a heartbeat that renews a lease tells nobody.
void TestKroky::poKrokuDva() {
    auto c = pripoj();
    QVERIFY(c);
    QVERIFY(staradatabaze(*c));
    const QList<kroky::Krok> vsechny = kroky::krokyprogramu(c->stroj());
    QCOMPARE(bezchyby([&] { return kroky::aktualizuj(c->db(), c->stroj(), vsechny.mid(0, 2)); }), 2);
    QVERIFY(!tabulkaexistuje(*c, "upravy"));
    const QStringList predtim = radky(*c);

    c = std::make_unique<Connection1>();
    try {
        otevriregistr(*c, retezec(m_databaze), m_slozka->path() + u'/', {});
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(kroky(*c), (QStringList{"1", "2", "3"}));
    QCOMPARE(radky(*c), predtim);
    QVERIFY(tabulkaexistuje(*c, "upravy"));
    QCOMPARE(pocet(*c, "select count(*) from upravy"), 0);
    QVERIFY(proved(*c,
                   "insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) values(5,'Novák','pc',"
                   "'r',1,1)"));
    QVERIFY(proved(*c, "delete from soubory where id=5"));
    QCOMPARE(pocet(*c, "select count(*) from upravy"), 0);

    const bool pg = m_stroj == QLatin1String("PostgreSQL");
    // Another workstation listening, where the engine notifies.
    std::unique_ptr<Connection1> posluchac;
    QStringList oznameno;
    if (pg) {
        posluchac = pripoj();
        QVERIFY(posluchac);
        posluchac->switchDatabase(m_databaze);
        QSqlDriver* ovladac = posluchac->db().driver();
        connect(ovladac, &QSqlDriver::notification, this,
                [&](const QString&, QSqlDriver::NotificationSource, const QVariant& obsah) {
                    oznameno << obsah.toString();
                });
        QVERIFY(ovladac->subscribeToNotification(QStringLiteral("qvl_zmeny")));
    } else {
        QVERIFY(tabulkaexistuje(*c, "zmeny_seznamu"));
    }
    // File 1 is in folder 1, file 2 in folder 2, file 4 in folder 1.
    const QList<QPair<QString, QStringList>> pripady = {
        {"insert into slozky(nazev) values('Nová')", {"slozky"}},
        {"update soubory set idslozky=2 where id=1", {"soubory 1", "soubory 2"}},
        {"insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) values(2,'Novák','pc','r',1,1)",
         {"upravy"}},
        {"update upravy set obnoveno=5", {}},
        {"insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) "
         "values(2,'Dvořáková','pc2','r2',3,"
         "3) on conflict(idsouboru) do update set uzivatel=excluded.uzivatel,relace=excluded.relace",
         {"upravy"}},
        {pg ? "insert into uzivatele(jmeno) values('Nový') on conflict do nothing"
            : "insert or ignore into uzivatele(jmeno) values('Nový')",
         {"uzivatele"}},
        {"delete from soubory where id=4", {"soubory 1"}},
    };
    QStringList ocekavane;
    for (const auto& [prikaz, seznamy] : pripady) {
        const qint64 mez = pg ? 0 : pocet(*c, "select coalesce(max(poradi),0) from zmeny_seznamu");
        QVERIFY(proved(*c, prikaz));
        ocekavane << seznamy;
        if (pg)
            continue;
        QStringList zmenene;
        QSqlQuery q(c->db());
        QVERIFY(q.exec("select seznam from zmeny_seznamu where poradi>" + QString::number(mez) +
                       " order by poradi"));
        while (q.next())
            zmenene << q.value(0).toString();
        QCOMPARE(zmenene, seznamy);
    }
    QCOMPARE(pocet(*c, "select count(*) from upravy where uzivatel='Dvořáková' and relace='r2' and od=1"), 1);
    // The notifications of one session arrive in the order of its commits, so one told too many or too few
    // never gives this list.
    if (pg)
        QTRY_COMPARE_WITH_TIMEOUT(oznameno, ocekavane, 20000);
}

void TestKroky::sqlServerPrikazy_data() {
    QTest::addColumn<QStringList>("prikazy");
    QTest::addColumn<QStringList>("ocekavane");
    const Stroj s = Stroj::SQLServer;
    QTest::newRow("tabulka") << QStringList{kroky::prikaztabulky(s)}
                             << QStringList{"if object_id(N'verze_schematu', N'U') is null create table "
                                            "verze_schematu(krok int not null primary key, provedeno "
                                            "datetime not null)"};
    QTest::newRow("existence") << QStringList{kroky::dotazexistence(s)}
                               << QStringList{"select count(*) from sys.tables where name=N'verze_schematu'"};
    QTest::newRow("verze") << QStringList{kroky::dotazverze(s)}
                           << QStringList{"select coalesce(max(krok),0) from verze_schematu"};
    QTest::newRow("zapis") << QStringList{kroky::prikazzapisu(s)}
                           << QStringList{
                                  "insert into verze_schematu(krok,provedeno) values(:pkrok,getdate())"};
    QTest::newRow("zacatek") << kroky::prikazyzacatku(s)
                             << QStringList{
                                    "begin transaction",
                                    "exec sp_getapplock @Resource=N'qvl verze_schematu', "
                                    "@LockMode=N'Exclusive', @LockOwner=N'Transaction', @LockTimeout=-1"};
    QTest::newRow("konec") << QStringList{kroky::prikazpotvrzeni(s), kroky::prikazodvolani(s)}
                           << QStringList{"commit transaction", "rollback transaction"};
    // SQL Server keeps its contents in soubory.datasouboru: its first step is its number alone.
    QTest::newRow("krok 1") << kroky::prikazykroku(s, 1) << QStringList{};
}

void TestKroky::sqlServerPrikazy() {
    QFETCH(QStringList, prikazy);
    QFETCH(QStringList, ocekavane);
    QCOMPARE(prikazy, ocekavane);
}

// SQL Server's step 2 makes the same tables in its own types, each content in its row as soubory keeps it.
void TestKroky::sqlServerKrok2() {
    const QStringList prikazy = kroky::prikazykroku(Stroj::SQLServer, 2);
    QStringList tabulky;
    for (const QString& p : prikazy)
        if (p.startsWith(QLatin1String("create table ")))
            tabulky << p.section(u' ', 2, 2).section(u'(', 0, 0);
    QCOMPARE(tabulky, (QStringList{"kos", "kos_slozky", "kos_soubory", "verze", "nastaveni_registru"}));
    QCOMPARE(prikazy.filter(QStringLiteral("create index ")).size(), 3);
    for (const QString& p : prikazy) {
        for (const char* cizi : {"AUTOINCREMENT", "serial", "bytea", "collate", "obsahy", "trigger", "TEXT"})
            QVERIFY2(!p.contains(QLatin1String(cizi)), qPrintable(p));
    }
    QVERIFY(prikazy.filter(QStringLiteral("datasouboru varbinary(max)")).size() == 2);
    QVERIFY(prikazy.at(3).contains(QLatin1String("idsouboru int references soubory(id) on delete cascade")));
}

// SQL Server's step 3 keeps the edit leases in its own types; it tells no change of the lists.
void TestKroky::sqlServerKrok3() {
    QCOMPARE(
        kroky::prikazykroku(Stroj::SQLServer, 3),
        QStringList{"create table upravy(idsouboru int not null primary key references soubory(id) on "
                    "delete cascade, uzivatel nvarchar(4000), pocitac nvarchar(4000), relace nvarchar(100) "
                    "not null, od bigint not null, obnoveno bigint not null)"});
}

QTEST_GUILESS_MAIN(TestKroky)
#include "tst_kroky.moc"
