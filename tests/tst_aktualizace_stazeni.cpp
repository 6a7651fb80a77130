/*
 * Runs the download and install of a signed release against a local HTTP server and a temporary
 * program folder. Before each test init makes the server, the folder, a key pair and the settings;
 * vydej then publishes a signed reply with its files and returns the offer read from it, which the
 * test hands to stahniaktualizaci or, with reporting, to provedaktualizaci. The results are
 * checked on the folder's content and modes and on the requests the server recorded. Tests that
 * need a wrong or hanging file replace it on the server after vydej, when lengths and digests are
 * already signed.
 */
#include "support/bezopravneni.h"
#include "support/chybaz.h"
#include "support/httpserver.h"
#include "support/obsahslozky.h"
#include "support/programovaslozka.h"
#include "support/testklice.h"
#include "update/aktualizace.h"
#include "update/novaverze.h"
#include "update/stahovani.h"
#include "util/chyba.h"
#include "util/zpravy.h"
#include "util/zruseno.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using Obsah = QMap<QString, QByteArray>;
using Vydani = QList<QPair<QString, QByteArray>>; // remote name and content

// The release on the server: the new program and two files, one of them new to the folder and kept in a
// subfolder under another name than the server's.
const QString soubory = QStringLiteral("knihovna.dll=a.dll;b.dat=data/b.dat");
// The lengths matter: 14, 15 and 9 bytes come back in the progress checks, in the limit named by
// the error messages and in the cancelling condition.
const Vydani druhe = {
    {"qvla", "novy program 2"}, {"knihovna.dll", "nova knihovna 2"}, {"b.dat", "nova data"}};
// Every content differs from the second release, so after two updates in a row it shows which
// release a file or its .old copy comes from.
const Vydani treti = {{"qvla", "novy program 3"}, {"knihovna.dll", "nova knihovna 3"}, {"b.dat", "data 3"}};

// The signed reply listing the release's files with their lengths and digests.
QByteArray odpoved(const QString& soubory, quint64 poradi, const Vydani& vydani) {
    // The text is joined without XML escaping, so the names and the list must not hold characters
    // such as & or <. The list and the soubor elements are independent, which lets a test list a
    // file that has no signed digest.
    QByteArray telo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qvl><verze>1.02.03.04</verze><soubory>" +
                      soubory.toUtf8() + "</soubory><poradi>" + QByteArray::number(poradi) +
                      "</poradi><platnost>2099-12-31</platnost>";
    for (const auto& [nazev, obsah] : vydani)
        telo += "<soubor nazev=\"" + nazev.toUtf8() + "\" delka=\"" + QByteArray::number(obsah.size()) +
                "\" sha256=\"" + QCryptographicHash::hash(obsah, QCryptographicHash::Sha256).toHex() + "\"/>";
    return telo + "</qvl>\n";
}

} // namespace

class TestAktualizaceStazeni : public QObject {
    Q_OBJECT

    HttpServer* m_server = nullptr;
    // The program folder is a subfolder, so a file written beside it would show.
    QTemporaryDir* m_koren = nullptr;
    QDir m_slozka;
    // Made anew for each test; the public half goes into m_nastaveni in init and vydej signs with
    // the same pair, so the two must change together.
    TestKlice m_klice;
    Taktualizace m_nastaveni;

    QString cesta(const QString& nazev) const { return m_slozka.filePath(nazev); }

    // Publishes a signed reply and the release's files, and asks for the offer as the check does.
    Tnovaverze vydej(const QString& soubory, quint64 poradi, const Vydani& vydani) {
        // Built once and used for both addresses, because the signature holds only for exactly the
        // bytes that are served.
        const QByteArray telo = odpoved(soubory, poradi, vydani);
        m_server->nastav("/data/qvl/qvla.php", telo);
        m_server->nastav("/data/qvl/qvla.php.sig", m_klice.podepis(telo));
        for (const auto& [nazev, obsah] : vydani)
            m_server->nastav("/data/qvl/" + nazev.toUtf8(), obsah);
        // Reading the offer already records the sequence number in qvl.poradi, so a test that
        // expects an unchanged folder takes its snapshot after this call.
        return nactinovaverzi(m_nastaveni);
    }

    // The permission bits of every file below the folder, by relative path.
    static QMap<QString, int> rezimy(const QString& slozka) {
        // Goes by the files that obsahslozky lists, so the modes of folders are not part of the
        // result.
        QMap<QString, int> vysledek;
        const auto obsah = obsahslozky(slozka);
        for (auto it = obsah.cbegin(); it != obsah.cend(); ++it)
            vysledek.insert(it.key(), rezimsouboru(QDir(slozka).filePath(it.key())));
        return vysledek;
    }
    // Every folder below the folder, by relative path, sorted.
    static QStringList slozky(const QString& slozka) {
        QStringList vysledek;
        // Folders are listed on their own because an empty one has no file that would reveal it in
        // obsahslozky. Hidden ones are included, so a left-over folder with a leading dot shows
        // too.
        QDirIterator it(slozka, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            vysledek.append(QDir(slozka).relativeFilePath(it.next()));
        // QDirIterator promises no order, and the lists from before and after a run are compared
        // as they are.
        vysledek.sort();
        return vysledek;
    }

    // The paths requested from the server, in order, without the offer itself: the prefix drops
    // both qvla.php and qvla.php.sig but keeps the program /data/qvl/qvla. A report sent to
    // logqvl.php stays in the list too.
    QList<QByteArray> stazenecesty() const {
        QList<QByteArray> cesty;
        for (const HttpServer::Pozadavek& p : m_server->pozadavky())
            if (!p.cesta.startsWith("/data/qvl/qvla.php"))
                cesty.append(p.cesta);
        return cesty;
    }

private Q_SLOTS:
    // The core words these texts from the message table; here in the English the command-line tools speak.
    void initTestCase() { nastavzdrojzprav(anglickezpravy()); }

    void init() {
        m_server = new HttpServer;
        m_koren = new QTemporaryDir;
        m_slozka = QDir(m_koren->filePath("program"));
        QVERIFY(m_slozka.mkpath("."));
        // The two files get modes different from each other and from the 0644 of a newly added
        // file, so a test can tell whether an installed file took over the mode of the one it
        // replaces.
        QVERIFY(zapissoubor(cesta("qvl"), "stary program", 0750));
        QVERIFY(zapissoubor(cesta("a.dll"), "stara knihovna", 0640));
        m_klice = TestKlice::nove();
        m_nastaveni = vychozinastaveniaktualizace(cesta("qvl"), m_server->adresa(),
                                                  QString::fromLatin1(m_klice.verejny.toBase64()));
        // Short limits keep the tests of slow or silent servers from lasting long; refusedDownload
        // lowers stazenims further.
        m_nastaveni.necinnostms = 2000;
        m_nastaveni.dotazms = 5000;
        m_nastaveni.stazenims = 5000;
    }
    // Runs after a failed test as well, so folders that a test made read-only become writable
    // again here; otherwise QTemporaryDir could not remove what is in them. Where there is no data
    // folder the second chmod fails, which does no harm.
    void cleanup() {
        ::chmod(QFile::encodeName(m_slozka.path()).constData(), 0700);
        ::chmod(QFile::encodeName(cesta("data")).constData(), 0700);
        delete m_server;
        delete m_koren;
    }

    void installsVerifiedRelease() {
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        QCOMPARE(novaver.verze, QStringLiteral("1.02.03.04"));
        QList<QPair<qint64, qint64>> prubeh;
        QCOMPARE(chybaz([&] {
                     stahniaktualizaci(novaver, m_nastaveni, [&](qint64 hotovo, qint64 celkem) {
                         prubeh.append({hotovo, celkem});
                     });
                 }),
                 bezchyby);

        // qvl keeps its old content, since this step only lays the new program beside it as qvla.
        // Replaced files leave an .old copy; data/b.dat had no predecessor and so has none.
        const Obsah ocekavany = {
            {"qvl", "stary program"},     {"qvl.old", "stary program"},    {"qvla", "novy program 2"},
            {"a.dll", "nova knihovna 2"}, {"a.dll.old", "stara knihovna"}, {"data/b.dat", "nova data"},
            {"qvl.poradi", "5\n"}};
        QCOMPARE(obsahslozky(m_slozka.path()), ocekavany);
        // qvla takes its mode from qvl and the library from the a.dll it replaces; b.dat has no
        // earlier file to follow and gets 0644.
        QCOMPARE(rezimsouboru(cesta("qvla")), 0750);
        QCOMPARE(rezimsouboru(cesta("a.dll")), 0640);
        QCOMPARE(rezimsouboru(cesta("data/b.dat")), 0644);
        QCOMPARE(stazenecesty(),
                 (QList<QByteArray>{"/data/qvl/qvla", "/data/qvl/knihovna.dll", "/data/qvl/b.dat"}));
        // Progress is counted for each file separately and not over the release: 14 of 14 for
        // qvla, 15 of 15 for the library, and last 9 of 9 for b.dat.
        QVERIFY(prubeh.contains(qMakePair(qint64(14), qint64(14))));
        QVERIFY(prubeh.contains(qMakePair(qint64(15), qint64(15))));
        QCOMPARE(prubeh.last(), qMakePair(qint64(9), qint64(9)));
    }

    // A copy is as private as the file it copies, also where an earlier copy had another mode.
    void oldCopiesKeepTheirMode_data() {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("knihovna");
        QTest::addColumn<int>("starekopie");
        QTest::newRow("owner only") << 0700 << 0600 << 0644;
        QTest::newRow("group") << 0750 << 0640 << 0600;
        QTest::newRow("everybody") << 0755 << 0644 << 0600;
        // The value -1 makes the test write no earlier copies.
        QTest::newRow("no earlier copy") << 0700 << 0600 << -1;
    }
    void oldCopiesKeepTheirMode() {
        QFETCH(int, program);
        QFETCH(int, knihovna);
        QFETCH(int, starekopie);
        QVERIFY(zapissoubor(cesta("qvl"), "stary program", program));
        QVERIFY(zapissoubor(cesta("a.dll"), "stara knihovna", knihovna));
        if (starekopie >= 0) {
            // In the first row qvl has 0700 and the earlier copy 0644: writing into the existing
            // copy would leave the old program readable by everybody. The earlier contents are
            // also longer than the new ones, so a tail left by a missing truncation would show.
            QVERIFY(zapissoubor(cesta("qvl.old"), "predchozi program", starekopie));
            QVERIFY(zapissoubor(cesta("a.dll.old"), "predchozi knihovna", starekopie));
        }
        QCOMPARE(chybaz([&] { stahniaktualizaci(vydej(soubory, 5, druhe), m_nastaveni); }), bezchyby);
        QCOMPARE(ctisoubor(cesta("qvl.old")), QByteArray("stary program"));
        QCOMPARE(rezimsouboru(cesta("qvl.old")), program);
        QCOMPARE(ctisoubor(cesta("a.dll.old")), QByteArray("stara knihovna"));
        QCOMPARE(rezimsouboru(cesta("a.dll.old")), knihovna);
        QCOMPARE(rezimsouboru(cesta("qvla")), program);
        QCOMPARE(rezimsouboru(cesta("a.dll")), knihovna);
    }

    void secondRunOverwritesOldCopies() {
        QCOMPARE(chybaz([&] { stahniaktualizaci(vydej(soubory, 5, druhe), m_nastaveni); }), bezchyby);
        QCOMPARE(chybaz([&] { stahniaktualizaci(vydej(soubory, 6, treti), m_nastaveni); }), bezchyby);
        // Nothing started qvla between the runs, so qvl and its copy are still the first program.
        // The library was really replaced in the first run, so its copy now holds release 2 and
        // the original content is gone. The same goes for b.dat, which gets its first copy here.
        const Obsah ocekavany = {{"qvl", "stary program"},         {"qvl.old", "stary program"},
                                 {"qvla", "novy program 3"},       {"a.dll", "nova knihovna 3"},
                                 {"a.dll.old", "nova knihovna 2"}, {"data/b.dat", "data 3"},
                                 {"data/b.dat.old", "nova data"},  {"qvl.poradi", "6\n"}};
        QCOMPARE(obsahslozky(m_slozka.path()), ocekavany);
    }

    void emptyListDownloadsProgramOnly() {
        // The program is downloaded though the list does not name it; a.dll is neither replaced
        // nor copied.
        QCOMPARE(chybaz([&] {
                     stahniaktualizaci(vydej("", 5, {{"qvla", "novy program 2"}}), m_nastaveni);
                 }),
                 bezchyby);
        const Obsah ocekavany = {{"qvl", "stary program"},
                                 {"qvl.old", "stary program"},
                                 {"qvla", "novy program 2"},
                                 {"a.dll", "stara knihovna"},
                                 {"qvl.poradi", "5\n"}};
        QCOMPARE(obsahslozky(m_slozka.path()), ocekavany);
    }

    // Whatever the server sends instead of the signed files, nothing is replaced, no temporary file stays
    // and no copy is taken: the copy of the running program from an earlier update stays as it was.
    void refusedDownload_data() {
        QTest::addColumn<QByteArray>("cesta");
        QTest::addColumn<HttpServer::Odpoved>("odpoved");
        QTest::addColumn<QString>("zprava");
        // Both placeholders are filled in one pass, and the first is filled with "%1" again, which
        // leaves room for the server address. That address is known only when the test runs, so
        // refusedDownload inserts it.
        const QString nesouhlasi =
            QStringLiteral("The downloaded file %1%2 does not match the signed update");
        // The characters 2 and 3 differ in a single bit and the length stays 15, so only the
        // digest can tell the files apart.
        QTest::newRow("flipped bit in a file")
            << QByteArray("/data/qvl/knihovna.dll") << HttpServer::Odpoved{200, "nova knihovna 3", {}}
            << nesouhlasi.arg("%1", "/data/qvl/knihovna.dll");
        QTest::newRow("file of another release")
            << QByteArray("/data/qvl/qvla") << HttpServer::Odpoved{200, "novy program 1", {}}
            << nesouhlasi.arg("%1", "/data/qvl/qvla");
        QTest::newRow("shorter file") << QByteArray("/data/qvl/b.dat") << HttpServer::Odpoved{200, "nova", {}}
                                      << nesouhlasi.arg("%1", "/data/qvl/b.dat");
        // The signed length of b.dat, 9 bytes, is the limit, and 90 bytes are sent.
        QTest::newRow("ten times its length")
            << QByteArray("/data/qvl/b.dat")
            << HttpServer::Odpoved{200, QByteArray("nova data").repeated(10), {}}
            << "Error downloading URL: %1/data/qvl/b.dat (the reply is longer than 9 bytes)";
        // Here the server does not announce the length, so the excess can be noticed only by
        // counting the bytes as they arrive.
        QTest::newRow("ten times its length, unannounced")
            << QByteArray("/data/qvl/b.dat")
            << HttpServer::Odpoved{200,  QByteArray("nova data").repeated(10), {}, HttpServer::Druh::cela, 0,
                                   false}
            << "Error downloading URL: %1/data/qvl/b.dat (the reply is longer than 9 bytes)";
        // The 14 bytes would take about 14 seconds. The pauses of 1000 ms stay below necinnostms,
        // which is 2000, so it is the limit for the whole download, 2500 ms in this test, that
        // ends it.
        QTest::newRow("one byte a second")
            << QByteArray("/data/qvl/qvla")
            << HttpServer::Odpoved{200, "novy program 2", {}, HttpServer::Druh::pobytu, 1000}
            << "Error downloading URL: %1/data/qvl/qvla (the server took too long)";
        QTest::newRow("missing file")
            << QByteArray("/data/qvl/b.dat") << HttpServer::Odpoved{404, "<html>Not Found</html>", {}}
            << "Error downloading URL: %1/data/qvl/b.dat (HTTP status 404)";
    }
    void refusedDownload() {
        QFETCH(QByteArray, cesta);
        QFETCH(HttpServer::Odpoved, odpoved);
        QFETCH(QString, zprava);
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        QCOMPARE(novaver.verze, QStringLiteral("1.02.03.04"));
        // Has to come after vydej, which would otherwise put the right file back; the signed reply
        // goes on describing the right one.
        m_server->nastav(cesta, odpoved);
        m_nastaveni.stazenims = 2500;
        // The fetched variable cesta hides the method of the same name, hence this->.
        QVERIFY(zapissoubor(this->cesta("qvl.old"), "predchozi program", 0750));

        QCOMPARE(chybaz([&] { stahniaktualizaci(novaver, m_nastaveni); }), zprava.arg(m_server->adresa()));
        // In the b.dat rows qvla and the library had already been downloaded correctly, yet
        // neither appears here. qvl.poradi comes from reading the offer and does not mean that
        // anything was installed.
        const Obsah ocekavany = {{"qvl", "stary program"},
                                 {"qvl.old", "predchozi program"},
                                 {"a.dll", "stara knihovna"},
                                 {"qvl.poradi", "5\n"}};
        QCOMPARE(obsahslozky(m_slozka.path()), ocekavany);
    }

    // Items that would write outside the program folder, or that the signature does not cover, stop the
    // update before anything is copied or downloaded.
    void refusedItem_data() {
        // In the rows made by the loop below, the expected name is whatever follows the last
        // equals sign. The last of them gives the list knihovna.dll=knihovna.dll;b.dat=qvl.sni, so
        // the message must name qvl.sni: a harmless first item does not let the second one
        // through.
        QTest::addColumn<QString>("soubory");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("parent folder") << "b.dat=../x"
                                       << "The update file name \"../x\" leaves the program folder";
        // Goes one folder down and two up, so it ends beside the program folder although it begins
        // inside it.
        QTest::newRow("parent inside") << "b.dat=data/../../x"
                                       << "The update file name \"data/../../x\" leaves the program folder";
        QTest::newRow("absolute") << "b.dat=/nonexistent/x"
                                  << "The update file name \"/nonexistent/x\" leaves the program folder";
        // The first item is acceptable, but the test still expects no download: the whole list is
        // judged before any item is acted on.
        QTest::newRow("after a good one") << "knihovna.dll=a.dll;b.dat=../x"
                                          << "The update file name \"../x\" leaves the program folder";
        QTest::newRow("no equals sign") << "b.dat"
                                        << "The update file item \"b.dat\" is not of the form remote=local";
        // The name stays inside the folder, but the signed reply has no soubor element for it and
        // so no digest to check the download against.
        QTest::newRow("not signed") << "jiny.dll=jiny.dll"
                                    << "The file jiny.dll is not listed in the signed update";
        // The program folder's own data: what the user keeps there is never replaced by a release.
        for (const char* data :
             {"qvl.sqlite", "qvl.sqlite-wal", "qvl.sqlite-shm", "qvl.sqlite-rezerva", "QVL.SQLITE",
              "archiv.sqlite", "./qvl.sqlite", "data/stara.sqlite", "qvl.sni", "qvl.ini", "pos.ini",
              "Pos.INI", "mssqlqvl.sdl", "mssqlqvl.udl", "qvl.poradi", "knihovna.dll;b.dat=qvl.sni"})
            QTest::addRow("data: %s", data)
                << QStringLiteral("knihovna.dll=") + data
                << QStringLiteral("The update file name \"%1\" names the program's own data, which an update "
                                  "never replaces")
                       .arg(QString::fromLatin1(data).section(u'=', -1));
    }
    void refusedItem() {
        QFETCH(QString, soubory);
        QFETCH(QString, zprava);
        // The user's files exist before the update, so replacing them or taking an .old copy of
        // them would change the comparison below.
        QVERIFY(zapissoubor(cesta("qvl.sqlite"), "databaze uzivatele", 0600));
        QVERIFY(zapissoubor(cesta("qvl.sni"), "nastaveni uzivatele", 0600));
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        // Makes sure that the list under test reached the offer unchanged, so the refusal is about
        // this very text.
        QCOMPARE(novaver.soubory, soubory);
        const Obsah pred = obsahslozky(m_slozka.path());

        QCOMPARE(chybaz([&] { stahniaktualizaci(novaver, m_nastaveni); }), zprava);
        QCOMPARE(obsahslozky(m_slozka.path()), pred);
        QCOMPARE(stazenecesty(), QList<QByteArray>());
        // Looks one level higher, for files written beside the program folder. The expression puts
        // the prefix before each name, qvl becoming program/qvl, so the lists are equal only if
        // the root holds nothing else.
        QCOMPARE(obsahslozky(m_koren->path()).keys(),
                 pred.keys().replaceInStrings(QRegularExpression("^"), "program/"));
    }

    void emptyItemsAreSkipped() {
        // The semicolons cut the text into five pieces; three are empty and the other two become
        // items, in their order.
        const QList<Tpolozkaaktualizace> polozky = rozdelsoubory(";a.dll=a.dll;;b=c/d.txt;");
        QCOMPARE(polozky.size(), 2);
        QCOMPARE(polozky[0].vzdaleny, QStringLiteral("a.dll"));
        QCOMPARE(polozky[0].mistni, QStringLiteral("a.dll"));
        QCOMPARE(polozky[1].vzdaleny, QStringLiteral("b"));
        QCOMPARE(polozky[1].mistni, QStringLiteral("c/d.txt"));
    }

    // The run reports its outcome after the error has been shown, in that order.
    void runReportsOutcome_data() {
        QTest::addColumn<QString>("soubory");
        QTest::addColumn<QString>("stav");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("hlasenesoubory");
        // The report is form-encoded: = becomes %3D, ; becomes %3B, / becomes %2F, a quotation
        // mark %22 and a space +.
        QTest::newRow("installed") << soubory << "ok" << QByteArray("status=ok")
                                   << QByteArray("soubory=knihovna.dll%3Da.dll%3Bb.dat%3Ddata%2Fb.dat");
        QTest::newRow("name leaving the folder")
            << "b.dat=../x"
            << "The update file name \"../x\" leaves the program folder"
            << QByteArray("status=The+update+file+name+%22..%2Fx%22+leaves+the+program+folder")
            << QByteArray("soubory=b.dat%3D..%2Fx");
    }
    void runReportsOutcome() {
        QFETCH(QString, soubory);
        QFETCH(QString, stav);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, hlasenesoubory);
        m_server->nastav("/data/qvl/logqvl.php", "ok");
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        QStringList udalosti;
        const QString vysledek =
            provedaktualizaci(novaver, m_nastaveni, "qvl", {}, [&](const QString& zprava) {
                udalosti.append("box: " + zprava);
                // The number of requests so far fixes the order of events. When the box appears it
                // must be 2, the offer and its signature; a report sent earlier would make it 3.
                udalosti.append(QString::number(m_server->pozadavky().size()));
            });
        QCOMPARE(vysledek, stav);
        const QList<HttpServer::Pozadavek> pozadavky = m_server->pozadavky();
        QCOMPARE(pozadavky.last().cesta, QByteArray("/data/qvl/logqvl.php"));
        // The status has to be the last field of the body. Either value of isadmin is accepted.
        QVERIFY2(pozadavky.last().telo.endsWith("&isadmin=-1&" + status) ||
                     pozadavky.last().telo.endsWith("&isadmin=0&" + status),
                 pozadavky.last().telo.constData());
        // The & on both sides makes the whole value match, so a longer or cut list would fail.
        QVERIFY(pozadavky.last().telo.contains("&" + hlasenesoubory + "&"));
        if (stav == "ok")
            QCOMPARE(udalosti, QStringList());
        else
            QCOMPARE(udalosti, (QStringList{"box: " + stav, "2"}));
    }

    // A file that cannot be put in place, after others already are: the install is undone, so the folder
    // holds exactly what it held before, each file with its content and mode, no folder made for the
    // release and no temporary file. The obstacles stop root as well.
    void installIsAllOrNothing_data() {
        QTest::addColumn<QString>("soubory");
        QTest::addColumn<QString>("slozka");   // a folder, holding a file, made where a file should go
        QTest::addColumn<QString>("soubor");   // a file made where a folder should be
        QTest::addColumn<QString>("jencteni"); // a folder the user may not write
        QTest::addColumn<QString>("zprava");
        QTest::newRow("folder where the last item goes") << soubory << "data/b.dat"
                                                         << ""
                                                         << ""
                                                         << "data/b.dat: Is a directory";
        QTest::newRow("file where the folder of an item goes") << soubory << ""
                                                               << "data"
                                                               << ""
                                                               << "data/b.dat: Not a directory";
        // The folder data/jine exists only so that data is there and can be made read-only.
        QTest::newRow("read-only folder of an item") << soubory << "data/jine"
                                                     << ""
                                                     << "data"
                                                     << "data/b.dat: Permission denied";
        QTest::newRow("folder where the copy of an item goes") << soubory << "a.dll.old"
                                                               << ""
                                                               << ""
                                                               << "a.dll.old: Is a directory";
        QTest::newRow("folder where qvla goes") << soubory << "qvla"
                                                << ""
                                                << ""
                                                << "qvla: Is a directory";
        // The first item needs the new folder nova; when the second one fails, that folder has to
        // disappear again, which the comparison of the folder lists checks.
        QTest::newRow("after a folder made for an item") << "b.dat=nova/b.dat;knihovna.dll=a.dll"
                                                         << "a.dll"
                                                         << ""
                                                         << ""
                                                         << "a.dll: Is a directory";
    }
    void installIsAllOrNothing() {
        QFETCH(QString, soubory);
        QFETCH(QString, slozka);
        QFETCH(QString, soubor);
        QFETCH(QString, jencteni);
        QFETCH(QString, zprava);
        // Copies of an earlier update, less private than the files, must come back as they were too.
        QVERIFY(zapissoubor(cesta("qvl.old"), "predchozi program", 0644));
        // In the row where a.dll.old is to be a folder, a file of that name would be in its way.
        // The unusual mode 0604 shows whether the copy gets its own mode back and not a default
        // one.
        if (slozka != "a.dll.old")
            QVERIFY(zapissoubor(cesta("a.dll.old"), "predchozi knihovna", 0604));
        // init made a.dll as a file, which must go before a folder can take its name.
        if (slozka == "a.dll")
            QVERIFY(QFile::remove(cesta("a.dll")));
        if (!slozka.isEmpty())
            QVERIFY(zapissoubor(cesta(slozka + "/uvnitr.txt"), "obsah"));
        if (!soubor.isEmpty())
            QVERIFY(zapissoubor(cesta(soubor), "soubor"));
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        QCOMPARE(novaver.soubory, soubory);
        // Three snapshots are needed: the content misses a changed mode, and both miss an empty
        // folder left behind. They are taken after vydej and after the obstacles are made, so only
        // the install itself can cause a difference.
        const Obsah pred = obsahslozky(m_slozka.path());
        const QMap<QString, int> rezimypred = rezimy(m_slozka.path());
        const QStringList slozkypred = slozky(m_slozka.path());

        QString vysledek;
        // Only the read-only row depends on permission bits, which root is not bound by, so only
        // that row runs under BezOpravneni.
        if (jencteni.isEmpty()) {
            vysledek = chybaz([&] { stahniaktualizaci(novaver, m_nastaveni); });
        } else {
            QVERIFY(::chmod(QFile::encodeName(cesta(jencteni)).constData(), 0555) == 0);
            BezOpravneni bezopravneni;
            QVERIFY(bezopravneni.ok());
            vysledek = chybaz([&] { stahniaktualizaci(novaver, m_nastaveni); });
        }
        if (!jencteni.isEmpty())
            QVERIFY(::chmod(QFile::encodeName(cesta(jencteni)).constData(), 0700) == 0);
        // The table holds paths relative to the program folder, which changes with each test. The
        // text is split at the first colon and its path completed: "data/b.dat: Is a directory"
        // gives the full path, then the colon and the rest with its space.
        QCOMPARE(vysledek, cesta(zprava.section(':', 0, 0)) + ":" + zprava.section(':', 1));
        QCOMPARE(obsahslozky(m_slozka.path()), pred);
        QCOMPARE(rezimy(m_slozka.path()), rezimypred);
        QCOMPARE(slozky(m_slozka.path()), slozkypred);
        // Everything was downloaded: only putting it in place failed.
        QCOMPARE(stazenecesty().size(), 3);
    }

    // A stop asked for during a download, or after the last one while the copies are taken, ends the run
    // with Zruseno and no box; the program folder is as it was, and the report says the update was
    // cancelled.
    void cancelledRunChangesNothing_data() {
        QTest::addColumn<bool>("behemstahovani");
        QTest::newRow("during a download") << true;
        QTest::newRow("after the last download") << false;
    }
    void cancelledRunChangesNothing() {
        QFETCH(bool, behemstahovani);
        m_server->nastav("/data/qvl/logqvl.php", "ok");
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        // Replaces only the content served for b.dat. The request for it is still recorded, and
        // that is what zrusit waits for.
        if (behemstahovani)
            m_server->nastav("/data/qvl/b.dat", HttpServer::Odpoved{200, "", {}, HttpServer::Druh::nikdy});
        QVERIFY(zapissoubor(cesta("qvl.old"), "predchozi program", 0750));
        const Obsah pred = obsahslozky(m_slozka.path());
        // While b.dat is awaited (the server never sends it), or once its last byte has come.
        bool vse = false;
        // Of the three lengths only b.dat has 9 bytes, so this becomes true with its last byte.
        // Once true it stays true, whatever progress is reported later.
        const auto prubeh = [&](qint64 hotovo, qint64 celkem) {
            vse = vse || (stazenecesty().size() == 3 && hotovo == 9 && celkem == 9);
        };
        const auto zrusit = [&] {
            return behemstahovani ? stazenecesty().contains("/data/qvl/b.dat") : vse;
        };
        QStringList boxy;
        bool zruseno = false;
        // A cancelled run leaves provedaktualizaci by an exception and not by a returned text, so
        // it is caught here directly.
        try {
            provedaktualizaci(
                novaver, m_nastaveni, "qvl", prubeh, [&](const QString& z) { boxy << z; }, zrusit);
        } catch (const Zruseno&) {
            zruseno = true;
        }
        QVERIFY(zruseno);
        QCOMPARE(boxy, QStringList());
        QCOMPARE(obsahslozky(m_slozka.path()), pred);
        // The report is sent even though the run ends with an exception, and it is the last
        // request; stazenecesty leaves out only the offer and its signature.
        QCOMPARE(stazenecesty().last(), QByteArray("/data/qvl/logqvl.php"));
        QVERIFY2(m_server->pozadavky().last().telo.endsWith("&status=The+update+was+cancelled"),
                 m_server->pozadavky().last().telo.constData());
    }

    // A folder the user cannot write stops the update before the first download.
    void readOnlyFolderFailsBeforeDownload() {
        // The offer has to be read while the folder is still writable, because that stores
        // qvl.poradi in it.
        const Tnovaverze novaver = vydej(soubory, 5, druhe);
        const Obsah pred = obsahslozky(m_slozka.path());
        QVERIFY(::chmod(QFile::encodeName(m_slozka.path()).constData(), 0555) == 0);
        BezOpravneni bezopravneni;
        QVERIFY(bezopravneni.ok());

        // The name in the message is that of the temporary item for the downloads, so the run
        // fails on making it, before asking the server for a file.
        QCOMPARE(chybaz([&] { stahniaktualizaci(novaver, m_nastaveni); }),
                 m_slozka.filePath(".qvlstazeni.XXXXXX") + ": Permission denied");
        QCOMPARE(obsahslozky(m_slozka.path()), pred);
        QCOMPARE(stazenecesty(), QList<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(TestAktualizaceStazeni)
#include "tst_aktualizace_stazeni.moc"
