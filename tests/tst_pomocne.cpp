// The file and system helpers on the real file system and the real machine.
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Creates missing parent folders first, so a test can write "pod/c.tmp" straight into an empty
// folder. An existing file is truncated, and a short write counts as failure. The file closes on
// return, so the helper under test finds the contents on disk.
bool zapis(const QString& cesta, const QByteArray& obsah) {
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size();
}

// An unreadable file yields a marker text instead of an empty array; otherwise a missing copy
// would pass for a correct copy of the empty source.
QByteArray precti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nelze číst>");
}

QByteArray nahodna(qint64 delka) {
    // The buffer starts uninitialized because the loop sets each byte, to a value from 0 to 255;
    // zero bytes and line ends can therefore occur. Length 0 gives an empty array.
    QByteArray b(delka, Qt::Uninitialized);
    for (qint64 i = 0; i < delka; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Every entry under the folder, relative, sorted.
QStringList obsahslozky(const QString& slozka) {
    QStringList vysledek;
    QDir d(slozka);
    // Hidden brings in dot names and System brings in links whose target is gone, so leftovers of
    // either kind show up in the comparisons.
    for (const QFileInfo& i :
         d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // A real folder ends with "/" and comes right before its contents, as in ".skrytá/",
        // ".skrytá/b.txt". A link to a folder is listed like a file and not entered, which keeps
        // the walk inside the tree.
        vysledek << i.fileName() + (i.isDir() && !i.isSymLink() ? "/" : "");
        if (i.isDir() && !i.isSymLink())
            for (const QString& pod : obsahslozky(i.absoluteFilePath()))
                vysledek << i.fileName() + "/" + pod;
    }
    return vysledek;
}

} // namespace

// QTest runs each private slot as a test, and one with a matching _data slot once per row. Tests
// that need files build them in their own QTemporaryDir, so they don't depend on one another's
// order; results about the machine are compared with system commands or Qt's network classes.
class TestPomocne : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kopirovani_data() {
        QTest::addColumn<qint64>("delka");
        QTest::newRow("prázdný") << qint64(0);
        QTest::newRow("jeden bajt") << qint64(1);
        QTest::newRow("přesně blok") << qint64(8194);
        // 24599 bytes: three times the previous row's length plus a tail of 17, so a copy that
        // handles only whole blocks of that length loses the end.
        QTest::newRow("bloky a zbytek") << qint64(3 * 8194 + 17);
        QTest::newRow("1 MiB") << qint64(1024 * 1024);
    }
    void kopirovani() {
        QFETCH(qint64, delka);
        QTemporaryDir slozka;
        const QByteArray data = nahodna(delka);
        QVERIFY(zapis(slozka.filePath("zdroj.bin"), data));
        // Over an existing, longer destination: the copy replaces its contents.
        QVERIFY(zapis(slozka.filePath("cíl.bin"), QByteArray(delka + 5000, 'x')));
        kopirujsoubor(slozka.filePath("zdroj.bin"), slozka.filePath("cíl.bin"));
        // The old destination was 5000 bytes longer than the source, so any tail left from it
        // makes this fail, even in the empty row.
        QCOMPARE(precti(slozka.filePath("cíl.bin")), data);
        // And to a destination that is not there yet.
        kopirujsoubor(slozka.filePath("zdroj.bin"), slozka.filePath("nový.bin"));
        QCOMPARE(precti(slozka.filePath("nový.bin")), data);
    }

    void kopirovaniBezZdroje() {
        QTemporaryDir slozka;
        QVERIFY(zapis(slozka.filePath("cíl.txt"), "původní"));
        // Without this flag a copy that returned normally would pass, because the checks in the
        // catch block would never run.
        bool vyhozeno = false;
        try {
            kopirujsoubor(slozka.filePath("chybí.txt"), slozka.filePath("cíl.txt"));
        } catch (const Chyba& e) {
            vyhozeno = true;
            QVERIFY2(e.zprava().contains("chybí.txt"), qPrintable(e.zprava()));
        }
        QVERIFY(vyhozeno);
        // The destination must survive a missing source, so the copy may not truncate it before
        // the source has been opened.
        QCOMPARE(precti(slozka.filePath("cíl.txt")), QByteArray("původní"));
    }

    void kopirovaniDoNeexistujiciSlozky() {
        QTemporaryDir slozka;
        QVERIFY(zapis(slozka.filePath("zdroj.txt"), "x"));
        QVERIFY_THROWS_EXCEPTION(
            Chyba, kopirujsoubor(slozka.filePath("zdroj.txt"), slozka.filePath("není/cíl.txt")));
    }

    // A read-only file and a hidden folder with files: all of it goes, the folder itself stays empty.
    void mazaniVcetneSlozek() {
        QTemporaryDir slozka;
        const QString c = slozka.path() + "/";
        QVERIFY(zapis(c + "jen pro čtení.txt", "a"));
        QFile::setPermissions(c + "jen pro čtení.txt", QFileDevice::ReadOwner);
        QVERIFY(zapis(c + ".skrytá/b.txt", "b"));
        QVERIFY(zapis(c + ".skrytá/hlubší/.c", "c"));
        // Without write permission on this folder an ordinary user can't remove .c from it, so the
        // deletion has to deal with folder permissions too. Root isn't stopped by them.
        QFile::setPermissions(c + ".skrytá/hlubší", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // "hlubší" has no dot in its name and still has to go, although the mask is "*.*".
        smazsoubory(c, "*.*", true);
        QVERIFY(QFileInfo(slozka.path()).isDir());
        QCOMPARE(obsahslozky(slozka.path()), QStringList());
    }

    void mazaniBezSlozek() {
        QTemporaryDir slozka;
        const QString c = slozka.path() + "/";
        QVERIFY(zapis(c + "a.txt", "a"));
        QVERIFY(zapis(c + ".skrytý", "h"));
        QVERIFY(zapis(c + ".skrytá/b.txt", "b"));
        smazsoubory(c, "*", false);
        // With false, the hidden file directly in the folder goes, while the subfolder keeps even
        // the file that matches the mask.
        QCOMPARE(obsahslozky(slozka.path()), QStringList({".skrytá/", ".skrytá/b.txt"}));
    }

    // A mask of one extension: the other files stay, in the subfolders too, which stay with them.
    void mazaniMaskou() {
        QTemporaryDir slozka;
        const QString c = slozka.path() + "/";
        QVERIFY(zapis(c + "a.tmp", "a"));
        QVERIFY(zapis(c + "b.txt", "b"));
        QVERIFY(zapis(c + "pod/c.tmp", "c"));
        QVERIFY(zapis(c + "pod/d.txt", "d"));
        QVERIFY(zapis(c + "jen tmp/e.tmp", "e"));
        smazsoubory(c, "*.tmp", true);
        // "jen tmp" held nothing but a matching file and disappears with it; "pod" stays because
        // d.txt is still inside.
        QCOMPARE(obsahslozky(slozka.path()), QStringList({"b.txt", "pod/", "pod/d.txt"}));
    }

    // A link to a folder elsewhere is removed as a link; what it points to is left alone.
    void mazaniOdkazu() {
        QTemporaryDir slozka;
        QTemporaryDir venku;
        QVERIFY(zapis(venku.filePath("cizí.txt"), "cizí"));
        QVERIFY(zapis(venku.filePath("cizí.lnk.txt"), "cíl odkazu"));
        const QString c = slozka.path() + "/";
        QVERIFY(QFile::link(venku.path(), c + "odkaz"));
        QVERIFY(QFile::link(venku.filePath("cizí.lnk.txt"), c + "odkaz.txt"));
        QVERIFY(zapis(c + "pod/x.txt", "x"));
        // A link one level down checks that the recursion, too, tells links from real folders.
        QVERIFY(QFile::link(venku.path(), c + "pod/odkaz2"));
        smazsoubory(c, "*", true);
        QCOMPARE(obsahslozky(slozka.path()), QStringList());
        QCOMPARE(precti(venku.filePath("cizí.txt")), QByteArray("cizí"));
        QCOMPARE(precti(venku.filePath("cizí.lnk.txt")), QByteArray("cíl odkazu"));
    }

    void mazaniNeexistujiciSlozky() {
        // The test passes by returning: an exception for a missing folder would fail it. The
        // random number makes a clash with an existing name unlikely.
        smazsoubory(QDir::tempPath() + "/qvl-neexistuje-" +
                        QString::number(QRandomGenerator::global()->generate()) + "/",
                    "*", true);
        smazsoubory({}, "*", true);
        QVERIFY(QFileInfo(QDir::tempPath()).isDir());
    }

    void uzivatel() {
        QProcess id;
        id.start("id", {"-un"});
        QVERIFY(id.waitForFinished());
        const QString ocekavany = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
        // An empty name from the command would make the comparison below meaningless.
        QVERIFY(!ocekavany.isEmpty());
        QCOMPARE(getuzivatelpc(), ocekavany);
    }

    void spravce() {
        if (geteuid() != 0)
            QSKIP("the tests run as root on the build machine; here isadmin depends on the groups");
        QVERIFY(isadmin());
    }

    void pocitac() {
        QProcess h;
        h.start("hostname", {});
        QVERIFY(h.waitForFinished());
        QCOMPARE(getnazevpc(), QString::fromLocal8Bit(h.readAllStandardOutput()).trimmed());
    }

    void verze_data() {
        QTest::addColumn<QList<int>>("casti");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.2.3.4") << QList<int>{1, 2, 3, 4} << "1.02.03.04";
        // Parts after the first are padded to at least two digits and never cut: 0 becomes 00, 345
        // stays 345.
        QTest::newRow("10.0.12.345") << QList<int>{10, 0, 12, 345} << "10.00.12.345";
        QTest::newRow("0.1.0.0") << QList<int>{0, 1, 0, 0} << "0.01.00.00";
    }
    void verze() {
        QFETCH(QList<int>, casti);
        QFETCH(QString, text);
        QCOMPARE(formatujverzi(casti[0], casti[1], casti[2], casti[3]), text);
    }

    void verzeProgramu() {
        const QString program = QCoreApplication::applicationFilePath();
        const QString verze = getverzesouboru(program);
        QVERIFY(QRegularExpression("^\\d+\\.\\d{2,}\\.\\d{2,}\\.\\d{2,}$").match(verze).hasMatch());
        QTemporaryDir slozka;
        // The file exists but is only two bytes long; having no version gives the same empty
        // string as having no file.
        QVERIFY(zapis(slozka.filePath("bez verze.exe"), "MZ"));
        QCOMPARE(getverzesouboru(slozka.filePath("bez verze.exe")), QString());
        QCOMPARE(getverzesouboru(slozka.filePath("chybí")), QString());
    }

    // The address towards the loopback is the loopback; with no host, an address of an up interface.
    void adresa() {
        QCOMPARE(getiplocal("127.0.0.1"), QString("127.0.0.1"));
        const QString vlastni = getiplocal();
        if (vlastni.isEmpty())
            return; // a machine with no network but the loopback
        QHostAddress a(vlastni);
        QCOMPARE(a.protocol(), QAbstractSocket::IPv4Protocol);
        QVERIFY(QNetworkInterface::allAddresses().contains(a));
        // A host that cannot be resolved falls back to the same answer.
        QCOMPARE(getiplocal("neexistuje.invalid"), vlastni);
    }

    void internet() {
        // No traffic, no assumption about the machine: the answer agrees with what the interfaces say
        // when the system has nothing better.
        const bool odpoved = jeinternet();
        bool rozhrani = false;
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            if ((i.flags() & QNetworkInterface::IsUp) && !(i.flags() & QNetworkInterface::IsLoopBack))
                for (const QNetworkAddressEntry& e : i.addressEntries())
                    rozhrani = rozhrani || !e.ip().isLoopback();
        // Only one direction is checked: with no usable address the answer must be no, but an
        // address alone doesn't prove that the internet is reachable, so then either answer
        // passes.
        if (!rozhrani)
            QVERIFY(!odpoved);
    }

    // A program starts with its arguments as given, spaces and shell characters included, without
    // waiting for it.
    void spusteni() {
        QTemporaryDir slozka;
        const QString skript = slozka.filePath("zapis.sh");
        // The script writes under a temporary name and renames at the end, so once vystup.txt
        // exists it is complete. Its relative names depend on spust setting the working folder.
        QVERIFY(zapis(skript,
                      "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > vystup.tmp\nmv vystup.tmp vystup.txt\n"));
        QFile::setPermissions(skript,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Each parameter must come back as one line. A shell would split "a b", and expanding the
        // second one would create the file "hacked" in the working folder.
        const QStringList parametry{"a b", "$(touch hacked)", ";", "č"};
        QVERIFY(spust(skript, parametry, slozka.path()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(slozka.filePath("vystup.txt")), 10000);
        const QStringList radky =
            QString::fromUtf8(precti(slozka.filePath("vystup.txt"))).split('\n', Qt::SkipEmptyParts);
        // The first line is the script's $PWD, compared with the canonical path because the
        // temporary folder may be reached through a link.
        QCOMPARE(radky, QStringList({QFileInfo(slozka.path()).canonicalFilePath()}) + parametry);
        QVERIFY(!QFile::exists(slozka.filePath("hacked")));
        QVERIFY(!spust({}));
    }
};

// Creates a QCoreApplication, which applicationFilePath needs, and no GUI, so the tests run
// without a display.
QTEST_GUILESS_MAIN(TestPomocne)
#include "tst_pomocne.moc"
