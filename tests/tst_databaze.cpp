// The database tools as a user runs them from the window, on both engines: the size and server reports,
// a new database, shrink; and the statements of the engines that the reports and the editor send.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/dialekty.h"
#include "db/nastroje.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

testfixture::Okno::Volby bezdatabaze() {
    testfixture::Okno::Volby volby;
    // The connection names no database: the start creates qvl, as on a fresh installation.
    volby.databaze = false;
    return volby;
}

bool dropPg(const QString& nazev) {
    return testfixture::pgDropDatabase(nazev);
}

// The databases the engine's server (the folder, on SQLite) holds, by name.
QStringList databaze(testfixture::Okno& okno) {
    return seznamdatabazi(okno.pg() ? testfixture::pgConnectionString()
                                    : testfixture::sqliteConnectionString(okno.slozka()));
}

int pocetslozek(Connection1& c) {
    QSqlQuery q(c.db());
    return q.exec("select count(*) from slozky") && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestDatabaze : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;
    QStringList m_pgdatabaze;

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }
    void cleanup() {
        prihlasen() = false;
        aktualniuzivatel() = {};
        for (const QString& nazev : std::as_const(m_pgdatabaze))
            QVERIFY(dropPg(nazev));
        m_pgdatabaze.clear();
        QVERIFY(dropPg("qvl"));
    }

    // "o databázi" on a freshly created qvl: the engine's four lines, name first, sizes with two decimals,
    // then what the versions and the trash take, and the caption "informace: ".
    void velikost_data() { testfixture::stroje(); }
    void velikost() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "velikost", bezdatabaze());
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(okno.klikni("odatabazia"));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const Hlaseni::Zaznam box = Hlaseni::zaznamy().first();
        QCOMPARE(box.caption, QStringLiteral("informace: "));
        QCOMPARE(box.druh, Hlaseni::Druh::informace);
        QVERIFY2(box.text.endsWith("\r\n"), qPrintable(box.text));
        const QStringList radky = box.text.chopped(2).split("\r\n");
        QCOMPARE(radky.size(), 8);
        QCOMPARE(radky.mid(4), QStringList({"versions: 0", "versions_size_mb: 0.00", "trash_items: 0",
                                            "trash_size_mb: 0.00"}));
        QCOMPARE(radky[0], QStringLiteral("database_name: qvl"));
        const QStringList nazvy{"log_size_mb", "row_size_mb", "total_size_mb"};
        for (int i = 0; i < 3; ++i) {
            const QRegularExpression tvar("^" + nazvy[i] + ": \\d+\\.\\d\\d$");
            QVERIFY2(tvar.match(radky[i + 1]).hasMatch(), qPrintable(radky[i + 1]));
        }
        // The tables take room; the whole is never less than the rows.
        const double radkovych = radky[2].section(' ', 1).toDouble();
        QVERIFY2(radkovych > 0, qPrintable(radky[2]));
        QVERIFY(radky[3].section(' ', 1).toDouble() >= radkovych);
    }

    // The sizes take the decimal separator of the user's language.
    void velikostcesky_data() { testfixture::stroje(); }
    void velikostcesky() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "velikost");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QStringList radky = zpravaovelikosti(okno.c(), QLocale(QLocale::Czech)).split("\r\n");
        QCOMPARE(radky.size(), 5);
        QCOMPARE(radky[0], "database_name: " + okno.databaze());
        QVERIFY2(QRegularExpression("^log_size_mb: \\d+,\\d\\d$").match(radky[1]).hasMatch(),
                 qPrintable(radky[1]));
        QVERIFY2(QRegularExpression("^total_size_mb: \\d+,\\d\\d$").match(radky[3]).hasMatch(),
                 qPrintable(radky[3]));
    }

    // A login that may not read the server's write-ahead log reports it as 0.00 instead of failing.
    void velikostbezwal() {
        QVL_REQUIRE_PG();
        testfixture::Okno okno("PostgreSQL", "bezwal");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString role = "qvltest_role_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QSqlQuery q(okno.c().db());
        QVERIFY(q.exec("create role " + role + " login"));
        const auto pryc = qScopeGuard([&] {
            QSqlQuery d(okno.c().db());
            d.exec("drop role if exists " + role);
        });
        QString radky;
        {
            Connection1 c;
            const auto s = testfixture::pgServer();
            c.open(QString("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3;Initial Catalog=%4")
                       .arg(s.host)
                       .arg(s.port)
                       .arg(role, okno.databaze()));
            radky = zpravaovelikosti(c, QLocale::c());
        }
        QVERIFY2(radky.contains("\r\nlog_size_mb: 0.00\r\n"), qPrintable(radky));
        // The server's own administrator reads it, and the log of a running server is never empty.
        const QString spravce = zpravaovelikosti(okno.c(), QLocale::c());
        QVERIFY2(!spravce.contains("log_size_mb: 0.00"), qPrintable(spravce));
    }

    // "o sqlserveru": the engine and its version; caption "databáze: " and the database.
    void server_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("vzor");
        QTest::newRow("SQLite") << "SQLite"
                                << "^SQLite 3\\.\\d+\\.\\d+$";
        QTest::newRow("PostgreSQL") << "PostgreSQL"
                                    << "^127\\.0\\.0\\.1:\\d+\r\rPostgreSQL \\d+";
    }
    void server() {
        QFETCH(QString, stroj);
        QFETCH(QString, vzor);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "server");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(okno.klikni("osqlserverua"));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const Hlaseni::Zaznam box = Hlaseni::zaznamy().first();
        QCOMPARE(box.caption, "databáze: " + okno.databaze());
        QCOMPARE(box.druh, Hlaseni::Druh::informace);
        QVERIFY2(QRegularExpression(vzor).match(box.text).hasMatch(), qPrintable(box.text));
    }

    // Without a connection the server report says so; the size report shows nothing.
    void bezpripojeni() {
        testfixture::Okno okno("SQLite", "bezpripojeni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno.c().close();
        okno->osqlserveruaExecute();
        okno->odatabaziaExecute();
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Připojení k sql serveru není k dispozici."));
        QCOMPARE(Hlaseni::zaznamy().first().caption, QStringLiteral("chyba"));
        QCOMPARE(Hlaseni::zaznamy().first().druh, Hlaseni::Druh::informace);
    }

    // A new database gets the program's tables and is announced; the window goes on in the one in use.
    void novadatabaze_data() { testfixture::stroje(); }
    void novadatabaze() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "novadb");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString nova =
            okno.pg() ? testfixture::uniqueDatabaseName("nova") : QStringLiteral("Nová data");
        if (okno.pg())
            m_pgdatabaze << nova;
        Hlaseni::pripravVstup(true, nova);
        QVERIFY(okno.klikni("novadba"));
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(Hlaseni::zaznamy()[0].caption,
                 QStringLiteral("Tato funkce vytvoří novou prázdnou databázi."));
        QCOMPARE(Hlaseni::zaznamy()[0].text, QStringLiteral("Zadejte název nové databáze:"));
        QCOMPARE(Hlaseni::zaznamy()[1].text,
                 "Byla vytvořena nová databáze. " + nova + ". Databázi můžete vybrat v nastavení.");
        QCOMPARE(Hlaseni::zaznamy()[1].caption, QStringLiteral("informace"));
        QVERIFY(databaze(okno).contains(nova));

        // The lists and the commands keep working in the database in use.
        QCOMPARE(okno.c().database(), okno.databaze());
        Hlaseni::vycisti();
        Hlaseni::pripravVstup(true, "po nové databázi");
        QVERIFY(okno.klikni("pridatslozkua"));
        QVERIFY2(Hlaseni::zaznamy().size() == 1, qPrintable(Hlaseni::zaznamy().last().text));
        QCOMPARE(okno.slozky().pocetslozek(), 1);
        QCOMPARE(pocetslozek(okno.c()), 1);

        // The new one has the tables, empty.
        Connection1 c;
        c.open((okno.pg() ? testfixture::pgConnectionString()
                          : testfixture::sqliteConnectionString(okno.slozka())) +
               ";Initial Catalog=\"" + nova + "\"");
        QCOMPARE(pocetslozek(c), 0);
    }

    // A name that is taken, empty, or holds a quote or ";" shows the error, then message 32, and nothing
    // else happens: no database appears and the window stays where it was.
    void novadatabazechyba_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("chyba"); // %1 is the name
        const QString nepovoleny = QStringLiteral(
            "Název databáze „%1“ nesmí obsahovat řídicí znaky, lomítka, uvozovky, apostrof ani středník.");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s existing", stroj)
                << stroj << "" << QStringLiteral("Databáze „%1“ již existuje. Zvolte jiný název databáze.");
            QTest::addRow("%s empty", stroj)
                << stroj << "<empty>" << QStringLiteral("Název databáze musí být zadán.");
            QTest::addRow("%s quote", stroj) << stroj << "a'b" << nepovoleny;
            QTest::addRow("%s double quote", stroj) << stroj << "x\"; drop database qvl; --" << nepovoleny;
            QTest::addRow("%s semicolon", stroj) << stroj << "a;b" << nepovoleny;
        }
    }
    void novadatabazechyba() {
        QFETCH(QString, stroj);
        QFETCH(QString, nazev);
        QFETCH(QString, chyba);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "novadbchyba");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        if (nazev.isEmpty())
            nazev = okno.databaze().toUpper();
        else if (nazev == "<empty>")
            nazev.clear();
        const QStringList pred = databaze(okno);
        Hlaseni::pripravVstup(true, nazev);
        QVERIFY(okno.klikni("novadba"));
        QCOMPARE(Hlaseni::zaznamy().size(), 3);
        QCOMPARE(Hlaseni::zaznamy()[1].caption, QStringLiteral("chyba"));
        QCOMPARE(Hlaseni::zaznamy()[1].druh, Hlaseni::Druh::chyba);
        QCOMPARE(Hlaseni::zaznamy()[1].text, chyba.contains("%1") ? chyba.arg(nazev) : chyba);
        QCOMPARE(Hlaseni::zaznamy()[2].text, QStringLiteral("Nepodařilo se vytvořit novou databázi."));
        QCOMPARE(Hlaseni::zaznamy()[2].caption, QStringLiteral("chyba"));
        QCOMPARE(databaze(okno), pred);
        QCOMPARE(okno.c().database(), okno.databaze());
        QVERIFY(okno.klikni("aktualizovatslozkya"));
        QCOMPARE(Hlaseni::zaznamy().size(), 3);
    }

    // Cancelling the prompt does nothing more.
    void novadatabazezrusena() {
        testfixture::Okno okno("SQLite", "novadbzrus");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        Hlaseni::pripravVstup(false, "nechtena");
        QVERIFY(okno.klikni("novadba"));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(!QFile::exists(QDir(okno.slozka()).filePath("nechtena.sqlite")));
    }

    // Shrink: message 18 with message 35 while it runs, then message 33.
    void shrink_data() { testfixture::stroje(); }
    void shrink() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "shrink");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno.texty.clear();
        QVERIFY(okno.klikni("shrinkdba"));
        QCOMPARE(okno.texty, QStringList({QStringLiteral("shrink databáze Prosím čekejte."),
                                          QStringLiteral("Shrink dokončen.")}));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The commands refuse a user who is not an administrator even when called directly.
    void jenspravce() {
        testfixture::Okno okno("SQLite", "jenspravce");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        aktualniuzivatel().typ = "uzivatel";
        prihlasen() = true;
        okno->nastavakce();
        QVERIFY(!okno.akce("nastrojea")->isVisible());
        Hlaseni::pripravVstup(true, "zakazana");
        okno->odatabaziaExecute();
        okno->osqlserveruaExecute();
        okno->novadbaExecute();
        okno->pripojeniaExecute();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(!QFile::exists(QDir(okno.slozka()).filePath("zakazana.sqlite")));
        QVERIFY(!QFile::exists(QDir(okno.slozka()).filePath("mssqlqvl.udl")));
    }

    // The statement that lists the databases for the connection editor, per engine.
    void seznamdatabazistatement() {
        QCOMPARE(DialektSqlServer(Pripojeni{}).dotazdatabazi(),
                 QStringLiteral("SELECT name FROM sys.databases order by name"));
        QCOMPARE(DialektPostgreSql(Pripojeni{}).dotazdatabazi(),
                 QStringLiteral("select datname from pg_database where not datistemplate order by datname"));
        QCOMPARE(DialektSqlite(Pripojeni{}).dotazdatabazi(), QString());
    }

    // The database list: the SQLite files of the folder, the PostgreSQL databases without templates.
    void seznam() {
        QTemporaryDir slozka;
        for (const char* soubor : {"qvl.sqlite", "archiv 2024.sqlite", "poznamky.txt", "qvl.sqlite-wal"})
            QVERIFY(QFile(slozka.filePath(soubor)).open(QIODevice::WriteOnly));
        QCOMPARE(seznamdatabazi(testfixture::sqliteConnectionString(slozka.path())),
                 QStringList({"archiv 2024", "qvl"}));
        if (!testfixture::pgServer().available())
            return;
        const QStringList pg = seznamdatabazi(testfixture::pgConnectionString("neni_tu_zadna"));
        QVERIFY(pg.contains("postgres"));
        QVERIFY(!pg.contains("template0") && !pg.contains("template1"));
    }
};

QTEST_MAIN(TestDatabaze)
#include "tst_databaze.moc"
