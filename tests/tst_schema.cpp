/*
 * Tests the creation of a database by vytvordb and the lookups databazeexistuje and
 * txthodnotaexistuje, on SQLite and on PostgreSQL. A typical test connects with pripoj(), takes a
 * name from novejmeno() and creates the database with vytvor(), which turns an exception into
 * false and a message. These steps share the connection, the temporary folder and the list of
 * names as members, so pripoj() has to come first. After every row cleanup() closes the
 * connection, drops the listed databases on PostgreSQL and removes the folder. One test goes
 * through the main window instead and reads the recorded message boxes.
 */
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/okno/TForm1.h"
#include "db/Connection1.h"
#include "db/initstring.h"
#include "db/schema.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// The schema bootstrap and the existence checks, one set of tests run on SQLite (a temporary folder) and
// on the test PostgreSQL.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void vytvorenaDatabaze_data() { stroje(); }
    void vytvorenaDatabaze();
    void ceskeSrovnani_data();
    void ceskeSrovnani();
    void ceskeRazeni_data() { stroje(); }
    void ceskeRazeni();
    void existujiciNazev_data() { stroje(); }
    void existujiciNazev();
    void spatnyNazev_data();
    void spatnyNazev();
    void nazevSMezerou_data() { stroje(); }
    void nazevSMezerou();
    void identifikatoryKontroly_data() { stroje(); }
    void identifikatoryKontroly();
    void noveSouborySqlite();
    void souborySqliteJenProVlastnika();
    void nedokoncenaSqlite_data();
    void nedokoncenaSqlite();
    void nedokoncenaPostgresql();
    void udrzba_data() { stroje(); }
    void udrzba();
    void oknoUkazeChybu_data();
    void oknoUkazeChybu();

private:
    static void stroje();
    // Connects the test's connection to the engine with no database chosen.
    bool pripoj(const QString& stroj);
    QString novejmeno(const QString& tag);
    // Every database the engine has (the file names in the folder on SQLite).
    QStringList databaze();
    bool databazeSTabulkami(const QString& nazev);
    // Creates the database on the test's connection; false with the message in m_chyba when it throws.
    bool vytvor(const QString& nazev, const QString& programovaSlozka);

    // Message of the last vytvor() that failed; empty after one that succeeded.
    QString m_chyba;

    // Engine of the current row. databaze() and cleanup() choose their way by it, so a test that
    // doesn't call pripoj() has to set it itself.
    QString m_stroj;
    // Set on SQLite only and null on PostgreSQL. Declared before the connection, so it is
    // destroyed after it and the folder outlives the open database files.
    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_spojeni;
    // Names to drop on PostgreSQL after the row. A name may be listed without ever having been
    // created.
    QStringList m_vytvorene;
};

void TestSchema::initTestCase() {
    Hlaseni::setTestovaciRezim(true);
}

void TestSchema::init() {
    Hlaseni::vycisti();
}

// QtTest calls this after a failed row as well, so a test may stop at any check without tidying
// up.
void TestSchema::cleanup() {
    m_spojeni.reset();
    if (m_stroj == QLatin1String("postgresql") && !m_vytvorene.isEmpty()) {
        // The dropping is done by a connection of its own, because PostgreSQL refuses to drop the
        // database that the session itself is connected to.
        Connection1 spravce;
        spravce.open(testfixture::pgConnectionString());
        for (const QString& nazev : std::as_const(m_vytvorene)) {
            // Names are listed before the creation is tried, and some tests list names that must
            // never come into being.
            if (!databazeexistuje(spravce, nazev))
                continue;
            QSqlQuery q(spravce.db());
            // FORCE ends sessions still connected to the database, which would otherwise block the
            // drop. The name is quoted because tests use names with spaces. A failure is only
            // reported, so the remaining names still get their turn.
            if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + spravce.dialekt().uvoz(nazev) +
                        QStringLiteral(" WITH (FORCE)")))
                qWarning() << "could not drop" << nazev << q.lastError().text();
        }
    }
    m_vytvorene.clear();
    // Removes the SQLite files, which is why SQLite needs no dropping. The connection that held
    // them open was closed at the top.
    m_slozka.reset();
    m_stroj.clear();
}

void TestSchema::stroje() {
    QTest::addColumn<QString>("stroj");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

bool TestSchema::pripoj(const QString& stroj) {
    // Set before anything can fail, so that cleanup() knows the engine even if the connection
    // doesn't open.
    m_stroj = stroj;
    QString cs;
    if (stroj == QLatin1String("sqlite")) {
        m_slozka = std::make_unique<QTemporaryDir>();
        if (!m_slozka->isValid())
            return false;
        cs = testfixture::sqliteConnectionString(m_slozka->path());
    } else {
        cs = testfixture::pgConnectionString();
    }
    m_spojeni = std::make_unique<Connection1>();
    try {
        m_spojeni->open(cs);
        m_spojeni->sessionSetup();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    // No database may be chosen at this point. databazeSTabulkami() later takes the connection's
    // database name as proof that the creation switched to the new one.
    return m_spojeni->database().isEmpty();
}

bool TestSchema::vytvor(const QString& nazev, const QString& programovaSlozka) {
    // Cleared first, so that the message of an earlier failure can't satisfy a check on this call.
    m_chyba.clear();
    try {
        vytvordb(*m_spojeni, nazev, programovaSlozka);
        return true;
    } catch (const Chyba& e) {
        m_chyba = e.zprava();
        return false;
    }
}

QString TestSchema::novejmeno(const QString& tag) {
    const QString nazev = testfixture::uniqueDatabaseName(tag);
    // Listed before the database exists, so that a test which stops halfway through the creation
    // still has it dropped.
    m_vytvorene << nazev;
    return nazev;
}

QStringList TestSchema::databaze() {
    QStringList vysledek;
    if (m_stroj == QLatin1String("sqlite")) {
        // Hidden files are included and nothing is filtered by extension, so a journal or a
        // half-written file left behind shows up in the comparisons too.
        vysledek = QDir(m_slozka->path()).entryList(QDir::Files | QDir::Hidden);
    } else {
        // Uses a connection of its own, so the list doesn't depend on the state in which the
        // tested one was left.
        Connection1 spravce;
        spravce.open(testfixture::pgConnectionString());
        QSqlQuery q(spravce.db());
        q.exec(QStringLiteral("select datname from pg_database"));
        while (q.next())
            vysledek << q.value(0).toString();
    }
    // The server gives the names in no fixed order, and the tests compare whole lists.
    vysledek.sort();
    return vysledek;
}

bool TestSchema::databazeSTabulkami(const QString& nazev) {
    // The connection itself has to be on the database; a database that merely exists isn't enough.
    if (m_spojeni->database() != nazev)
        return false;
    for (const char* tabulka : {"slozky", "soubory", "uzivatele", "soubory_obsah"}) {
        QSqlQuery q(m_spojeni->db());
        // A missing table fails in exec(), a table with rows fails the count. Tests that add rows
        // therefore can't use this check afterwards.
        if (!q.exec(QStringLiteral("select count(*) from ") + QLatin1String(tabulka)) || !q.next() ||
            q.value(0).toInt() != 0) {
            qWarning() << tabulka << q.lastError().text();
            return false;
        }
    }
    return true;
}

void TestSchema::vytvorenaDatabaze() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("vytvor"));

    QVERIFY(!databazeexistuje(*m_spojeni, nazev));
    QVERIFY2(vytvor(nazev, QDir::tempPath() + u'/'), qPrintable(m_chyba));
    QVERIFY2(Hlaseni::zaznamy().isEmpty(), qPrintable(Hlaseni::zaznamy().value(0).text));
    QVERIFY(databazeSTabulkami(nazev));
    QVERIFY(databazeexistuje(*m_spojeni, nazev));
    // The lookup ignores letter case but needs the whole name: the upper-case form is found, while
    // the name with one more letter isn't.
    QVERIFY(databazeexistuje(*m_spojeni, nazev.toUpper()));
    QVERIFY(!databazeexistuje(*m_spojeni, nazev + QStringLiteral("x")));

    // The index that keeps a folder's list fast among many files.
    QSqlQuery q(m_spojeni->db());
    // The pattern has the brackets directly around idslozky, so only an index on that column alone
    // matches; one on two columns would not. Exactly one such index is expected.
    QVERIFY(q.exec(
        stroj == QLatin1String("sqlite")
            ? QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='soubory' "
                             "and sql like '%(idslozky)%'")
            : QStringLiteral("select count(*) from pg_indexes where tablename='soubory' and indexdef "
                             "like '%(idslozky)%'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestSchema::ceskeSrovnani_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("hledany");
    QTest::addColumn<int>("pocet");
    // The single stored name is "Šárka", so pocet is 1 or 0. Letter case is ignored, including
    // that of accented letters, but an accent makes a different letter: "ŠÁRKA" matches and
    // "Sarka" doesn't.
    for (const char* stroj : {"sqlite", "postgresql"}) {
        QTest::addRow("%s: same", stroj) << stroj << QStringLiteral("Šárka") << 1;
        QTest::addRow("%s: lower case", stroj) << stroj << QStringLiteral("šárka") << 1;
        QTest::addRow("%s: upper case", stroj) << stroj << QStringLiteral("ŠÁRKA") << 1;
        QTest::addRow("%s: without accents", stroj) << stroj << QStringLiteral("Sarka") << 0;
        QTest::addRow("%s: other word", stroj) << stroj << QStringLiteral("Šárky") << 0;
    }
}

void TestSchema::ceskeSrovnani() {
    QFETCH(QString, stroj);
    QFETCH(QString, hledany);
    QFETCH(int, pocet);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("srovnani"));
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));

    QSqlQuery q(m_spojeni->db());
    QVERIFY(q.prepare(QStringLiteral("insert into uzivatele(jmeno) values(:pjmeno)")));
    q.bindValue(QStringLiteral(":pjmeno"), QStringLiteral("Šárka"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    // The result is the number of matching rows, not just a yes or no.
    QCOMPARE(txthodnotaexistuje(*m_spojeni, QStringLiteral("uzivatele"), QStringLiteral("jmeno"), hledany),
             pocet);

    // The same rule in a plain where on a text column.
    QSqlQuery w(m_spojeni->db());
    QVERIFY(w.prepare(QStringLiteral("select count(*) from uzivatele where jmeno=:pjmeno")));
    w.bindValue(QStringLiteral(":pjmeno"), hledany);
    QVERIFY2(w.exec() && w.next(), qPrintable(w.lastError().text()));
    QCOMPARE(w.value(0).toInt(), pocet);
}

void TestSchema::ceskeRazeni() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("razeni"));
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));

    // In Czech č follows c, ř follows r, š follows s, and ch is a letter of its own after h. So
    // "chata" comes after "hrad", where an order by character codes would put it before. Capitals
    // are mixed in to show that they don't form a group of their own.
    const QStringList ocekavane = {"cibule", "čaj",   "Dům",  "hrad",  "chata",
                                   "Chrám",  "ihned", "řeka", "Šárka", "zima"};
    QStringList vkladane = ocekavane;
    std::reverse(vkladane.begin(), vkladane.end());
    // Reversing alone would let a query that returns rows backwards pass. Swapping "řeka" with
    // "Dům" makes the order of insertion useless in both directions.
    std::swap(vkladane[2], vkladane[7]);
    for (const QString& nazevslozky : vkladane) {
        QSqlQuery q(m_spojeni->db());
        QVERIFY(q.prepare(QStringLiteral("insert into slozky(nazev) values(:pnazev)")));
        q.bindValue(QStringLiteral(":pnazev"), nazevslozky);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QSqlQuery q(m_spojeni->db());
    QVERIFY(q.exec(QStringLiteral("select nazev from slozky order by nazev")));
    QStringList serazene;
    while (q.next())
        serazene << q.value(0).toString();
    QCOMPARE(serazene, ocekavane);
}

void TestSchema::existujiciNazev() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("dvakrat"));
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));
    const QStringList pred = databaze();

    // The upper-case form counts as the same database, so both attempts have to fail.
    for (const QString& znovu : {nazev, nazev.toUpper()}) {
        QVERIFY(!vytvor(znovu, QString()));
        // The message has to say which name is taken; its letter case may be that of either
        // spelling.
        QVERIFY2(m_chyba.contains(nazev, Qt::CaseInsensitive), qPrintable(m_chyba));
    }
    QCOMPARE(databaze(), pred);
    // The failed attempt changed nothing: the connection is still on the database and usable.
    QVERIFY(databazeSTabulkami(nazev));
}

void TestSchema::spatnyNazev_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("nazev");
    for (const char* stroj : {"sqlite", "postgresql"}) {
        QTest::addRow("%s: single quote", stroj) << stroj << QStringLiteral("qvltest_o'neil");
        QTest::addRow("%s: double quote", stroj)
            << stroj << QStringLiteral("qvltest\" TEMPLATE template1 --");
        // If the text reached the server as it is, the part after the semicolon would be a second
        // statement creating qvltest_b.
        QTest::addRow("%s: semicolon", stroj)
            << stroj << QStringLiteral("qvltest_a; create database qvltest_b");
        // As a file name this would lead out of the temporary folder, into the one above it.
        QTest::addRow("%s: path", stroj) << stroj << QStringLiteral("../qvltest_venku");
        QTest::addRow("%s: empty", stroj) << stroj << QString();
    }
}

void TestSchema::spatnyNazev() {
    QFETCH(QString, stroj);
    QFETCH(QString, nazev);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    // The names come from the data and not from novejmeno(), so they are listed by hand. The two
    // others are what the semicolon and path rows would leave behind if they got through.
    m_vytvorene << nazev << QStringLiteral("qvltest_b") << QStringLiteral("qvltest_venku");
    const QStringList pred = databaze();
    // Catches a file created beside the temporary folder, which databaze() wouldn't see. On
    // PostgreSQL there is no folder and the list stays empty.
    const QStringList predNadrazene =
        m_slozka ? QDir(m_slozka->path() + QStringLiteral("/..")).entryList(QDir::Files) : QStringList();

    QVERIFY(!vytvor(nazev, QString()));
    // The message has to be the one about the name, not some error of the engine that the
    // statement ran into.
    QVERIFY2(m_chyba.contains(QStringLiteral("Název databáze")), qPrintable(m_chyba));

    QCOMPARE(databaze(), pred);
    if (m_slozka)
        QCOMPARE(QDir(m_slozka->path() + QStringLiteral("/..")).entryList(QDir::Files), predNadrazene);
    QVERIFY(m_spojeni->isOpen());
    // The refusal comes before any change of database: the connection is open and still has none
    // chosen.
    QCOMPARE(m_spojeni->database(), QString());
}

void TestSchema::nazevSMezerou() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("mezera")).replace(u'_', u' ');
    // novejmeno() listed the form with underscores, but the database is created under the one with
    // spaces, so that one has to be listed as well.
    m_vytvorene << nazev;
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));
    QVERIFY(Hlaseni::zaznamy().isEmpty());
    QVERIFY(databazeSTabulkami(nazev));
    QVERIFY(databazeexistuje(*m_spojeni, nazev));
}

void TestSchema::identifikatoryKontroly() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("ident"));
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));

    // Table and column names are quoted: what would be other SQL is just a name that does not exist.
    QVERIFY_THROWS_EXCEPTION(Chyba,
                             txthodnotaexistuje(*m_spojeni, QStringLiteral("uzivatele; drop table slozky"),
                                                QStringLiteral("jmeno"), QStringLiteral("x")));
    // Put between quotes without doubling those inside, this text would read "jmeno"="jmeno", a
    // comparison of the column with itself instead of an unknown name.
    QVERIFY_THROWS_EXCEPTION(Chyba,
                             txthodnotaexistuje(*m_spojeni, QStringLiteral("uzivatele"),
                                                QStringLiteral("jmeno\"=\"jmeno"), QStringLiteral("x")));
    QVERIFY(databazeSTabulkami(nazev));
    // The same call with real names gives 0, so the exceptions above came from the names and not
    // from the empty table.
    QCOMPARE(txthodnotaexistuje(*m_spojeni, QStringLiteral("uzivatele"), QStringLiteral("jmeno"),
                                QStringLiteral("x")),
             0);
}

// The database and the files SQLite keeps beside it are readable by the owner only, whatever the umask.
void TestSchema::souborySqliteJenProVlastnika() {
    QVERIFY(pripoj(QStringLiteral("sqlite")));
    // With this umask a file created in the usual way would get 0644, so the expected 0600 has to
    // come from the creation itself. The umask belongs to the whole process, so it is put back
    // before the first check that could leave the test.
    const mode_t puvodni = umask(022);
    const bool vytvoreno = vytvor(QStringLiteral("qvl"), QString());
    umask(puvodni);
    QVERIFY2(vytvoreno, qPrintable(m_chyba));
    QSqlQuery q(m_spojeni->db());
    // Writes something after the creation. In WAL mode SQLite keeps the -wal and -shm files beside
    // the database while the connection is open, so all three can be examined.
    QVERIFY(q.exec(QStringLiteral("insert into slozky(nazev) values('a')")));
    for (const char* nazev : {"qvl.sqlite", "qvl.sqlite-wal", "qvl.sqlite-shm"}) {
        struct stat s {};
        QVERIFY2(stat(QFile::encodeName(m_slozka->filePath(QLatin1String(nazev))).constData(), &s) == 0,
                 nazev);
        // The mask removes the file type, which st_mode holds together with the permission bits.
        QCOMPARE(s.st_mode & 07777, mode_t(0600));
    }
}

// Creating a database is all or nothing. The process may write no further than a limit (as on a nearly
// full disk, the system refuses the write that passes it): the creation either completes or fails and
// leaves nothing in the folder, and once the limit is gone it succeeds.
void TestSchema::nedokoncenaSqlite_data() {
    // The greatest size to which a file may be written, in bytes. vysledek names the outcome:
    // "file" when the file can't be made, "tables" when the file is there but its contents fail,
    // "created" when all of it fits.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("vysledek");
    QTest::newRow("no room for the file") << qint64(0) << "file";
    // Less than a single page of 65536 bytes, so it ends like a limit of zero.
    QTest::newRow("4 KiB") << qint64(4096) << "file";
    QTest::newRow("100 KiB") << qint64(100 * 1024) << "tables";
    QTest::newRow("300 KiB") << qint64(300 * 1024) << "tables";
    // The upgrade steps that a new database takes at once write more than the seed's tables alone did.
    QTest::newRow("700 KiB") << qint64(700 * 1024) << "tables";
    // The size of a new database lies between this limit and the next. A schema that writes more
    // may move that border, and the expected outcomes with it.
    QTest::newRow("2 MiB") << qint64(2 * 1024 * 1024) << "tables";
    QTest::newRow("3 MiB") << qint64(3 * 1024 * 1024) << "created";
    QTest::newRow("8 MiB") << qint64(8 * 1024 * 1024) << "created";
}
void TestSchema::nedokoncenaSqlite() {
    QFETCH(qint64, limit);
    QFETCH(QString, vysledek);
    QVERIFY(pripoj(QStringLiteral("sqlite")));

    struct rlimit puvodni {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &puvodni) == 0);
    struct rlimit omezeni = puvodni;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // back without special rights.
    omezeni.rlim_cur = rlim_t(limit);
    // By default the signal sent for a write past the limit ends the process. When it is ignored,
    // the write fails with an error instead, which SQLite can report.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &omezeni) == 0);
    // The result is kept and checked later: a check that failed here would leave the test with the
    // limit and the signal setting still in force for the rows that follow.
    const bool vytvoreno = vytvor(QStringLiteral("qvl"), QString());
    setrlimit(RLIMIT_FSIZE, &puvodni);
    std::signal(SIGXFSZ, signal);

    if (vysledek == "created") {
        QVERIFY2(vytvoreno, qPrintable(m_chyba));
        QVERIFY(databazeSTabulkami(QStringLiteral("qvl")));
        return;
    }
    QVERIFY(!vytvoreno);
    // The step that failed: making the file, or the tables once the file was there.
    QCOMPARE(m_chyba.startsWith(QStringLiteral("Databázi „qvl“ se nepodařilo vytvořit: ")),
             vysledek == "file");
    // The list takes in every file of the folder, so neither the database nor a journal may be
    // left.
    QCOMPARE(databaze(), QStringList());
    QVERIFY(!databazeexistuje(*m_spojeni, QStringLiteral("qvl")));
    QVERIFY(m_spojeni->isOpen());
    QCOMPARE(m_spojeni->database(), QString());

    // The same connection and the same name are used again, so the failed attempt must have left
    // neither a file in the way nor a transaction open.
    QVERIFY2(vytvor(QStringLiteral("qvl"), QString()), qPrintable(m_chyba));
    QVERIFY(databazeSTabulkami(QStringLiteral("qvl")));
}

// On PostgreSQL the database is made and the statements inside it fail: a role whose sessions have no
// schema to create in may create databases but nothing in them. The half-made database is dropped.
void TestSchema::nedokoncenaPostgresql() {
    QVL_REQUIRE_PG();
    // This test doesn't go through pripoj(), and without the engine set cleanup() wouldn't drop
    // the database.
    m_stroj = QStringLiteral("postgresql");
    // Borrows the generator of database names for a unique role name. It isn't put on the list,
    // because the list is for databases; the role is dropped below.
    const QString role = testfixture::uniqueDatabaseName(QStringLiteral("role"));
    const QString nazev = novejmeno(QStringLiteral("nedokoncena"));
    Connection1 spravce;
    spravce.open(testfixture::pgConnectionString());
    const QString r = spravce.dialekt().uvoz(role);
    sql::provedprikaz(spravce.db(), QStringLiteral("CREATE ROLE ") + r + QStringLiteral(" LOGIN CREATEDB"));
    // The setting applies to sessions that the role starts from now on. The schema named doesn't
    // exist, so a CREATE TABLE without a schema has nowhere to go, while CREATE DATABASE doesn't
    // need one.
    sql::provedprikaz(spravce.db(),
                      QStringLiteral("ALTER ROLE ") + r + QStringLiteral(" SET search_path = qvl_nic"));
    bool vytvoreno = true;
    QString chyba;
    {
        // The block closes the role's connection at its end, before the drops that follow; a plain
        // DROP DATABASE fails while another session is on the database.
        QString cs = testfixture::pgConnectionString();
        InitString s = InitString::parse(cs);
        // Only the user is replaced; the rest of the connection string stays that of the test
        // server.
        s.nastav(klic::userId.toString(), role);
        Connection1 c;
        c.open(s.compose());
        c.sessionSetup();
        try {
            vytvordb(c, nazev, QString());
        } catch (const Chyba& e) {
            vytvoreno = false;
            chyba = e.zprava();
        }
        QVERIFY(c.isOpen());
        // After the failure the connection must have left the half-made database, which couldn't
        // be dropped with the session still on it.
        QVERIFY(c.database().compare(nazev, Qt::CaseInsensitive) != 0);
    }
    // Asked before the drop below, which would hide a leftover. The result is checked only after
    // the role is gone, so that a failed expectation doesn't leave the role behind.
    const bool zbyla = databazeexistuje(spravce, nazev);
    // The database goes first, because PostgreSQL refuses to drop a role that still owns one.
    sql::provedprikaz(spravce.db(),
                      QStringLiteral("DROP DATABASE IF EXISTS ") + spravce.dialekt().uvoz(nazev));
    sql::provedprikaz(spravce.db(), QStringLiteral("DROP ROLE ") + r);
    QVERIFY(!vytvoreno);
    QVERIFY2(chyba.contains(QStringLiteral("no schema has been selected")), qPrintable(chyba));
    QVERIFY(!zbyla);
}

void TestSchema::noveSouborySqlite() {
    QVERIFY(pripoj(QStringLiteral("sqlite")));
    QVERIFY2(vytvor(QStringLiteral("qvl"), QString()), qPrintable(m_chyba));
    QVERIFY(QFileInfo::exists(m_slozka->filePath(QStringLiteral("qvl.sqlite"))));
    // SQLite gives these settings as numbers: auto_vacuum 2 is incremental, secure_delete 2 is
    // fast, and busy_timeout is in milliseconds. foreign_keys and busy_timeout belong to the
    // connection and not to the file, so they are read on the very connection that created the
    // database.
    const QList<QPair<QString, int>> ocekavane = {{"page_size", 65536},
                                                  {"auto_vacuum", 2},
                                                  {"foreign_keys", 1},
                                                  {"busy_timeout", 10000},
                                                  {"secure_delete", 2}};
    for (const auto& [pragma, hodnota] : ocekavane) {
        QSqlQuery q(m_spojeni->db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA ") + pragma) && q.next());
        QCOMPARE(q.value(0).toInt(), hodnota);
    }
    QSqlQuery q(m_spojeni->db());
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));

    // A file's chunks go with its row.
    QVERIFY(q.exec(QStringLiteral("insert into soubory(idslozky, nazevsouboru) values(1, 'a.txt')")));
    // Refers to id 1, which the row above has as the first in a new table.
    QVERIFY(q.exec(QStringLiteral("insert into soubory_obsah(idsouboru, poradi, data) values(1, 0, x'00')")));
    // The statement names soubory alone, so the removal of the chunk has to come from the schema.
    QVERIFY(q.exec(QStringLiteral("delete from soubory where id=1")));
    QVERIFY(q.exec(QStringLiteral("select count(*) from soubory_obsah")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TestSchema::udrzba() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));
    const QString nazev = novejmeno(QStringLiteral("udrzba"));
    QVERIFY2(vytvor(nazev, QString()), qPrintable(m_chyba));
    const Dialekt& d = m_spojeni->dialekt();
    QSqlDatabase& db = m_spojeni->db();

    // Inserts a file and gives the highest id afterwards, which is the new one as long as
    // numbering goes upwards. A failure gives -1, which matches no expected id.
    auto vloz = [&]() -> qint64 {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("insert into soubory(idslozky, nazevsouboru) values(1, 'a')")))
            return -1;
        QSqlQuery n(db);
        if (!n.exec(d.dotaznejvyssiid(QStringLiteral("soubory"))) || !n.next())
            return -1;
        return n.value(0).toLongLong();
    };
    QCOMPARE(vloz(), 1);
    QCOMPARE(vloz(), 2);
    QCOMPARE(vloz(), 3);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("delete from soubory where id>1")));
    // The number passed is the last id taken, not the next one to give: after 1 the next row gets
    // 2, and after 0, further down, it gets 1. Without this call the freed ids 2 and 3 would not
    // have to be used again.
    d.reseed(db, QStringLiteral("soubory"), 1);
    QCOMPARE(vloz(), 2);
    QVERIFY(q.exec(QStringLiteral("delete from soubory")));
    QVERIFY(q.exec(d.dotaznejvyssiid(QStringLiteral("soubory"))));
    // For an empty table the query for the highest id gives no row at all, so callers have to test
    // next() and not look for a null.
    QVERIFY(!q.next());
    d.reseed(db, QStringLiteral("soubory"), 0);
    QCOMPARE(vloz(), 1);

    QVERIFY(q.exec(QStringLiteral("insert into uzivatele(jmeno, poznamka) values('x', 'vytvořeno')")));
    // The dialect supplies the expression, which holds the :ppoznamka placeholder and joins the
    // new text to the note already there. The table has just one row, so no condition is needed.
    QVERIFY(q.prepare(QStringLiteral("update uzivatele set poznamka=") + d.pripojpoznamku()));
    q.bindValue(QStringLiteral(":ppoznamka"), QStringLiteral(", aktualizace"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("select poznamka from uzivatele")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("vytvořeno, aktualizace"));

    const auto velikost = d.velikost(db);
    QVERIFY(!velikost.isEmpty());
    // The result is an ordered list of names and values; the first entry is the database and the
    // last the total size.
    QCOMPARE(velikost.first().first, QStringLiteral("database_name"));
    QCOMPARE(velikost.first().second.toString(), nazev);
    QCOMPARE(velikost.last().first, QStringLiteral("total_size_mb"));
    QVERIFY(velikost.last().second.toDouble() > 0);

    QVERIFY2(d.server(db).contains(stroj == QLatin1String("sqlite") ? "SQLite " : "PostgreSQL",
                                   Qt::CaseInsensitive),
             qPrintable(d.server(db)));
    // SQLite vacuums only with no statement of the connection left unfinished.
    q.finish();
    try {
        d.shrink(db, m_spojeni->database());
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    // The row with id 1 is still there after the shrinking, and numbering goes on from it.
    QCOMPARE(vloz(), 2);
}

QTEST_MAIN(TestSchema)
// The window's vytvordb shows the error of a failed creation in the standard error box and gives false.
void TestSchema::oknoUkazeChybu_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<bool>("existujici");
    QTest::addColumn<QString>("cast");
    // These spellings are the ones passed to the Okno fixture; pripoj() works with the lower-case
    // ones.
    for (const char* stroj : {"SQLite", "PostgreSQL"}) {
        QTest::addRow("%s: bad name", stroj) << stroj << false << QStringLiteral("Název databáze");
        // The name is known only once the window has its database, so the text to look for is left
        // empty here and the test uses the name itself.
        QTest::addRow("%s: existing name", stroj) << stroj << true << QString();
    }
}

void TestSchema::oknoUkazeChybu() {
    QFETCH(QString, stroj);
    QFETCH(bool, existujici);
    QFETCH(QString, cast);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    testfixture::Okno okno(stroj, QStringLiteral("schemaokno"));
    QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
    // The window's own database serves as the one that already exists. The other name is refused
    // for its quote.
    const QString nazev = existujici ? okno.databaze() : QStringLiteral("qvltest_o'neil");
    QVERIFY(!okno->vytvordb(nazev));
    const auto boxy = Hlaseni::zaznamy();
    // Exactly one box is expected, so an error reported twice on its way up would fail here.
    QCOMPARE(boxy.size(), 1);
    QCOMPARE(boxy[0].caption, QStringLiteral("chyba"));
    QCOMPARE(boxy[0].druh, Hlaseni::Druh::chyba);
    QVERIFY2(boxy[0].text.contains(existujici ? nazev : cast, Qt::CaseInsensitive), qPrintable(boxy[0].text));
}

#include "tst_schema.moc"
