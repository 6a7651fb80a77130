/*
 * Tests the check for a new program version against a local HTTP server. Each test publishes a
 * reply and its signature, runs nactinovaverzi on settings that point to that server, and compares
 * the version, message and kind of failure that come back. A temporary program folder shows what
 * the check leaves on disk, namely the highest sequence number accepted so far. The last tests
 * cover the decision to offer a version and the Tgetnovaverze thread, which hands its result to
 * the thread that created it.
 */
#include "support/httpserver.h"
#include "support/obsahslozky.h"
#include "support/testklice.h"
#include "update/Tgetnovaverze.h"
#include "update/novaverze.h"
#include "util/zpravy.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// The signature is a separate download at the same path with ".sig" added; each test sets the two
// independently.
const QByteArray cestaodpovedi = "/data/qvl/qvla.php";
const QByteArray cestapodpisu = "/data/qvl/qvla.php.sig";

// What every accepted reply carries beside the elements the program shows.
const QByteArray podepsanecasti = "<poradi>5</poradi><platnost>2099-12-31</platnost>"
                                  "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                                  "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>";

// Wraps the elements in the XML header and the root element. The signature covers these exact
// bytes, so a body must be signed after wrapping.
QByteArray odpoved(const QByteArray& prvky) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qvl>" + prvky + "</qvl>\n";
}

// The text "(missing)" tells a file that is not there from an empty one.
QByteArray prectisoubor(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Makes no folder, so the target folder has to exist; here it is the temporary one from init().
bool zapissoubor(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size();
}

} // namespace

class TestAktualizace : public QObject {
    Q_OBJECT

    HttpServer* m_server = nullptr;
    // A new folder for every test and data row, so a sequence number stored by one cannot make the
    // next refuse its reply.
    QTemporaryDir* m_slozka = nullptr;
    TestKlice m_klice;
    // Built anew in init(), so a test may change the server or the key in it without affecting the
    // others.
    Taktualizace m_nastaveni;

    // Publishes a body with a valid signature by the key the settings hold. Tests that need a
    // wrong or absent signature call nastav themselves.
    void publikuj(const QByteArray& telo) {
        m_server->nastav(cestaodpovedi, telo);
        m_server->nastav(cestapodpisu, m_klice.podepis(telo));
    }
    // Where the check keeps the highest accepted sequence, as a decimal number and a line end,
    // beside the program file.
    QString poradi() const { return m_slozka->filePath(QStringLiteral("qvl.poradi")); }

private Q_SLOTS:
    // The core words these texts from the message table; here in the English the command-line tools speak.
    void initTestCase() { nastavzdrojzprav(anglickezpravy()); }

    // Runs before each test and each data row: a new server, folder and key pair, and settings
    // that join the three.
    void init() {
        m_server = new HttpServer;
        m_slozka = new QTemporaryDir;
        QVERIFY(zapissoubor(m_slozka->filePath("qvl"), "stary program"));
        m_klice = TestKlice::nove();
        // An empty key means that libsodium did not start; stopping here gives a clearer failure
        // than a refused signature later.
        QCOMPARE(m_klice.verejny.size(), 32);
        m_nastaveni = vychozinastaveniaktualizace(m_slozka->filePath("qvl"), m_server->adresa(),
                                                  QString::fromLatin1(m_klice.verejny.toBase64()));
        // Short limits, so the rows with a server that does not finish end within seconds.
        m_nastaveni.necinnostms = 300;
        m_nastaveni.dotazms = 5000;
    }
    // Runs after each test and row; deleting the QTemporaryDir also removes the folder from disk.
    void cleanup() {
        delete m_server;
        delete m_slozka;
    }

    // The server address loses its outer spaces and final slash, so paths that begin with "/" can
    // be appended to it. The key is decoded from Base64 to 32 raw bytes, here 00 to 1f, and the
    // program folder is taken from the program's path.
    void settingsOverrideTheBuild() {
        const Taktualizace n = vychozinastaveniaktualizace("/opt/qvl/qvl", " http://127.0.0.1:8080/ ",
                                                           "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
        QCOMPARE(n.server, QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(n.klic,
                 QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
        QCOMPARE(n.program, QStringLiteral("/opt/qvl/qvl"));
        QCOMPARE(n.programovaslozka, QStringLiteral("/opt/qvl"));
    }

    // Each row gives the displayed elements of a reply and what must be read from them. The signed
    // parts are added in the test itself, so the rows differ only in what they are about.
    void readsSignedReply_data() {
        QTest::addColumn<QByteArray>("prvky");
        QTest::addColumn<QString>("verze");
        QTest::addColumn<QString>("popis");
        QTest::addColumn<QString>("soubory");
        QTest::addColumn<int>("selhani");
        const int zadne = int(Tselhani::zadne);
        QTest::newRow("all three") << QByteArray("<verze>1.02.03.04</verze><popis>Oprava tisku</popis>"
                                                 "<soubory>a.dll=a.dll;b.dll=b.dll</soubory>")
                                   << "1.02.03.04"
                                   << "Oprava tisku"
                                   << "a.dll=a.dll;b.dll=b.dll" << zadne;
        // A reply without verze is still a successful check: the version is empty and no failure
        // is reported.
        QTest::newRow("no verze") << QByteArray("<popis>Oprava</popis>") << ""
                                  << "Oprava"
                                  << "" << zadne;
        // Empty elements read the same as absent ones, as an empty text.
        QTest::newRow("empty popis") << QByteArray("<verze>1.02.03.04</verze><popis></popis><soubory/>")
                                     << "1.02.03.04"
                                     << ""
                                     << "" << zadne;
        // The error concerns only popis, yet the result is mixed: verze, which stands before it,
        // is kept, while soubory after it stays empty although the reply says "a=a".
        QTest::newRow("popis with elements")
            << QByteArray("<verze>1.02.03.04</verze><popis>Nově <b>tučně</b></popis><soubory>a=a</soubory>")
            << "1.02.03.04"
            << "The element popis of the update reply holds elements instead of text"
            << "" << int(Tselhani::vadna);
        QTest::newRow("first of each name, Czech text")
            << QByteArray("<verze>1.02.03.04</verze><verze>9.99.99.99</verze>"
                          "<popis>Příliš žluťoučký kůň &amp; spol.</popis><popis>jiný</popis>")
            << "1.02.03.04"
            << "Příliš žluťoučký kůň & spol."
            << "" << zadne;
        QTest::newRow("names compared with case")
            << QByteArray("<Verze>2.00.00.00</Verze><verze>1.02.03.04</verze>"
                          "<jine><popis>x</popis></jine>")
            << "1.02.03.04"
            << ""
            << "" << zadne;
    }
    void readsSignedReply() {
        QFETCH(QByteArray, prvky);
        QFETCH(QString, verze);
        QFETCH(QString, popis);
        QFETCH(QString, soubory);
        QFETCH(int, selhani);
        // Without the appended sequence, expiry and file entry the reply would be refused as not
        // valid.
        publikuj(odpoved(prvky + podepsanecasti));

        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, verze);
        QCOMPARE(n.popis, popis);
        QCOMPARE(n.soubory, soubory);
        QCOMPARE(int(n.selhani), selhani);

        const QList<HttpServer::Pozadavek> pozadavky = m_server->pozadavky();
        // Exactly two requests, the reply first and its signature second.
        QCOMPARE(pozadavky.size(), 2);
        QCOMPARE(pozadavky[0].metoda, QByteArray("GET"));
        QCOMPARE(pozadavky[0].cesta, cestaodpovedi);
        QCOMPARE(pozadavky[0].hlavicky.value("accept"), QByteArray("*/*"));
        QCOMPARE(pozadavky[0].hlavicky.value("content-type"), QByteArray("text/xml"));
        QCOMPARE(pozadavky[1].cesta, cestapodpisu);
    }

    // Reads the parts that readsSignedReply does not check: sequence, expiry date and file
    // entries, the latter in the order of the reply. A name with a folder in it and a length of 0
    // are both accepted.
    void signedPartsAreKept() {
        publikuj(odpoved("<verze>1.02.03.04</verze>"
                         "<poradi>12</poradi><platnost>2099-01-31</platnost>"
                         "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                         "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>"
                         "<soubor nazev=\"lng/en.lng\" delka=\"0\" sha256=\""
                         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\"/>"));
        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.popis, QString());
        QCOMPARE(n.poradi, quint64(12));
        QCOMPARE(n.platnost, QDate(2099, 1, 31));
        QCOMPARE(n.seznamsouboru.size(), 2);
        QCOMPARE(n.seznamsouboru[0].nazev, QStringLiteral("qvla"));
        QCOMPARE(n.seznamsouboru[0].delka, 3);
        // The hash is held as raw bytes, so it is turned back to hex for the comparison.
        QCOMPARE(n.seznamsouboru[0].sha256.toHex(),
                 QByteArray("0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73"));
        QCOMPARE(n.seznamsouboru[1].nazev, QStringLiteral("lng/en.lng"));
        QCOMPARE(n.seznamsouboru[1].delka, 0);
    }

    // A check that fails learns nothing; its reason is in popis and its kind in selhani.
    void failedQueryFindsNothing_data() {
        // Qt Test builds the rows before init() makes the server, so its address is not known yet;
        // %1 in popis holds its place until the test fills it in.
        QTest::addColumn<HttpServer::Odpoved>("odpoved");
        QTest::addColumn<QString>("popis");
        QTest::addColumn<int>("selhani");
        const int chybna = int(Tselhani::odpoved);
        QTest::newRow("404") << HttpServer::Odpoved{404, "<html><body>Not Found</body></html>", {}}
                             << "Error downloading URL: %1/data/qvl/qvla.php (HTTP status 404)" << chybna;
        QTest::newRow("HTML error page")
            << HttpServer::Odpoved{500,
                                   "<html><body><h1>Internal Server Error</h1></body></html>",
                                   {{"Content-Type", "text/html"}}}
            << "Error downloading URL: %1/data/qvl/qvla.php (HTTP status 500)" << chybna;
        // A portal page answering for any address, with a success status but no signature.
        QTest::newRow("HTML page with success")
            << HttpServer::Odpoved{200,
                                   "<!DOCTYPE html><html><body>Přihlaste se</body></html>",
                                   {{"Content-Type", "text/html"}}}
            << "Error downloading URL: %1/data/qvl/qvla.php.sig (HTTP status 404)" << chybna;
        // The 302 itself is the error: the check does not follow Location.
        QTest::newRow("redirect") << HttpServer::Odpoved{302, "", {{"Location", "/jinde/qvla.php"}}}
                                  << "Error downloading URL: %1/data/qvl/qvla.php (HTTP status 302)"
                                  << chybna;
        // This row and the next share the kind Tselhani::limit; only the message tells a server
        // that went silent from one that was too slow overall.
        QTest::newRow("never answers")
            << HttpServer::Odpoved{200, "", {}, HttpServer::Druh::nikdy}
            << "Error downloading URL: %1/data/qvl/qvla.php (the server stopped sending)"
            << int(Tselhani::limit);
        QTest::newRow("cut off by the time limit")
            << HttpServer::Odpoved{200,
                                   odpoved("<verze>1.02.03.04</verze>" + podepsanecasti),
                                   {},
                                   HttpServer::Druh::pobytu,
                                   100}
            << "Error downloading URL: %1/data/qvl/qvla.php (the server took too long)"
            << int(Tselhani::limit);
    }
    void failedQueryFindsNothing() {
        // This local variable hides the function of the same name, which is why the function is
        // called as ::odpoved below.
        QFETCH(HttpServer::Odpoved, odpoved);
        QFETCH(QString, popis);
        QFETCH(int, selhani);
        // Where the redirect points, a good signed reply waits: it must not be fetched.
        const QByteArray jinde = ::odpoved("<verze>1.02.03.04</verze>" + podepsanecasti);
        m_server->nastav("/jinde/qvla.php", jinde);
        m_server->nastav("/jinde/qvla.php.sig", m_klice.podepis(jinde));
        m_server->nastav(cestaodpovedi, odpoved);
        // Names what the folder held before, so the comparison at the end shows that a failed
        // check wrote nothing, not even a sequence file.
        const auto pred = obsahslozky(m_slozka->path());

        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, QString());
        QCOMPARE(n.soubory, QString());
        QCOMPARE(n.popis, popis.arg(m_server->adresa()));
        QCOMPARE(int(n.selhani), selhani);
        QCOMPARE(obsahslozky(m_slozka->path()), pred);
        // Neither the reply nor the signature at the redirect's target may have been requested.
        for (const HttpServer::Pozadavek& p : m_server->pozadavky())
            QVERIFY(!p.cesta.startsWith("/jinde"));
    }

    // Replies an attacker can serve: each is refused, and nothing in the program folder changes.
    void refusedReply_data() {
        // telo is what the server sends and podepsano what gets signed. Where the two are equal
        // and cizimklicem is false, the signature is valid, so the refusal must come from the
        // content.
        QTest::addColumn<QByteArray>("telo");
        QTest::addColumn<QByteArray>("podepsano"); // what the maker's key signed
        QTest::addColumn<bool>("cizimklicem");
        QTest::addColumn<QString>("popis");
        QTest::addColumn<int>("selhani");
        const int podpisem = int(Tselhani::podpis);
        const QByteArray dobra = odpoved("<verze>1.02.03.04</verze>" + podepsanecasti);
        QByteArray prevracena = dobra;
        prevracena[prevracena.indexOf("04</verze>") + 1] = '5'; // '4' and '5' differ in one bit
        // Sequence 4 lies below the 5 that the test stores beforehand; the expiry date is far off,
        // so only the sequence can be the reason.
        const QByteArray starsi =
            odpoved("<verze>1.01.00.00</verze><poradi>4</poradi><platnost>2099-12-31</platnost>"
                    "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                    "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>");
        // Sequence 6 is above the stored 5, which leaves the past date as the only reason to
        // refuse.
        const QByteArray prosla =
            odpoved("<verze>1.02.03.04</verze><poradi>6</poradi><platnost>2020-01-01</platnost>"
                    "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                    "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>");
        const QByteArray bezporadi = odpoved("<verze>1.02.03.04</verze><platnost>2099-12-31</platnost>");
        // The hash has 6 hex digits where SHA-256 needs 64; the sequence and expiry are in order.
        const QByteArray vadnysoubor = odpoved("<verze>1.02.03.04</verze><poradi>6</poradi>"
                                               "<platnost>2099-12-31</platnost>"
                                               "<soubor nazev=\"qvla\" delka=\"3\" sha256=\"0b4f32\"/>");
        const QString podpis = QStringLiteral("The update reply does not carry the maker's signature");

        QTest::newRow("rollback")
            << starsi << starsi << false
            << "The update reply is older (sequence 4) than one accepted before (sequence 5)"
            << int(Tselhani::starsi);
        QTest::newRow("expired") << prosla << prosla << false << "The update reply expired on 2020-01-01"
                                 << int(Tselhani::prosla);
        QTest::newRow("flipped bit in the reply") << prevracena << dobra << false << podpis << podpisem;
        QTest::newRow("wrong key") << dobra << dobra << true << podpis << podpisem;
        // Signed with the right key but over other bytes, so a genuine signature cannot be moved
        // to another reply.
        QTest::newRow("signature of another reply") << dobra << starsi << false << podpis << podpisem;
        QTest::newRow("no sequence") << bezporadi << bezporadi << false
                                     << "The update reply is not valid: no sequence or expiry"
                                     << int(Tselhani::vadna);
        QTest::newRow("bad file entry")
            << vadnysoubor << vadnysoubor << false << "The update reply is not valid: file entry \"qvla\""
            << int(Tselhani::vadna);
    }
    void refusedReply() {
        QFETCH(QByteArray, telo);
        QFETCH(QByteArray, podepsano);
        QFETCH(bool, cizimklicem);
        QFETCH(QString, popis);
        QFETCH(int, selhani);
        // Stands for an earlier accepted release with sequence 5, the number that the rollback row
        // falls below.
        QVERIFY(zapissoubor(poradi(), "5\n"));
        m_server->nastav(cestaodpovedi, telo);
        // For a foreign key a new pair is made on the spot; the settings still hold the public key
        // of m_klice, so its signature does not match.
        m_server->nastav(cestapodpisu, (cizimklicem ? TestKlice::nove() : m_klice).podepis(podepsano));
        const auto pred = obsahslozky(m_slozka->path());

        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.popis, popis);
        QCOMPARE(int(n.selhani), selhani);
        // The bodies do contain a version, but a refused reply must not pass it on.
        QCOMPARE(n.verze, QString());
        QCOMPARE(n.soubory, QString());
        // The folder must be unchanged, which includes the stored 5: the expired reply with
        // sequence 6 must not raise it.
        QCOMPARE(obsahslozky(m_slozka->path()), pred);
    }

    void serverDownFailsToConnect() {
        QString adresa;
        {
            // Destroyed at the end of the block, so its address is well formed but nothing listens
            // on the port any more.
            HttpServer zavreny;
            adresa = zavreny.adresa();
        }
        m_nastaveni.server = adresa;
        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, QString());
        QCOMPARE(n.popis, "Error downloading URL: " + adresa + "/data/qvl/qvla.php (Connection refused)");
        // A refused connection has a kind of its own, apart from an HTTP error status, which gives
        // Tselhani::odpoved.
        QCOMPARE(n.selhani, Tselhani::spojeni);
    }

    void signatureOfWrongLengthRefused() {
        const QByteArray telo = odpoved("<verze>1.02.03.04</verze>" + podepsanecasti);
        m_server->nastav(cestaodpovedi, telo);
        // The 64 valid bytes are followed by one more. The download stops on the length, so the
        // message speaks of the size and not of a signature that does not match.
        m_server->nastav(cestapodpisu, m_klice.podepis(telo) + "x");
        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, QString());
        QCOMPARE(n.popis,
                 QStringLiteral("Error downloading URL: %1/data/qvl/qvla.php.sig (the reply is longer than "
                                "64 bytes)")
                     .arg(m_server->adresa()));
    }

    // The highest sequence accepted is kept: the same release may be read again, an older one never.
    void keepsHighestSequence() {
        // Nothing is stored before the first accepted reply, so any sequence may come first.
        QCOMPARE(prectisoubor(poradi()), QByteArray("(missing)"));
        const QByteArray sedm =
            odpoved("<verze>1.07.00.00</verze><poradi>7</poradi><platnost>2099-12-31</platnost>"
                    "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                    "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>");
        const QByteArray sest =
            odpoved("<verze>1.06.00.00</verze><poradi>6</poradi><platnost>2099-12-31</platnost>"
                    "<soubor nazev=\"qvla\" delka=\"3\" sha256=\""
                    "0b4f321bf090fcf3792f5fffc4fcd1801fab37e0470c66d46cb0f0181b316a73\"/>");
        publikuj(sedm);
        QCOMPARE(nactinovaverzi(m_nastaveni).verze, QStringLiteral("1.07.00.00"));
        QCOMPARE(prectisoubor(poradi()), QByteArray("7\n"));
        // The same reply is read once more: a sequence equal to the stored 7 passes, only a lower
        // one is refused.
        QCOMPARE(nactinovaverzi(m_nastaveni).verze, QStringLiteral("1.07.00.00"));

        publikuj(sest);
        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, QString());
        QCOMPARE(
            n.popis,
            QStringLiteral("The update reply is older (sequence 6) than one accepted before (sequence 7)"));
        // The refused 6 must not replace the 7, or the next check would accept the older release.
        QCOMPARE(prectisoubor(poradi()), QByteArray("7\n"));
    }

    void noKeyBelievesNothing() {
        publikuj(odpoved("<verze>1.02.03.04</verze>" + podepsanecasti));
        // Without a key a correctly signed reply is refused with the same message as a wrong
        // signature; an empty key does not switch the check off.
        m_nastaveni.klic.clear();
        const Tnovaverze n = nactinovaverzi(m_nastaveni);
        QCOMPARE(n.verze, QString());
        QCOMPARE(n.popis, QStringLiteral("The update reply does not carry the maker's signature"));
    }

    void offersAnotherVersion_data() {
        QTest::addColumn<QString>("nabizena");
        QTest::addColumn<QString>("programu");
        QTest::addColumn<bool>("nabidnout");
        QTest::newRow("same") << "1.02.03.04"
                              << "1.02.03.04" << false;
        QTest::newRow("older") << "1.01.00.00"
                               << "1.02.03.04" << true;
        QTest::newRow("newer") << "1.03.00.00"
                               << "1.02.03.04" << true;
        QTest::newRow("written without zeros") << "1.2.3.4"
                                               << "1.02.03.04" << true;
        QTest::newRow("none offered") << ""
                                      << "1.02.03.04" << false;
        QTest::newRow("program without version") << "1.02.03.04"
                                                 << "" << true;
    }
    void offersAnotherVersion() {
        QFETCH(QString, nabizena);
        QFETCH(QString, programu);
        QFETCH(bool, nabidnout);
        Tnovaverze n;
        n.verze = nabizena;
        QCOMPARE(nabizinovou(n, programu), nabidnout);
    }

    // The callback notes the thread it runs on and counts its calls, to show that the result
    // arrives exactly once and on the thread that made the check.
    void checkHandsOverOnCreatingThread() {
        publikuj(odpoved("<verze>1.02.03.04</verze><popis>Oprava</popis>" + podepsanecasti));
        Tnovaverze predano;
        QThread* vlaknopredani = nullptr;
        int predani = 0;
        Tgetnovaverze kontrola(m_nastaveni, [&](const Tnovaverze& newver) {
            predano = newver;
            vlaknopredani = QThread::currentThread();
            ++predani;
        });
        kontrola.spust();
        // QThread reports a set priority only while the thread runs, so this comes straight after
        // the start.
        QCOMPARE(kontrola.priority(), QThread::LowPriority);
        // This wait runs the event loop, through which the hand-over reaches this thread; a plain
        // wait() first would leave it undelivered.
        QTRY_COMPARE_WITH_TIMEOUT(predani, 1, 20000);
        // The thread must have ended before kontrola is used further and goes out of scope.
        QVERIFY(kontrola.wait(20000));
        QCOMPARE(vlaknopredani, QThread::currentThread());
        QCOMPARE(predano.verze, QStringLiteral("1.02.03.04"));
        QCOMPARE(predano.popis, QStringLiteral("Oprava"));
        QCOMPARE(kontrola.vysledek().verze, QStringLiteral("1.02.03.04"));
    }

    // The window may close while the check waits for it: the hand-over is then dropped, not run.
    void destroyedCheckDropsHandOver() {
        publikuj(odpoved("<verze>1.02.03.04</verze>" + podepsanecasti));
        // Atomic, so the count would be right even if the callback ran on the check's thread.
        std::atomic_int predani = 0;
        {
            Tgetnovaverze kontrola(m_nastaveni, [&](const Tnovaverze&) { ++predani; });
            kontrola.spust();
            // Waits up to 10 seconds (2000 times 5 ms) for both requests. It sleeps instead of
            // running the event loop, so a hand-over that is already queued cannot be delivered
            // before the check is destroyed.
            for (int i = 0; i < 2000 && m_server->pozadavky().size() < 2; ++i)
                QThread::msleep(5);
            QCOMPARE(m_server->pozadavky().size(), 2);
        }
        // A hand-over that outlived the check would be delivered here and raise the count.
        QCoreApplication::processEvents();
        QCOMPARE(predani.load(), 0);
    }
};

// A QCoreApplication without a GUI is enough: the tests need an event loop but no window.
QTEST_GUILESS_MAIN(TestAktualizace)
#include "tst_aktualizace.moc"
