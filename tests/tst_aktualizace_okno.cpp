// The update check of the window: started when the window is shown, against a local server that signs its
// replies with a key of the test's own, named by the local settings; the status bar and the offer.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/rozlozeni.h"
#include "app/okno/TForm1.h"
#include "db/spojenisoubory.h"
#include "support/httpserver.h"
#include "support/okno.h"
#include "support/testklice.h"
#include "update/novaverze.h"
#include "update/odeslihlaseni.h"
#include "users/nastaveni.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using testfixture::Okno;

namespace {

QByteArray odpoved(const QByteArray& prvky) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qvl>" + prvky +
           "<poradi>5</poradi><platnost>2099-12-31</platnost>"
           "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
           "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/></qvl>\n";
}

// The local settings naming the test's server and key.
std::function<bool(const QString&)> nastaveniserveru(const QString& adresa, const QByteArray& klic) {
    return [adresa, klic](const QString& slozka) {
        QFile ini(QDir(slozka).filePath("qvl.ini"));
        return ini.open(QIODevice::WriteOnly) && ini.write("[setup]\r\nupdateserver=" + adresa.toUtf8() +
                                                           "\r\nupdatekey=" + klic.toBase64() + "\r\n") > 0;
    };
}

// The names of the files in the folder, sorted; extra names are counted in.
QStringList nazvysouboru(const QString& slozka, const QStringList& navic = {}) {
    QStringList nazvy = QDir(slozka).entryList(QDir::Files | QDir::Hidden | QDir::System) + navic;
    nazvy.sort();
    return nazvy;
}

} // namespace

class TestAktualizaceOkno : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Hlaseni::setTestovaciRezim(true); }

    // The running program is 0.1.0, that is "0.01.00.00".
    void nabidka_data() {
        QTest::addColumn<QByteArray>("prvky");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("otazka");
        QTest::newRow("same version") << QByteArray("<verze>0.01.00.00</verze><popis>nic</popis>")
                                      << "Používáte aktuální verzi programu."
                                      << "";
        QTest::newRow("no version") << QByteArray("<popis>Oprava</popis>")
                                    << "Používáte aktuální verzi programu."
                                    << "";
        QTest::newRow("new version") << QByteArray("<verze>0.02.00.00</verze><popis>Oprava tisku</popis>")
                                     << "Existuje nová verze programu."
                                     << "Existuje nová verze programu. Oprava tisku Chcete ji nainstalovat?";
    }

    void nabidka() {
        QFETCH(QByteArray, prvky);
        QFETCH(QString, status);
        QFETCH(QString, otazka);
        HttpServer server;
        const TestKlice klice = TestKlice::nove();
        const QByteArray telo = odpoved(prvky);
        server.nastav("/data/qvl/qvla.php", telo);
        server.nastav("/data/qvl/qvla.php.sig", klice.podepis(telo));

        Okno::Volby volby;
        volby.slozka = [&](const QString& slozka) {
            QFile ini(QDir(slozka).filePath("qvl.ini"));
            return ini.open(QIODevice::WriteOnly) &&
                   ini.write("[setup]\r\nupdateserver=" + server.adresa().toUtf8() +
                             "\r\nupdatekey=" + klice.verejny.toBase64() + "\r\n") > 0;
        };
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // No is the answer to an offer.
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        okno->show();
        QTRY_COMPARE_WITH_TIMEOUT(okno->status(), status, 20000);
        const auto boxy = Hlaseni::zaznamy();
        if (otazka.isEmpty()) {
            QVERIFY(boxy.isEmpty());
        } else {
            QCOMPARE(boxy.size(), 1);
            QCOMPARE(boxy[0].text, otazka);
            QCOMPARE(boxy[0].caption, QStringLiteral("otázka"));
            QCOMPARE(boxy[0].druh, Hlaseni::Druh::otazka);
        }
        // The check asked the server once, for the reply and its signature.
        QStringList cesty;
        for (const auto& p : server.pozadavky())
            cesty << QString::fromLatin1(p.cesta);
        QCOMPARE(cesty, QStringList({"/data/qvl/qvla.php", "/data/qvl/qvla.php.sig"}));
    }

    // A check that fails says so in the status bar, and why; only one that succeeded and found nothing
    // newer says the program is up to date. No box is shown either way.
    void kontrolaselhala_data() {
        QTest::addColumn<QString>("pripad");
        QTest::addColumn<QString>("status");
        QTest::newRow("up to date") << "aktualni"
                                    << "Používáte aktuální verzi programu.";
        QTest::newRow("expired reply")
            << "prosla"
            << "Kontrola aktualizace se nezdařila: platnost odpovědi serveru vypršela.";
        QTest::newRow("wrong key")
            << "klic"
            << "Kontrola aktualizace se nezdařila: odpověď serveru není podepsána klíčem výrobce.";
        QTest::newRow("tampered reply")
            << "odpoved"
            << "Kontrola aktualizace se nezdařila: odpověď serveru není podepsána klíčem výrobce.";
        QTest::newRow("tampered signature")
            << "podpis"
            << "Kontrola aktualizace se nezdařila: odpověď serveru není podepsána klíčem výrobce.";
        QTest::newRow("lower sequence")
            << "poradi"
            << "Kontrola aktualizace se nezdařila: server nabízí starší vydání, než jaké program už přijal.";
        QTest::newRow("cut off by the time limit")
            << "limit"
            << "Kontrola aktualizace se nezdařila: server aktualizací neodpověděl v časovém limitu.";
        QTest::newRow("server down")
            << "dole"
            << "Kontrola aktualizace se nezdařila: server aktualizací není dostupný.";
        QTest::newRow("error page")
            << "404"
            << "Kontrola aktualizace se nezdařila: server aktualizací odpověděl chybou.";
        QTest::newRow("reply without sequence")
            << "vadna"
            << "Kontrola aktualizace se nezdařila: odpověď serveru je neplatná.";
    }
    void kontrolaselhala() {
        QFETCH(QString, pripad);
        QFETCH(QString, status);
        auto server = std::make_unique<HttpServer>();
        const QString adresa = server->adresa();
        const TestKlice klice = TestKlice::nove();
        QByteArray telo = odpoved("<verze>0.01.00.00</verze>");
        if (pripad == "prosla")
            telo = "<?xml version=\"1.0\"?>\n<qvl><verze>0.02.00.00</verze><poradi>5</poradi>"
                   "<platnost>2020-01-01</platnost><soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                   "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/></qvl>\n";
        if (pripad == "vadna")
            telo = "<?xml version=\"1.0\"?>\n<qvl><verze>0.02.00.00</verze></qvl>\n";
        QByteArray podpis = (pripad == "klic" ? TestKlice::nove() : klice).podepis(telo);
        if (pripad == "odpoved")
            telo.replace("0.01.00.00", "0.01.00.01");
        if (pripad == "podpis")
            podpis[10] = char(podpis[10] ^ 1);
        if (pripad == "limit")
            server->nastav("/data/qvl/qvla.php",
                           HttpServer::Odpoved{200, telo, {}, HttpServer::Druh::pobytu, 100});
        else if (pripad == "404")
            server->nastav("/data/qvl/qvla.php", HttpServer::Odpoved{404, "<html>Not Found</html>", {}});
        else
            server->nastav("/data/qvl/qvla.php", telo);
        server->nastav("/data/qvl/qvla.php.sig", podpis);
        if (pripad == "dole")
            server.reset();

        Okno::Volby volby;
        const auto ini = nastaveniserveru(adresa, klice.verejny);
        volby.slozka = [&](const QString& slozka) {
            QFile poradi(QDir(slozka).filePath("qvl.poradi"));
            return ini(slozka) &&
                   (pripad != "poradi" || (poradi.open(QIODevice::WriteOnly) && poradi.write("9\n") == 2));
        };
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->upravaktualizaci([](Taktualizace& n) {
            n.necinnostms = 2000;
            n.dotazms = 1500;
        });
        okno->show();
        QTRY_VERIFY_WITH_TIMEOUT(!okno->status().isEmpty(), 20000);
        QCOMPARE(okno->status(), status);
        QCOMPARE(Hlaseni::zaznamy().size(), 0);
    }

    // The download is stopped as long work is, by "zrušit", by Esc or by closing the window (after its
    // question): the status bar says it was stopped, no error box is shown, no file of the release and no
    // copy is in the program folder; the report says the update was cancelled.
    void zruseni_data() {
        QTest::addColumn<QString>("jak");
        QTest::newRow("zrušit") << "zrusitub";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closing the window") << "zavreni";
    }
    void zruseni() {
        QFETCH(QString, jak);
        HttpServer server;
        const TestKlice klice = TestKlice::nove();
        // The listed digest is not that of the body: should the stop not work, nothing is installed.
        const QByteArray program = QByteArray("novy program ").repeated(10);
        const QByteArray telo =
            "<?xml version=\"1.0\"?>\n<qvl><verze>0.02.00.00</verze><popis>Oprava</popis>"
            "<poradi>5</poradi><platnost>2099-12-31</platnost><soubor nazev=\"qvla\" delka=\"" +
            QByteArray::number(program.size()) +
            "\" sha256=\"0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>"
            "</qvl>\n";
        server.nastav("/data/qvl/qvla.php", telo);
        server.nastav("/data/qvl/qvla.php.sig", klice.podepis(telo));
        server.nastav("/data/qvl/qvla", HttpServer::Odpoved{200, program, {}, HttpServer::Druh::pobytu, 100});
        server.nastav("/data/qvl/logqvl.php", "ok");

        Okno::Volby volby;
        volby.slozka = nastaveniserveru(server.adresa(), klice.verejny);
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QStringList ocekavane = nazvysouboru(okno.slozka(), {"qvl.poradi"});
        auto* zrusitub = okno.najdi<QPushButton>("zrusitub");
        QVERIFY(zrusitub);

        // The download runs inside the window's handler: the stop comes from its event loop, once the
        // program's bytes have started to come.
        bool stazeni = false;
        bool zastaveno = false;
        QTimer hlidka;
        connect(&hlidka, &QTimer::timeout, this, [&] {
            for (const HttpServer::Pozadavek& p : server.pozadavky())
                stazeni = stazeni || p.cesta == "/data/qvl/qvla";
            if (zastaveno || !stazeni || !zrusitub->isVisible())
                return;
            zastaveno = true;
            if (jak == "esc") {
                QApplication::setActiveWindow(okno.okno());
                QTest::keyClick(okno.okno(), Qt::Key_Escape);
            } else if (jak == "zavreni") {
                okno->close();
            } else {
                QTest::mouseClick(zrusitub, Qt::LeftButton);
            }
        });
        hlidka.start(50);
        // Yes to the offer, and to the question of closing during the transfer.
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        okno->show();
        QTRY_COMPARE_WITH_TIMEOUT(okno->status(), QStringLiteral("Operace byla zrušena."), 20000);
        hlidka.stop();

        QVERIFY(zastaveno);
        QVERIFY(!zrusitub->isVisible());
        const auto boxy = Hlaseni::zaznamy();
        if (jak == "zavreni") {
            QCOMPARE(boxy.size(), 2);
            QCOMPARE(boxy[1].text,
                     QStringLiteral("Právě probíhá přenos souboru. Chcete ho zrušit a zavřít program?"));
            QTRY_VERIFY_WITH_TIMEOUT(!okno->isVisible(), 20000);
            // Closing wrote the settings, as every closing does; of the release nothing came.
            for (const QString& nazev : nazvysouboru(okno.slozka()))
                QVERIFY2(jedatovysoubor(nazev), qPrintable(nazev));
        } else {
            QCOMPARE(boxy.size(), 1);
            QVERIFY(okno->isVisible());
            QCOMPARE(nazvysouboru(okno.slozka()), ocekavane);
        }
        QCOMPARE(boxy[0].druh, Hlaseni::Druh::otazka);
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationFilePath() + ".old"));
        QTRY_COMPARE_WITH_TIMEOUT(server.pozadavky().last().cesta, QByteArray("/data/qvl/logqvl.php"), 20000);
        QVERIFY2(server.pozadavky().last().telo.endsWith("&status=The+update+was+cancelled"),
                 server.pozadavky().last().telo.constData());
    }

    // A download the signature does not cover is refused with the box of the update, and the report
    // that follows names the running program with its version, whatever its name: here the test program,
    // in another folder than the program folder and named otherwise than qvl. Nothing was backed up.
    void odmitnutestazeni() {
        HttpServer server;
        const TestKlice klice = TestKlice::nove();
        const QByteArray telo = odpoved("<verze>0.02.00.00</verze><popis>Oprava</popis><soubory></soubory>");
        server.nastav("/data/qvl/qvla.php", telo);
        server.nastav("/data/qvl/qvla.php.sig", klice.podepis(telo));
        server.nastav("/data/qvl/qvla", "xyz");
        server.nastav("/data/qvl/logqvl.php", "ok");

        Okno::Volby volby;
        volby.slozka = nastaveniserveru(server.adresa(), klice.verejny);
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // Only the accepted sequence is new after the check.
        const QStringList ocekavane = nazvysouboru(okno.slozka(), {"qvl.poradi"});
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(!QFileInfo::exists(program + ".old"));
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        okno->show();
        QTRY_COMPARE_WITH_TIMEOUT(Hlaseni::zaznamy().size(), 2, 20000);

        const auto boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy[1].text, "Nastala chyba:Stažený soubor " + server.adresa() +
                                   "/data/qvl/qvla neodpovídá podepsané aktualizaci");
        QCOMPARE(boxy[1].druh, Hlaseni::Druh::chyba);
        QTRY_COMPARE_WITH_TIMEOUT(server.pozadavky().size(), 4, 20000);
        const HttpServer::Pozadavek hlaseni = server.pozadavky().last();
        QCOMPARE(hlaseni.cesta, QByteArray("/data/qvl/logqvl.php"));
        QVERIFY2(hlaseni.telo.startsWith("program=" + kodujformular(program) + "&soubory=&os="),
                 hlaseni.telo.constData());
        QVERIFY2(hlaseni.telo.contains("&verze=0.01.00.00&"), hlaseni.telo.constData());
        QCOMPARE(nazvysouboru(okno.slozka()), ocekavane);
        QVERIFY(!QFileInfo::exists(program + ".old"));
    }

    // Every file a run of the program leaves in its folder (database, settings, connection and layout
    // files, the accepted sequence) is one that no release may carry.
    void datasouboryslozky() {
        HttpServer server;
        const TestKlice klice = TestKlice::nove();
        const QByteArray telo = odpoved("<verze>0.01.00.00</verze>");
        server.nastav("/data/qvl/qvla.php", telo);
        server.nastav("/data/qvl/qvla.php.sig", klice.podepis(telo));
        Okno::Volby volby;
        volby.slozka = nastaveniserveru(server.adresa(), klice.verejny);
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QTRY_COMPARE_WITH_TIMEOUT(okno->status(), QStringLiteral("Používáte aktuální verzi programu."),
                                  20000);
        const QString slozka = okno.slozka();
        okno.zavri();

        const QStringList nazvy = nazvysouboru(slozka);
        for (const char* nazev : {"mssqlqvl.sdl", "qvl.sni", "pos.ini", "qvl.poradi"})
            QVERIFY2(nazvy.contains(QLatin1String(nazev)), qPrintable(nazvy.join(", ")));
        QVERIFY2(nazvy.contains(okno.databaze() + ".sqlite"), qPrintable(nazvy.join(", ")));
        for (const QString& nazev : nazvy)
            QVERIFY2(jedatovysoubor(nazev), qPrintable(nazev));
        QVERIFY(jedatovysoubor(sdlsoubor) && jedatovysoubor(udlsoubor) && jedatovysoubor(inisoubor) &&
                jedatovysoubor(snisoubor) && jedatovysoubor(rozlozenisoubor));
    }

    // A build without the maker's key asks nobody.
    void bezklice() {
        HttpServer server;
        Okno::Volby volby;
        volby.slozka = [&](const QString& slozka) {
            QFile ini(QDir(slozka).filePath("qvl.ini"));
            return ini.open(QIODevice::WriteOnly) &&
                   ini.write("[setup]\r\nupdateserver=" + server.adresa().toUtf8() + "\r\n") > 0;
        };
        Okno okno("SQLite", "aktualizace", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QTest::qWait(500);
        QVERIFY(server.pozadavky().isEmpty());
        QCOMPARE(okno->status(), QString());
    }
};

QTEST_MAIN(TestAktualizaceOkno)
#include "tst_aktualizace_okno.moc"
