/*
 * Checks that zapisatomicky replaces a file as a whole, leaves it to its owner only and reports a
 * failure by throwing Chyba. Every test works in a temporary folder of its own. Several also list
 * that folder, because a temporary file left behind would not show in the content of the target.
 * Modes, the umask and locks are handled through POSIX calls.
 */
#include "util/atomickyzapis.h"
#include "util/chyba.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <QDateTime>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives -1 when the file cannot be examined, which never equals an expected mode, so a missing
// file fails the comparison.
int rezim(const QString& cesta) {
    struct stat st {};
    if (::stat(QFile::encodeName(cesta).constData(), &st) != 0)
        return -1;
    // The mask drops the file type and keeps the permission bits: 0100600 for a regular file
    // becomes 0600. Set-user-ID, set-group-ID and sticky bits stay in, so an unexpected one would
    // be noticed.
    return int(st.st_mode & 07777);
}

// An unreadable file looks the same as an empty one. In the "empty" row of writesContent it is the
// mode check that proves the file exists.
QByteArray prectisoubor(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QDir::Hidden is essential, since the temporary files start with a dot and would otherwise go
// unnoticed.
QStringList obsahslozky(const QString& slozka) {
    return QDir(slozka).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Restores the process's umask when a test ends, however it ends.
struct Umask {
    // umask() sets the new mask and returns the previous one, so a single call both changes and
    // saves it.
    explicit Umask(mode_t nova) : stara(::umask(nova)) {}
    ~Umask() { ::umask(stara); }
    mode_t stara;
};

} // namespace

class TestAtomickyZapis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesContent_data() {
        QTest::addColumn<QByteArray>("obsah");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("pos.ini\r\n");
        // This is 3145735 bytes, so the size is no multiple of a usual block size. The fixed seed
        // gives the same bytes in every run, and the loop fills all of them.
        QByteArray velky(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        QRandomGenerator g(7);
        for (char& b : velky)
            b = char(g.bounded(256));
        QTest::newRow("several MiB") << velky;
    }
    void writesContent() {
        QFETCH(QByteArray, obsah);
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("qvl.sni"));
        zapisatomicky(cesta, obsah);
        QCOMPARE(prectisoubor(cesta), obsah);
        QCOMPARE(rezim(cesta), 0600);
        QCOMPARE(obsahslozky(slozka.path()), QStringList{QStringLiteral("qvl.sni")});
    }

    // A permissive umask and an older file open to everybody still end with a file for the owner only,
    // holding nothing of the older, longer content.
    void replacesOlderFileOwnerOnly() {
        // With a mask of 0 the system takes no permission away from a new file, so 0600 has to
        // come from the writing code itself.
        Umask u(0);
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("pos.ini"));
        {
            // The inner block closes the file, so its 10000 bytes are on disk before the mode
            // changes and the replacement starts.
            QFile f(cesta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(10000, 'o')) == 10000);
        }
        QVERIFY(::chmod(QFile::encodeName(cesta).constData(), 0666) == 0);
        zapisatomicky(cesta, "novy");
        QCOMPARE(prectisoubor(cesta), QByteArray("novy"));
        QCOMPARE(rezim(cesta), 0600);
    }

    // A symbolic link at the target is replaced, not written through.
    void doesNotWriteThroughLink() {
        QTemporaryDir slozka;
        const QString jinde = slozka.filePath(QStringLiteral("jinde"));
        {
            QFile f(jinde);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("puvodni");
        }
        const QString cesta = slozka.filePath(QStringLiteral("qvl.sni"));
        QVERIFY(QFile::link(jinde, cesta));
        zapisatomicky(cesta, "novy");
        QCOMPARE(prectisoubor(jinde), QByteArray("puvodni"));
        QCOMPARE(prectisoubor(cesta), QByteArray("novy"));
        // Reading follows links, so the content check above would pass with a link still in place.
        // This check rules that out.
        QVERIFY(!QFileInfo(cesta).isSymLink());
    }

    void failureThrowsWithPathAndReason_data() {
        QTest::addColumn<QString>("pripad");
        QTest::addColumn<int>("cislo");
        QTest::newRow("missing folder") << "missing" << ENOENT;
        QTest::newRow("folder is a file") << "file" << ENOTDIR;
        // The surrounding folder is writable here, so a temporary file can be made before the
        // failure. The folder listing at the end of the test shows that none stays.
        QTest::newRow("target is a folder") << "taken" << EISDIR;
    }
    void failureThrowsWithPathAndReason() {
        QFETCH(QString, pripad);
        QFETCH(int, cislo);
        QTemporaryDir slozka;
        QString cesta = slozka.filePath(QStringLiteral("qvl.sni"));
        if (pripad == u"missing") {
            cesta = slozka.filePath(QStringLiteral("není/qvl.sni"));
        } else if (pripad == u"file") {
            QFile f(slozka.filePath(QStringLiteral("soubor")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            cesta = slozka.filePath(QStringLiteral("soubor/qvl.sni"));
        } else {
            QVERIFY(QDir(slozka.path()).mkdir(QStringLiteral("qvl.sni")));
        }
        const QStringList predtim = obsahslozky(slozka.path());
        // Stays empty when nothing is thrown, and then the check for the path fails, so a missing
        // exception does not go unnoticed.
        QString zprava;
        try {
            zapisatomicky(cesta, "obsah");
        } catch (const Chyba& e) {
            zprava = e.zprava();
        }
        QVERIFY2(zprava.contains(cesta), qPrintable(zprava));
        // The expected reason comes from the same strerror() in the same process, so the check
        // holds in any system language.
        QVERIFY2(zprava.contains(QString::fromLocal8Bit(std::strerror(cislo))), qPrintable(zprava));
        QCOMPARE(obsahslozky(slozka.path()), predtim);
    }

    // A write killed before its rename leaves its hidden temporary file. The next write of the same file
    // removes such leftovers, but never the file of a write still running (locked) nor a fresh one.
    void removesLeftoversOfKilledWrites() {
        QTemporaryDir slozka;
        // Reports success as a bool for the caller's QVERIFY, which cannot be used in a lambda
        // that returns a value.
        const auto vytvor = [&](const QString& nazev, bool stary) {
            const QString cesta = slozka.filePath(nazev);
            QFile f(cesta);
            if (!f.open(QIODevice::WriteOnly) || f.write("pul") != 3)
                return false;
            // Closing first writes out the buffered content. A later write would set the
            // modification time back to now and undo the ageing below.
            f.close();
            if (stary) {
                QFile g(cesta);
                return g.open(QIODevice::ReadWrite) &&
                       g.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime);
            }
            return true;
        };
        QVERIFY(vytvor(QStringLiteral(".qvl.sni.a1B2c3"), true));  // killed an hour ago
        QVERIFY(vytvor(QStringLiteral(".qvl.sni.x9Y8z7"), true));  // still being written elsewhere
        QVERIFY(vytvor(QStringLiteral(".qvl.sni.k0k0k0"), false)); // created just now
        QVERIFY(vytvor(QStringLiteral(".pos.ini.a1B2c3"), true));  // another file's
        QVERIFY(vytvor(QStringLiteral(".qvl.sni.bak"), true));     // not one of ours
        const int drzeny =
            ::open(QFile::encodeName(slozka.filePath(QStringLiteral(".qvl.sni.x9Y8z7"))).constData(),
                   O_RDONLY | O_CLOEXEC);
        QVERIFY(drzeny >= 0);
        // An flock lock belongs to one opening of the file, so it blocks another opening even in
        // the same process and can play the part of a second program. LOCK_NB makes a failure show
        // at once instead of waiting.
        QCOMPARE(::flock(drzeny, LOCK_EX | LOCK_NB), 0);

        zapisatomicky(slozka.filePath(QStringLiteral("qvl.sni")), "novy");
        ::close(drzeny);

        // Five files were prepared. Only .qvl.sni.a1B2c3 is gone, being old, unlocked and named
        // for this target, and the newly written qvl.sni takes the count back to five.
        QCOMPARE(obsahslozky(slozka.path()),
                 (QStringList{QStringLiteral(".pos.ini.a1B2c3"), QStringLiteral(".qvl.sni.bak"),
                              QStringLiteral(".qvl.sni.k0k0k0"), QStringLiteral(".qvl.sni.x9Y8z7"),
                              QStringLiteral("qvl.sni")}));
    }
};

QTEST_GUILESS_MAIN(TestAtomickyZapis)
#include "tst_atomickyzapis.moc"
