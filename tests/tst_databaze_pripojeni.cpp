// The connection command and the recovery after a failed connection at start-up, as a user meets them:
// the boxes, the connection editor (answered through its controls), the files left in the program folder
// and the next start.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tspojenidialog.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/initstring.h"
#include "db/spojenisoubory.h"
#include "support/bezopravneni.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/spojenieditor.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString sdl(const QString& slozka) {
    return QDir(slozka).filePath("mssqlqvl.sdl");
}
QString udl(const QString& slozka) {
    return QDir(slozka).filePath("mssqlqvl.udl");
}
QString ulozeny(const QString& slozka) {
    return bezkoncuradku(getconnectionstringfromudl(sdl(slozka), true));
}

bool dropPg(const QString& nazev) {
    return testfixture::pgDropDatabase(nazev);
}

// The connection command is offered only to a program outside the temporary folder: the test's program
// folder lies in the system's one, so the run's temporary folder is moved elsewhere while it lasts.
class Mimotemp {
public:
    explicit Mimotemp(TForm1& okno) : m_puvodni(qgetenv("TMPDIR")) {
        QDir().mkpath(QDir(m_jinde.path()).filePath("tmp"));
        qputenv("TMPDIR", QDir(m_jinde.path()).filePath("tmp").toUtf8());
        okno.nastavakce();
    }
    ~Mimotemp() {
        if (m_puvodni.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_puvodni);
    }

private:
    QByteArray m_puvodni;
    QTemporaryDir m_jinde;
};

// A port on which nothing listens.
int volnyport() {
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

} // namespace

class TestDatabazePripojeni : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }
    void cleanup() { QVERIFY(dropPg("qvl")); }

    // With no plain file, one is written from the current connection string and the editor opens on it;
    // after OK or storno "mssqlqvl.sdl" holds what the editor saved, the plain file is gone, message 27 is
    // shown, and the running connection is untouched.
    void prikaz_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("ok");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s OK", stroj) << stroj << true;
            QTest::addRow("%s storno", stroj) << stroj << false;
        }
    }
    void prikaz() {
        QFETCH(QString, stroj);
        QFETCH(bool, ok);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno okno(stroj, "pripojeni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(QFile::remove(sdl(okno.slozka())));
        const QString puvodni = okno.c().connectionString();
        Mimotemp mimotemp(okno.form());

        auto editor = std::make_shared<testfixture::Editor>();
        ModalniOdpoved odpoved(
            testfixture::odpovezeditoru(
                editor,
                [](Tspojenidialog& d) { d.findChild<QComboBox*>("databazecb")->setEditText("archiv"); }, ok),
            20000);
        QVERIFY(okno.klikni("pripojenia"));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(editor->otevren);
        QCOMPARE(editor->soubor, udl(okno.slozka()));
        QCOMPARE(editor->obsah, puvodni);
        QCOMPARE(editor->databaze, okno.databaze());

        QVERIFY(!QFile::exists(udl(okno.slozka())));
        QString ocekavany = puvodni;
        if (ok)
            ocekavany.replace("Initial Catalog=" + okno.databaze(), "Initial Catalog=archiv");
        QCOMPARE(ulozeny(okno.slozka()), ocekavany);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Změny se projeví po restartování programu."));
        QCOMPARE(Hlaseni::zaznamy().first().caption, QStringLiteral("informace"));
        QCOMPARE(okno.c().database(), okno.databaze());
        QVERIFY(okno.c().isOpen());
    }

    // A plain file placed by hand is opened as it is, not replaced by the current settings.
    void rucniudl() {
        testfixture::Okno okno("SQLite", "rucniudl");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString rucni =
            "Provider=SQLite;Data Source=/srv/qvl/data;Initial Catalog=ruční výběr;Mode=Read";
        QVERIFY(zapisudl(okno.slozka(), rucni));
        Mimotemp mimotemp(okno.form());
        auto editor = std::make_shared<testfixture::Editor>();
        ModalniOdpoved odpoved(testfixture::odpovezeditoru(editor, {}, true), 20000);
        QVERIFY(okno.klikni("pripojenia"));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(editor->obsah, rucni);
        QCOMPARE(editor->server, QStringLiteral("/srv/qvl/data"));
        QCOMPARE(editor->databaze, QStringLiteral("ruční výběr"));
        // Items the editor does not show come back as they were.
        QCOMPARE(ulozeny(okno.slozka()), rucni);
        QVERIFY(!QFile::exists(udl(okno.slozka())));
    }

    // A program folder where the plain file cannot be written: message 26, no editor, nothing else.
    void slozkanezapisovatelna_data() {
        QTest::addColumn<bool>("chybi");
        QTest::newRow("read-only") << false;
        QTest::newRow("gone") << true;
    }
    void slozkanezapisovatelna() {
        QFETCH(bool, chybi);
        testfixture::Okno okno("SQLite", "readonly");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // The database lives elsewhere, so only the program folder changes.
        QTemporaryDir jinde;
        const QString slozka = okno.slozka();
        if (chybi)
            okno->setProgramovaSlozka(jinde.filePath("neni"));
        else
            QVERIFY(QFile::setPermissions(slozka, QFile::ReadOwner | QFile::ExeOwner));
        const auto zpet = qScopeGuard(
            [&] { QFile::setPermissions(slozka, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        Mimotemp mimotemp(okno.form());
        ModalniOdpoved odpoved(ModalniOdpoved::zrus(), 1000);
        {
            // Root would write into the read-only folder all the same.
            BezOpravneni bezopravneni;
            QVERIFY(bezopravneni.ok());
            QVERIFY(okno.klikni("pripojenia"));
        }
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Nelze najít konfigurační soubor s nastavením připojení k databázi."));
        QCOMPARE(Hlaseni::zaznamy().first().caption, QStringLiteral("chyba"));
        QCOMPARE(Hlaseni::zaznamy().first().druh, Hlaseni::Druh::chyba);
        QTRY_VERIFY(odpoved.skonceno());
        QVERIFY(!odpoved.ok());
        QVERIFY(!QFile::exists(udl(slozka)));
    }

    // Every way the connection can fail at start leads into the recovery: the two boxes, the editor on the
    // failing settings, the ciphered file rewritten from what the editor saved, the plain file removed and
    // the program ended before the window shows. The next start uses what the editor saved.
    void obnova_data() {
        QTest::addColumn<QString>("pg");      // the engine the failing string needs
        QTest::addColumn<QString>("retezec"); // <slozka>, <port>, <pg> are filled in
        QTest::addColumn<bool>("rucne");      // placed as a plain file instead of the ciphered one
        QTest::addColumn<QString>("druh");
        QTest::newRow("no separator") << ""
                                      << "Provider=SQLite" << false << "ConnectionStringError";
        QTest::newRow("mistyped engine in a plain file")
            << ""
            << "Provider=SQLLite;Data Source=<slozka>" << true << "ConnectionStringError";
        QTest::newRow("unclosed quote")
            << ""
            << "Provider=SQLite;Data Source=\"<slozka>" << false << "ConnectionStringError";
        QTest::newRow("missing folder")
            << ""
            << "Provider=SQLite;Data Source=<slozka>/nic" << false << "ConnectionError";
        QTest::newRow("missing database")
            << ""
            << "Provider=SQLite;Data Source=<slozka>;Initial Catalog=archiv" << false << "ConnectionError";
        QTest::newRow("refusing server")
            << "pg"
            << "Provider=PostgreSQL;Data Source=127.0.0.1:<port>;User ID=qvl" << false << "ConnectionError";
        // The test server lets every known login in without a password: an unknown login is its refusal.
        QTest::newRow("refused login") << "pg"
                                       << "<pg>;Password=spatne" << false << "ConnectionError";
        QTest::newRow("silent server")
            << ""
            << "Provider=PostgreSQL;Data Source=127.0.0.1:<tichy>;User ID=qvl;Password=x;Connect Timeout=2"
            << false << "ConnectionError";
    }
    void obnova() {
        QFETCH(QString, pg);
        QFETCH(QString, retezec);
        QFETCH(bool, rucne);
        QFETCH(QString, druh);
        if (!pg.isEmpty())
            QVL_REQUIRE_PG();
        QTemporaryDir slozka;
        // Accepts connections and never answers.
        QTcpServer tichy;
        QVERIFY(tichy.listen(QHostAddress::LocalHost, 0));
        retezec.replace("<slozka>", slozka.path());
        retezec.replace("<port>", QString::number(volnyport()));
        retezec.replace("<tichy>", QString::number(tichy.serverPort()));
        if (!pg.isEmpty())
            retezec.replace("<pg>", testfixture::pgConnectionString().replace(
                                        "User ID=" + testfixture::pgServer().user, "User ID=nikdo_takovy"));
        QVERIFY(rucne ? zapisudl(slozka.path(), retezec) : zapissdl(slozka.path(), retezec));

        // The editor opens on the failing settings; the user points them at the program folder.
        auto editor = std::make_shared<testfixture::Editor>();
        ModalniOdpoved odpoved(testfixture::odpovezeditoru(
                                   editor,
                                   [&slozka](Tspojenidialog& d) {
                                       testfixture::vyber(&d, "providercb", "SQLite");
                                       testfixture::napis(&d, "serverle", slozka.path());
                                       d.findChild<QComboBox*>("databazecb")->setEditText("qvl");
                                   },
                                   true),
                               60000);
        {
            TForm1 okno;
            okno.setProgramovaSlozka(slozka.path());
            QVERIFY(!okno.FormCreate());
            QVERIFY(!okno.isVisible());
        }
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(editor->otevren);
        QCOMPARE(editor->obsah, retezec);

        const auto boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy.size(), 2);
        QCOMPARE(boxy[0].text,
                 QStringLiteral("Připojení k databázi se nezdařilo. Bude zobrazeno chybové hlášení a "
                                "následně zobrazeny možnosti nastavení připojení k databázi."));
        QCOMPARE(boxy[0].caption, druh);
        QCOMPARE(boxy[0].druh, Hlaseni::Druh::chyba);
        QCOMPARE(boxy[1].caption, "chyba: " + druh);
        QCOMPARE(boxy[1].druh, Hlaseni::Druh::chyba);
        // The error's own text, and the file that holds the settings.
        QVERIFY2(
            boxy[1].text.endsWith("\n\nNastavení připojení je uloženo v souboru " + sdl(slozka.path()) + "."),
            qPrintable(boxy[1].text));
        QVERIFY2(boxy[1].text.size() > 60, qPrintable(boxy[1].text));

        QVERIFY(!QFile::exists(udl(slozka.path())));
        // What the editor saved: the engine, folder and database chosen; items it does not show stay.
        const InitString ulozene = InitString::parse(ulozeny(slozka.path()));
        QCOMPARE(ulozene.hodnota(u"Provider"), QStringLiteral("SQLite"));
        QCOMPARE(ulozene.hodnota(u"Data Source"), slozka.path());
        QCOMPARE(ulozene.hodnota(u"Initial Catalog"), QStringLiteral("qvl"));

        Hlaseni::vycisti();
        TForm1 dalsi;
        dalsi.setProgramovaSlozka(slozka.path());
        QVERIFY(dalsi.FormCreate());
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(dalsi.connection().database(), QStringLiteral("qvl"));
        QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
    }

    // Storno in the recovery's editor keeps the failing settings: ciphered again, and the next start runs
    // the recovery again instead of locking the program out.
    void obnovastorno() {
        QTemporaryDir slozka;
        const QString spatny = "Provider=SQLLite;Data Source=" + slozka.path();
        QVERIFY(zapisudl(slozka.path(), spatny));
        for (int start = 0; start < 2; ++start) {
            Hlaseni::vycisti();
            auto editor = std::make_shared<testfixture::Editor>();
            ModalniOdpoved odpoved(testfixture::odpovezeditoru(editor, {}, false), 20000);
            TForm1 okno;
            okno.setProgramovaSlozka(slozka.path());
            QVERIFY(!okno.FormCreate());
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
            QCOMPARE(editor->obsah, spatny);
            QCOMPARE(Hlaseni::zaznamy().size(), 2);
            QCOMPARE(ulozeny(slozka.path()), spatny);
            QVERIFY(!QFile::exists(udl(slozka.path())));
        }
    }

    // A program started from inside the temporary folder (the folder itself included) offers no connection
    // command; one that lies elsewhere offers it, even when its path starts with the temporary folder's
    // name or holds that folder's whole path further in. <B> stands for a folder of the test, whose "t" is
    // the temporary folder of the run.
    void prikazvtempu_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("nabizen");
        QTest::newRow("inside") << "<B>/t/qvl" << false;
        QTest::newRow("deeper inside") << "<B>/t/rozbaleno/qvl" << false;
        QTest::newRow("the temporary folder itself") << "<B>/t" << false;
        QTest::newRow("outside") << "<B>/program" << true;
        QTest::newRow("beside, its name longer") << "<B>/t2/qvl" << true;
        QTest::newRow("its path further in") << "<B>/kopie<B>/t/qvl" << true;
    }
    void prikazvtempu() {
        QFETCH(QString, program);
        QFETCH(bool, nabizen);
        QTemporaryDir zaklad;
        const QString temp = zaklad.filePath("t");
        program.replace("<B>", zaklad.path());
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(QDir().mkpath(program));

        testfixture::Okno::Volby volby;
        volby.spustit = false;
        testfixture::Okno okno("SQLite", "vtempu", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // The program runs from its folder with the connection file of the test's database.
        QVERIFY(QFile::copy(sdl(okno.slozka()), sdl(program)));
        okno->setProgramovaSlozka(program);
        const QByteArray puvodni = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.toUtf8());
        const auto zpet = qScopeGuard([&] {
            if (puvodni.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", puvodni);
        });
        QCOMPARE(QDir::tempPath(), temp);
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno.okno()));

        QCOMPARE(okno.akce("pripojenia")->isVisible(), nabizen);
        if (!nabizen) {
            QVERIFY(!okno.klikni("pripojenia"));
            QVERIFY(!QFile::exists(udl(program)));
            return;
        }
        ModalniOdpoved editor(ModalniOdpoved::zrus(), 20000);
        QVERIFY2(okno.klikni("pripojenia"), qPrintable(okno.chyba()));
        QVERIFY2(editor.ok(), qPrintable(editor.chyba()));
    }

    // A connection file naming qvl on a server (or in a folder) that has no qvl yet: the start creates it
    // and works there; the README's PostgreSQL example is copied as written, with the test server in it.
    void chybejiciqvl_data() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL README") << "PostgreSQL";
    }
    void chybejiciqvl() {
        QFETCH(QString, stroj);
        QTemporaryDir slozka;
        QString radek = "Provider=SQLite;Data Source=" + slozka.path() + ";Initial Catalog=qvl";
        if (stroj == "PostgreSQL") {
            QVL_REQUIRE_PG();
            QVERIFY(dropPg("qvl"));
            const auto s = testfixture::pgServer();
            radek = "Provider=PostgreSQL;Data Source=dbserver:5432;User ID=qvl;Password=secret;Initial "
                    "Catalog=qvl";
            radek.replace("dbserver:5432", QString("%1:%2").arg(s.host).arg(s.port));
            radek.replace("User ID=qvl", "User ID=" + s.user);
        }
        QFile soubor(udl(slozka.path()));
        QVERIFY(soubor.open(QIODevice::WriteOnly));
        soubor.write("[oledb]\n; Everything after this line is an OLE DB initstring\n" + radek.toUtf8() +
                     "\n");
        soubor.close();

        TForm1 okno;
        okno.setProgramovaSlozka(slozka.path());
        QVERIFY(okno.FormCreate());
        for (const auto& box : Hlaseni::zaznamy())
            qWarning() << box.text;
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(okno.connection().database(), QStringLiteral("qvl"));
        QCOMPARE(okno.slozkypanel()->pocetslozek(), 0);
        QCOMPARE(okno.slozkypanel()->pocetsouboru(), 0);
        QSqlQuery q(okno.connection().db());
        QVERIFY(q.exec("select count(*) from uzivatele") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(!QFile::exists(udl(slozka.path())));
    }
};

QTEST_MAIN(TestDatabazePripojeni)
#include "tst_databaze_pripojeni.moc"
