/*
 * Checks the text the SQL dialects produce, without running any of it on a database: commands,
 * quoted identifiers, name validation and schema scripts. Each test builds a dialect from the
 * settings in pripojeni(), asks it for a string and compares that with a literal, so a change of a
 * single space or line break fails. The SQL Server script is held here a second time, and the
 * embedded resource is compared with that copy byte by byte.
 */
#include "db/dialekty.h"
#include "util/chyba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace {

// The schema script of the SQL Server databases, line by line as the program must send it.
const char* const radkyskriptu[] = {
    "create table slozky(id int IDENTITY(1,1) PRIMARY KEY,",
    "nazev nvarchar(4000),",
    "popis nvarchar(4000),",
    "vytvoril nvarchar(4000),",
    "vytvoreno datetime,",
    "velikost decimal(18,2),",
    "prava nvarchar(10),",
    "adrlog nvarchar(max));",
    "",
    "create table soubory(id int IDENTITY(1,1) PRIMARY KEY,",
    "idslozky int default 0 not null,",
    "nazevsouboru nvarchar(4000),",
    "popis nvarchar(4000),",
    "nahral nvarchar(4000),",
    "upravil nvarchar(4000),",
    "nahrano datetime,",
    "zmeneno datetime,",
    "velikost decimal(18,2),",
    "prava nvarchar(10),",
    "souborlog nvarchar(max),",
    "datasouboru image);",
    "",
    "create table uzivatele (id int identity(1,1) primary key,",
    "jmeno nvarchar(4000),",
    "pin nvarchar(4000),",
    "typ nvarchar(4000),",
    "telefon nvarchar(4000),",
    "email nvarchar(4000),",
    "poznamka nvarchar(4000));",
};

// CR LF goes between the lines only, so nothing follows the last one, and the empty entries of the
// array become the blank lines between tables.
QByteArray ocekavanyskript() {
    QByteArrayList radky;
    for (const char* r : radkyskriptu)
        radky << QByteArray(r);
    return radky.join("\r\n");
}

Pripojeni pripojeni(const QString& server = QStringLiteral("srv")) {
    Pripojeni p;
    p.server = server;
    p.uzivatel = QStringLiteral("sa");
    p.heslo = QStringLiteral("x");
    return p;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name without the suffix, so the two must be
// renamed together.
class TestDialekt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sqlserverPrikazy_data();
    void sqlserverPrikazy();
    void uvozovani_data();
    void uvozovani();
    void kontrolaNazvu_data();
    void kontrolaNazvu();
    void tabulkyProgramu();
    void skriptSqlServer();
    void skriptyOstatnichStroju_data();
    void skriptyOstatnichStroju();
};

// The commands are built while the table is filled, and each row carries finished text. Lists are
// joined with '|' so that a surplus command or a changed order shows, and value(n) gives an empty
// string for a missing command, which fails the comparison instead of reading past the end.
void TestDialekt::sqlserverPrikazy_data() {
    QTest::addColumn<QString>("prikaz");
    QTest::addColumn<QString>("ocekavany");

    const DialektSqlServer d(pripojeni());
    const QString obycejny = QStringLiteral("provider=sqloledb.1;data source=srv;initial catalog=qvl");
    const QString localdb = QStringLiteral("provider=msoledbsql;data source=(localdb)\\mssqllocaldb");

    QTest::newRow("session") << d.prikazyrelace().join(u'|') << "SET DATEFIRST 1|SET DATEFORMAT dmy";
    QTest::newRow("database exists") << d.dotazexistence()
                                     << "SELECT name FROM sys.databases where name=:pname";
    QTest::newRow("create") << d.prikazyvytvoreni("qvl", obycejny, "/opt/qvl/").value(0)
                            << "create database [qvl]";
    QTest::newRow("collation") << d.prikazyvytvoreni("qvl", obycejny, "/opt/qvl/").value(1)
                               << "ALTER DATABASE [qvl] COLLATE Czech_CI_AS";
    QTest::newRow("create, two statements")
        << QString::number(d.prikazyvytvoreni("qvl", obycejny, "/").size()) << "2";
    // A LocalDB data source adds an explicit data file, made of folder, name and extension:
    // "/opt/qvl/" and "qvl" give /opt/qvl/qvl.mdf.
    QTest::newRow("create on LocalDB")
        << d.prikazyvytvoreni("qvl", localdb, "/opt/qvl/").value(0)
        << "create database [qvl] on (name=[qvl], filename=N'/opt/qvl/qvl.mdf')";
    // Two escapes meet here. Inside brackets ] is doubled, so a]b becomes [a]]b]; inside the
    // N'...' literal the apostrophe is doubled and ] stays single.
    QTest::newRow("LocalDB file path with a quote")
        << d.prikazyvytvoreni("a]b", localdb, "/opt/o'neil/").value(0)
        << "create database [a]]b] on (name=[a]]b], filename=N'/opt/o''neil/a]b.mdf')";
    // The file clause depends on the "data source" key; the same server given under "server"
    // yields the plain command.
    QTest::newRow("LocalDB through another key")
        << d.prikazyvytvoreni("qvl", "provider=sqlncli11;server=(localdb)\\x", "/opt/").value(0)
        << "create database [qvl]";
    QTest::newRow("LocalDB with a space before =")
        << d.prikazyvytvoreni("qvl", "provider=sqlncli11;data source =(localdb)\\x", "/opt/").value(0)
        << "create database [qvl]";
    QTest::newRow("collation, name with space") << d.prikazyvytvoreni("nová db", obycejny, "/").value(1)
                                                << "ALTER DATABASE [nová db] COLLATE Czech_CI_AS";
    QTest::newRow("switch") << d.prikazprepnuti("qvl") << "use [qvl]";
    QTest::newRow("count") << d.dotazpocet("uzivatele", "jmeno")
                           << "select count(*) from [uzivatele] where [jmeno]=:phodnota";
    // Sizes in sys.master_files are counted in pages of 8 KB, so 256 pages * 8 / 1024 give 2.00
    // MB. The "8." makes the arithmetic decimal; integers would drop the fraction.
    QTest::newRow("size report")
        << d.dotazvelikost()
        << "SELECT database_name = DB_NAME(database_id),log_size_mb = CAST(SUM(CASE WHEN type_desc = 'LOG' "
           "THEN "
           "size END) * 8. / 1024 AS DECIMAL(8,2)),\r\nrow_size_mb = CAST(SUM(CASE WHEN type_desc = 'ROWS' "
           "THEN "
           "size END) * 8. / 1024 AS DECIMAL(8,2)),total_size_mb = CAST(SUM(size) * 8. / 1024 AS "
           "DECIMAL(8,2)) "
           "FROM sys.master_files WITH(NOWAIT) \r\nWHERE database_id = DB_ID() GROUP BY database_id";
    QTest::newRow("server report") << d.dotazyserveru().value(0)
                                   << "SELECT Concat (@@SERVERNAME+char(13)+char(13),@@VERSION)";
    QTest::newRow("server report, fallback")
        << d.dotazyserveru().value(1) << "select @@servername+char(13)+@@version";
    QTest::newRow("shrink") << d.prikazyshrink("qvl").join(u'|') << "DBCC SHRINKDATABASE ([qvl])";
    QTest::newRow("shrink, name with space")
        << d.prikazyshrink("a b").join(u'|') << "DBCC SHRINKDATABASE ([a b])";
    // The table name goes into this command without brackets; tabulkyProgramu() covers the names
    // that are refused.
    QTest::newRow("highest id") << d.dotaznejvyssiid("soubory")
                                << "select top 1 id from soubory order by id DESC";
    QTest::newRow("reseed") << d.prikazreseed("soubory", 41) << "DBCC CHECKIDENT (soubory,RESEED,41)";
    QTest::newRow("reseed, empty table")
        << d.prikazreseed("soubory", 0) << "DBCC CHECKIDENT (soubory,RESEED,0)";
    // One nvarchar(max) operand makes the whole concatenation nvarchar(max); otherwise SQL Server
    // would cut the result at 4000 characters without an error.
    QTest::newRow("note append") << d.pripojpoznamku() << "poznamka+cast(:ppoznamka as nvarchar(max))";
}

void TestDialekt::sqlserverPrikazy() {
    QFETCH(QString, prikaz);
    QFETCH(QString, ocekavany);
    QCOMPARE(prikaz, ocekavany);
}

// The engine travels as int, which QTest can store without a registered type; uvozovani() casts it
// back.
void TestDialekt::uvozovani_data() {
    QTest::addColumn<int>("stroj");
    QTest::addColumn<QString>("identifikator");
    QTest::addColumn<QString>("ocekavany");
    const int mssql = int(Stroj::SQLServer), pg = int(Stroj::PostgreSQL), lite = int(Stroj::SQLite);
    QTest::newRow("sqlserver plain") << mssql << "qvl"
                                     << "[qvl]";
    QTest::newRow("sqlserver bracket") << mssql << "a]b"
                                       << "[a]]b]";
    // Only the closing bracket needs doubling. After it, "drop database" is still inside one
    // identifier and the final ] is the one that ends it.
    QTest::newRow("sqlserver escape attempt") << mssql << "x] drop database [y"
                                              << "[x]] drop database [y]";
    QTest::newRow("sqlserver quote stays") << mssql << "a\"b"
                                           << "[a\"b]";
    QTest::newRow("postgresql plain") << pg << "qvl"
                                      << "\"qvl\"";
    QTest::newRow("postgresql quote") << pg << "a\"b"
                                      << "\"a\"\"b\"";
    QTest::newRow("postgresql bracket stays") << pg << "a]b"
                                              << "\"a]b\"";
    QTest::newRow("sqlite quote") << lite << "x\"; drop table t; --"
                                  << "\"x\"\"; drop table t; --\"";
    QTest::newRow("sqlite space") << lite << "nová db"
                                  << "\"nová db\"";
}

void TestDialekt::uvozovani() {
    QFETCH(int, stroj);
    QFETCH(QString, identifikator);
    QFETCH(QString, ocekavany);
    const auto d = vytvordialekt(Stroj(stroj), pripojeni());
    // Checked first, so that a wrong dialect from the factory is not mistaken for wrong quoting.
    QCOMPARE(d->stroj(), Stroj(stroj));
    QCOMPARE(d->uvoz(identifikator), ocekavany);
}

void TestDialekt::kontrolaNazvu_data() {
    QTest::addColumn<QString>("nazev");
    QTest::addColumn<bool>("platny");
    QTest::newRow("plain") << "qvl" << true;
    QTest::newRow("space") << "nová databáze" << true;
    QTest::newRow("hyphen") << "qvl-2" << true;
    QTest::newRow("bracket") << "a]b" << true;
    // SQL Server identifiers hold at most 128 characters, so this row and the next stand on either
    // side of the limit.
    QTest::newRow("128 characters") << QString(128, u'x') << true;
    QTest::newRow("129 characters") << QString(129, u'x') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    // Joined from pieces because a plain literal would end at the NUL, leaving just "a", a valid
    // name.
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("slash") << "../etc" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("single quote") << "a'b" << false;
    QTest::newRow("double quote") << "a\"b" << false;
    QTest::newRow("semicolon") << "qvl; drop database x" << false;
}

void TestDialekt::kontrolaNazvu() {
    QFETCH(QString, nazev);
    QFETCH(bool, platny);
    QString zprava;
    try {
        Dialekt::zkontrolujnazev(nazev);
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    // An empty message stands for "nothing thrown", so a refusal must carry text to count as one.
    QCOMPARE(zprava.isEmpty(), platny);
    if (!platny)
        QVERIFY2(zprava.contains(QStringLiteral("Název databáze")), qPrintable(zprava));
}

// Both names begin with a real table, so matching by prefix would not be enough to pass.
void TestDialekt::tabulkyProgramu() {
    const DialektSqlServer d(pripojeni());
    QVERIFY_THROWS_EXCEPTION(Chyba, d.dotaznejvyssiid(QStringLiteral("soubory; drop table x")));
    QVERIFY_THROWS_EXCEPTION(Chyba, d.prikazreseed(QStringLiteral("soubory)"), 1));
}

void TestDialekt::skriptSqlServer() {
    QFile f(QStringLiteral(":/schema/schemadb.sql"));
    const DialektSqlServer d(pripojeni());
    const QString text = d.skript(); // also loads the library's resources
    // Opened only after skript(), since the ":/" path cannot be found before the resources are
    // registered.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();
    const QByteArray ocekavane = ocekavanyskript();
    // The 29 lines hold 686 bytes and the 28 breaks add 56, together 742. With bare LF endings the
    // resource would have 714.
    QCOMPARE(ocekavane.size(), 742);
    QCOMPARE(bajty.size(), 742);
    QCOMPARE(QCryptographicHash::hash(bajty, QCryptographicHash::Sha256).toHex(),
             QCryptographicHash::hash(ocekavane, QCryptographicHash::Sha256).toHex());
    // The script is plain ASCII, so Latin-1 maps each byte to one character.
    QCOMPARE(text, QString::fromLatin1(ocekavane));
}

// The key (idsouboru, poradi) allows one row for each position within a file, and the cascade
// removes those rows along with the file.
void TestDialekt::skriptyOstatnichStroju_data() {
    QTest::addColumn<int>("stroj");
    QTest::addColumn<QString>("obsah");
    QTest::newRow("postgresql") << int(Stroj::PostgreSQL)
                                << "create table soubory_obsah(idsouboru integer not null references "
                                   "soubory(id) on delete cascade, poradi "
                                   "integer not null, data bytea not null, primary key(idsouboru, poradi))";
    QTest::newRow("sqlite")
        << int(Stroj::SQLite)
        << "create table soubory_obsah(idsouboru INTEGER NOT NULL REFERENCES soubory(id) ON "
           "DELETE CASCADE, poradi INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY "
           "KEY(idsouboru, poradi)) WITHOUT ROWID";
}

void TestDialekt::skriptyOstatnichStroju() {
    QFETCH(int, stroj);
    QFETCH(QString, obsah);
    const auto d = vytvordialekt(Stroj(stroj), pripojeni());
    const QStringList prikazy = sql::rozdelskript(d->skript());
    // Compares whole list elements, so the splitter must return the statement alone, with the same
    // spacing and letter case.
    QVERIFY(prikazy.contains(obsah));
    QVERIFY(prikazy.contains(QStringLiteral("create index soubory_idslozky on soubory(idslozky)")));
    // Here filter() matches substrings, so this counts the statements containing "create table"; a
    // lost or merged one changes the number.
    QCOMPARE(prikazy.filter(QStringLiteral("create table")).size(), 4);
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDialekt)
#include "tst_dialekt.moc"
