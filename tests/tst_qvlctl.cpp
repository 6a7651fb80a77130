// qvlctl as a script meets it: the real program in its own process, on SQLite and on PostgreSQL. Importing
// a tree and running it again, exporting with the stored times, finding across folders, verifying contents,
// copying a registry between the engines, the PIN of --user, versions and the trash, the edit leases, and the
// exit status with its message.
#include "db/Connection1.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/upravy.h"
#include "util/chyba.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run of the program left behind. The exit status of a process is never negative, so the
// initial -1 can stand for a run that did not start, did not end in time or crashed, and a
// comparison with an expected status then fails.
struct Beh {
    int kod = -1;
    QString out;
    QString err;
};

// prostredi: variables ("NAME=value") set for the program on top of the test's own.
Beh spust(const QStringList& argumenty, const QByteArray& vstup = {}, const QStringList& prostredi = {}) {
    QProcess p;
    // QVLCTL_PROGRAM is a macro that must expand to a string literal with the path of the program,
    // since QStringLiteral takes nothing else.
    p.setProgram(QStringLiteral(QVLCTL_PROGRAM));
    p.setArguments(argumenty);
    // A process environment set on QProcess replaces the whole inherited one, so the variables are
    // added to a copy of the system's. With an empty list nothing is set and the program simply
    // inherits the test's environment.
    if (!prostredi.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The split is at the first equals sign: section 0 is the name and everything from section
        // 1 on is the value, so "A=b=c" sets A to "b=c".
        for (const QString& promenna : prostredi)
            env.insert(promenna.section(u'=', 0, 0), promenna.section(u'=', 1));
        p.setProcessEnvironment(env);
    }
    p.start();
    Beh b;
    // A program that cannot be started returns the default result, status -1 and empty texts, so
    // the caller's first comparison of the status fails instead of waiting.
    if (!p.waitForStarted())
        return b;
    p.write(vstup);
    // Closing the channel gives the program an end of input after vstup. Without it a program
    // reading a PIN or a connection string that was not given would wait until the time limit, and
    // the cases with empty input could not be tested.
    p.closeWriteChannel();
    // The limit is ten minutes, enough for the large imports. While it waits, QProcess collects
    // both output channels, so a talkative program does not block on a full pipe. After kill() the
    // second wait lets the process end before p is destroyed, and whatever it wrote is dropped.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return b;
    }
    // The exit code means something only after a normal end. A crash is turned into -1 so that it
    // cannot pass for one of the statuses 0 to 3 that the tests expect.
    b.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The channels are kept apart because the tests hold the program to that split: lines for a
    // script on standard output, messages and summaries on standard error.
    b.out = QString::fromUtf8(p.readAllStandardOutput());
    b.err = QString::fromUtf8(p.readAllStandardError());
    return b;
}

// A file of velikost bytes that differ from chunk to chunk, written a mebibyte at a time.
bool zapisvelky(const QString& cesta, qint64 velikost) {
    // The missing parent folders are made here, so a test can name a file deep in a tree before
    // anything of it exists.
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The block may start uninitialized because the loop fills all its bytes before each write.
    QByteArray blok(1024 * 1024, Qt::Uninitialized);
    // Byte i of chunk n is (7i + 13n) mod 256: chunk 0 begins 0, 7, 14 and chunk 1 begins 13, 20,
    // 27. A chunk lost, repeated or put in the wrong place therefore changes the digest of the
    // file. The starting value repeats after 256 chunks, more than the 64 of the largest file
    // here.
    for (qint64 zapsano = 0, n = 0; zapsano < velikost; ++n) {
        for (qsizetype i = 0; i < blok.size(); ++i)
            blok[i] = char((i * 7 + n * 13) & 0xff);
        // The last piece is what remains of the size. For 3 MiB and 100 bytes the loop writes
        // three pieces of 1048576 bytes and then one of 100.
        const qint64 kus = qMin<qint64>(blok.size(), velikost - zapsano);
        if (f.write(blok.constData(), kus) != kus)
            return false;
        zapsano += kus;
    }
    return true;
}

// The SHA-256 of a file on disk as 64 hexadecimal digits. The file is fed to the hash from the
// device, so the 64 MiB one is not loaded whole. On failure the result is a text that is no
// digest, so comparing it with a real digest fails and shows why.
QByteArray shasouboru(const QString& cesta) {
    QFile f(cesta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return "<nelze číst>";
    return h.result().toHex();
}

// The SHA-256 of a stored content, read through the same Connection1 call into memory. An error
// thrown while reading becomes the returned text, so a comparison shows the message instead of
// ending the test program. A caller that compares two such results must also check the length of
// 64, because two equal messages would look like equal contents.
QByteArray shaulozeneho(Connection1& spojeni, qint64 id) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    try {
        spojeni.nactiobsah(id, b);
    } catch (const Chyba& e) {
        return e.zprava().toUtf8();
    }
    return QCryptographicHash::hash(b.data(), QCryptographicHash::Sha256).toHex();
}

// Makes the entry jmeno (the system's bytes) of the kind druh in the folder slozka: a file, a folder with a
// file in it, a FIFO, a socket, or a symbolic link that leads nowhere, to a folder, or to a device.
bool vytvor(const QString& slozka, const QByteArray& jmeno, const QString& druh) {
    // The path is put together as bytes and handed to the system calls directly. A name such as
    // "bad\xff\xfename.txt" is not valid UTF-8 and would not survive the way through QString and
    // QFile.
    const QByteArray cesta = QFile::encodeName(slozka) + '/' + jmeno;
    auto soubor = [](const QByteArray& c, const QByteArray& obsah) {
        // O_EXCL makes the call fail when the entry exists already, so a test cannot mistake a
        // leftover for the entry it asked for.
        const int fd = ::open(c.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool ok = fd >= 0 && ::write(fd, obsah.constData(), size_t(obsah.size())) == obsah.size();
        // The comparison with close() stands first so that the descriptor is closed even when the
        // write failed. When open() failed, close(-1) fails as well and the result is false.
        return ::close(fd) == 0 && ok;
    };
    if (druh == QLatin1String("file"))
        return soubor(cesta, "divný");
    if (druh == QLatin1String("folder"))
        return ::mkdir(cesta.constData(), 0755) == 0 && soubor(cesta + "/v.txt", "uvnitř");
    if (druh == QLatin1String("FIFO"))
        return ::mkfifo(cesta.constData(), 0600) == 0;
    if (druh == QLatin1String("socket")) {
        sockaddr_un adresa{};
        adresa.sun_family = AF_UNIX;
        // The path and its closing zero must both fit into sun_path, hence the comparison with
        // "greater or equal". A temporary folder with too long a path makes the helper report
        // failure rather than overrun the array.
        if (size_t(cesta.size()) >= sizeof adresa.sun_path)
            return false;
        qstrcpy(adresa.sun_path, cesta.constData());
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind() is what creates the entry in the file system. Closing the descriptor does not
        // remove it, so a socket that nobody listens on stays behind for the import to meet.
        const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&adresa), sizeof adresa) == 0;
        ::close(s);
        return ok;
    }
    // A link to a device is the case left when none of the others fits, so a misspelt druh would
    // also give a link to /dev/null. The kinds are told apart by their text and must match the
    // data rows exactly.
    QByteArray cil = "/dev/null";
    // The target "nic" is not created by the tests, which leaves the link dangling. The link to a
    // folder leads to the parent of slozka, a folder that contains the link itself; an import that
    // followed it would come round to the same tree again and again.
    if (druh == QLatin1String("link to nowhere"))
        cil = QFile::encodeName(slozka) + "/nic";
    else if (druh == QLatin1String("link to a folder"))
        cil = QFile::encodeName(QFileInfo(slozka).absolutePath());
    return ::symlink(cil.constData(), cesta.constData()) == 0;
}

// Splits output into its lines and sorts them, so a test compares what was printed and not in
// which order. The sort goes by character code, and the expected lists have to be written in the
// same order: a tab sorts before "/", and "K" before "z" before "Ž".
QStringList radky(const QString& text) {
    QStringList r = text.split(u'\n', Qt::SkipEmptyParts);
    r.sort();
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row its _data slot adds, and calls
// cleanup() after each row. Within a row registr() sets the folder and the connection string,
// spust() works on them through the program, and otevri() gives the test a second look at the same
// database from its own process.
class TestQvlctl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void importStromu_data() { testfixture::stroje(); }
    void importStromu();
    void importZmenenehoSouboru_data();
    void importZmenenehoSouboru();
    void importNazvuAPolozek_data();
    void importNazvuAPolozek();
    void exportSCasy_data() { testfixture::stroje(); }
    void exportSCasy();
    void exportOdkazy_data();
    void exportOdkazy();
    void exportPoskozeneho_data();
    void exportPoskozeneho();
    void hledani_data();
    void hledani();
    void kontrola_data();
    void kontrola();
    void kopieMeziStroji();
    void kopieDoCiziDatabaze_data();
    void kopieDoCiziDatabaze();
    void uzivatelSPinem_data();
    void uzivatelSPinem();
    void verzeAKos_data() { testfixture::stroje(); }
    void verzeAKos();
    void upravyAUkonceni_data() { testfixture::stroje(); }
    void upravyAUkonceni();
    void navratoveKody_data();
    void navratoveKody();
    void spojeniMimoPrikazovouRadku_data();
    void spojeniMimoPrikazovouRadku();
    void ridiciZnaky_data();
    void ridiciZnaky();

private:
    // The arguments that name a registry of the engine: its program folder (settings, and on SQLite the
    // database itself), on PostgreSQL a fresh database that the first import creates.
    QStringList registr(const QString& stroj);
    // A connection of the test to the registry registr() named last; nullptr when it cannot open.
    Connection1* otevri(const QString& stroj);
    Connection1* otevri(const QString& connectionString, bool sqlite);
    QString novapgdatabaze(const QString& tag);
    QVariant hodnota(Connection1& c, const QString& prikaz);
    QStringList seznam(Connection1& c, const QString& prikaz);
    bool proved(Connection1& c, const QString& prikaz, const QVariantList& hodnoty = {});

    // Created by the first registr() of a row and empty before it, so a test must call registr()
    // before it asks m_tmp for a path. The folder and everything in it is deleted when the pointer
    // is reset.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_program; // the program folder
    QString m_pg;      // the PostgreSQL connection string of registr()
    // Names of PostgreSQL databases to drop in cleanup(), noted when the name is chosen and before
    // anything creates the database, so a test that fails halfway still has it on the list.
    QStringList m_pgdatabaze;
    // The connections are owned here, and otevri() hands out plain pointers. Those stay valid
    // until cleanup() and must not be deleted or kept beyond the row.
    std::vector<std::unique_ptr<Connection1>> m_spojeni;
};

// The order matters: the test's connections go first, because PostgreSQL refuses a plain drop of a
// database that has sessions on it and the SQLite files lie in the temporary folder. Qt Test calls
// this after a failed row as well, so the next row starts with nothing left over.
void TestQvlctl::cleanup() {
    m_spojeni.clear();
    for (const QString& db : std::as_const(m_pgdatabaze))
        testfixture::pgDropDatabase(db);
    m_pgdatabaze.clear();
    m_pg.clear();
    m_tmp.reset();
}

// Chooses a name and notes it for cleanup(), but creates nothing. The program creates the database
// on the first import or copy, or the test does it by its own statement.
QString TestQvlctl::novapgdatabaze(const QString& tag) {
    const QString db = testfixture::uniqueDatabaseName(tag);
    m_pgdatabaze.append(db);
    return db;
}

// Prepares the place for a registry and returns the arguments that every later run against it
// begins with. The registry itself does not exist yet. A second call in one row keeps the
// temporary folder but replaces m_program and m_pg, and otevri(stroj) goes by the latest values.
QStringList TestQvlctl::registr(const QString& stroj) {
    if (!m_tmp)
        m_tmp = std::make_unique<QTemporaryDir>();
    m_program = m_tmp->filePath(QStringLiteral("program"));
    QDir().mkpath(m_program);
    // The program folder is passed for PostgreSQL too, since the settings file qvl.ini is read
    // from there whichever engine holds the data.
    if (stroj == QLatin1String("PostgreSQL")) {
        m_pg = testfixture::pgConnectionString(novapgdatabaze(QStringLiteral("qvlctl")));
        return {QStringLiteral("--folder"), m_program, QStringLiteral("--connection"), m_pg};
    }
    return {QStringLiteral("--folder"), m_program};
}

Connection1* TestQvlctl::otevri(const QString& stroj) {
    if (stroj == QLatin1String("PostgreSQL"))
        return otevri(m_pg, false);
    // Without --connection the program uses a database named "qvl" in its folder, so the test
    // opens the same one.
    return otevri(testfixture::sqliteConnectionString(m_program, QStringLiteral("qvl")), true);
}

Connection1* TestQvlctl::otevri(const QString& connectionString, bool) {
    auto c = std::make_unique<Connection1>();
    try {
        // Errors arrive as exceptions of Chyba. They are turned into a warning and nullptr here
        // because the callers check the pointer with QVERIFY, which ends the row in an orderly
        // way.
        c->open(connectionString);
        c->sessionSetup();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return nullptr;
    }
    // The vector holds owning pointers and not the connections themselves, so the addresses
    // already handed out stay good when it grows. The copy test relies on it, with three
    // connections in use at once.
    m_spojeni.push_back(std::move(c));
    return m_spojeni.back().get();
}

// The first column of the first row. A query that fails and one that returns no row are treated
// alike: a warning and the text "<chyba>", so this is not the way to ask whether a row exists.
QVariant TestQvlctl::hodnota(Connection1& c, const QString& prikaz) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.exec(prikaz) || !q.next()) {
        qWarning() << prikaz << q.lastError().text();
        return QStringLiteral("<chyba>");
    }
    return q.value(0);
}

// Every row of the statement as its columns joined by "|", NULL as "NULL", date-times to the millisecond
// and decimals with two places, so that rows of both engines compare as text.
QStringList TestQvlctl::seznam(Connection1& c, const QString& prikaz) {
    QStringList vysledek;
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.exec(prikaz)) {
        qWarning() << prikaz << q.lastError().text();
        // A failed statement gives one row that no expected list contains, whereas an empty result
        // gives an empty list. The two must stay distinct, because some tests expect no rows.
        return {QStringLiteral("<chyba>")};
    }
    while (q.next()) {
        QStringList sloupce;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            const QString nazev = q.record().fieldName(i);
            // NULL is tested first because toString() gives an empty text for NULL and for an
            // empty string alike, and the copy test has to tell them apart. The other formats are
            // chosen by the name of the column, so a query that renames vytvoreno, nahrano,
            // zmeneno or velikost loses them.
            if (v.isNull())
                sloupce.append(QStringLiteral("NULL"));
            else if (nazev == QLatin1String("vytvoreno") || nazev == QLatin1String("nahrano") ||
                     nazev == QLatin1String("zmeneno"))
                sloupce.append(v.toDateTime().toString(Qt::ISODateWithMs));
            else if (nazev == QLatin1String("velikost"))
                sloupce.append(QString::number(v.toDouble(), 'f', 2));
            else
                sloupce.append(v.toString());
        }
        vysledek.append(sloupce.join(u'|'));
    }
    return vysledek;
}

// Runs one statement with its values bound to the question marks in order. It reports whether the
// statement ran, not whether it touched a row: an update whose condition fits nothing also returns
// true.
bool TestQvlctl::proved(Connection1& c, const QString& prikaz, const QVariantList& hodnoty) {
    QSqlQuery q(c.db());
    if (!q.prepare(prikaz)) {
        qWarning() << prikaz << q.lastError().text();
        return false;
    }
    for (int i = 0; i < hodnoty.size(); ++i)
        q.bindValue(i, hodnoty.at(i));
    if (!q.exec()) {
        qWarning() << prikaz << q.lastError().text();
        return false;
    }
    return true;
}

// A tree with nested folders, Czech names, an empty file and a 64 MiB one goes into folders named after
// its paths; a run again stores nothing, and a file changed in place (same name and size) is stored anew.
void TestQvlctl::importStromu() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QVERIFY(zapis(strom + "/prázdný", ""));
    QVERIFY(zapisvelky(strom + "/velký.bin", 64 * 1024 * 1024));
    QVERIFY(zapis(strom + "/podsložka/Žluťoučký kůň.txt", "příliš"));
    QVERIFY(zapis(strom + "/podsložka/hluboká/čeština.txt", "ěščřžýáíé"));

    const Beh prvni = spust(r + QStringList{QStringLiteral("import"), strom});
    QCOMPARE(prvni.kod, 0);
    QCOMPARE(prvni.out, QString());
    // The sum is 67108864 for the 64 MiB file, 4 for "ahoj", 0 for the empty one, 9 for "příliš"
    // and 18 for "ěščřžýáíé", together 67108895. The Czech letters with accents take two bytes
    // each in UTF-8.
    QVERIFY2(prvni.err.contains(QStringLiteral("5 file(s) stored (67108895 bytes), 0 already there")),
             qPrintable(prvni.err));
    // Standard error is a pipe here and not a terminal. A carriage return would mean that a
    // progress line was being redrawn into what a script keeps as its log.
    QVERIFY(!prvni.err.contains(u'\r'));

    Connection1* c = otevri(stroj);
    QVERIFY(c);
    // The folder is stored under its own name and not its full path on disk, and a nested one
    // under the names joined by "/". The parent comes before its children, which gives the ids 1
    // to 3.
    QCOMPARE(seznam(*c, "select id,nazev,vytvoril,prava from slozky order by id"),
             QStringList({"1|strom|admin|drwxrwx---", "2|strom/podsložka|admin|drwxrwx---",
                          "3|strom/podsložka/hluboká|admin|drwxrwx---"}));
    // The size column of a file counts kilobytes of 1024 bytes: 64 MiB is 65536.00, 18 bytes are
    // 0.0176 and show as 0.02, 9 bytes show as 0.01, and the 4 bytes of a.txt round down to 0.00.
    QCOMPARE(
        seznam(*c, "select idslozky,nazevsouboru,nahral,prava,velikost from soubory order by id"),
        QStringList({"1|a.txt|admin|-rwxrwx---|0.00", "1|prázdný|admin|-rwxrwx---|0.00",
                     "1|velký.bin|admin|-rwxrwx---|65536.00", "2|Žluťoučký kůň.txt|admin|-rwxrwx---|0.01",
                     "3|čeština.txt|admin|-rwxrwx---|0.02"}));
    // The size column of a folder counts megabytes, unlike that of a file, so the same 64 MiB
    // appear as 64.00. The second and third folder hold 9 and 18 bytes, which round to 0.00. A
    // folder's sum leaves out its subfolders or rounds them away here.
    QCOMPARE(seznam(*c, "select id,velikost from slozky order by id"),
             QStringList({"1|64.00", "2|0.00", "3|0.00"}));
    // The list stands in the order of the ids: the files of a folder by name, then those of its
    // subfolders. The loop takes entry i for id i + 1, so a file added to the tree has to be put
    // in at its place.
    const QStringList cesty = {"a.txt", "prázdný", "velký.bin", "podsložka/Žluťoučký kůň.txt",
                               "podsložka/hluboká/čeština.txt"};
    for (int i = 0; i < cesty.size(); ++i)
        QCOMPARE(shaulozeneho(*c, i + 1), shasouboru(strom + u'/' + cesty.at(i)));

    const Beh znovu = spust(r + QStringList{QStringLiteral("import"), strom});
    QCOMPARE(znovu.kod, 0);
    QVERIFY2(
        znovu.err.contains(QStringLiteral("0 file(s) stored (0 bytes), 5 already there, in 3 folder(s)")),
        qPrintable(znovu.err));
    // The summary alone could be mistaken, so the tables are counted as well: the second run added
    // neither files nor folders.
    QCOMPARE(hodnota(*c, "select count(*) from soubory").toInt(), 5);
    QCOMPARE(hodnota(*c, "select count(*) from slozky").toInt(), 3);

    // Same name and size, another content: not the stored file.
    QVERIFY(zapis(strom + "/a.txt", "AHOJ"));
    const Beh zmeneny = spust(r + QStringList{QStringLiteral("import"), strom});
    QCOMPARE(zmeneny.kod, 0);
    QVERIFY2(zmeneny.err.contains(QStringLiteral("1 file(s) stored (4 bytes), 4 already there")),
             qPrintable(zmeneny.err));
    // The changed file becomes a new row with the next id, 6, and the earlier row 1 stays beside
    // it in the same folder under the same name. An import adds and does not overwrite.
    QCOMPARE(
        seznam(*c, "select id,idslozky,nazevsouboru from soubory where nazevsouboru='a.txt' order by id"),
        QStringList({"1|1|a.txt", "6|1|a.txt"}));
    QCOMPARE(shaulozeneho(*c, 6), shasouboru(strom + "/a.txt"));
}

void TestQvlctl::importZmenenehoSouboru_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("zdroj");
    QTest::addColumn<QString>("zmena");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        // Adds a row named after the engine and the case and fills its first column with the
        // engine, so each line below supplies the remaining columns in the order of addColumn().
        // The other data slots use the same pattern.
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // clang-format off
        radek("grows while read")   << "/proc/self/status"             << "(0 bytes when it was opened, ";
        // This file reports one memory page, 4096 bytes, as its size but yields a few characters,
        // which stands for a file cut short during the read. The row above stands for the
        // opposite.
        radek("shrinks while read") << "/sys/devices/system/cpu/online" << "(4096 bytes when it was opened, ";
        // clang-format on
    }
}

// A file whose length, as read, is not the size it had when it was opened is not stored: its start as it
// was and its end as it became never existed together. The system's own files show it every time (one
// that says 0 bytes and gives more, one that says 4096 and gives a few), as a file truncated or extended
// during the read would. The file is named, the others are stored, the summary counts what was stored,
// the exit status is 3, and verify finds the registry whole.
void TestQvlctl::importZmenenehoSouboru() {
    QFETCH(QString, stroj);
    QFETCH(QString, zdroj);
    QFETCH(QString, zmena);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    // The case depends on files that a Linux system provides. The check names a missing one at
    // once, instead of letting the import fail later with a message that is harder to place.
    QVERIFY2(QFileInfo(zdroj).isFile(), qPrintable(zdroj));
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QVERIFY(zapis(strom + "/c.txt", "nazdar"));
    // The link is named b so that it falls between a.txt and c.txt. The import has to read through
    // the link to a regular file, refuse that one, and still go on to c.txt.
    QVERIFY(QFile::link(zdroj, strom + "/b"));

    const Beh b = spust(r + QStringList{QStringLiteral("import"), strom});
    QCOMPARE(b.kod, 3);
    QVERIFY2(
        b.err.contains(strom + QStringLiteral("/b: the file changed its size while it was read ") + zmena),
        qPrintable(b.err));
    // The 10 bytes are "ahoj" and "nazdar", 4 and 6. What had been read of the refused file is not
    // part of the sum.
    QVERIFY2(b.err.contains(QStringLiteral("2 file(s) stored (10 bytes), 0 already there, in 1 folder(s); 1 "
                                           "file(s) not stored.")),
             qPrintable(b.err));
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    QCOMPARE(seznam(*c, "select nazevsouboru,velikost from soubory order by id"),
             QStringList({"a.txt|0.00", "c.txt|0.01"}));
    // A content is written in its own table and tied to a file by soubory_obsahy. This looks for a
    // content without such a tie, which is what an import broken off in the middle of a file would
    // leave behind.
    QCOMPARE(hodnota(*c, "select count(*) from obsahy where id not in (select idobsahu from soubory_obsahy)")
                 .toInt(),
             0);
    // The file after the refused one is compared byte for byte, to show that undoing b did not
    // spoil what was stored next.
    QCOMPARE(shaulozeneho(*c, hodnota(*c, "select id from soubory where nazevsouboru='c.txt'").toLongLong()),
             shasouboru(strom + "/c.txt"));
    const Beh kontrola = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(kontrola.kod, 0);
    QVERIFY2(kontrola.err.contains(QStringLiteral("2 file(s) checked, 0 damaged.")),
             qPrintable(kontrola.err));
}

void TestQvlctl::importNazvuAPolozek_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QByteArray>("jmeno");
    QTest::addColumn<QString>("druh");
    QTest::addColumn<QStringList>("ulozene");
    QTest::addColumn<QString>("zprava");
    QTest::addColumn<QString>("souhrn");
    const QString ok = QStringLiteral("strom|ok.txt");
    // The 8 bytes are "ok" with 2 and "divný" with 6, the letter ý taking two bytes. In the rows
    // with a skipped entry the 2 bytes of ok.txt are all that is stored.
    const QString dva = QStringLiteral("2 file(s) stored (8 bytes), 0 already there, in 1 folder(s).");
    const QString vynechano = QStringLiteral(
        "1 file(s) stored (2 bytes), 0 already there, in 1 folder(s); 1 other entries skipped.");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        // A hexadecimal escape in C++ swallows every hexadecimal digit that follows it. A name
        // added here must therefore not have a digit or a letter from a to f directly behind such
        // an escape, or the literal has to be split there.
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // clang-format off
        radek("Latin-1 bytes")        << QByteArray("bad\xff\xfename.txt") << "file"
            << QStringList{"strom|bad˙ţname.txt", ok}
            << "/strom/bad\\xff\\xfename.txt: the name is not UTF-8; stored as \"bad˙ţname.txt\" (read as ISO-8859-2)." << dva;
        // These bytes are letters in ISO-8859-2: 0xb9 is š, 0xe8 is č and 0xe1 is á. In
        // Windows-1250 0xb9 would be ą, so a wrong choice of the encoding shows in the stored
        // name.
        radek("ISO-8859-2 Czech")     << QByteArray("\xb9koda \xe8\xe1st.txt") << "file"
            << QStringList{ok, "strom|škoda část.txt"}
            << "/strom/\\xb9koda \\xe8\\xe1st.txt: the name is not UTF-8; stored as \"škoda část.txt\" (read as ISO-8859-2)." << dva;
        // Here 0x9a, 0x9e and 0x9d are š, ž and ť in Windows-1250, while ISO-8859-2 has control
        // characters at those places. The name is expected to be read as Windows-1250 for that
        // text to come out.
        radek("Windows-1250 Czech")   << QByteArray("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2.txt") << "file"
            << QStringList{"strom|Příliš žluťoučký kůň.txt", ok}
            << "/strom/P\\xf8\\xedli\\x9a \\x9elu\\x9dou\\xe8k\\xfd k\\xf9\\xf2.txt: the name is not UTF-8; stored as "
               "\"Příliš žluťoučký kůň.txt\" (read as Windows-1250)." << dva;
        // The name holds two proper UTF-8 letters and one stray byte, 0xed. It is expected to stay
        // UTF-8 with that one byte replaced, since reading the whole name in a single-byte
        // encoding would turn each good letter into two wrong ones.
        radek("UTF-8 with a bad byte") << QByteArray("P\xc5\x99\xedli\xc5\xa1.txt") << "file"
            << QStringList{"strom|Př\uFFFDliš.txt", ok}
            << "/strom/Př\\xedliš.txt: the name is not UTF-8; stored as \"Př\uFFFDliš.txt\" (read as UTF-8, 1 invalid byte(s) "
               "replaced by U+FFFD)." << dva;
        // The stored name of the folder is the decoded one, and its file is counted under it: "ok"
        // with 2 bytes and "uvnitř" with 7 give the 9 bytes in 2 folders. The expected rows are in
        // sorted order, where "/" comes before "|".
        radek("folder in Windows-1250") << QByteArray("slo\x9eka") << "folder"
            << QStringList{"strom/složka|v.txt", ok}
            << "/strom/slo\\x9eka: the name is not UTF-8; stored as \"složka\" (read as Windows-1250)."
            << "2 file(s) stored (9 bytes), 0 already there, in 2 folder(s).";
        // Opening a FIFO for reading normally waits until somebody opens it for writing. The
        // import has to see the kind of the entry before it opens it, otherwise this row would run
        // into the time limit of spust().
        radek("FIFO")                 << QByteArray("fronta") << "FIFO" << QStringList{ok}
            << "/strom/fronta: a FIFO (named pipe), not a file; skipped." << vynechano;
        radek("socket")               << QByteArray("zasuvka") << "socket" << QStringList{ok}
            << "/strom/zasuvka: a socket, not a file; skipped." << vynechano;
        radek("dangling link")        << QByteArray("nikam") << "link to nowhere" << QStringList{ok}
            << "/strom/nikam: a symbolic link that leads nowhere (No such file or directory); skipped." << vynechano;
        // The link leads to a folder that contains the tree itself. The expected count of one
        // folder shows that nothing behind the link was visited.
        radek("link to a folder")     << QByteArray("odkaz") << "link to a folder" << QStringList{ok}
            << "/strom/odkaz: a symbolic link to a folder, not followed; skipped." << vynechano;
        // The link leads to /dev/null. The message names the kind of the target and not just that
        // of the link, so the import has to look through the link before it decides.
        radek("link to a device")     << QByteArray("nula") << "link to a device" << QStringList{ok}
            << "/strom/nula: a symbolic link to a character device, not a file; skipped." << vynechano;
        // clang-format on
    }
}

// Every entry of the tree is stored or told. A name that is no UTF-8 (from an old Czech archive) is found,
// opened, stored as it is read and said so, with its bytes written out; a folder of such a name keeps its
// files. FIFOs, sockets and links that lead nowhere, to folders or to devices are named as skipped. A run
// again finds what the first stored.
void TestQvlctl::importNazvuAPolozek() {
    QFETCH(QString, stroj);
    QFETCH(QByteArray, jmeno);
    QFETCH(QString, druh);
    QFETCH(QStringList, ulozene);
    QFETCH(QString, zprava);
    QFETCH(QString, souhrn);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/ok.txt", "ok"));
    QVERIFY(vytvor(strom, jmeno, druh));

    const Beh b = spust(r + QStringList{QStringLiteral("import"), strom});
    // Entries skipped by their kind and names that had to be decoded leave the status at 0. This
    // differs from a file that should have been stored and was not, which gives 3.
    QCOMPARE(b.kod, 0);
    // The message carries the full path, while the expected text begins at "/strom". Dropping the
    // last section of the path gives the folder above the tree, to which the expected text is
    // joined.
    QVERIFY2(b.err.contains(strom.section(u'/', 0, -2) + zprava), qPrintable(b.err));
    QVERIFY2(b.err.contains(QStringLiteral("import: ") + souhrn), qPrintable(b.err));
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    QStringList vdatabazi =
        seznam(*c, "select s.nazev,f.nazevsouboru from soubory f join slozky s on s.id=f.idslozky");
    // The query has no order of its own, and the engines may sort accented text differently.
    // Sorting here by character code makes one expected list serve both.
    vdatabazi.sort();
    QCOMPARE(vdatabazi, ulozene);
    for (const QString& radek : ulozene) {
        const QString nazev = radek.section(u'|', 1);
        const qint64 id =
            hodnota(*c, QStringLiteral("select id from soubory where nazevsouboru='%1'").arg(nazev))
                .toLongLong();
        // The content follows from the stored name: "ok" for ok.txt, "uvnitř" for the file
        // vytvor() puts into a folder, and "divný" for the entry with the odd name. A new row with
        // other file names needs its case here.
        const QByteArray obsah = nazev == QLatin1String("ok.txt")  ? "ok"
                                 : nazev == QLatin1String("v.txt") ? "uvnitř"
                                                                   : "divný";
        QCOMPARE(shaulozeneho(*c, id), QCryptographicHash::hash(obsah, QCryptographicHash::Sha256).toHex());
    }

    const Beh znovu = spust(r + QStringList{QStringLiteral("import"), strom});
    QCOMPARE(znovu.kod, 0);
    // The second run must decode the odd name to the same text as the first, or it would take the
    // file for a new one. The count is 2 where the entry was stored and 1 where it was skipped.
    QVERIFY2(znovu.err.contains(
                 QStringLiteral("import: 0 file(s) stored (0 bytes), %1 already there").arg(ulozene.size())),
             qPrintable(znovu.err));
}

// Every file of the folder comes out byte for byte under its safe name, a second file of one name with
// " (2)" before its extension, a name with a path in it inside the folder all the same, and each with the
// time it was changed, or stored when it never was.
void TestQvlctl::exportSCasy() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString vyvoz = m_tmp->filePath(QStringLiteral("vyvoz"));
    const QString jiny = m_tmp->filePath(QStringLiteral("jiny"));
    QVERIFY(zapis(vyvoz + "/a.txt", "jedna"));
    QVERIFY(zapis(vyvoz + "/prázdný", ""));
    QVERIFY(zapisvelky(vyvoz + "/Žluťoučký kůň.bin", 3 * 1024 * 1024 + 5));
    QVERIFY(zapis(jiny + "/a.txt", "dva"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), vyvoz}).kod, 0);
    // With --into the files go into the existing folder "vyvoz" instead of one named "jiny". That
    // folder then holds two files named a.txt with different contents, which the registry allows
    // and a folder on disk does not.
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), jiny, QStringLiteral("--into"),
                                   QStringLiteral("vyvoz")})
                 .kod,
             0);

    Connection1* c = otevri(stroj);
    QVERIFY(c);
    // ids by name order on disk: a.txt 1, prázdný 2, Žluťoučký kůň.bin 3, the other a.txt 4.
    const QDateTime zmeneno(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    // The time has 890 milliseconds so that an export that keeps whole seconds only would be
    // noticed. File 3 is the one with a time of change; the others fall back to the time they were
    // stored.
    QVERIFY(proved(*c, "update soubory set zmeneno=? where id=3", {zmeneno}));
    // An import cannot produce a name with a slash in it, so it is written into the table
    // directly. Taken literally it would lead out of the export folder to its parent.
    QVERIFY(proved(*c, "update soubory set nazevsouboru='../prázdný' where id=2"));
    const QDateTime nahrano1 = hodnota(*c, "select nahrano from soubory where id=1").toDateTime();
    QVERIFY(nahrano1.isValid());

    const QString ven = m_tmp->filePath(QStringLiteral("ven/cil"));
    // A file of one's own that the export replaces keeps its permissions.
    QVERIFY(zapis(ven + "/a.txt", "starý"));
    QVERIFY(QFile::setPermissions(ven + "/a.txt", QFile::ReadOwner | QFile::WriteOwner));
    const Beh b = spust(r + QStringList{QStringLiteral("export"), QStringLiteral("vyvoz"), ven});
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.out, QString());
    // The 3145741 bytes are 5 for "jedna", 0 for the empty file, 3145733 for the large one and 3
    // for "dva".
    QVERIFY2(b.err.contains(QStringLiteral("4 file(s) (3145741 bytes) of \"vyvoz\" written")),
             qPrintable(b.err));

    QDir cil(ven);
    // The slash of "../prázdný" becomes an underscore, which gives a name that starts with a dot.
    // Such a file is hidden, so QDir::Hidden is needed to see it in the list.
    QCOMPARE(cil.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({".._prázdný", "a (2).txt", "a.txt", "Žluťoučký kůň.bin"}));
    // The parent must hold nothing but cil. A file "prázdný" beside it would mean that the path in
    // the stored name had been followed.
    QCOMPARE(QDir(m_tmp->filePath(QStringLiteral("ven"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"cil"}));
    QCOMPARE(shasouboru(cil.filePath("a.txt")), shasouboru(vyvoz + "/a.txt"));
    // The file with the lower id, 1, keeps the plain name, and the one with id 4 gets the number.
    // The digests tell which is which, as both names would be there if they were exchanged.
    QCOMPARE(shasouboru(cil.filePath("a (2).txt")), shasouboru(jiny + "/a.txt"));
    QCOMPARE(shasouboru(cil.filePath("Žluťoučký kůň.bin")), shasouboru(vyvoz + "/Žluťoučký kůň.bin"));
    QCOMPARE(QFileInfo(cil.filePath(".._prázdný")).size(), 0);
    QCOMPARE(QFileInfo(cil.filePath("Žluťoučký kůň.bin")).lastModified().toMSecsSinceEpoch(),
             zmeneno.toMSecsSinceEpoch());
    QCOMPARE(QFileInfo(cil.filePath("a.txt")).lastModified().toMSecsSinceEpoch(),
             nahrano1.toMSecsSinceEpoch());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(cil.filePath("a.txt")).constData(), &st), 0);
    // The mask 07777 leaves the permission bits and drops the kind of file that st_mode also
    // carries. The expected 0600 is what the file had before the export replaced it.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

void TestQvlctl::exportOdkazy_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("druh");
    // The texts choose the branch in the test. The last one falls into its final else, so a new
    // kind needs a branch of its own before that.
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")})
        for (const char* druh : {"link to a file elsewhere", "dangling link", "link to a folder elsewhere",
                                 "hard link to a file elsewhere", "the folder is a link"})
            QTest::addRow("%s %s", qPrintable(stroj), druh) << stroj << QString::fromLatin1(druh);
}

// Whatever stands in the export folder under a file's name is replaced itself, never written through: a
// file elsewhere that a link or a second name leads to keeps its content and time, a dangling link creates
// nothing where it points. An export folder that is itself a link is refused.
void TestQvlctl::exportOdkazy() {
    QFETCH(QString, stroj);
    QFETCH(QString, druh);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/a.txt", "z registru"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);

    const QString venku = m_tmp->filePath(QStringLiteral("venku"));
    const QString obet = venku + QStringLiteral("/obet.txt");
    QVERIFY(zapis(obet, "cizí"));
    // A date far in the past makes a write noticeable through the time of change, even one that
    // puts back the same bytes.
    const QDateTime stary(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile f(obet);
        // ReadWrite opens the file without cutting it to nothing, as WriteOnly alone would. The
        // block closes the file before the export runs, so the test itself does not touch its time
        // afterwards.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(stary, QFileDevice::FileModificationTime));
    }
    QString ven = m_tmp->filePath(QStringLiteral("ven"));
    QVERIFY(QDir().mkpath(ven));
    const QString jmeno = ven + QStringLiteral("/a.txt");
    if (druh == QLatin1String("link to a file elsewhere"))
        QVERIFY(QFile::link(obet, jmeno));
    else if (druh == QLatin1String("dangling link"))
        QVERIFY(QFile::link(venku + QStringLiteral("/novy.txt"), jmeno));
    else if (druh == QLatin1String("link to a folder elsewhere"))
        QVERIFY(QFile::link(venku, jmeno));
    else if (druh == QLatin1String("hard link to a file elsewhere"))
        QCOMPARE(::link(QFile::encodeName(obet).constData(), QFile::encodeName(jmeno).constData()), 0);
    else {
        // In this case the export folder as a whole is the link, and ven is pointed at it. The
        // folder made above under the first name stays unused.
        ven = m_tmp->filePath(QStringLiteral("odkaz"));
        QVERIFY(QFile::link(venku, ven));
    }

    const Beh b = spust(r + QStringList{QStringLiteral("export"), QStringLiteral("strom"), ven});
    // The victim file is checked before the status and for every kind of link. With a hard link
    // both names lead to the same data, so a file opened for writing under its name in the export
    // folder would change this one too.
    QCOMPARE(precti(obet), QByteArray("cizí"));
    QCOMPARE(QFileInfo(obet).lastModified(), stary);
    // QDir::System also lists links that lead nowhere, and QDir::Hidden names starting with a dot.
    // The list being obet.txt alone shows that the dangling link did not make novy.txt appear at
    // its target.
    QCOMPARE(QDir(venku).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"obet.txt"});
    if (druh == QLatin1String("the folder is a link")) {
        QCOMPARE(b.kod, 3);
        QVERIFY2(b.err.contains(ven + QStringLiteral(" is a symbolic link")), qPrintable(b.err));
        return;
    }
    QCOMPARE(b.kod, 0);
    QVERIFY2(b.err.contains(QStringLiteral("1 file(s) (10 bytes) of \"strom\" written")), qPrintable(b.err));
    const QFileInfo vyvezeny(jmeno);
    // The link has to be gone and a regular file in its place. Reading the content alone would not
    // show it, because a read through a link succeeds too.
    QVERIFY(!vyvezeny.isSymLink());
    QVERIFY(vyvezeny.isFile());
    QCOMPARE(precti(jmeno), QByteArray("z registru"));
    // Nothing else may remain in the folder, such as a file under a temporary name that was to be
    // renamed at the end.
    QCOMPARE(QDir(ven).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"a.txt"});
}

void TestQvlctl::exportPoskozeneho_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<int>("poradi");
    QTest::addColumn<bool>("predtim");
    QTest::addColumn<QString>("vada");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // A file of 3 MiB and 100 bytes: chunks 0 to 2 of 1 MiB, chunk 3 of 100 bytes.
        // clang-format off
        radek("first chunk, new name")      << 0 << false << "stored 3072.10 kB, content 2048.10 kB (2097252 bytes)";
        // The whole file has 3145828 bytes, or 3072.10 kB. Without one chunk of 1048576 it has
        // 2097252, or 2048.10 kB. The first and the middle chunk give the same figures, so it is
        // the missing number that differs between these rows.
        radek("middle chunk, name in use")  << 1 << true  << "stored 3072.10 kB, content 2048.10 kB (2097252 bytes)";
        // Without the last chunk the remaining numbers 0, 1 and 2 follow each other with no gap.
        // The loss of 100 bytes can then be seen only by comparing the length with the stored
        // size.
        radek("last chunk, new name")       << 3 << false << "stored 3072.10 kB, content 3072.00 kB (3145728 bytes)";
        // clang-format on
    }
}

// A content that lost a chunk is not written as if it were the file: no file of that name appears (one
// already there stays as it was), the other files are written, and the exit status is 1 as verify's.
void TestQvlctl::exportPoskozeneho() {
    QFETCH(QString, stroj);
    QFETCH(int, poradi);
    QFETCH(bool, predtim);
    QFETCH(QString, vada);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("kontrola"));
    QVERIFY(zapis(strom + "/malý.txt", "celý"));
    QVERIFY(zapisvelky(strom + "/velký.bin", 3 * 1024 * 1024 + 100));
    // This file comes after the damaged one by name and id. It shows that the export goes on after
    // a damaged content instead of stopping there.
    QVERIFY(zapis(strom + "/z.txt", "také"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    // The chunk is removed through the test's own connection, while the size recorded with the
    // file stays as it was. The file velký.bin has id 2, since the files are numbered by name:
    // malý.txt, velký.bin, z.txt.
    QVERIFY(proved(
        *c,
        "delete from obsahy_dily where idobsahu=(select idobsahu from soubory_obsahy where idsouboru=2) and "
        "poradi=?",
        {poradi}));

    const QString ven = m_tmp->filePath(QStringLiteral("ven"));
    if (predtim)
        QVERIFY(zapis(ven + "/velký.bin", "starý"));
    const Beh b = spust(r + QStringList{QStringLiteral("export"), QStringLiteral("kontrola"), ven});
    QCOMPARE(b.kod, 1);
    QCOMPARE(b.out, QString());
    QVERIFY2(b.err.contains(QStringLiteral("kontrola/velký.bin (id 2): the stored content is damaged, ") +
                            vada + QStringLiteral("; velký.bin was not written.")),
             qPrintable(b.err));
    // The 10 bytes are "celý" and "také" with 5 each. The damaged file counts neither among the
    // files nor among the bytes written.
    QVERIFY2(b.err.contains(QStringLiteral("export: 2 file(s) (10 bytes) of \"kontrola\" written to ")),
             qPrintable(b.err));
    QVERIFY2(b.err.contains(QStringLiteral("; 1 damaged content(s) not written.")), qPrintable(b.err));
    const QStringList ocekavane =
        predtim ? QStringList{"malý.txt", "velký.bin", "z.txt"} : QStringList{"malý.txt", "z.txt"};
    // The list also has to be free of a partly written file under another name, which is why
    // hidden and system entries are included.
    QCOMPARE(QDir(ven).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name),
             ocekavane);
    if (predtim)
        QCOMPARE(precti(ven + "/velký.bin"), QByteArray("starý"));
    QCOMPARE(precti(ven + "/malý.txt"), QByteArray("celý"));
    QCOMPARE(precti(ven + "/z.txt"), QByteArray("také"));
}

void TestQvlctl::hledani_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("nalezene");
    // Each expected line is folder, name and id with tabs between them. The ids follow the import:
    // the three files of the folder by name, then the one in the subfolder. A row that lists
    // several lines needs them in the order radky() sorts to, which is the order of these four
    // constants.
    const QString kun = QStringLiteral("hledani\tKun bez háčku.txt\t1");
    const QString zprava = QStringLiteral("hledani\tzprava.TXT\t2");
    const QString zlutoucky = QStringLiteral("hledani\tŽluťoučký kůň.txt\t3");
    const QString pdf = QStringLiteral("hledani/Dílna\tKŮŇ.pdf\t4");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // clang-format off
        radek("accents kept, case ignored")   << "KŮŇ"        << QStringList{zprava, zlutoucky, pdf};
        // The name "Kun bez háčku.txt" is found and "kůň" is not, in either the names or the
        // description. The row above is its mirror image, where file 2 matches by its description
        // alone.
        radek("no accent meets no accent")    << "kun"        << QStringList{kun};
        radek("extension in any case")        << ".txt"       << QStringList{kun, zprava, zlutoucky};
        radek("Czech capitals folded")        << "žluťOUČKÝ"  << QStringList{zlutoucky};
        // No name or description has the word without accents, so nothing is found. An empty
        // result is a normal one, with status 0 and no message.
        radek("accents not dropped")          << "zlutoucky"  << QStringList{};
        radek("description too")              << "o koních"   << QStringList{zprava};
        // Passed to LIKE as it is, a percent sign would match every name and an underscore every
        // name of at least one character. None of the names or the description contains either of
        // them, so the right answer is nothing.
        radek("percent is a character")       << "%"          << QStringList{};
        radek("underscore is a character")    << "_"          << QStringList{};
        // clang-format on
    }
}

// One line per file whose name or description holds the text: letter case ignored, accents kept apart,
// wildcards of LIKE taken as the characters they are.
void TestQvlctl::hledani() {
    QFETCH(QString, stroj);
    QFETCH(QString, text);
    QFETCH(QStringList, nalezene);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("hledani"));
    QVERIFY(zapis(strom + "/Kun bez háčku.txt", "1"));
    QVERIFY(zapis(strom + "/zprava.TXT", "2"));
    QVERIFY(zapis(strom + "/Žluťoučký kůň.txt", "3"));
    QVERIFY(zapis(strom + "/Dílna/KŮŇ.pdf", "4"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    // An import leaves the description to be filled in, so it is set here. It also contains "KŮŇ",
    // which is why zprava.TXT turns up in the search for that word.
    QVERIFY(proved(*c, "update soubory set popis=? where id=2", {QStringLiteral("o koních a KŮŇ")}));

    const Beh b = spust(r + QStringList{QStringLiteral("find"), text});
    QCOMPARE(b.kod, 0);
    QCOMPARE(radky(b.out), nalezene);
    // The command writes nothing on standard error, not even a count of what it found, so the
    // check holds for the rows without a hit too.
    QCOMPARE(b.err, QString());
}

void TestQvlctl::kontrola_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<int>("poradi");
    QTest::addColumn<QString>("vada");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // A file of 3 MiB and 100 bytes: chunks 0 to 2 of 1 MiB, chunk 3 of 100 bytes.
        // clang-format off
        radek("first chunk")  << 0 << "stored 3072.10 kB, content 2048.10 kB (2097252 bytes)";
        // Losing chunk 0 or chunk 1 leaves the same number of bytes, 3145828 less 1048576, which
        // is 2097252. Both rows are kept because one gap is at the start and the other is inside.
        radek("middle chunk") << 1 << "stored 3072.10 kB, content 2048.10 kB (2097252 bytes)";
        radek("last chunk")   << 3 << "stored 3072.10 kB, content 3072.00 kB (3145728 bytes)";
        // clang-format on
    }
}

// A chunk deleted behind the program's back is found: the file is listed and the exit status is 1.
void TestQvlctl::kontrola() {
    QFETCH(QString, stroj);
    QFETCH(int, poradi);
    QFETCH(QString, vada);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("kontrola"));
    QVERIFY(zapis(strom + "/malý.txt", "celý"));
    QVERIFY(zapisvelky(strom + "/velký.bin", 3 * 1024 * 1024 + 100));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);

    // The registry is verified while it is still whole. Without this run the damage reported later
    // could have been there since the import.
    const Beh cely = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(cely.kod, 0);
    QCOMPARE(cely.out, QString());
    QVERIFY2(cely.err.contains(QStringLiteral("2 file(s) checked, 0 damaged.")), qPrintable(cely.err));

    Connection1* c = otevri(stroj);
    QVERIFY(c);
    QVERIFY(proved(
        *c,
        "delete from obsahy_dily where idobsahu=(select idobsahu from soubory_obsahy where idsouboru=2) and "
        "poradi=?",
        {poradi}));
    const Beh poskozeny = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(poskozeny.kod, 1);
    // One line per damaged file: folder, name, id and the two sizes, separated by tabs. The whole
    // output is compared, so the undamaged malý.txt must not be listed.
    QCOMPARE(poskozeny.out, QStringLiteral("kontrola\tvelký.bin\t2\t") + vada + u'\n');
    QVERIFY2(poskozeny.err.contains(QStringLiteral("2 file(s) checked, 1 damaged.")),
             qPrintable(poskozeny.err));
}

// SQLite to PostgreSQL and back: every row and column with its id, every content with its digest, the
// users logging in with their PINs, the counters going on after the highest id; a target that holds
// something is refused and left as it was.
void TestQvlctl::kopieMeziStroji() {
    QVL_REQUIRE_PG();
    const QStringList zdroj = registr(QStringLiteral("SQLite"));
    const QString strom = m_tmp->filePath(QStringLiteral("kopie"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QVERIFY(zapis(strom + "/prázdný", ""));
    QVERIFY(zapisvelky(strom + "/velký.bin", 3 * 1024 * 1024 + 7));
    QVERIFY(zapis(strom + "/Dílna/Žluťoučký kůň.txt", "příliš"));
    QVERIFY(zapis(strom + "/Dílna/Sklad/x", "x"));
    QCOMPARE(spust(zdroj + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* s = otevri(QStringLiteral("SQLite"));
    QVERIFY(s);
    // The e-mail is bound as a null of the type QString, which stores NULL and not an empty text.
    // The copy has to keep that difference, and seznam() shows it.
    QVERIFY(proved(*s, "insert into uzivatele(jmeno,pin,typ,telefon,email,poznamka) values(?,?,?,?,?,?)",
                   {QStringLiteral("Jana"), ulozenypin(QStringLiteral("1234")),
                    QStringLiteral("administrator"), QStringLiteral("+420 123"),
                    QVariant(QMetaType::fromType<QString>()), QStringLiteral("vytvořeno")}));
    QVERIFY(proved(*s, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
                   {QStringLiteral("Petr"), ulozenypin(QStringLiteral("987654")), QStringLiteral("user")}));
    QVERIFY(proved(
        *s, "update soubory set popis=?, upravil=?, zmeneno=? where id=3",
        {QStringLiteral("velký"), QStringLiteral("Jana"), QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5))}));
    QVERIFY(proved(*s, "update slozky set popis=? where id=2", {QStringLiteral("dílna")}));
    // A gap in the ids, which the copy keeps.
    QVERIFY(proved(*s, "delete from soubory where id=1"));

    // Each query has a fixed order by id, so lists from different engines can be compared row by
    // row. The texts are used for the source and for both copies.
    const QStringList dotazy = {
        "select * from slozky order by id",
        "select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,prava,souborlog from "
        "soubory order by id",
        "select * from uzivatele order by id"};
    QList<QStringList> puvodni;
    // The rows of the source are read once, before the first copy. Both copies are compared with
    // this state, which also covers the one that went through PostgreSQL and back.
    for (const QString& d : dotazy)
        puvodni.append(seznam(*s, d));
    // Five files were imported and the one with id 1 deleted, so 4 remain, with the ids 2 to 5.
    // These checks guard against comparing two lists that hold only an error.
    QCOMPARE(puvodni.at(1).size(), 4);
    QCOMPARE(puvodni.at(2).size(), 2);

    auto stejne = [&](Connection1& cil) {
        for (int i = 0; i < dotazy.size(); ++i)
            if (seznam(cil, dotazy.at(i)) != puvodni.at(i)) {
                qWarning() << seznam(cil, dotazy.at(i)) << puvodni.at(i);
                return false;
            }
        // Equal results alone would not do, since an error in reading gives a text that might be
        // the same on both sides. The length of 64 is that of a SHA-256 in hexadecimal and proves
        // that both are digests.
        for (const qint64 id : {2, 3, 4, 5})
            if (shaulozeneho(cil, id) != shaulozeneho(*s, id) || shaulozeneho(cil, id).size() != 64)
                return false;
        // A login looks for the user by the PIN alone and sets the current user of this process,
        // so each name is read directly after its own login. The blanks around 1234 must be
        // ignored. The logins show that the stored form of the PINs came through the copy usable.
        return prihlaspinem(cil.db(), QStringLiteral(" 1234 ")) && aktualniuzivatel().jmeno == "Jana" &&
               prihlaspinem(cil.db(), QStringLiteral("987654")) && aktualniuzivatel().jmeno == "Petr";
    };

    const QString pg = testfixture::pgConnectionString(novapgdatabaze(QStringLiteral("qvlctl_cil")));
    const Beh tam = spust(zdroj + QStringList{QStringLiteral("copy-to"), pg});
    QCOMPARE(tam.kod, 0);
    // The 3145745 bytes are 3145735 for the large file, 9 for "příliš", 1 for "x" and 0 for the
    // empty one. The deleted a.txt is not counted.
    QVERIFY2(tam.err.contains(QStringLiteral("3 folder(s), 4 file(s) (3145745 bytes) and 2 user(s) copied")),
             qPrintable(tam.err));
    Connection1* p = otevri(pg, false);
    QVERIFY(p);
    QVERIFY(stejne(*p));

    const QString zpet = m_tmp->filePath(QStringLiteral("zpet"));
    QVERIFY(QDir().mkpath(zpet));
    const QString sqlitezpet = testfixture::sqliteConnectionString(zpet, QStringLiteral("kopie"));
    // The source is named by --connection alone this time, with no program folder. The target is a
    // SQLite file that does not exist yet in a folder that does.
    const Beh zpatky = spust({QStringLiteral("--connection"), pg, QStringLiteral("copy-to"), sqlitezpet});
    QCOMPARE(zpatky.kod, 0);
    Connection1* z = otevri(sqlitezpet, true);
    QVERIFY(z);
    QVERIFY(stejne(*z));

    // The target now holds the first copy. The refusal must come before anything is written, which
    // the comparison of its rows afterwards confirms.
    const Beh odmitnuty = spust(zdroj + QStringList{QStringLiteral("copy-to"), pg});
    QCOMPARE(odmitnuty.kod, 3);
    QVERIFY2(odmitnuty.err.contains(QStringLiteral(
                 "already holds 3 folder(s), 4 file(s) and 2 user(s); copy-to fills only an empty")),
             qPrintable(odmitnuty.err));
    QVERIFY(stejne(*p));

    // The counters go on after the highest ids copied.
    for (Connection1* cil : {p, z}) {
        // Rows inserted with given ids do not move a PostgreSQL sequence, so the copy has to set
        // it. Otherwise the next insert would try an id already in use and fail. The highest ids
        // copied are 3 for folders, 2 for users and 5 for files, so the next ones are 4, 3 and 6.
        QVERIFY(proved(*cil, "insert into slozky(nazev) values('nová')"));
        QCOMPARE(hodnota(*cil, "select max(id) from slozky").toInt(), 4);
        QVERIFY(proved(*cil, "insert into uzivatele(jmeno) values('Eva')"));
        QCOMPARE(hodnota(*cil, "select id from uzivatele where jmeno='Eva'").toInt(), 3);
        QVERIFY(proved(*cil, "insert into soubory(idslozky,nazevsouboru) values(4,'y')"));
        QCOMPARE(hodnota(*cil, "select id from soubory where nazevsouboru='y'").toInt(), 6);
    }
}

void TestQvlctl::kopieDoCiziDatabaze_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("cil");
    QTest::addColumn<QString>("zprava");
    QTest::addColumn<QStringList>("tabulky");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj << QString::fromUtf8(nazev);
        };
        // SQLite counts the changes of the lists in a table of its own.
        const QStringList zmeny =
            stroj == QLatin1String("SQLite") ? QStringList{"zmeny_seznamu"} : QStringList{};
        // clang-format off
        radek("another program's tables") << "its tables slozky, soubory, uzivatele are missing"
                                          << QStringList{"zakaznici"};
        // Everything of a registry is there except slozky, and the message has to say "table" in
        // the singular. The list is sorted, and zmeny_seznamu can be added at the end because it
        // sorts after the names starting with "v".
        radek("slozky missing")           << "its table slozky is missing"
                                          << QStringList{"kos", "kos_slozky", "kos_soubory",
                                                         "nastaveni_registru", "obsahy", "obsahy_dily", "soubory",
                                                         "soubory_obsah", "soubory_obsahy", "upravy", "uzivatele",
                                                         "verze", "verze_schematu"} + zmeny;
        // A database without a single table is refused as well, although it holds nothing that
        // could be lost.
        radek("no tables")                << "it holds no tables" << QStringList{};
        // clang-format on
    }
}

// copy-to into an existing database that is not a registry of qvl says so, in words of its own, and leaves
// that database as it was.
void TestQvlctl::kopieDoCiziDatabaze() {
    QFETCH(QString, stroj);
    QFETCH(QString, cil);
    QFETCH(QString, zprava);
    QFETCH(QStringList, tabulky);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    // The source is on SQLite for both engines. The column stroj chooses the engine of the target.
    const QStringList zdroj = registr(QStringLiteral("SQLite"));
    const QString strom = m_tmp->filePath(QStringLiteral("kopie"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QCOMPARE(spust(zdroj + QStringList{QStringLiteral("import"), strom}).kod, 0);

    // The target database, made as another program would make it.
    QString spojeni;
    QString nazev;
    Connection1* c = nullptr;
    // In this case the program itself makes the target by an import, and one table is then
    // dropped. In the others the database is made here without its help.
    const bool qvlctlem = cil == QLatin1String("slozky missing");
    if (stroj == QLatin1String("PostgreSQL")) {
        nazev = novapgdatabaze(QStringLiteral("qvlctl_cizi"));
        Connection1* server = otevri(testfixture::pgConnectionString(), false);
        QVERIFY(server);
        QSqlQuery q(server->db());
        // The statement is run over a connection to the server, because a database cannot be
        // created from within itself. It is left out when the import is to create the database.
        QVERIFY2(qvlctlem || q.exec(QStringLiteral("create database \"%1\"").arg(nazev)),
                 qPrintable(q.lastError().text()));
        spojeni = testfixture::pgConnectionString(nazev);
    } else {
        const QString slozka = m_tmp->filePath(QStringLiteral("cizi"));
        QVERIFY(QDir().mkpath(slozka));
        // SQLite accepts a file of length zero as a database without tables, so an empty file is
        // enough for one that exists and holds nothing.
        if (!qvlctlem)
            QVERIFY(zapis(slozka + QStringLiteral("/cizi.sqlite"), QByteArray()));
        nazev = QStringLiteral("cizi");
        spojeni = testfixture::sqliteConnectionString(slozka, nazev);
    }
    if (qvlctlem) {
        QCOMPARE(spust({QStringLiteral("--connection"), spojeni, QStringLiteral("import"), strom}).kod, 0);
        c = otevri(spojeni, stroj == QLatin1String("SQLite"));
        QVERIFY(c);
        QSqlQuery q(c->db());
        QVERIFY2(q.exec("drop table slozky"), qPrintable(q.lastError().text()));
    } else {
        c = otevri(spojeni, stroj == QLatin1String("SQLite"));
        QVERIFY(c);
        QSqlQuery q(c->db());
        if (cil == QLatin1String("another program's tables"))
            QVERIFY2(q.exec("create table zakaznici(id integer, jmeno varchar(50))"),
                     qPrintable(q.lastError().text()));
    }

    const Beh b = spust(zdroj + QStringList{QStringLiteral("copy-to"), spojeni});
    QCOMPARE(b.kod, 3);
    QCOMPARE(b.out, QString());
    // The name of the database and the reason are looked for separately, because between them the
    // message says where the database is, and that part differs between the engines and machines.
    QVERIFY2(b.err.contains(QStringLiteral("The database \"%1\" on ").arg(nazev)) &&
                 b.err.contains(QStringLiteral(" is not a qvl database: ") + zprava + u'.'),
             qPrintable(b.err));
    QStringList zbyle = c->db().tables(QSql::Tables);
    // SQLite keeps this table itself for the counters of automatic ids. It is neither the
    // program's nor the test's, so it is left out of the comparison.
    zbyle.removeAll(QStringLiteral("sqlite_sequence"));
    zbyle.sort();
    QCOMPARE(zbyle, tabulky);
}

void TestQvlctl::uzivatelSPinem_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<bool>("sprava");
    QTest::addColumn<QByteArray>("vstup");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("zprava");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // clang-format off
        radek("her PIN")             << true  << QByteArray("1234\n")   << 0 << "1 file(s) stored";
        // Blanks around the PIN on the input line are ignored, as they are in the login checked by
        // the copy test.
        radek("her PIN with blanks") << true  << QByteArray(" 1234 \n") << 0 << "1 file(s) stored";
        radek("a wrong PIN")         << true  << QByteArray("0000\n")   << 3 << "Wrong password or PIN for user \"Jana\".";
        // The PIN is a valid one, but of another user. A login by PIN alone would succeed here, so
        // the program has to check that it belongs to the user named by --user. The message is the
        // same as for a PIN that nobody has.
        radek("another user's PIN")  << true  << QByteArray("987654\n") << 3 << "Wrong password or PIN for user \"Jana\".";
        // The input ends at once. That is told with a message of its own and not taken for an
        // empty PIN that is wrong.
        radek("no PIN")              << true  << QByteArray()           << 3 << "No PIN was given.";
        // With management off no PIN is asked for, so the empty input does no harm and the rows
        // still carry the name given by --user.
        radek("management off")      << false << QByteArray()           << 0 << "1 file(s) stored";
        // clang-format on
    }
}

// --user stamps the rows with that user, proved by the PIN read from standard input when user management
// is on; the PIN is never echoed.
void TestQvlctl::uzivatelSPinem() {
    QFETCH(QString, stroj);
    QFETCH(bool, sprava);
    QFETCH(QByteArray, vstup);
    QFETCH(int, kod);
    QFETCH(QString, zprava);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString prvni = m_tmp->filePath(QStringLiteral("prvni"));
    const QString druhy = m_tmp->filePath(QStringLiteral("druhy"));
    QVERIFY(zapis(prvni + "/a.txt", "a"));
    QVERIFY(zapis(druhy + "/b.txt", "b"));
    // The first import runs without --user and creates the registry. The users can be inserted
    // only after it, because the table does not exist before.
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), prvni}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    QVERIFY(proved(*c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
                   {QStringLiteral("Jana"), ulozenypin(QStringLiteral("1234")), QStringLiteral("user")}));
    QVERIFY(proved(*c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
                   {QStringLiteral("Petr"), ulozenypin(QStringLiteral("987654")), QStringLiteral("user")}));
    // The switch uchb in the section setup turns user management on or off. The file is written
    // after the first import, so that import needs no PIN.
    QVERIFY(zapis(m_program + "/qvl.ini", sprava ? "[setup]\r\nuchb=1\r\n" : "[setup]\r\nuchb=0\r\n"));

    const Beh b =
        spust(r + QStringList{QStringLiteral("--user"), QStringLiteral("Jana"), QStringLiteral("import"),
                              druhy, QStringLiteral("--into"), QStringLiteral("od Jany")},
              vstup);
    QCOMPARE(b.kod, kod);
    QVERIFY2(b.err.contains(zprava), qPrintable(b.err));
    // The check is left out for empty input because every text contains the empty one, and the
    // negated condition would then fail for no reason.
    if (!vstup.trimmed().isEmpty())
        QVERIFY(!b.err.contains(QString::fromUtf8(vstup.trimmed())));
    if (kod == 0) {
        QCOMPARE(seznam(*c, "select vytvoril from slozky where nazev='od Jany'"), QStringList{"Jana"});
        QCOMPARE(seznam(*c, "select nahral from soubory where nazevsouboru='b.txt'"), QStringList{"Jana"});
    } else {
        // A refused user must leave no trace: one folder and one file are what the first import
        // stored, and neither "od Jany" nor b.txt has been added.
        QCOMPARE(hodnota(*c, "select count(*) from slozky").toInt(), 1);
        QCOMPARE(hodnota(*c, "select count(*) from soubory").toInt(), 1);
    }
}

// The versions and the trash from the command line: their lines, a restore printing the id the file has
// again, purge removing only what has expired and --all only for an administrator, and verify naming a
// content that belongs to nothing.
void TestQvlctl::verzeAKos() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QVERIFY(zapis(strom + "/b.txt", "nazdar"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    QVERIFY(proved(*c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
                   {QStringLiteral("Petr"), ulozenypin(QStringLiteral("987654")), QStringLiteral("user")}));
    QVERIFY(proved(
        *c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
        {QStringLiteral("Jana"), ulozenypin(QStringLiteral("1234")), QStringLiteral("administrator")}));
    Uloziste u(*c);
    Kopie kopie;
    // An edit is played through with the storage class: a working copy of file 1 is made, changed
    // on disk and written back in the name of Eva. The content it had before becomes version 1,
    // which the command line then has to show.
    QVERIFY(u.vytvorkopii(1, kopie));
    QVERIFY(zapis(kopie.cesta, "ahoj, Evo"));
    QVERIFY(u.zapiszpet(kopie, QStringLiteral("Eva"), QDateTime::currentDateTime()).zapsano());
    smazkopii(kopie);
    // Both times are read before the restore, which changes the row of the file. The versions
    // listed later must still carry these values.
    const QString nahrano =
        hodnota(*c, "select nahrano from soubory where id=1").toDateTime().toString(Qt::ISODate);
    const QString zmeneno =
        hodnota(*c, "select zmeneno from soubory where id=1").toDateTime().toString(Qt::ISODate);

    const Beh verze = spust(r + QStringList{QStringLiteral("versions"), QStringLiteral("1")});
    QCOMPARE(verze.kod, 0);
    // A version is one line with its id, the time and the author of that content and its size in
    // bytes. The 4 bytes are those of "ahoj", by admin who imported it, and not of Eva who
    // replaced it.
    QCOMPARE(verze.out, "1\t" + nahrano + "\tadmin\t4\n");
    const Beh obnova = spust(r + QStringList{QStringLiteral("restore-version"), QStringLiteral("1")});
    QCOMPARE(obnova.kod, 0);
    QCOMPARE(obnova.out, QString());
    QCOMPARE(shaulozeneho(*c, 1), QCryptographicHash::hash("ahoj", QCryptographicHash::Sha256).toHex());
    // Restoring does not throw away the content it replaces: Eva's 9 bytes become version 2 and
    // version 1 stays in the list. The newest stands first.
    QCOMPARE(spust(r + QStringList{QStringLiteral("versions"), QStringLiteral("1")}).out,
             "2\t" + zmeneno + "\tEva\t9\n1\t" + nahrano + "\tadmin\t4\n");

    // The file goes first and its folder after it, which gives trash items 1 and 2. By the time
    // item 1 is to be restored, the folder it belongs to is in the trash as well.
    u.odstransoubor(2, QStringLiteral("Eva"));
    u.odstranslozku(1, QStringLiteral("Petr"));
    const QString smazano =
        hodnota(*c, "select smazano from kos where id=1").toDateTime().toString(Qt::ISODate);
    const QString smazano2 =
        hodnota(*c, "select smazano from kos where id=2").toDateTime().toString(Qt::ISODate);
    const Beh kos = spust(r + QStringList{QStringLiteral("trash")});
    QCOMPARE(kos.kod, 0);
    // The fields are item, folder, file, who deleted it and when. A deleted folder has an empty
    // file field, seen as two tabs in a row. The later deletion comes first.
    QCOMPARE(kos.out, "2\tstrom\t\tPetr\t" + smazano2 + "\n1\tstrom\tb.txt\tEva\t" + smazano + "\n");
    // The file's folder comes back first, with its file a.txt (id 1, the counter being back at 0).
    const Beh vraceni = spust(r + QStringList{QStringLiteral("restore"), QStringLiteral("1")});
    QCOMPARE(vraceni.kod, 0);
    QCOMPARE(vraceni.out, QStringLiteral("2\n"));
    QCOMPARE(seznam(*c, "select id,idslozky,nazevsouboru from soubory order by id"),
             QStringList({"1|1|a.txt", "2|1|b.txt"}));
    // The trash is empty after one restore, so bringing back the file also used up the item of its
    // folder.
    QCOMPARE(spust(r + QStringList{QStringLiteral("trash")}).out, QString());

    const Beh nic = spust(r + QStringList{QStringLiteral("purge")});
    QCOMPARE(nic.kod, 0);
    QCOMPARE(nic.out, QString());
    // The versions were made a moment ago and have not expired, so a plain purge leaves both of
    // them alone.
    QVERIFY2(nic.err.contains(
                 QStringLiteral("purge: 0 trash item(s) and 0 version(s) removed, 0 byte(s) given back.")),
             qPrintable(nic.err));
    const Beh uzivatel = spust(r + QStringList{QStringLiteral("--user"), QStringLiteral("Petr"),
                                               QStringLiteral("purge"), QStringLiteral("--all")},
                               "987654\n");
    QCOMPARE(uzivatel.kod, 3);
    QVERIFY2(uzivatel.err.contains(QStringLiteral("purge --all is for an administrator.")),
             qPrintable(uzivatel.err));
    // The refusal has to come before anything is removed, so both versions are still there for the
    // run by Jana.
    QCOMPARE(hodnota(*c, "select count(*) from verze").toInt(), 2);
    const Beh vse = spust(r + QStringList{QStringLiteral("--user"), QStringLiteral("Jana"),
                                          QStringLiteral("purge"), QStringLiteral("--all")},
                          "1234\n");
    QCOMPARE(vse.kod, 0);
    // Two versions go but only 9 bytes are given back, not 13. The 4 bytes of version 1 are still
    // the content of the restored a.txt and have to stay. The two contents left afterwards are
    // those of a.txt and b.txt.
    QVERIFY2(vse.err.contains(
                 QStringLiteral("purge: 0 trash item(s) and 2 version(s) removed, 9 byte(s) given back.")),
             qPrintable(vse.err));
    QCOMPARE(hodnota(*c, "select count(*) from obsahy").toInt(), 2);

    const Beh cista = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(cista.kod, 0);
    QCOMPARE(cista.out, QString());
    // A content is inserted with nothing referring to it. Its size of 0 matches its lack of
    // chunks, so what verify reports is the missing owner and not damage.
    QVERIFY(proved(*c, "insert into obsahy(velikost) values(0)"));
    const QString opusteny = hodnota(*c, "select max(id) from obsahy").toString();
    const Beh kontrola = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(kontrola.kod, 1);
    QCOMPARE(kontrola.out, "content\t" + opusteny + "\tbelongs to no file, version or trash item\n");
    QVERIFY2(kontrola.err.contains(QStringLiteral("verify: 1 content(s) belong to nothing.")),
             qPrintable(kontrola.err));
}

// The edit leases from the command line: the live ones as lines in the order of folder and file, with the
// time they began in local time, and an administrator ending one; a file with no live lease is no error.
void TestQvlctl::upravyAUkonceni() {
    QFETCH(QString, stroj);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/b.txt", "b"));
    QVERIFY(zapis(strom + "/a.txt", "a"));
    QVERIFY(zapis(strom + "/c.txt", "c"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    // The files were created on disk in the order b, a, c. The check makes sure that the ids
    // follow the names, since the numbers 1 to 3 are used for the leases below.
    QCOMPARE(seznam(*c, "select id,nazevsouboru from soubory order by id"),
             QStringList({"1|a.txt", "2|b.txt", "3|c.txt"}));
    QVERIFY(proved(*c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
                   {QStringLiteral("Petr"), ulozenypin(QStringLiteral("987654")), QStringLiteral("user")}));
    QVERIFY(proved(
        *c, "insert into uzivatele(jmeno,pin,typ) values(?,?,?)",
        {QStringLiteral("Jana"), ulozenypin(QStringLiteral("1234")), QStringLiteral("administrator")}));
    Upravy eva(*c, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("r-eva"));
    Upravy petr(*c, QStringLiteral("Petr"), QStringLiteral("pc-petra"), QStringLiteral("r-petr"));
    // vezmi() gives a value that tests as false when the lease was obtained. Each of the three
    // files is free here, so all three calls succeed.
    QVERIFY(!eva.vezmi(2));
    QVERIFY(!petr.vezmi(1));
    QVERIFY(!petr.vezmi(3));
    // The beginning is stored in seconds since 1970 in UTC. Fixed values replace the current time
    // so that the printed text can be compared: 1700000000 is 2023-11-14 22:13:20 and 1750000000
    // is 2025-06-15 15:06:40.
    QVERIFY(proved(*c, "update upravy set od=1700000000 where idsouboru=2"));
    QVERIFY(proved(*c, "update upravy set od=1750000000 where idsouboru=1"));
    // The heartbeat of file 3 stopped long ago.
    QVERIFY(proved(*c, "update upravy set obnoveno=1000 where idsouboru=3"));
    const QStringList utc{QStringLiteral("TZ=UTC")};

    // The time zone is set for the program alone, so the expected text does not depend on where
    // the test runs. File 3 is absent because its last renewal is long past, although its row is
    // still in the table.
    const Beh vypis = spust(r + QStringList{QStringLiteral("leases")}, {}, utc);
    QCOMPARE(vypis.kod, 0);
    QCOMPARE(vypis.out, QStringLiteral("1\tstrom\ta.txt\tPetr\tpc-petra\t2025-06-15T15:06:40\n"
                                       "2\tstrom\tb.txt\tEva\tpc-evy\t2023-11-14T22:13:20\n"));
    // The same leases in Prague: the one from June is two hours ahead of UTC because of summer
    // time, the one from November one hour. A fixed offset for both would fail here.
    QCOMPARE(spust(r + QStringList{QStringLiteral("leases")}, {}, {QStringLiteral("TZ=Europe/Prague")}).out,
             QStringLiteral("1\tstrom\ta.txt\tPetr\tpc-petra\t2025-06-15T17:06:40\n"
                            "2\tstrom\tb.txt\tEva\tpc-evy\t2023-11-14T23:13:20\n"));

    const Beh uzivatel = spust(r + QStringList{QStringLiteral("--user"), QStringLiteral("Petr"),
                                               QStringLiteral("release"), QStringLiteral("2")},
                               "987654\n");
    QCOMPARE(uzivatel.kod, 3);
    QCOMPARE(uzivatel.out, QString());
    QVERIFY2(uzivatel.err.contains(QStringLiteral("release is for an administrator.")),
             qPrintable(uzivatel.err));
    // All three rows are still there after the refusal. The lease of file 3, which has run out, is
    // among them, so the table can hold more than the command lists.
    QCOMPARE(seznam(*c, "select idsouboru,uzivatel from upravy order by idsouboru"),
             QStringList({"1|Petr", "2|Eva", "3|Petr"}));

    const Beh spravce = spust(r + QStringList{QStringLiteral("--user"), QStringLiteral("Jana"),
                                              QStringLiteral("release"), QStringLiteral("2")},
                              "1234\n");
    QCOMPARE(spravce.kod, 0);
    QCOMPARE(spravce.out, QString());
    QVERIFY2(spravce.err.contains(QStringLiteral("release: the lease of Eva on pc-evy on file 2 has ended.")),
             qPrintable(spravce.err));
    QCOMPARE(seznam(*c, "select idsouboru,uzivatel from upravy order by idsouboru"),
             QStringList({"1|Petr", "3|Petr"}));
    QCOMPARE(spust(r + QStringList{QStringLiteral("leases")}, {}, utc).out,
             QStringLiteral("1\tstrom\ta.txt\tPetr\tpc-petra\t2025-06-15T15:06:40\n"));
    // Again, and on the file whose lease has ended by itself: nothing to end, and no error.
    for (const char* id : {"2", "3"}) {
        // Ending a lease that is not there has status 0, so a script can repeat the command. For
        // file 3 the row exists but has run out, and it counts as no lease.
        const Beh znovu = spust(r + QStringList{QStringLiteral("release"), QLatin1String(id)});
        QCOMPARE(znovu.kod, 0);
        QVERIFY2(znovu.err.contains("release: no lease on file " + QLatin1String(id) + '.'),
                 qPrintable(znovu.err));
    }
    // The row of file 3 is left as it was: releasing a lease that has run out reports that there
    // is none and does not remove it.
    QCOMPARE(seznam(*c, "select idsouboru,uzivatel from upravy order by idsouboru"),
             QStringList({"1|Petr", "3|Petr"}));
    // The built-in administrator, without --user.
    const Beh vestaveny = spust(r + QStringList{QStringLiteral("release"), QStringLiteral("1")});
    QCOMPARE(vestaveny.kod, 0);
    QVERIFY2(
        vestaveny.err.contains(QStringLiteral("release: the lease of Petr on pc-petra on file 1 has ended.")),
        qPrintable(vestaveny.err));
    QCOMPARE(spust(r + QStringList{QStringLiteral("leases")}).out, QString());
    // The lease of Petr was ended by the administrator, so another user can take the file now.
    // This shows that the release took effect for the editing side and not merely in the list.
    QVERIFY(!eva.vezmi(1));
}

void TestQvlctl::navratoveKody_data() {
    QTest::addColumn<QStringList>("argumenty");
    // Tells whether an import is to create the registry before the run. Rows with false must fail
    // without one, because the command line is wrong or because the database or the folder to
    // import is missing.
    QTest::addColumn<bool>("sregistrem");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("zprava");
    // %P is the program folder, %S a folder with one file, %O a folder to export into.
    // clang-format off
    QTest::newRow("no command")       << QStringList{}                                 << false << 2 << "No command given";
    // Status 2 stands for a command line that makes no sense, and 3 for one that was understood
    // but could not be carried out.
    QTest::newRow("unknown command")  << QStringList{"frob"}                           << false << 2 << "Unknown command \"frob\".";
    QTest::newRow("missing argument") << QStringList{"find"}                           << false << 2 << "find takes 1 argument(s), 0 given.";
    QTest::newRow("extra argument")   << QStringList{"verify", "x"}                    << false << 2 << "verify takes 0 argument(s), 1 given.";
    QTest::newRow("into elsewhere")   << QStringList{"export", "a", "b", "--into", "c"} << false << 2 << "--into belongs to import only.";
    QTest::newRow("unknown option")   << QStringList{"--frob", "verify"}               << false << 2 << "Unknown option 'frob'.";
    QTest::newRow("user twice")       << QStringList{"--user", "a", "--user", "b", "verify"} << false << 2 << "--user may be given once.";
    QTest::newRow("no database")      << QStringList{"--folder", "%P", "verify"}       << false << 3 << "The database \"qvl\" does not exist";
    QTest::newRow("no provider")      << QStringList{"--connection", "Provider=Nope;Data Source=x", "verify"} << false << 3 << "The database provider \"Nope\" is not supported.";
    // The registry does not exist here either, but an import would create it. The message is
    // therefore about the folder to import.
    QTest::newRow("not a folder")     << QStringList{"--folder", "%P", "import", "%P/nic"} << false << 3 << "is not a folder.";
    QTest::newRow("no such folder")   << QStringList{"--folder", "%P", "export", "nic", "%O"} << true << 3 << "There is no folder \"nic\".";
    // The folder %S exists and could be imported, so the unknown user is the one reason to fail.
    QTest::newRow("no such user")     << QStringList{"--folder", "%P", "--user", "Nikdo", "import", "%S"} << true << 3 << "There is no user \"Nikdo\".";
    QTest::newRow("bad target")       << QStringList{"--folder", "%P", "copy-to", "Provider=SQLite;Data Source=%P/nic"} << true << 3 << "failed: The folder of the SQLite databases";
    // The id is checked before the database is opened: there is no registry in this row, and still
    // the status is 2 and the message is about the id. The rows for restore and release hold the
    // same.
    QTest::newRow("id no number")     << QStringList{"--folder", "%P", "versions", "x"} << false << 2 << "versions takes an id, a whole number above 0; \"x\" is none.";
    QTest::newRow("id zero")          << QStringList{"--folder", "%P", "restore", "0"} << false << 2 << "restore takes an id, a whole number above 0; \"0\" is none.";
    QTest::newRow("all elsewhere")    << QStringList{"--folder", "%P", "trash", "--all"} << false << 2 << "--all belongs to purge only.";
    QTest::newRow("no such version")  << QStringList{"--folder", "%P", "restore-version", "7"} << true << 3 << "There is no version 7.";
    QTest::newRow("no such item")     << QStringList{"--folder", "%P", "restore", "7"} << true << 3 << "Trash item 7 is not in the database.";
    QTest::newRow("release no id")    << QStringList{"--folder", "%P", "release", "x"} << false << 2 << "release takes an id, a whole number above 0; \"x\" is none.";
    QTest::newRow("leases with id")   << QStringList{"--folder", "%P", "leases", "1"}  << false << 2 << "leases takes 0 argument(s), 1 given.";
    // clang-format on
}

// A command line or a run that cannot be done ends with its status and one clear message on standard
// error, nothing on standard output and no progress.
void TestQvlctl::navratoveKody() {
    QFETCH(QStringList, argumenty);
    QFETCH(bool, sregistrem);
    QFETCH(int, kod);
    QFETCH(QString, zprava);
    // The returned arguments are not used, as each row brings its own. The call is needed because
    // it creates the temporary folder and sets m_program.
    registr(QStringLiteral("SQLite"));
    const QString strom = m_tmp->filePath(QStringLiteral("jeden"));
    QVERIFY(zapis(strom + "/a.txt", "a"));
    if (sregistrem)
        QCOMPARE(spust({QStringLiteral("--folder"), m_program, QStringLiteral("import"), strom}).kod, 0);
    // The data rows are made before any temporary folder exists, so they carry placeholders that
    // are filled in now. The fetched list is a copy, and changing it leaves the row as it is.
    for (QString& a : argumenty)
        a.replace(QLatin1String("%P"), m_program)
            .replace(QLatin1String("%S"), strom)
            .replace(QLatin1String("%O"), m_tmp->filePath(QStringLiteral("ven")));

    const Beh b = spust(argumenty);
    QCOMPARE(b.kod, kod);
    QCOMPARE(b.out, QString());
    // The message must be the first thing on standard error, with the name of the program before
    // it, so that a log shows where it came from.
    QVERIFY2(b.err.startsWith(QStringLiteral("qvlctl: ")), qPrintable(b.err));
    QVERIFY2(b.err.contains(zprava), qPrintable(b.err));
    QVERIFY(!b.err.contains(u'\r'));
}

void TestQvlctl::spojeniMimoPrikazovouRadku_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("zpusob");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("zprava");
    QTest::addColumn<bool>("varovani");
    // %M is filled in for each row below, while %F has to wait for the test, where the path of the
    // file is known.
    const QString skupina = QStringLiteral(
        "%F may be read or changed by other users (mode %M); a file holding a connection string must be its "
        "owner's alone: chmod 600 %F");
    const QString varovani =
        QStringLiteral("warning: a connection string on the command line holds a password");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj << QString::fromUtf8(nazev);
        };
        // clang-format off
        radek("file of mode 600")              << 0 << "2 file(s) checked, 0 damaged."              << false;
        radek("file of mode 400")              << 0 << "2 file(s) checked, 0 damaged."              << false;
        radek("file of mode 644")              << 3 << QString(skupina).replace("%M", "0644")      << false;
        radek("file of mode 640")              << 3 << QString(skupina).replace("%M", "0640")      << false;
        // Here the group may write but not read. That is refused too, since whoever can change the
        // file can send the program to another database.
        radek("file of mode 620")              << 3 << QString(skupina).replace("%M", "0620")      << false;
        radek("file of two lines")             << 3 << "%F holds more than one line"                << false;
        radek("standard input")                << 0 << "2 file(s) checked, 0 damaged."              << false;
        radek("nothing on standard input")     << 3 << "No connection string was given on standard input." << false;
        // The 6 bytes are "ahoj" and "ba". The registry has no users of its own, so none are
        // copied.
        radek("copy-to from standard input")   << 0 << "2 file(s) (6 bytes) and 0 user(s) copied"  << false;
        radek("copy-to with a password")       << 0 << varovani                                     << true;
        radek("--connection with a password")  << 0 << varovani                                     << true;
        // PWD is another spelling of the key for the password, and the warning must not depend on
        // which one is used.
        radek("--connection with PWD")         << 0 << varovani                                     << true;
        radek("--connection without one")      << 0 << "2 file(s) checked, 0 damaged."              << false;
        // clang-format on
    }
    // These command lines are wrong whatever the engine, so they are run once, on SQLite, and not
    // for both.
    auto pouziti = [&](const char* nazev) -> QTestData& {
        return QTest::addRow("%s", nazev) << QStringLiteral("SQLite") << QString::fromUtf8(nazev);
    };
    // clang-format off
    pouziti("two from standard input")     << 2 << "Only one connection string can come from standard input" << false;
    pouziti("standard input and --user")   << 2 << "--user may read a PIN from standard input, so a connection string cannot come from it too" << false;
    pouziti("both options")                << 2 << "--connection and --connection-file exclude each other." << false;
    // clang-format on
}

// A connection string, password and all, need never stand on the command line where every user of the
// computer can read it while qvlctl runs: it comes from a file nobody else may read or change, or as one
// line of standard input, for the registry and for copy-to's target alike. A file others may read is
// refused, standard input has one reader only, and a password given on the command line is warned of
// without being shown.
void TestQvlctl::spojeniMimoPrikazovouRadku() {
    QFETCH(QString, stroj);
    QFETCH(QString, zpusob);
    QFETCH(int, kod);
    QFETCH(QString, zprava);
    QFETCH(bool, varovani);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("strom"));
    QVERIFY(zapis(strom + "/a.txt", "ahoj"));
    QVERIFY(zapis(strom + "/b.txt", "ba"));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    const QString spojeni = stroj == QLatin1String("PostgreSQL")
                                ? m_pg
                                : testfixture::sqliteConnectionString(m_program, QStringLiteral("qvl"));
    const QString heslo = QStringLiteral("TajneHeslo123");
    const QString soubor = m_tmp->filePath(QStringLiteral("spojeni.txt"));
    // The content is written before the permissions are set, because a file of mode 400 could not
    // be written afterwards. The permissions are given in full, so the result does not depend on
    // the umask.
    auto dosouboru = [&](const QByteArray& obsah, QFile::Permissions prava) {
        return zapis(soubor, obsah) && QFile::setPermissions(soubor, prava);
    };
    QString cil;
    if (stroj == QLatin1String("PostgreSQL")) {
        cil = testfixture::pgConnectionString(novapgdatabaze(QStringLiteral("qvlctl_cil")));
    } else {
        QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("cil"))));
        cil = testfixture::sqliteConnectionString(m_tmp->filePath(QStringLiteral("cil")),
                                                  QStringLiteral("kopie"));
    }

    // These arguments leave out the --connection that registr() returns for PostgreSQL. The
    // connection string then reaches the program solely by the way the row is about.
    const QStringList slozka = {QStringLiteral("--folder"), m_program};
    const QStringList verify = {QStringLiteral("verify")};
    const QFile::Permissions vlastnik = QFile::ReadOwner | QFile::WriteOwner;
    QStringList argumenty;
    QByteArray vstup;
    // Covers the rows with a mode and the one with two lines. The ending of the name chooses the
    // permissions, and without a match the file stays at 600, so that the two lines are the one
    // thing wrong with it.
    if (zpusob.startsWith(QLatin1String("file of"))) {
        QFile::Permissions prava = vlastnik;
        if (zpusob.endsWith(QLatin1String("400")))
            prava = QFile::ReadOwner;
        else if (zpusob.endsWith(QLatin1String("644")))
            prava |= QFile::ReadGroup | QFile::ReadOther;
        else if (zpusob.endsWith(QLatin1String("640")))
            prava |= QFile::ReadGroup;
        else if (zpusob.endsWith(QLatin1String("620")))
            prava |= QFile::WriteGroup;
        // A good file has an empty line before the string, a Windows line end after it and another
        // empty line. All of that has to be ignored. In the other case the same string stands
        // twice, which is refused even though both lines agree.
        const QByteArray obsah = zpusob.endsWith(QLatin1String("lines"))
                                     ? spojeni.toUtf8() + "\n" + spojeni.toUtf8() + "\n"
                                     : "\n" + spojeni.toUtf8() + "\r\n\n";
        QVERIFY(dosouboru(obsah, prava));
        argumenty = slozka + QStringList{QStringLiteral("--connection-file"), soubor} + verify;
    } else if (zpusob == QLatin1String("standard input") ||
               zpusob == QLatin1String("nothing on standard input")) {
        argumenty = slozka + QStringList{QStringLiteral("--connection"), QStringLiteral("-")} + verify;
        if (zpusob == QLatin1String("standard input"))
            vstup = spojeni.toUtf8() + '\n';
    } else if (zpusob == QLatin1String("copy-to from standard input")) {
        argumenty = r + QStringList{QStringLiteral("copy-to"), QStringLiteral("-")};
        vstup = cil.toUtf8() + '\n';
    } else if (zpusob == QLatin1String("copy-to with a password")) {
        // The password is added to a string that already works, so the copy succeeds and the
        // warning is the only difference.
        argumenty = r + QStringList{QStringLiteral("copy-to"), cil + QStringLiteral(";Password=") + heslo};
    } else if (zpusob == QLatin1String("--connection with a password") ||
               zpusob == QLatin1String("--connection with PWD")) {
        const QString klic =
            zpusob.endsWith(QLatin1String("PWD")) ? QStringLiteral(";PWD=") : QStringLiteral(";Password=");
        argumenty = slozka + QStringList{QStringLiteral("--connection"), spojeni + klic + heslo} + verify;
    } else if (zpusob == QLatin1String("--connection without one")) {
        argumenty = slozka + QStringList{QStringLiteral("--connection"), spojeni} + verify;
    } else if (zpusob == QLatin1String("two from standard input")) {
        // Both places ask for the one line that standard input can give. No input is passed, as
        // the program has to refuse the command line before it reads.
        argumenty = slozka + QStringList{QStringLiteral("--connection"), QStringLiteral("-"),
                                         QStringLiteral("copy-to"), QStringLiteral("-")};
    } else if (zpusob == QLatin1String("standard input and --user")) {
        argumenty = slozka + QStringList{QStringLiteral("--user"), QStringLiteral("Jana"),
                                         QStringLiteral("copy-to"), QStringLiteral("-")};
    } else {
        QVERIFY(dosouboru(spojeni.toUtf8(), vlastnik));
        argumenty = slozka +
                    QStringList{QStringLiteral("--connection"), spojeni, QStringLiteral("--connection-file"),
                                soubor} +
                    verify;
    }

    const Beh b = spust(argumenty, vstup);
    QCOMPARE(b.kod, kod);
    // The path of the file is put in for %F now. In rows without the placeholder the replacement
    // changes nothing.
    QVERIFY2(b.err.contains(QString(zprava).replace(QLatin1String("%F"), soubor)), qPrintable(b.err));
    QCOMPARE(b.err.contains(QLatin1String("warning:")), varovani);
    // This holds for all rows, with or without the warning: neither the password nor the part of
    // the string around it may appear in a message.
    QVERIFY(!b.err.contains(heslo));
    QVERIFY(!b.err.contains(QLatin1String("Password=")));
    if (kod == 0 && zpusob.startsWith(QLatin1String("copy-to"))) {
        // The copy is opened and counted, which shows that the target read from standard input was
        // the one that was filled.
        Connection1* c = otevri(cil, stroj == QLatin1String("SQLite"));
        QVERIFY(c);
        QCOMPARE(hodnota(*c, "select count(*) from soubory").toInt(), 2);
    }
}

void TestQvlctl::ridiciZnaky_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("nazev");
    QTest::addColumn<QString>("vypsany");
    for (const QString& stroj : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        auto radek = [&](const char* nazev) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj;
        };
        // clang-format off
        radek("terminal title")     << QStringLiteral("qq\x1b]0;owned\x07.txt")  << QStringLiteral("qq\\x1b]0;owned\\x07.txt");
        // These sequences would clear the screen and change the colour. Only the escape character
        // is written out; the rest of each sequence is plain text and stays.
        radek("colour and erase")   << QStringLiteral("qq\x1b[2J\x1b[31m")      << QStringLiteral("qq\\x1b[2J\\x1b[31m");
        radek("tab")                << QStringLiteral("qq\tb.txt")               << QStringLiteral("qq\\tb.txt");
        // Printed as it is, this name would start a new line that looks like another result with
        // fields of its own. A script reading the output line by line could not tell it from a
        // real one.
        radek("line breaks")        << QStringLiteral("qq\r\nfake\t1\t2")        << QStringLiteral("qq\\r\\nfake\\t1\\t2");
        // This name contains no control characters, but the very text of such escapes. Doubling
        // the backslash keeps it distinct from a name that really holds an escape character.
        radek("backslash")          << QStringLiteral("qq\\x1b\\n.txt")         << QStringLiteral("qq\\\\x1b\\\\n.txt");
        radek("DEL and C0")         << QStringLiteral("qq\x7f\x01\x08.txt")      << QStringLiteral("qq\\x7f\\x01\\x08.txt");
        radek("C1 CSI")             << QStringLiteral("qq\u009b31m\u0085.txt")   << QStringLiteral("qq\\u009b31m\\u0085.txt");
        // U+202E turns the direction of the text that follows, so a terminal could show "txt.exe"
        // as "exe.txt" and hide what kind of file it is.
        radek("bidi override")      << QStringLiteral("qq\u202etxt.exe")         << QStringLiteral("qq\\u202etxt.exe");
        radek("bidi isolate")       << QStringLiteral("qq\u2066a\u2069.txt")     << QStringLiteral("qq\\u2066a\\u2069.txt");
        // Letters with accents are not control characters and have to come out unchanged, although
        // they lie outside ASCII.
        radek("Czech stays")        << QStringLiteral("qq Žluťoučký kůň.txt")    << QStringLiteral("qq Žluťoučký kůň.txt");
        // clang-format on
    }
}

// A stored name reaches the terminal with every control, escape and direction character written out and
// the backslash doubled, on standard output (find, verify) and on standard error (a message quoting a
// folder's name); the tabs between fields stay the only tabs of a line.
void TestQvlctl::ridiciZnaky() {
    QFETCH(QString, stroj);
    QFETCH(QString, nazev);
    QFETCH(QString, vypsany);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    const QStringList r = registr(stroj);
    const QString strom = m_tmp->filePath(QStringLiteral("znaky"));
    QVERIFY(zapis(strom + "/a.bin", QByteArray(2000, 'x')));
    QCOMPARE(spust(r + QStringList{QStringLiteral("import"), strom}).kod, 0);
    Connection1* c = otevri(stroj);
    QVERIFY(c);
    const QString slozka = QStringLiteral("složka ") + nazev;
    // The names are set in the table directly, so they do not depend on what the file system
    // allows. The folder and the file both carry the text, which puts it twice into each line of
    // output.
    QVERIFY(proved(*c, "update slozky set nazev=? where id=1", {slozka}));
    QVERIFY(proved(*c, "update soubory set nazevsouboru=? where id=1", {nazev}));

    // Only printable characters and the line ends the program writes itself.
    auto tisknutelny = [](const QString& text) {
        for (const QChar ch : text) {
            // The refused ranges are the control characters below 0x20 except line feed and tab,
            // then 0x7f to 0x9f, and the direction characters U+202A to U+202E and U+2066 to
            // U+2069. A carriage return is refused too.
            const char16_t u = ch.unicode();
            if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f) ||
                (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
                return false;
        }
        return true;
    };

    const Beh nalez = spust(r + QStringList{QStringLiteral("find"), QStringLiteral("qq")});
    QCOMPARE(nalez.kod, 0);
    // The line has exactly two tabs, between folder, name and id. For the rows with a tab in the
    // name this shows that it was written out and did not add a field.
    QCOMPARE(nalez.out,
             QStringLiteral("složka ") + vypsany + QStringLiteral("\t") + vypsany + QStringLiteral("\t1\n"));

    // The folder is given with its raw characters, since it has to match the stored name. It is
    // the message about it that must show them written out.
    const Beh vyvoz = spust(r + QStringList{QStringLiteral("export"), slozka, m_tmp->filePath("ven")});
    QCOMPARE(vyvoz.kod, 0);
    QVERIFY2(vyvoz.err.contains(QStringLiteral("of \"složka ") + vypsany + QStringLiteral("\" written")),
             qPrintable(vyvoz.err));
    QVERIFY2(tisknutelny(vyvoz.err), qPrintable(vyvoz.err));

    // All chunks of the file are deleted, so its content is empty while the recorded size remains.
    // The 2000 bytes give 1.95 kB against 0.00 kB.
    QVERIFY(proved(
        *c,
        "delete from obsahy_dily where idobsahu=(select idobsahu from soubory_obsahy where idsouboru=1)"));
    const Beh kontrola = spust(r + QStringList{QStringLiteral("verify")});
    QCOMPARE(kontrola.kod, 1);
    QCOMPARE(kontrola.out, QStringLiteral("složka ") + vypsany + QStringLiteral("\t") + vypsany +
                               QStringLiteral("\t1\tstored 1.95 kB, content 0.00 kB (0 bytes)\n"));
    for (const Beh& b : {nalez, kontrola})
        QVERIFY2(tisknutelny(b.out) && tisknutelny(b.err), qPrintable(b.out + b.err));
}

// The main function it makes uses QCoreApplication, so the tests run on a machine without a
// display. The moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestQvlctl)
#include "tst_qvlctl.moc"
