/*
 * Exercises the parsing and composing of connection strings by InitString and the opening,
 * switching and describing of a database by Connection1. The tests that run on both engines take
 * their rows from stroje(). SQLite databases live in a temporary folder, while PostgreSQL ones are
 * created on a shared server, noted in m_vytvorene and dropped by cleanup(). A working connection
 * is used in a fixed order: open, sessionSetup, then queries or switchDatabase. Error texts are
 * compared too, since they must name the cause without showing a password.
 */
#include "app/Hlaseni.h"
#include "db/Connection1.h"
#include "db/initstring.h"
#include "db/schema.h"
#include "support/chybaz.h"
#include "support/testfixture.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Polozky = QList<QPair<QString, QString>>;

// The one connection: init strings, opening, switching and composing the connection string back.
class TestConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void rozbor_data();
    void rozbor();
    void chybnyRetezec_data();
    void chybnyRetezec();
    void chybnyRetezecBezHesla_data();
    void chybnyRetezecBezHesla();
    void skladaniZpet_data();
    void skladaniZpet();

    void neznamyProvider_data();
    void neznamyProvider();
    // The tests that run on both engines share one table of rows, so a further engine would be
    // added in stroje() alone.
    void zadnaDatabaze_data() { stroje(); }
    void zadnaDatabaze();
    void tamAZpet_data() { stroje(); }
    void tamAZpet();
    void prepnuti_data() { stroje(); }
    void prepnuti();
    void nastaveniRelaceSqlite();
    void neuspesneOtevreni();

private:
    static void stroje();
    // The connection string of the engine without a database, with a fresh folder on SQLite.
    QString zaklad(const QString& stroj);
    // Creates a database with the program's tables through a connection of its own.
    bool vytvor(const QString& cs, const QString& nazev);
    static int pocetslozek(Connection1& spojeni);

    // Holds the SQLite databases of the current row; removing the folder removes them all.
    std::unique_ptr<QTemporaryDir> m_slozka;
    // Names of PostgreSQL databases to drop after the row. SQLite names are not noted, since their
    // files go with the folder.
    QStringList m_vytvorene;
};

void TestConnection::initTestCase() {
    Hlaseni::setTestovaciRezim(true);
}

void TestConnection::cleanup() {
    Hlaseni::vycisti();
    // With nothing noted no connection is opened, so rows that use SQLite alone need no server for
    // their cleanup.
    if (!m_vytvorene.isEmpty()) {
        // PostgreSQL does not let a session drop the database it is connected to, so this
        // connection is opened without naming one of those to be dropped.
        Connection1 spravce;
        spravce.open(testfixture::pgConnectionString());
        for (const QString& nazev : std::as_const(m_vytvorene)) {
            QSqlQuery q(spravce.db());
            // IF EXISTS covers a name that was noted although its creation failed. FORCE ends
            // sessions still connected, which would otherwise block the drop. The name is quoted
            // by the dialect because an identifier cannot be bound as a parameter.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + spravce.dialekt().uvoz(nazev) +
                   QStringLiteral(" WITH (FORCE)"));
        }
    }
    m_vytvorene.clear();
    // The connections of a test are its local variables and are gone by now, so no database file
    // is still in use when the folder is removed.
    m_slozka.reset();
}

void TestConnection::stroje() {
    QTest::addColumn<QString>("stroj");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// On SQLite every call makes a new folder and removes the previous one with its databases. A test
// therefore calls this once and keeps the string.
QString TestConnection::zaklad(const QString& stroj) {
    if (stroj == QLatin1String("sqlite")) {
        m_slozka = std::make_unique<QTemporaryDir>();
        return testfixture::sqliteConnectionString(m_slozka->path());
    }
    return testfixture::pgConnectionString();
}

bool TestConnection::vytvor(const QString& cs, const QString& nazev) {
    // Noted before the creation is tried, so that a database left half made by a failure is
    // dropped as well.
    if (cs.contains(QStringLiteral("PostgreSQL")))
        m_vytvorene << nazev;
    // vytvordb moves the connection it is given to the new database. Using a separate one leaves
    // the connection under test where it was.
    Connection1 spojeni;
    spojeni.open(cs);
    spojeni.sessionSetup();
    try {
        vytvordb(spojeni, nazev, QString());
        return true;
    } catch (const Chyba& e) {
        // The caller sees only false, so the reason is written to the test log here.
        qWarning() << e.zprava();
        return false;
    }
}

// Returns -1 when the query fails, for instance because the table is not there, and so keeps "no
// program database" apart from "no folders yet", which is 0.
int TestConnection::pocetslozek(Connection1& spojeni) {
    // A new query on each call takes the connection's current database handle, so the count
    // follows a switch.
    QSqlQuery q(spojeni.db());
    if (!q.exec(QStringLiteral("select count(*) from slozky")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TestConnection::rozbor_data() {
    QTest::addColumn<QString>("retezec");
    QTest::addColumn<Polozky>("polozky");
    QTest::newRow("plain") << "Provider=SQLite;Data Source=/srv/qvl"
                           << Polozky{{"Provider", "SQLite"}, {"Data Source", "/srv/qvl"}};
    // Blanks around keys and values are dropped, and the semicolon at the end adds no empty item.
    QTest::newRow("blanks around") << "  Provider = PostgreSQL ;  Data Source= db:5432 ;"
                                   << Polozky{{"Provider", "PostgreSQL"}, {"Data Source", "db:5432"}};
    QTest::newRow("trailing CR LF of a ciphered file")
        << "Provider=SQLOLEDB.1;Initial Catalog=qvl\r\n"
        << Polozky{{"Provider", "SQLOLEDB.1"}, {"Initial Catalog", "qvl"}};
    QTest::newRow("double-quoted with ;")
        << "Password=\"a;b\";User ID=sa" << Polozky{{"Password", "a;b"}, {"User ID", "sa"}};
    // Within double quotes a doubled quote stands for one. Of the three quotes at the end, the
    // first two give the quote after hi and the third closes the value.
    QTest::newRow("doubled double quote")
        << "Password=\"say \"\"hi\"\"\"" << Polozky{{"Password", "say \"hi\""}};
    // In single quotes the roles are exchanged: two single quotes give one, and double quotes are
    // ordinary characters.
    QTest::newRow("single-quoted") << "Password='it''s \"x\"'" << Polozky{{"Password", "it's \"x\""}};
    QTest::newRow("quoted blanks kept") << "Password=\" x \"" << Polozky{{"Password", " x "}};
    // In a key "==" stands for one "=", and the next single "=" ends the key. So a==b=c gives the
    // key a=b with the value c.
    QTest::newRow("key with ==") << "a==b=c" << Polozky{{"a=b", "c"}};
    // A quote opens a quoted value only at its beginning; further on it is an ordinary character.
    QTest::newRow("quote inside a value") << "Data Source=O'Neil" << Polozky{{"Data Source", "O'Neil"}};
    // The later value replaces the earlier one in the same item, which keeps the spelling of the
    // first key.
    QTest::newRow("last of a key counts")
        << "Provider=SQLite;provider=PostgreSQL" << Polozky{{"Provider", "PostgreSQL"}};
    // A key without a value stays as an item with empty text and is not left out.
    QTest::newRow("empty value") << "Password=;User ID=sa" << Polozky{{"Password", ""}, {"User ID", "sa"}};
    QTest::newRow("diacritics") << "Initial Catalog=účetnictví" << Polozky{{"Initial Catalog", "účetnictví"}};
}

void TestConnection::rozbor() {
    QFETCH(QString, retezec);
    QFETCH(Polozky, polozky);
    const InitString s = InitString::parse(retezec);
    Polozky ziskane;
    for (const auto& p : s.polozky())
        ziskane.append({p.klic, p.hodnota});
    // Both sides are lists, so the order of the items is checked along with their content.
    QCOMPARE(ziskane, polozky);
    for (const auto& [klic, hodnota] : polozky) {
        // Keys are found whatever their letter case, though the items above keep the case in which
        // they were written.
        QCOMPARE(s.hodnota(klic.toUpper()), hodnota);
        QCOMPARE(s.hodnota(klic.toLower()), hodnota);
    }
}

void TestConnection::chybnyRetezec_data() {
    QTest::addColumn<QString>("retezec");
    QTest::newRow("no =") << "Provider=SQLite;garbage";
    QTest::newRow("quote not closed") << "Password=\"abc;User ID=sa";
    QTest::newRow("text after the quote") << "Password=\"abc\"def;User ID=sa";
}

void TestConnection::chybnyRetezec() {
    QFETCH(QString, retezec);
    QVERIFY_THROWS_EXCEPTION(Chyba, InitString::parse(retezec));
    // The same string must also be refused when it reaches the connection, before any engine is
    // chosen for it.
    Connection1 spojeni;
    QVERIFY_THROWS_EXCEPTION(Chyba, spojeni.open(retezec));
}

// An item without "=" right after the password is the rest of a password with a ";" written without
// quotes: the message says so without showing it. Elsewhere the item is named.
void TestConnection::chybnyRetezecBezHesla_data() {
    QTest::addColumn<QString>("retezec");
    // The piece of text that the message from open() must not contain.
    QTest::addColumn<QString>("kus");
    QTest::addColumn<QString>("ocekavana");
    QTest::newRow("rest of a password") << "Provider=SQLite;Password=Tajne5;Heslo9;User ID=sa"
                                        << "Heslo9" << zprava(100);
    QTest::newRow("rest of a password, last") << "User ID=sa;Password=Tajne5;Heslo9"
                                              << "Heslo9" << zprava(100);
    // Empty items do not count as something in between: after three semicolons Heslo9 still
    // follows the password directly.
    QTest::newRow("after empty items") << "Password=Tajne5;;;Heslo9;User ID=sa"
                                       << "Heslo9" << zprava(100);
    QTest::newRow("key in another case") << "PASSWORD=Tajne5; Heslo9 "
                                         << "Heslo9" << zprava(100);
    // Even a password that was properly quoted and closed makes the next item without "=" count as
    // possibly secret.
    QTest::newRow("quoted password before") << "Password=\"Tajne5;x\";Heslo9"
                                            << "Heslo9" << zprava(100);
    // Here the stray item follows Provider and not the password, so the message may name it.
    QTest::newRow("elsewhere") << "Provider=SQLite;garbage;Password=x"
                               << "Tajne5" << zprava(80).arg(QStringLiteral("garbage"));
}

void TestConnection::chybnyRetezecBezHesla() {
    QFETCH(QString, retezec);
    QFETCH(QString, kus);
    QFETCH(QString, ocekavana);
    // Stays empty if nothing is thrown. It then differs from the expected message, so a string
    // that is wrongly accepted fails the test.
    QString rozbor;
    try {
        InitString::parse(retezec);
    } catch (const Chyba& e) {
        rozbor = e.zprava();
    }
    // The whole text is compared, and again for open() below, so opening must pass the parser's
    // message on without adding the connection string to it.
    QCOMPARE(rozbor, ocekavana);
    QString otevreni;
    Connection1 spojeni;
    try {
        spojeni.open(retezec);
    } catch (const Chyba& e) {
        otevreni = e.zprava();
    }
    QCOMPARE(otevreni, ocekavana);
    QVERIFY2(!otevreni.contains(kus), qPrintable(otevreni));
}

void TestConnection::skladaniZpet_data() {
    QTest::addColumn<QString>("hodnota");
    QTest::newRow("plain") << "qvl";
    QTest::newRow("semicolon") << "a;b";
    QTest::newRow("double quote") << "a\"b";
    QTest::newRow("both quotes and ;") << "it's \"a;b\"";
    // Written bare, this quote would be read back as the start of a quoted value that never ends.
    QTest::newRow("leading quote") << "'x";
    // Without quotes the parser would drop these blanks and the password would change.
    QTest::newRow("blanks around") << " x ";
    QTest::newRow("equals") << "a=b";
    // Written bare, this would give Password===b. The parser would take the first two "=" as part
    // of the key and read the key "Password=" with the value b, so such a value needs quotes.
    QTest::newRow("leading equals") << "==b";
    QTest::newRow("empty") << "";
}

void TestConnection::skladaniZpet() {
    QFETCH(QString, hodnota);
    InitString s;
    s.nastav(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
    s.nastav(QStringLiteral("Password"), hodnota);
    // The "=" in this key has to be doubled when composing, as in Some==Key=v, or the key would
    // come back as Some.
    s.nastav(QStringLiteral("Some=Key"), QStringLiteral("v"));
    const InitString zpet = InitString::parse(s.compose());
    // A semicolon that was not protected would split the password and change the number of items.
    QCOMPARE(zpet.polozky().size(), 3);
    QCOMPARE(zpet.hodnota(u"password"), hodnota);
    QCOMPARE(zpet.hodnota(u"some=key"), QStringLiteral("v"));
}

void TestConnection::neznamyProvider_data() {
    QTest::addColumn<QString>("retezec");
    // The word that the message must contain: the provider that was refused or, when there is
    // none, the name of the missing key.
    QTest::addColumn<QString>("vezpravezmineno");
    QTest::newRow("unknown") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"
                             << "Microsoft.Jet.OLEDB.4.0";
    QTest::newRow("missing") << "Data Source=x"
                             << "Provider";
}

void TestConnection::neznamyProvider() {
    QFETCH(QString, retezec);
    QFETCH(QString, vezpravezmineno);
    Connection1 spojeni;
    // Within this function the variable hides the function zprava() that the data tables use to
    // look up messages.
    QString zprava;
    try {
        spojeni.open(retezec);
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    QVERIFY(!spojeni.isOpen());
    // Besides the faulty part the message has to list the accepted providers. If nothing was
    // thrown it is empty, and the first word already fails.
    for (const QString& slovo :
         {vezpravezmineno, QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"), QStringLiteral("SQLOLEDB"),
          QStringLiteral("SQLNCLI"), QStringLiteral("MSOLEDBSQL")})
        QVERIFY2(zprava.contains(slovo), qPrintable(zprava));
}

void TestConnection::zadnaDatabaze() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql")) {
        QVL_REQUIRE_PG();
        // An earlier test on the same server may have left its qvl behind.
        QVERIFY(testfixture::pgDropDatabase(QStringLiteral("qvl")));
    }
    const QString cs = zaklad(stroj);
    // The name master, in any letter case, counts as no database chosen, just like a string
    // without Initial Catalog. The loop expects the same state from all three.
    for (const QString& katalog : {QString(), QStringLiteral("master"), QStringLiteral("MASTER")}) {
        Connection1 spojeni;
        spojeni.open(katalog.isEmpty() ? cs : cs + QStringLiteral(";Initial Catalog=") + katalog);
        spojeni.sessionSetup();
        QVERIFY(spojeni.isOpen());
        QCOMPARE(spojeni.database(), QString());
        // The composed string leaves the key out altogether, even when master was given on
        // opening.
        QVERIFY(!spojeni.connectionString().contains(QStringLiteral("Initial Catalog"), Qt::CaseInsensitive));
        QVERIFY(!databazeexistuje(spojeni, QStringLiteral("qvl")));
        QSqlQuery q(spojeni.db());
        if (stroj == QLatin1String("postgresql")) {
            // A PostgreSQL session is always in some database. With none chosen it is in postgres,
            // while database() still reports an empty name.
            QVERIFY(q.exec(QStringLiteral("select current_database()")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("postgres"));
        } else {
            // Neither opening the connection nor asking whether qvl exists may leave a file in the
            // folder.
            QVERIFY(QDir(m_slozka->path()).entryList(QDir::Files).isEmpty());
        }
    }
    // Start-up on an empty server: no qvl, so it is created and the connection moves to it.
    Connection1 spojeni;
    spojeni.open(cs);
    spojeni.sessionSetup();
    // A name of its own keeps this apart from databases of other runs on the same server.
    const QString nazev = testfixture::uniqueDatabaseName(QStringLiteral("start"));
    if (stroj == QLatin1String("postgresql"))
        m_vytvorene << nazev;
    QVERIFY(!databazeexistuje(spojeni, nazev));
    vytvordb(spojeni, nazev, QString());
    // vytvordb leaves the connection in the database it has made, so no switch is needed. The
    // count of 0 below, and not -1, shows that the tables are there.
    QCOMPARE(spojeni.database(), nazev);
    QCOMPARE(pocetslozek(spojeni), 0);
}

void TestConnection::tamAZpet() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    const QString cs = zaklad(stroj);
    const QString nazev = testfixture::uniqueDatabaseName(QStringLiteral("zpet"));
    // The database has to exist before the switch, since switchDatabase refuses a name that is not
    // there.
    QVERIFY(vytvor(cs, nazev));

    Connection1 prvni;
    // These two keys do not select the database, but they must survive being parsed and composed.
    // The quoted semicolon checks that the value is quoted again on the way out.
    prvni.open(cs + QStringLiteral(";Persist Security Info=False;Application Name=\"qvl; test\""));
    prvni.sessionSetup();
    prvni.switchDatabase(nazev);
    QSqlQuery q(prvni.db());
    // The row marks this database. The second connection finds it again, which proves that it
    // reached the same data and not merely the same name.
    QVERIFY(q.exec(QStringLiteral("insert into slozky(nazev) values('jedna')")));

    // Taken after the switch, so it has to carry the database now in use, although the string
    // given to open() had none.
    const QString slozeny = prvni.connectionString();
    const InitString s = InitString::parse(slozeny);
    QCOMPARE(s.hodnota(u"Initial Catalog"), nazev);
    QCOMPARE(s.hodnota(u"Provider"), InitString::parse(cs).hodnota(u"Provider"));
    QCOMPARE(s.hodnota(u"Data Source"), prvni.server());
    QCOMPARE(s.hodnota(u"Persist Security Info"), QStringLiteral("False"));
    QCOMPARE(s.hodnota(u"Application Name"), QStringLiteral("qvl; test"));

    // Opening the composed string, with the CR LF a ciphered file leaves, reaches the same database.
    Connection1 druhy;
    druhy.open(slozeny + QStringLiteral("\r\n"));
    druhy.sessionSetup();
    QCOMPARE(druhy.database(), nazev);
    QCOMPARE(druhy.server(), prvni.server());
    QCOMPARE(druhy.stroj(), prvni.stroj());
    QCOMPARE(pocetslozek(druhy), 1);
    // Composing is stable: a string that was opened and composed again is the same text, without
    // the CR LF added above.
    QCOMPARE(druhy.connectionString(), slozeny);
}

void TestConnection::prepnuti() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("postgresql"))
        QVL_REQUIRE_PG();
    const QString cs = zaklad(stroj);
    const QString a = testfixture::uniqueDatabaseName(QStringLiteral("prepa"));
    const QString b = testfixture::uniqueDatabaseName(QStringLiteral("prepb"));
    QVERIFY(vytvor(cs, a));
    QVERIFY(vytvor(cs, b));

    Connection1 spojeni;
    // Here the database is named on opening, so this way of reaching one is tested beside the
    // switch.
    spojeni.open(cs + QStringLiteral(";Initial Catalog=") + a);
    spojeni.sessionSetup();
    QSqlQuery q(spojeni.db());
    // Both databases have the same tables. This row tells them apart: a count of 1 means a and 0
    // means b.
    QVERIFY(q.exec(QStringLiteral("insert into slozky(nazev) values('jen v a')")));
    QCOMPARE(spojeni.database(), a);
    QCOMPARE(pocetslozek(spojeni), 1);

    spojeni.switchDatabase(b);
    QCOMPARE(spojeni.database(), b);
    QCOMPARE(pocetslozek(spojeni), 0);
    QCOMPARE(InitString::parse(spojeni.connectionString()).hodnota(u"Initial Catalog"), b);

    // Names compare without regard to letter case; the database keeps its own spelling.
    spojeni.switchDatabase(a.toUpper());
    QCOMPARE(spojeni.database(), a);
    QCOMPARE(pocetslozek(spojeni), 1);

    // A database that is not there, or a name that is not one: the connection stays where it was.
    for (const QString& spatny : {testfixture::uniqueDatabaseName(QStringLiteral("neni")),
                                  QStringLiteral("a;b"), QStringLiteral("../x")}) {
        QVERIFY_THROWS_EXCEPTION(Chyba, spojeni.switchDatabase(spatny));
        QVERIFY(spojeni.isOpen());
        QCOMPARE(spojeni.database(), a);
        // The old connection must still answer queries, not only report its name, so a failed
        // switch has to leave a working session behind.
        QCOMPARE(pocetslozek(spojeni), 1);
    }
    // The failed switch names the database, with the engine's reason after it.
    const QString neni = testfixture::uniqueDatabaseName(QStringLiteral("neni"));
    const QString zprava = chybaz([&] { spojeni.switchDatabase(neni); });
    // Only the beginning is compared, because the reason after the colon comes from the engine.
    QVERIFY2(zprava.startsWith(QStringLiteral("Přepnutí do databáze „") + neni +
                               QStringLiteral("“ se nezdařilo: ")),
             qPrintable(zprava));

    // An empty name leaves the database without closing the connection.
    spojeni.switchDatabase(QString());
    QCOMPARE(spojeni.database(), QString());
    QVERIFY(!spojeni.connectionString().contains(QStringLiteral("Initial Catalog")));
    // No table slozky is within reach any more, so the query itself fails and the helper gives -1.
    QCOMPARE(pocetslozek(spojeni), -1);
}

void TestConnection::nastaveniRelaceSqlite() {
    const QString cs = zaklad(QStringLiteral("sqlite"));
    const QString a = QStringLiteral("jedna"), b = QStringLiteral("dva");
    QVERIFY(vytvor(cs, a));
    QVERIFY(vytvor(cs, b));
    Connection1 spojeni;
    spojeni.open(cs + QStringLiteral(";Initial Catalog=") + a);
    spojeni.sessionSetup();
    spojeni.switchDatabase(b);
    // The set-up holds on the reopened file too.
    QSqlQuery q(spojeni.db());
    QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next());
    // SQLite does not enforce foreign keys unless this is switched on for the connection.
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next());
    // The value is in milliseconds: a statement waits up to 10 seconds for a lock before it fails.
    QCOMPARE(q.value(0).toInt(), 10000);
    // The czech collation is registered for each connection as well, and the statement cannot be
    // prepared without it. Whether a user matches does not matter, since a count returns one row
    // in any case.
    QVERIFY(q.exec(QStringLiteral("select count(*) from uzivatele where jmeno='x' collate czech")) &&
            q.next());
}

void TestConnection::neuspesneOtevreni() {
    QTemporaryDir slozka;
    // This folder is never created, so the database cannot be opened whatever its name.
    const QString chybi = slozka.filePath(QStringLiteral("neni"));
    const QString cs =
        testfixture::sqliteConnectionString(chybi, QStringLiteral("qvl")) + QStringLiteral(";User ID=x");
    Connection1 spojeni;
    QString zprava;
    try {
        spojeni.open(cs);
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    QVERIFY2(zprava.contains(chybi), qPrintable(zprava));
    QVERIFY(!spojeni.isOpen());
    // What was tried is still there for the recovery to show in the editor.
    const InitString s = InitString::parse(spojeni.connectionString());
    QCOMPARE(s.hodnota(u"Data Source"), chybi);
    QCOMPARE(s.hodnota(u"Initial Catalog"), QStringLiteral("qvl"));
    QCOMPARE(s.hodnota(u"User ID"), QStringLiteral("x"));

    // A database file that is not there is not made by opening it.
    Connection1 druhe;
    // SQLite by default creates a missing file when opening it. A mistyped name would then give an
    // empty database instead of an error, so the connection has to prevent that.
    QVERIFY_THROWS_EXCEPTION(Chyba, druhe.open(testfixture::sqliteConnectionString(slozka.path(), "archiv")));
    QVERIFY(QDir(slozka.path()).entryList(QDir::Files).isEmpty());
    // The program's own qvl is the exception: the connection opens with no database chosen, for the start
    // to create it, and still makes no file.
    Connection1 treti;
    treti.open(testfixture::sqliteConnectionString(slozka.path(), "qvl"));
    QVERIFY(treti.isOpen());
    // Although the string names qvl, the state is the same as with no database given, which is
    // where the start-up creation in zadnaDatabaze begins.
    QCOMPARE(treti.database(), QString());
    QVERIFY(QDir(slozka.path()).entryList(QDir::Files).isEmpty());
}

// The macro creates the application object before the tests run; Qt needs one to load its database
// drivers.
QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
