/*
 * Checks the report that the update sends to its server: the exact bytes of the form body, the
 * description of the system, and the sending itself. The sending tests give a local HttpServer a
 * reply for the report's path, build settings from a path in a temporary folder and the server's
 * address, call odeslihlaseni and then read back the requests the server recorded. Some of them
 * set shorter time limits between building the settings and the call. One also changes the proxy
 * of the whole process and puts it back afterwards.
 */
#include "support/httpserver.h"
#include "update/odeslihlaseni.h"
#include "util/fce_import_so.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Servers and folders are local to a test function, so the request counts
// start from zero in every row.
class TestAktualizaceHlaseni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The values are chosen for the characters where encoders differ: a space becomes +, a real +
    // becomes %2B, ~ becomes %7E, while * and _ stay. Text is encoded as UTF-8, so Ž gives %C5%BD.
    // A true isadmin is written as -1, not 1.
    void bodyIsByteExact() {
        Thlaseni h;
        h.program = "/home/jiří/qvl/qvl";
        h.soubory = "a.dll=a.dll;b.dll=b.dll";
        h.os = "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)";
        h.verze = "1.02.03.04";
        h.iplocal = "192.168.1.20";
        h.uzivatelpc = "Žofie Nováková";
        h.pc = "pc-účetní";
        h.databaze = "qvl";
        h.isadmin = true;
        h.status = "Nastala chyba: 100% ~ a*b_c+d";
        QCOMPARE(telohlaseni(h),
                 QByteArray(
                     "program=%2Fhome%2Fji%C5%99%C3%AD%2Fqvl%2Fqvl"
                     "&soubory=a.dll%3Da.dll%3Bb.dll%3Db.dll"
                     "&os=Debian+GNU%2FLinux+12+%28bookworm%29+%28Version+6.1%2C+Build+0%2C+64-bit+Edition%29"
                     "&verze=1.02.03.04"
                     "&iplocal=192.168.1.20"
                     "&uzivatelpc=%C5%BDofie+Nov%C3%A1kov%C3%A1"
                     "&pc=pc-%C3%BA%C4%8Detn%C3%AD"
                     "&databaze=qvl"
                     "&isadmin=-1"
                     "&status=Nastala+chyba%3A+100%25+%7E+a*b_c%2Bd"));
    }

    // A field left unset still appears as its name and an equals sign, in the same order, so the
    // body always has ten fields. An unset isadmin gives 0.
    void emptyValuesKeepTheirNames() {
        Thlaseni h;
        h.status = "ok";
        QCOMPARE(telohlaseni(h),
                 QByteArray(
                     "program=&soubory=&os=&verze=&iplocal=&uzivatelpc=&pc=&databaze=&isadmin=0&status=ok"));
    }

    void systemDescription() {
        const QString popis = popissystemu();
        QVERIFY2(popis.startsWith(QSysInfo::prettyProductName() + " (Version "), qPrintable(popis));
        // The leading .+ also takes brackets inside the product name, as in "Debian GNU/Linux 12
        // (bookworm) (Version 6.1, Build 0, 64-bit Edition)".
        QVERIFY2(QRegularExpression("^.+ \\(Version \\d+\\.\\d+, Build \\d+, (32|64)-bit Edition\\)$")
                     .match(popis)
                     .hasMatch(),
                 qPrintable(popis));
    }

    void postsTheReport() {
        HttpServer server;
        server.nastav("/data/qvl/logqvl.php", "ok");
        QTemporaryDir slozka;
        const Taktualizace n = vychozinastaveniaktualizace(slozka.filePath("qvl"), server.adresa(), {});
        // The arguments are the status, the files and the database, in that order; they come back
        // below as fields 9, 1 and 7.
        odeslihlaseni("Chyba č. 5", "a=b;c=d", "účetnictví", n);

        // Nothing waits here, so the request must have reached the server by the time
        // odeslihlaseni returns.
        const QList<HttpServer::Pozadavek> pozadavky = server.pozadavky();
        QCOMPARE(pozadavky.size(), 1);
        QCOMPARE(pozadavky[0].metoda, QByteArray("POST"));
        QCOMPARE(pozadavky[0].cesta, QByteArray("/data/qvl/logqvl.php"));
        QCOMPARE(pozadavky[0].hlavicky.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        const QList<QByteArray> radky = pozadavky[0].telo.split('&');
        QCOMPARE(radky.size(), 10);
        QStringList nazvy;
        // The first equals sign ends the name, since those inside a value are sent as %3D.
        for (const QByteArray& r : radky)
            nazvy.append(QString::fromLatin1(r.left(r.indexOf('='))));
        QCOMPARE(nazvy, (QStringList{"program", "soubory", "os", "verze", "iplocal", "uzivatelpc", "pc",
                                     "databaze", "isadmin", "status"}));
        // Only the slashes are replaced, so the expected value relies on a temporary path whose
        // other characters need no encoding.
        QCOMPARE(radky[0], "program=" + slozka.filePath("qvl").toUtf8().replace("/", "%2F"));
        QCOMPARE(radky[1], QByteArray("soubory=a%3Db%3Bc%3Dd"));
        QVERIFY2(QRegularExpression(
                     "^os=.+\\+%28Version\\+\\d+\\.\\d+%2C\\+Build\\+\\d+%2C\\+(32|64)-bit\\+Edition%29$")
                     .match(QString::fromLatin1(radky[2]))
                     .hasMatch(),
                 radky[2].constData());
        // A file that is not the running program has no version.
        QCOMPARE(radky[3], QByteArray("verze="));
        QCOMPARE(radky[4], "iplocal=" + getiplocal("127.0.0.1").toUtf8());
        QCOMPARE(radky[7], QByteArray("databaze=%C3%BA%C4%8Detnictv%C3%AD"));
        // The expected value follows the account that runs the tests, so the test passes with or
        // without administrator rights.
        QCOMPARE(radky[8], isadmin() ? QByteArray("isadmin=-1") : QByteArray("isadmin=0"));
        QCOMPARE(radky[9], QByteArray("status=Chyba+%C4%8D.+5"));
    }

    // The report never stops the update: whatever the server does, the call returns without an error.
    void errorsAreSwallowed_data() {
        QTest::addColumn<HttpServer::Odpoved>("odpoved");
        QTest::newRow("error status") << HttpServer::Odpoved{500, "<html>Internal Server Error</html>", {}};
        QTest::newRow("missing") << HttpServer::Odpoved{404, "<html>Not Found</html>", {}};
        QTest::newRow("never answers") << HttpServer::Odpoved{200, "", {}, HttpServer::Druh::nikdy};
        // The body has 15 bytes, so at 1000 ms each it would take about 15 seconds, far beyond
        // both limits set in the test.
        QTest::newRow("one byte a second")
            << HttpServer::Odpoved{200, "ok, zaznamenano", {}, HttpServer::Druh::pobytu, 1000};
    }
    void errorsAreSwallowed() {
        QFETCH(HttpServer::Odpoved, odpoved);
        HttpServer server;
        server.nastav("/data/qvl/logqvl.php", odpoved);
        QTemporaryDir slozka;
        Taktualizace n = vychozinastaveniaktualizace(slozka.filePath("qvl"), server.adresa(), {});
        n.necinnostms = 300;
        n.dotazms = 1500;
        bool vyhozeno = false;
        try {
            odeslihlaseni("ok", "", "qvl", n);
        } catch (...) {
            vyhozeno = true;
        }
        QVERIFY(!vyhozeno);
        // One request shows that the report was really sent, and that a failed one is not
        // repeated.
        QCOMPARE(server.pozadavky().size(), 1);
    }

    // The report names the user, the computer, its address and the database: it goes to the update
    // server over https, or over http only to this computer. The network's proxy is the test's server, so
    // whatever leaves for another computer passes it and shows: a report in clear as the POST itself, one
    // over https only as the request for a tunnel, its content out of sight.
    void sentOnlyWhereNobodyReadsAlong_data() {
        // An empty metoda means that no request at all may arrive.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("metoda");
        QTest::addColumn<QByteArray>("cesta");
        // The %1 becomes the proxy's own port, so the report reaches the same server whether it
        // goes directly or through the proxy.
        QTest::newRow("http to this computer")
            << "http://127.0.0.1:%1" << QByteArray("POST") << QByteArray("/data/qvl/logqvl.php");
        QTest::newRow("http to localhost")
            << "http://localhost:%1" << QByteArray("POST") << QByteArray("/data/qvl/logqvl.php");
        QTest::newRow("http to another computer") << "http://192.0.2.10" << QByteArray() << QByteArray();
        QTest::newRow("http to a name") << "http://aktualizace.example.cz" << QByteArray() << QByteArray();
        // URL schemes ignore case, so capitals must not get a report past the rule for http.
        QTest::newRow("HTTP in capitals") << "HTTP://192.0.2.10" << QByteArray() << QByteArray();
        QTest::newRow("https to another computer")
            << "https://192.0.2.10" << QByteArray("CONNECT") << QByteArray("192.0.2.10:443");
    }
    void sentOnlyWhereNobodyReadsAlong() {
        QFETCH(QString, server);
        QFETCH(QByteArray, metoda);
        QFETCH(QByteArray, cesta);
        HttpServer proxy;
        proxy.nastav("/data/qvl/logqvl.php", "ok");
        const QUrl adresaproxy(proxy.adresa());
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, adresaproxy.host(), quint16(adresaproxy.port())));
        // The proxy applies to the whole process, and a failing QCOMPARE returns at once. The
        // guard restores it on every way out; otherwise later tests would use a proxy that is
        // gone.
        const auto zpet = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        QTemporaryDir slozka;
        Taktualizace n =
            vychozinastaveniaktualizace(slozka.filePath("qvl"), server.arg(adresaproxy.port()), {});
        n.necinnostms = 2000;
        n.dotazms = 3000;

        odeslihlaseni("ok", "a=b", "účetnictví", n);
        const QList<HttpServer::Pozadavek> pozadavky = proxy.pozadavky();
        if (metoda.isEmpty()) {
            QCOMPARE(pozadavky.size(), 0);
            return;
        }
        // A refused tunnel may be asked for again.
        QVERIFY(!pozadavky.isEmpty());
        if (metoda == "POST")
            QCOMPARE(pozadavky.size(), 1);
        for (const HttpServer::Pozadavek& p : pozadavky) {
            QCOMPARE(p.metoda, metoda);
            QCOMPARE(p.cesta, cesta);
            // Both sides are booleans: the user's name must be in a POST and must not be in a
            // CONNECT.
            QCOMPARE(p.telo.contains("uzivatelpc="), metoda == "POST");
        }
    }

    void unreachableServerSwallowed() {
        QString adresa;
        {
            // The inner block destroys the server before the report is sent, and only its address
            // is kept.
            HttpServer zavreny;
            adresa = zavreny.adresa();
        }
        QTemporaryDir slozka;
        bool vyhozeno = false;
        try {
            odeslihlaseni("ok", "", "qvl", vychozinastaveniaktualizace(slozka.filePath("qvl"), adresa, {}));
        } catch (...) {
            vyhozeno = true;
        }
        QVERIFY(!vyhozeno);
    }
};

// Provides the application object that Qt's networking needs, without requiring a display.
QTEST_GUILESS_MAIN(TestAktualizaceHlaseni)
#include "tst_aktualizace_hlaseni.moc"
