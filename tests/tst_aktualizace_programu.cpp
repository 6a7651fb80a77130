// The whole update on copies of the built program: a release published with qvl-release and served by a
// local HTTP server, a program folder holding a copy of qvl, and the chain of processes that follows the
// answer "ano" to the offer: qvl downloads and starts qvla, which puts itself in place of qvl and starts
// it, and that start removes qvla.
#include "db/spojenisoubory.h"
#include "support/httpserver.h"
#include "support/programovaslozka.h"
#include "support/testfixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QByteArray otazka = "otázka: Existuje nová verze programu. Zkušební vydání Chcete ji nainstalovat?\n";

Beh spustnastroj(const QStringList& argumenty) {
    return spustprogram(QStringLiteral(QVL_RELEASE_PROGRAM), argumenty);
}

} // namespace

class TestAktualizaceProgramu : public QObject {
    Q_OBJECT

    QTemporaryDir* m_koren = nullptr;
    QString cesta(const QString& nazev) const { return m_koren->filePath(nazev); }

private Q_SLOTS:
    void init() { m_koren = new QTemporaryDir; }
    void cleanup() {
        ukoncivse(m_koren->path());
        delete m_koren;
    }

    void updatesCopyOfBuiltProgram() {
        const QByteArray stary = ctisoubor(QStringLiteral(QVL_PROGRAM));
        QVERIFY(!stary.isEmpty());
        // The new program is the built one with bytes after its end, which the loader ignores: it runs
        // as the old one does, and only the released file has them.
        const QByteArray novy = stary + "\nqvl: nove vydani\n";
        QVERIFY(zapissoubor(cesta("program/qvl"), stary, 0750));
        QVERIFY(zapissoubor(cesta("vydani/qvla"), novy, 0755));
        QVERIFY(zapissoubor(cesta("vydani/lng/novy.lng"), "[LANGUAGE_FILE]\r\n"));

        const Beh klic = spustnastroj({"keygen", cesta("tajny.klic")});
        QCOMPARE(klic.kod, 0);
        const Beh vydani =
            spustnastroj({"sign", "--key", cesta("tajny.klic"), "--version", "9.00.00.00", "--sequence", "1",
                          "--expires", "2099-12-31", "--description", "Zkušební vydání", "--files",
                          cesta("vydani"), "--out", cesta("server")});
        QVERIFY2(vydani.kod == 0, vydani.chyby.constData());
        HttpServer server;
        server.koren(cesta("server"));

        const QString slozka = cesta("program");
        QVERIFY(::zapisudl(slozka, testfixture::sqliteConnectionString(slozka)));
        QVERIFY(zapissoubor(cesta("program/qvl.ini"), "[setup]\r\nupdateserver=" + server.adresa().toUtf8() +
                                                          "\r\nupdatekey=" + klic.vystup.trimmed() + "\r\n"));

        QVERIFY(QDir().mkpath(cesta("domov")));
        QProcess qvl;
        auto prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert("QT_QPA_PLATFORM", "offscreen");
        prostredi.insert("HOME", cesta("domov"));
        prostredi.insert("QVL_TEST_ODPOVEDI", "ano");
        // Only the boxes in the output: Qt's warnings about the offscreen platform stay out.
        prostredi.insert("QT_LOGGING_RULES", "*.warning=false");
        qvl.setProcessEnvironment(prostredi);
        qvl.setWorkingDirectory(slozka);
        // The programs it starts write to the same file.
        qvl.setStandardOutputFile(cesta("vystup.txt"), QIODevice::Append);
        qvl.setStandardErrorFile(cesta("vystup.txt"), QIODevice::Append);
        qvl.start(cesta("program/qvl"), {});
        QVERIFY(qvl.waitForStarted());
        QVERIFY2(qvl.waitForFinished(120000), ctisoubor(cesta("vystup.txt")).constData());
        QCOMPARE(qvl.exitStatus(), QProcess::NormalExit);
        QCOMPARE(qvl.exitCode(), 0);

        // qvla waits for the old program to end, replaces it and starts it; that start removes qvla and
        // shows the window, whose check offers the release again: the started program answers No.
        QTRY_VERIFY2_WITH_TIMEOUT(ctisoubor(cesta("vystup.txt")).count(otazka) == 2,
                                  ctisoubor(cesta("vystup.txt")).constData(), 60000);
        QCOMPARE(ctisoubor(cesta("vystup.txt")), otazka + otazka);
        const QList<int> bezici = procesyprogramu(cesta("program/qvl"));
        QCOMPARE(bezici.size(), 1);
        // The program running now is the released file.
        QVERIFY(ctisoubor(QStringLiteral("/proc/%1/exe").arg(bezici[0])) == novy);
        QCOMPARE(::kill(bezici[0], SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(bezici[0])), 30000);

        QVERIFY(ctisoubor(cesta("program/qvl")) == novy);
        QCOMPARE(rezimsouboru(cesta("program/qvl")), 0750);
        QVERIFY(ctisoubor(cesta("program/qvl.old")) == stary);
        QVERIFY(!QFileInfo::exists(cesta("program/qvla")));
        QCOMPARE(ctisoubor(cesta("program/lng/novy.lng")), QByteArray("[LANGUAGE_FILE]\r\n"));
        QCOMPARE(ctisoubor(cesta("program/qvl.poradi")), QByteArray("1\n"));
        QVERIFY(QDir(slozka).entryList({".qvlnovy*"}, QDir::Files | QDir::Hidden).isEmpty());

        // Each start asked for the reply and its signature; only the first downloaded the release.
        QList<QByteArray> cesty;
        for (const HttpServer::Pozadavek& p : server.pozadavky())
            if (p.metoda == "GET")
                cesty.append(p.cesta);
        QCOMPARE(cesty, (QList<QByteArray>{"/data/qvl/qvla.php", "/data/qvl/qvla.php.sig", "/data/qvl/qvla",
                                           "/data/qvl/lng/novy.lng", "/data/qvl/qvla.php",
                                           "/data/qvl/qvla.php.sig"}));
    }
};

QTEST_GUILESS_MAIN(TestAktualizaceProgramu)
#include "tst_aktualizace_programu.moc"
