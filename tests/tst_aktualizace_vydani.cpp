/*
 * Runs the release tool as a separate process and checks its exit codes, its output and the files
 * it leaves on disk. A test starts with a fresh temporary folder that holds a release to publish
 * in vydani and an older installation in program. Signing reads the key file, so keygen has to run
 * first. The longest test serves the signed result over HTTP, reads it with the program's own
 * update code and installs it, which checks the tool and the program against each other. The
 * refusal tests also check that no server folder has appeared.
 */
#include "support/chybaz.h"
#include "support/httpserver.h"
#include "support/obsahslozky.h"
#include "support/programovaslozka.h"
#include "update/novaverze.h"
#include "update/stahovani.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Obsah = QMap<QString, QByteArray>;

// The tool is built beside the program, one folder above the tests.
QString nastroj() {
    // The path starts from the test binary's folder, not the working directory, so the tests can
    // be started from anywhere.
    return QDir(QCoreApplication::applicationDirPath()).filePath("../qvl-release");
}

Beh spustnastroj(const QStringList& argumenty) {
    return spustprogram(nastroj(), argumenty);
}

} // namespace

class TestAktualizaceVydani : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    QString cesta(const QString& nazev) const { return m_dir->filePath(nazev); }

    // Only the version and the expiry vary between tests. The sequence number is fixed at 3, which
    // the install test later expects both in poradi and in the qvl.poradi file.
    QStringList podepis(const QString& verze, const QString& konec) const {
        return {"sign",
                "--key",
                cesta("tajny.klic"),
                "--version",
                verze,
                "--sequence",
                "3",
                "--expires",
                konec,
                "--description",
                "Oprava tisku; nový vzhled",
                "--files",
                cesta("vydani"),
                "--out",
                cesta("server")};
    }

private Q_SLOTS:
    void init() {
        // A tool that has not been built fails here with the path that was tried, before any exit
        // code is compared.
        QVERIFY2(QFile::exists(nastroj()), qPrintable(nastroj()));
        // Qt Test calls init before each data row too, so a key or a server folder made by one row
        // cannot influence the next.
        m_dir = new QTemporaryDir;
        QVERIFY(zapissoubor(cesta("vydani/qvla"), "novy program 2"));
        QVERIFY(zapissoubor(cesta("vydani/a.dll"), "nova knihovna 2"));
        QVERIFY(zapissoubor(cesta("vydani/lng/en.lng"), "[LANGUAGE_FILE]\r\n"));
        // The installed program is qvl while the new one is qvla. a.dll exists on both sides and
        // must be replaced, and lng/en.lng exists only in the release and must be added.
        QVERIFY(zapissoubor(cesta("program/qvl"), "stary program"));
        QVERIFY(zapissoubor(cesta("program/a.dll"), "stara knihovna"));
    }
    void cleanup() { delete m_dir; }

    void keygenWritesOwnerOnlyKeyOnce() {
        const Beh prvni = spustnastroj({"keygen", cesta("tajny.klic")});
        QCOMPARE(prvni.kod, 0);
        // The printed key decodes to 32 bytes, while the key written to the file decodes to 64.
        // The printed one is what signedReleaseInstalls hands to the program.
        QCOMPARE(QByteArray::fromBase64(prvni.vystup.trimmed()).size(), 32);
        QCOMPARE(rezimsouboru(cesta("tajny.klic")), 0600);
        QFile klic(cesta("tajny.klic"));
        QVERIFY(klic.open(QIODevice::ReadOnly));
        const QByteArray obsah = klic.readAll();
        QCOMPARE(QByteArray::fromBase64(obsah.trimmed()).size(), 64);

        // A second run on the same path must end with 1 and leave the first key as it was, since
        // an overwritten key could not be recovered.
        const Beh druhy = spustnastroj({"keygen", cesta("tajny.klic")});
        QCOMPARE(druhy.kod, 1);
        // The first readAll left the position at the end, so without this step the second one
        // would return nothing.
        klic.seek(0);
        QCOMPARE(klic.readAll(), obsah);
    }

    // What the tool publishes, a plain file server hands to the program, which believes and installs it.
    void signedReleaseInstalls() {
        const Beh klic = spustnastroj({"keygen", cesta("tajny.klic")});
        QCOMPARE(klic.kod, 0);
        const Beh vydani = spustnastroj(podepis("1.02.03.04", "2099-12-31"));
        QVERIFY2(vydani.kod == 0, vydani.chyby.constData());
        // QDir::Files leaves out the lng folder, so en.lng is not in this list. qvla.php and
        // qvla.php.sig are not in vydani: the tool makes them.
        QCOMPARE(QDir(cesta("server/data/qvl")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a.dll", "qvla", "qvla.php", "qvla.php.sig"}));

        HttpServer server;
        server.koren(cesta("server"));
        Taktualizace n = vychozinastaveniaktualizace(cesta("program/qvl"), server.adresa(),
                                                     QString::fromLatin1(klic.vystup.trimmed()));
        const Tnovaverze novaver = nactinovaverzi(n);
        // The description contains a semicolon, the same character that separates the entries of
        // soubory, and must still arrive whole.
        QCOMPARE(novaver.popis, QStringLiteral("Oprava tisku; nový vzhled"));
        QCOMPARE(novaver.verze, QStringLiteral("1.02.03.04"));
        // Each entry is a pair joined by "=". qvla is not among them, yet the installation below
        // brings it as well.
        QCOMPARE(novaver.soubory, QStringLiteral("a.dll=a.dll;lng/en.lng=lng/en.lng"));
        QCOMPARE(novaver.poradi, quint64(3));
        QCOMPARE(novaver.platnost, QDate(2099, 12, 31));

        QCOMPARE(chybaz([&] { stahniaktualizaci(novaver, n); }), bezchyby);
        // The old a.dll is kept as a.dll.old, while en.lng had no predecessor and so gets no .old
        // file. The old program stays under its own name beside a copy in qvl.old, and the
        // sequence number 3 is recorded in qvl.poradi.
        QCOMPARE(obsahslozky(cesta("program")), (Obsah{{"qvl", "stary program"},
                                                       {"qvl.old", "stary program"},
                                                       {"qvla", "novy program 2"},
                                                       {"a.dll", "nova knihovna 2"},
                                                       {"a.dll.old", "stara knihovna"},
                                                       {"lng/en.lng", "[LANGUAGE_FILE]\r\n"},
                                                       {"qvl.poradi", "3\n"}}));
    }

    // Each row spoils one thing and leaves the rest valid, so the expected message can come from
    // that thing alone. An empty odebrat means that no file is removed from the release.
    void signRefusesWhatTheProgramCouldNotUse_data() {
        QTest::addColumn<QString>("verze");
        QTest::addColumn<QString>("konec");
        QTest::addColumn<QString>("odebrat");
        QTest::addColumn<QByteArray>("chyba");
        QTest::newRow("version without zeros")
            << "1.2.3.4"
            << "2099-12-31"
            << "" << QByteArray("--version must be written like 1.02.03.04");
        QTest::newRow("expiry passed") << "1.02.03.04"
                                       << "2020-01-01"
                                       << "" << QByteArray("--expires lies in the past");
        QTest::newRow("no program") << "1.02.03.04"
                                    << "2099-12-31"
                                    << "vydani/qvla"
                                    << QByteArray("the new program must lie there under the name qvla");
    }
    void signRefusesWhatTheProgramCouldNotUse() {
        QFETCH(QString, verze);
        QFETCH(QString, konec);
        QFETCH(QString, odebrat);
        QFETCH(QByteArray, chyba);
        // Without a key the tool could fail for that reason, and the row would not test its own
        // case.
        QCOMPARE(spustnastroj({"keygen", cesta("tajny.klic")}).kod, 0);
        if (!odebrat.isEmpty())
            QVERIFY(QFile::remove(cesta(odebrat)));
        const Beh v = spustnastroj(podepis(verze, konec));
        QCOMPARE(v.kod, 1);
        QVERIFY2(v.chyby.contains(chyba), v.chyby.constData());
        QVERIFY(!QFile::exists(cesta("server")));
    }

    // A release folder filled from a working installation: the tool refuses to publish the program
    // folder's own data, whatever its letter case or folder, and writes nothing.
    void signRefusesProgramData_data() {
        QTest::addColumn<QString>("nazev");
        for (const char* nazev : {"qvl.sqlite", "qvl.sqlite-wal", "qvl.sqlite-shm", "qvl.sqlite-journal",
                                  "QVL.SQLite", "archiv.sqlite", "data/stara.sqlite", "qvl.sni", "qvl.ini",
                                  "pos.ini", "POS.INI", "mssqlqvl.sdl", "mssqlqvl.udl", "qvl.poradi"})
            QTest::newRow(nazev) << QString::fromLatin1(nazev);
    }
    void signRefusesProgramData() {
        QFETCH(QString, nazev);
        QCOMPARE(spustnastroj({"keygen", cesta("tajny.klic")}).kod, 0);
        // The version and the expiry are those of the successful release, so this extra file is
        // the only ground for a refusal.
        QVERIFY(zapissoubor(cesta("vydani/" + nazev), "data uzivatele"));
        const Beh v = spustnastroj(podepis("1.02.03.04", "2099-12-31"));
        QCOMPARE(v.kod, 1);
        // The whole error output is compared. The name must come back as it was written, for
        // example POS.INI in capitals or data/stara.sqlite with its folder.
        QCOMPARE(v.chyby, "qvl-release: " + nazev.toUtf8() +
                              ": the program's own data (database, settings, connection, layout and sequence "
                              "files) never travels in a release\n");
        QVERIFY(!QFile::exists(cesta("server")));
    }

    void usageOnUnknownArguments() {
        // Exit code 2 stands for wrong usage and 1 for a refused release. No key file exists here,
        // so the result also shows that the arguments are judged before the key is read.
        const Beh v = spustnastroj({"sign", "--key", cesta("tajny.klic"), "--verze", "1.02.03.04"});
        QCOMPARE(v.kod, 2);
        QVERIFY(v.chyby.startsWith("usage: qvl-release keygen SECRET_KEY_FILE\n"));
    }
};

// This macro creates the QCoreApplication that nastroj() needs for applicationDirPath().
QTEST_GUILESS_MAIN(TestAktualizaceVydani)
#include "tst_aktualizace_vydani.moc"
