/*
 * Tests the two things that make a program file named qvla special: jeaktualizacnirezim recognises
 * it by its path, and nahradprogram puts its content in place of the qvl beside it. Each replacing
 * test fills its own temporary folder, runs nahradprogram through chybaz, which turns the outcome
 * into a text to compare with bezchyby, and then compares the content of the whole folder.
 */
#include "support/bezopravneni.h"
#include "support/chybaz.h"
#include "support/obsahslozky.h"
#include "support/programovaslozka.h"
#include "update/aktualizacnirezim.h"
#include "util/chyba.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using Obsah = QMap<QString, QByteArray>;

} // namespace

class TestAktualizaceRezim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void updateModeByExactName_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("rezim");
        // Only the last part of the path counts, compared whole and with its letter case.
        QTest::newRow("qvla") << "/opt/qvl/qvla" << true;
        QTest::newRow("qvl") << "/opt/qvl/qvl" << false;
        QTest::newRow("other letter case") << "/opt/qvl/QVLA" << false;
        QTest::newRow("folder named qvla") << "/opt/qvla/qvl" << false;
        QTest::newRow("longer name") << "/opt/qvl/qvla2" << false;
    }
    void updateModeByExactName() {
        QFETCH(QString, program);
        QFETCH(bool, rezim);
        QCOMPARE(jeaktualizacnirezim(program), rezim);
    }

    void replacesProgramKeepingItsPermissions() {
        QTemporaryDir slozka;
        QVERIFY(zapissoubor(slozka.filePath("qvla"), "novy program", 0700));
        // The old content is the longer one, so writing over it without truncation would leave its
        // tail behind.
        QVERIFY(zapissoubor(slozka.filePath("qvl"), "stary program, delsi nez novy", 0751));
        QCOMPARE(chybaz([&] { nahradprogram(slozka.filePath("qvla"), 0); }), bezchyby);
        QCOMPARE(obsahslozky(slozka.path()), (Obsah{{"qvl", "novy program"}, {"qvla", "novy program"}}));
        QCOMPARE(rezimsouboru(slozka.filePath("qvl")), 0751);
    }

    void createsMissingProgram() {
        QTemporaryDir slozka;
        QVERIFY(zapissoubor(slozka.filePath("qvla"), "novy program", 0755));
        QCOMPARE(chybaz([&] { nahradprogram(slozka.filePath("qvla"), 0); }), bezchyby);
        QCOMPARE(obsahslozky(slozka.path()), (Obsah{{"qvl", "novy program"}, {"qvla", "novy program"}}));
        QCOMPARE(rezimsouboru(slozka.filePath("qvl")), 0755);
    }

    // The old program may still be running when the copy starts; its file cannot be written then, only
    // replaced.
    void replacesRunningProgram() {
        QTemporaryDir slozka;
        QFile sleep(QStringLiteral("/bin/sleep"));
        QVERIFY(sleep.open(QIODevice::ReadOnly));
        QVERIFY(zapissoubor(slozka.filePath("qvl"), sleep.readAll(), 0755));
        QVERIFY(zapissoubor(slozka.filePath("qvla"), "novy program", 0755));
        QProcess bezici;
        bezici.start(slozka.filePath("qvl"), {"30"});
        QVERIFY(bezici.waitForStarted());

        const QString zprava = chybaz([&] { nahradprogram(slozka.filePath("qvla"), 0); });
        // The process is ended before the comparisons, because a failed one leaves the function at
        // once.
        bezici.kill();
        bezici.waitForFinished();
        QCOMPARE(zprava, bezchyby);
        QCOMPARE(obsahslozky(slozka.path()), (Obsah{{"qvl", "novy program"}, {"qvla", "novy program"}}));
    }

    void failedCopyKeepsOldProgram() {
        QTemporaryDir slozka;
        QVERIFY(zapissoubor(slozka.filePath("qvla"), "novy program", 0755));
        QVERIFY(zapissoubor(slozka.filePath("qvl"), "stary program", 0755));
        QVERIFY(::chmod(QFile::encodeName(slozka.path()).constData(), 0555) == 0);
        QString zprava;
        {
            // Root may write to a folder of mode 0555, so the call runs under BezOpravneni, whose
            // block ends before the mode is restored.
            BezOpravneni bezopravneni;
            QVERIFY(bezopravneni.ok());
            zprava = chybaz([&] { nahradprogram(slozka.filePath("qvla"), 0); });
        }
        QVERIFY(::chmod(QFile::encodeName(slozka.path()).constData(), 0700) == 0);
        // The template name in the message shows that the failure came while making the temporary
        // file, before qvl was touched.
        QCOMPARE(zprava, slozka.filePath(".qvlnovy.XXXXXX") + ": Permission denied");
        QCOMPARE(obsahslozky(slozka.path()), (Obsah{{"qvl", "stary program"}, {"qvla", "novy program"}}));
    }
};

QTEST_GUILESS_MAIN(TestAktualizaceRezim)
#include "tst_aktualizace_rezim.moc"
