// "cmake --install" into a temporary prefix: the program folder, the links, the desktop entry and the
// icons; then the installed program started through its link in a fresh home, on SQLite.
#include "app/ikona.h"
#include "db/spojenisoubory.h"
#include "support/httpserver.h"
#include "support/programovaslozka.h"
#include "support/testklice.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestInstalace : public QObject {
    Q_OBJECT

    QTemporaryDir m_koren;
    QString prefix(const QString& nazev = {}) const { return m_koren.filePath("prefix/" + nazev); }

private Q_SLOTS:
    void initTestCase() {
        QProcess cmake;
        cmake.start(QStringLiteral(QVL_CMAKE),
                    {"--install", QStringLiteral(QVL_BUILD_DIR), "--prefix", prefix()});
        QVERIFY(cmake.waitForFinished(120000));
        QVERIFY2(cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
                 cmake.readAllStandardError().constData());
    }
    void cleanupTestCase() { ukoncivse(m_koren.path()); }

    void layout_data() {
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("cil"); // where a link points, empty for a file
        QTest::newRow("program") << "lib/qvl/qvl"
                                 << "";
        QTest::newRow("command-line tool") << "lib/qvl/qvlctl"
                                           << "";
        QTest::newRow("language file") << "lib/qvl/lng/english.lng"
                                       << "";
        QTest::newRow("icon in the program folder") << "lib/qvl/qvl.svg"
                                                    << "";
        QTest::newRow("program link") << "bin/qvl"
                                      << "../lib/qvl/qvl";
        QTest::newRow("tool link") << "bin/qvlctl"
                                   << "../lib/qvl/qvlctl";
        QTest::newRow("desktop entry") << "share/applications/qvl.desktop"
                                       << "";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/qvl.svg"
                                       << "";
        for (const char* n : {"16", "22", "24", "32", "48", "64", "128", "256"})
            QTest::newRow(n) << QString("share/icons/hicolor/%1x%1/apps/qvl.png").arg(n) << "";
    }
    void layout() {
        QFETCH(QString, soubor);
        QFETCH(QString, cil);
        const QFileInfo info(prefix(soubor));
        QVERIFY2(info.exists(), qPrintable(info.filePath()));
        if (!cil.isEmpty()) {
            QVERIFY(info.isSymLink());
            QCOMPARE(QFile(info.filePath()).symLinkTarget(),
                     QFileInfo(QDir(info.absolutePath()).filePath(cil)).absoluteFilePath());
        }
    }

    void programsAreExecutable() {
        QVERIFY(QFileInfo(prefix("lib/qvl/qvl")).isExecutable());
        QVERIFY(QFileInfo(prefix("lib/qvl/qvlctl")).isExecutable());
        QVERIFY(!QFileInfo::exists(prefix("lib/qvl/qvl-release")));
    }

    // The entry starts the program of the prefix's program folder by its absolute path.
    void desktopEntry() {
        const QList<QByteArray> radky = ctisoubor(prefix("share/applications/qvl.desktop")).split('\n');
        QVERIFY(radky.contains("Exec=\"" + QFile::encodeName(prefix("lib/qvl/qvl")) + "\""));
        QVERIFY(radky.contains("Icon=qvl"));
        QVERIFY(radky.contains("Name=Quorvel v databázi"));
        QVERIFY(radky.contains("Name[en]=Quorvel in the database"));
        QVERIFY(radky.contains("Categories=Office;"));
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        QProcess p;
        p.start(validator, {prefix("share/applications/qvl.desktop")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput() + p.readAllStandardError(), QByteArray());
    }

    void iconHasEverySize() {
        const QList<QSize> velikosti = ikonaprogramu().availableSizes();
        for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(velikosti.contains(QSize(n, n)), qPrintable(QString::number(n)));
    }

    // Started through its link with only its settings and a plain connection file for the embedded
    // database in its folder, the program works in that folder: it creates the database, shows the window
    // (whose update check asks the local server named in the settings) and, ended like a desktop session
    // ends it, ciphers its connection and settings files.
    void installedProgramStartsOnSqlite() {
        HttpServer server;
        const TestKlice klice = TestKlice::nove();
        QVERIFY(zapissoubor(prefix("lib/qvl/qvl.ini"), "[setup]\r\nupdateserver=" + server.adresa().toUtf8() +
                                                           "\r\nupdatekey=" + klice.verejny.toBase64() +
                                                           "\r\n"));
        QVERIFY(::zapisudl(prefix("lib/qvl"), "Provider=SQLite;Data Source=" + prefix("lib/qvl")));
        QVERIFY(QDir().mkpath(m_koren.filePath("domov")));
        QProcess qvl;
        auto prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert("QT_QPA_PLATFORM", "offscreen");
        prostredi.insert("HOME", m_koren.filePath("domov"));
        qvl.setProcessEnvironment(prostredi);
        qvl.setWorkingDirectory(m_koren.filePath("domov"));
        qvl.start(prefix("bin/qvl"), {});
        QVERIFY(qvl.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!server.pozadavky().isEmpty(), 60000);
        QCOMPARE(server.pozadavky().constFirst().cesta, QByteArray("/data/qvl/qvla.php"));
        qvl.terminate();
        QVERIFY(qvl.waitForFinished(30000));
        QCOMPARE(qvl.exitStatus(), QProcess::NormalExit);
        QCOMPARE(qvl.exitCode(), 0);

        QVERIFY(QFileInfo::exists(prefix("lib/qvl/mssqlqvl.sdl")));
        QVERIFY(!QFileInfo::exists(prefix("lib/qvl/mssqlqvl.udl")));
        QVERIFY(QFileInfo::exists(prefix("lib/qvl/qvl.sni")));
        QVERIFY(!QFileInfo::exists(prefix("lib/qvl/qvl.ini")));
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "instalace");
            db.setDatabaseName(prefix("lib/qvl/qvl.sqlite"));
            QVERIFY(db.open());
            QStringList tabulky = db.tables();
            tabulky.sort();
            QVERIFY2(tabulky.contains("slozky") && tabulky.contains("soubory") &&
                         tabulky.contains("uzivatele"),
                     qPrintable(tabulky.join(',')));
            db.close();
        }
        QSqlDatabase::removeDatabase("instalace");
    }

    // The installed program answers no box by itself: the way the test program answers its boxes is not
    // in it, and with the test program's variable set it still waits at its first box (the one that says
    // it found no connection settings) for a person, creating nothing before the answer.
    void installedProgramIgnoresTestAnswers() {
        QVERIFY(!ctisoubor(prefix("lib/qvl/qvl")).contains("QVL_TEST_ODPOVEDI"));
        const QString slozka = m_koren.filePath("jinde");
        QVERIFY(QDir().mkpath(slozka));
        QVERIFY(QFile::copy(prefix("lib/qvl/qvl"), slozka + "/qvl"));
        QVERIFY(QFile::setPermissions(slozka + "/qvl", QFile::permissions(prefix("lib/qvl/qvl"))));
        QProcess qvl;
        auto prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert("QT_QPA_PLATFORM", "offscreen");
        prostredi.insert("HOME", m_koren.filePath("domov"));
        prostredi.insert("QVL_TEST_ODPOVEDI", "ok,ano,ano,ano");
        qvl.setProcessEnvironment(prostredi);
        qvl.start(slozka + "/qvl", {});
        QVERIFY(qvl.waitForStarted());
        // Answered, the box would let it create its database at once.
        QVERIFY(!qvl.waitForFinished(5000));
        QVERIFY(!QFileInfo::exists(slozka + "/qvl.sqlite"));
        qvl.kill();
        QVERIFY(qvl.waitForFinished(30000));
        QVERIFY(!qvl.readAllStandardError().contains("informace:"));
    }
};

QTEST_MAIN(TestInstalace)
#include "tst_instalace.moc"
