#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "db/initstring.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "support/bezopravneni.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool obsahujezpravu(int n, int caption) {
    for (const auto& z : Hlaseni::zaznamy())
        if (z.text == message(n) && z.caption == message(caption))
            return true;
    return false;
}

QStringList tabulky(Connection1& c) {
    return c.db().tables();
}

// The connection string that a closed window left in "mssqlqvl.sdl".
QString ulozeny(const QString& slozka) {
    return bezkoncuradku(getconnectionstringfromudl(QDir(slozka).filePath("mssqlqvl.sdl"), true));
}

bool mastabulky(Connection1& c) {
    const QStringList t = c.db().tables();
    return t.contains("slozky") && t.contains("soubory") && t.contains("uzivatele");
}

QByteArray obsahsouboru(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool existujePg(const QString& nazev) {
    Connection1 c;
    c.open(testfixture::pgConnectionString());
    QSqlQuery q(c.db());
    q.prepare("select 1 from pg_database where datname=:pname");
    q.bindValue(":pname", nazev);
    return q.exec() && q.next();
}

} // namespace

class TestStart : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    // The window of one run in the program folder, started up; null when start-up ended the program.
    std::unique_ptr<TForm1> spust(const QString& slozka, bool* zacal = nullptr) {
        auto okno = std::make_unique<TForm1>();
        okno->setProgramovaSlozka(slozka);
        const bool ok = okno->FormCreate();
        if (zacal)
            *zacal = ok;
        return okno;
    }

    void dropPg(const QString& nazev) { QVERIFY2(testfixture::pgDropDatabase(nazev), qPrintable(nazev)); }

    // The connection string of the engine for a test, without a database.
    QString zaklad(const QString& stroj, const QString& slozka) {
        if (stroj == "PostgreSQL")
            return testfixture::pgConnectionString();
        return testfixture::sqliteConnectionString(slozka);
    }

    void stroje() { testfixture::stroje(); }

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    void cleanup() {
        if (testfixture::pgServer().available())
            dropPg("qvl");
    }

    void prvnistartSqlite() {
        QTemporaryDir slozka;
        bool zacal = false;
        auto okno = spust(slozka.path(), &zacal);
        QVERIFY(zacal);
        QVERIFY(obsahujezpravu(49, 1));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
        QCOMPARE(okno->connection().database(), QString("qvl"));
        for (const char* t : {"slozky", "soubory", "uzivatele"})
            QVERIFY2(tabulky(okno->connection()).contains(t), t);
        Seznam* slozkyq = okno->slozkypanel()->slozkyq();
        Seznam* souboryq = okno->slozkypanel()->souboryq();
        Seznam* uquery = okno->uzivatelepanel()->uquery();
        QCOMPARE(slozkyq->pocetradku(), 0);
        QCOMPARE(souboryq->pocetradku(), 0);
        QCOMPARE(uquery->pocetradku(), 0);
        QVERIFY(slozkyq->jeotevren() && souboryq->jeotevren() && uquery->jeotevren());

        okno->show();
        QCOMPARE(okno->windowTitle(),
                 "Quorvel v databázi, databáze qvl (" + QDir::toNativeSeparators(slozka.path()) + ")");
        QVERIFY(!QFile::exists(slozka.filePath("mssqlqvl.sdl")));
        okno->close();
        QVERIFY(QFile::exists(slozka.filePath("mssqlqvl.sdl")));

        Connection1 znovu;
        znovu.open(ulozeny(slozka.path()));
        QCOMPARE(znovu.database(), QString("qvl"));
    }

    // A plain connection file alone is ciphered and deleted at start; with no database named, start-up
    // works in qvl, created with its tables.
    void udlsam_data() { stroje(); }
    void udlsam() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL") {
            QVL_REQUIRE_PG();
            dropPg("qvl");
        }
        QTemporaryDir slozka;
        const QString s = zaklad(stroj, slozka.path());
        QVERIFY(::zapisudl(slozka.path(), s));

        bool zacal = false;
        auto okno = spust(slozka.path(), &zacal);
        QVERIFY2(zacal, qPrintable(Hlaseni::zaznamy().value(0).text));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(!QFile::exists(slozka.filePath("mssqlqvl.udl")));
        QCOMPARE(ulozeny(slozka.path()), s);
        QCOMPARE(okno->connection().database(), QString("qvl"));
        QVERIFY(mastabulky(okno->connection()));
        QCOMPARE(okno->slozkypanel()->slozkyq()->pocetradku(), 0);
        QCOMPARE(okno->slozkypanel()->souboryq()->pocetradku(), 0);

        okno->show();
        QCOMPARE(okno->windowTitle(),
                 "Quorvel v databázi, databáze qvl (" + okno->connection().server() + ")");
        okno->close();
        okno.reset();

        // The next start reads the ciphered file and lands in the same database.
        auto druhe = spust(slozka.path(), &zacal);
        QVERIFY(zacal);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(druhe->connection().database(), QString("qvl"));
    }

    // "master" means no database chosen: the lists come from qvl, created first when missing.
    void master_data() { stroje(); }
    void master() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL") {
            QVL_REQUIRE_PG();
            dropPg("qvl");
        }
        QTemporaryDir slozka;
        QVERIFY(::zapissdl(slozka.path(), zaklad(stroj, slozka.path()) + ";Initial Catalog=master"));
        bool zacal = false;
        auto okno = spust(slozka.path(), &zacal);
        QVERIFY(zacal);
        QCOMPARE(okno->connection().database(), QString("qvl"));
        QVERIFY(mastabulky(okno->connection()));
        if (stroj == "PostgreSQL")
            QVERIFY(existujePg("qvl"));
        else
            QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
    }

    // With both files the ciphered one is used; the plain one is deleted at exit, unread.
    void obasoubory() {
        QTemporaryDir slozka, jinde;
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path())));
        QVERIFY(::zapisudl(slozka.path(), testfixture::sqliteConnectionString(jinde.path(), "jina")));
        const QByteArray sdl = obsahsouboru(slozka.filePath("mssqlqvl.sdl"));

        bool zacal = false;
        auto okno = spust(slozka.path(), &zacal);
        QVERIFY(zacal);
        QCOMPARE(okno->connection().server(), slozka.path());
        QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
        QVERIFY(QDir(jinde.path()).isEmpty());
        QVERIFY(QFile::exists(slozka.filePath("mssqlqvl.udl")));

        okno->close();
        QVERIFY(!QFile::exists(slozka.filePath("mssqlqvl.udl")));
        QCOMPARE(obsahsouboru(slozka.filePath("mssqlqvl.sdl")), sdl);
    }

    // Another database named in the connection is used from the first start on; qvl is still created when
    // missing, and the connection goes back to the named database.
    void jinadatabaze() {
        QTemporaryDir slozka;
        {
            Connection1 c;
            c.open(testfixture::sqliteConnectionString(slozka.path()));
            try {
                ::vytvordb(c, "archiv", slozka.path());
            } catch (const Chyba& e) {
                QFAIL(qPrintable(e.zprava()));
            }
        }
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path(), "archiv")));
        auto okno = spust(slozka.path());
        QCOMPARE(okno->connection().database(), QString("archiv"));
        QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
        okno.reset();

        auto druhe = spust(slozka.path());
        QCOMPARE(druhe->connection().database(), QString("archiv"));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // A connection that cannot open leads into the recovery (its two boxes and the connection editor, here
    // cancelled) and ends the program before the window is shown.
    void selhanespojeni_data() {
        QTest::addColumn<QString>("retezec");
        QTest::addColumn<QString>("vezpravE");
        QTest::newRow("unknown provider") << "Provider=Nic;Data Source=x"
                                          << "SQLite";
        QTest::newRow("no separator cleans to empty") << "Provider=SQLite"
                                                      << "";
    }
    void selhanespojeni() {
        QFETCH(QString, retezec);
        QFETCH(QString, vezpravE);
        testfixture::Okno::Volby volby;
        volby.databaze = false;
        volby.slozka = [&retezec](const QString& slozka) {
            return ::zapissdl(slozka, retezec);
        };
        volby.spustit = false;
        testfixture::Okno okno("SQLite", "start", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        ModalniOdpoved editor(ModalniOdpoved::zrus(), 20000);
        QVERIFY(!okno->FormCreate());
        QVERIFY2(editor.ok(), qPrintable(editor.chyba()));
        QVERIFY(!okno->isVisible());
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(Hlaseni::zaznamy().first().text, message(4));
        const auto box = Hlaseni::zaznamy().last();
        QCOMPARE(box.caption, message(0) + ": ConnectionStringError");
        QCOMPARE(box.druh, Hlaseni::Druh::chyba);
        QVERIFY(!box.text.isEmpty());
        QVERIFY2(box.text.contains(vezpravE), qPrintable(box.text));
    }

    // A password read from "mssqlqvl.udl" that the connection cannot use shows in no box of the recovery,
    // not even in part; a quoted one is kept as written in "mssqlqvl.sdl" for the next attempt.
    void selhanespojenibezhesla_data() {
        QTest::addColumn<QString>("retezec"); // %1 stands for a port where nothing listens
        QTest::addColumn<QString>("heslo");   // what "mssqlqvl.sdl" holds afterwards; empty: not checked
        QTest::newRow("Native Client, quoted")
            << "Provider=SQLNCLI11;Data Source=127.0.0.1,%1;User ID=sa;Password=\"Qx7se;CretZ9\";"
               "Initial Catalog=archiv"
            << "Qx7se;CretZ9";
        QTest::newRow("Native Client, another key quoted")
            << "Provider=SQLNCLI11.1;Password=\"Qx7se;User ID=Evil9\";User ID=sa;Data Source=127.0.0.1,%1"
            << "Qx7se;User ID=Evil9";
        QTest::newRow("Native Client, not quoted")
            << "Provider=SQLNCLI11;Data Source=127.0.0.1,%1;User ID=sa;Password=Qx7se;CretZ9"
            << "";
        QTest::newRow("OLE DB, quoted") << "Provider=SQLOLEDB.1;Password=\"Qx7se;CretZ9\";User ID=sa;"
                                           "Data Source=127.0.0.1,%1"
                                        << "Qx7se;CretZ9";
    }
    void selhanespojenibezhesla() {
        QFETCH(QString, retezec);
        QFETCH(QString, heslo);
        const quint16 port = testfixture::zavrenyport();
        QVERIFY(port != 0);
        const QString zapsany = retezec.arg(port);
        testfixture::Okno::Volby volby;
        volby.databaze = false;
        volby.slozka = [&zapsany](const QString& slozka) {
            return QFile::remove(QDir(slozka).filePath("mssqlqvl.sdl")) && ::zapisudl(slozka, zapsany);
        };
        volby.spustit = false;
        testfixture::Okno okno("SQLite", "start", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        ModalniOdpoved editor(ModalniOdpoved::zrus(), 60000);
        QVERIFY(!okno->FormCreate());
        QVERIFY2(editor.ok(), qPrintable(editor.chyba()));
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        for (const auto& box : Hlaseni::zaznamy())
            for (const QString& kus :
                 {QStringLiteral("Qx7se"), QStringLiteral("CretZ9"), QStringLiteral("Evil9")})
                QVERIFY2(!box.text.contains(kus) && !box.caption.contains(kus), qPrintable(box.text));
        if (!heslo.isEmpty())
            QCOMPARE(InitString::parse(ulozeny(okno.slozka())).hodnota(klic::password), heslo);
    }

    // The database qvl cannot be made (the server refuses the role, the program folder is read-only):
    // the reason, then message 9, and the program ends without its window and without a database.
    void qvlnelzevytvorit_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("duvod");
        QTest::newRow("SQLite") << "SQLite"
                                << "Databázi „qvl“ se nepodařilo vytvořit: Přístup odepřen";
        QTest::newRow("PostgreSQL") << "PostgreSQL"
                                    << "ERROR:  permission denied to create database\n(42501) QPSQL: "
                                       "Nepodařilo se vytvořit žádný dotaz";
    }
    void qvlnelzevytvorit() {
        QFETCH(QString, stroj);
        QFETCH(QString, duvod);
        const bool pg = stroj == "PostgreSQL";
        QString role;
        if (pg) {
            QVL_REQUIRE_PG();
            dropPg("qvl");
            role = testfixture::uniqueDatabaseName("bezdb");
        }
        Connection1 spravce;
        if (pg) {
            spravce.open(testfixture::pgConnectionString());
            QSqlQuery q(spravce.db());
            QVERIFY2(q.exec("create role " + role + " login nocreatedb"), qPrintable(role));
        }
        const auto bezrole = qScopeGuard([&] {
            if (pg)
                QSqlQuery(spravce.db()).exec("drop role if exists " + role);
        });
        // On PostgreSQL the connection file names the role.
        const QString jakorole = QString(testfixture::pgConnectionString())
                                     .replace("User ID=" + testfixture::pgServer().user, "User ID=" + role);
        testfixture::Okno::Volby volby;
        volby.databaze = false;
        volby.slozka = [&](const QString& slozka) {
            if (pg)
                return ::zapissdl(slozka, jakorole);
            return QFile::setPermissions(slozka, QFile::ReadOwner | QFile::ExeOwner);
        };
        volby.spustit = false;
        testfixture::Okno okno(stroj, "start", volby);
        const auto zapisovatelna = qScopeGuard([&] {
            QFile::setPermissions(okno.slozka(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QStringList predtim = QDir(okno.slozka()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(predtim, QStringList{"mssqlqvl.sdl"});

        bool zacal = true;
        {
            // Root would write into the read-only folder all the same.
            BezOpravneni bezopravneni;
            QVERIFY(bezopravneni.ok());
            zacal = okno.start();
        }
        QVERIFY(!zacal);
        QVERIFY(!okno->isVisible());
        const auto boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy.size(), 2);
        QCOMPARE(boxy.at(0).caption, QString("chyba"));
        QCOMPARE(boxy.at(0).druh, Hlaseni::Druh::chyba);
        QCOMPARE(boxy.at(0).text, duvod);
        QCOMPARE(boxy.at(1).text, QString("Databáze neexistuje a nepodařilo se ji vytvořit automaticky."));
        QCOMPARE(boxy.at(1).caption, QString("chyba"));
        QCOMPARE(boxy.at(1).druh, Hlaseni::Druh::chyba);

        // Nothing of qvl is left behind, and the program folder holds what it held.
        if (pg)
            QVERIFY(!existujePg("qvl"));
        QCOMPARE(QDir(okno.slozka()).entryList(QDir::Files | QDir::Hidden), predtim);
        QCOMPARE(ulozeny(okno.slozka()), pg ? jakorole : testfixture::sqliteConnectionString(okno.slozka()));
    }

    // An existing database is used unchanged: without its tables the lists fail, the error is shown and
    // the window still opens.
    void databazebeztabulek() {
        // The connection names no database; an empty file stands for qvl.
        testfixture::Okno::Volby volby;
        volby.databaze = false;
        volby.slozka = [](const QString& slozka) {
            return QFile(QDir(slozka).filePath("qvl.sqlite")).open(QIODevice::WriteOnly);
        };
        volby.spustit = false;
        testfixture::Okno okno("SQLite", "start", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(okno->FormCreate());
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().caption, message(0));
        QVERIFY(!mastabulky(okno.c()));
    }

    // Closing on SIGTERM-like paths writes the connection file as closing the window does: covered by the
    // window's own tests; here the closing steps run once even when close() comes twice.
    void zavrenidvakrat() {
        testfixture::Okno okno("SQLite", "start");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString sdl = QDir(okno.slozka()).filePath("mssqlqvl.sdl");
        okno->show();
        okno->close();
        QVERIFY(QFile::remove(sdl));
        okno->close();
        QVERIFY(!QFile::exists(sdl));
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
