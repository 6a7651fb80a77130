// Storing and reading one file's content in chunks (ulozobsah/nactiobsah) against the engines' own tools:
// psql's \lo_import/\lo_export and the sqlite3 shell's readfile()/writefile().
//
//   bench_obsah [MiB ...]     every case for each size (default 512); PostgreSQL from QVL_TEST_PG_HOST,
//                             QVL_TEST_PG_PORT and QVL_TEST_PG_USER (scripts/bench.sh starts one)
//   bench_obsah historie [MiB ...]   only keeping a version, restoring one, moving to the trash and
//                             restoring from it, on a file of each size already stored (bench/historie.h)
//
// Each case runs in a fresh process (this program again, with "--pripad"), so the peak memory it reports
// belongs to that case alone. Every process is timed by the same clock here, around fork and wait4.

#include "historie.h"
#include "mereni.h"

#include "db/dialekt.h"
#include "db/dialekty.h"
#include "db/kroky.h"
#include "db/obsah.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// A double, so that sizes divided by it keep their fraction; where a byte count is needed it is
// cast first, as in 512 * qint64(mib) = 536870912.
constexpr double mib = 1024.0 * 1024.0;

// Opens a connection registered under jmeno. The name outlives the returned handle, which is how
// Uklid later finds "pg" and "sprava" again. For PostgreSQL databaze is a name on the server, for
// SQLite the path of the file. novy matters to SQLite alone and belongs to the first opening of a
// file, before it has tables.
QSqlDatabase otevri(const QString& stroj, const QString& databaze, const QString& jmeno, bool novy = false) {
    QSqlDatabase db;
    if (stroj == "pg") {
        const Pg pg = pgzprostredi();
        db = QSqlDatabase::addDatabase("QPSQL", jmeno);
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.uzivatel);
        db.setDatabaseName(databaze);
    } else {
        db = QSqlDatabase::addDatabase("QSQLITE", jmeno);
        db.setDatabaseName(databaze);
    }
    if (!db.open())
        konec(db.lastError().text());
    if (stroj == "sqlite") {
        // The session set-up of the program's SQLite connections; the tables of the upgrade steps sort
        // names by the collation "czech".
        try {
            DialektSqlite::registrujkolaci(db);
        } catch (const Chyba& e) {
            konec(e.zprava());
        }
        QSqlQuery q(db);
        // A new database as the program creates it: 64 KiB pages, shrinking without rewriting the file.
        if (novy)
            for (const char* p : {"PRAGMA page_size=65536", "PRAGMA auto_vacuum=INCREMENTAL"})
                if (!q.exec(p))
                    konec(q.lastError().text());
        // WAL is switched on after the page size, because SQLite cannot change the page size of a
        // database already in WAL mode. The journal mode stays in the file, but foreign_keys and
        // busy_timeout belong to one connection, so each opening sets them again. Without
        // foreign_keys, deleting a row of soubory would not cascade to soubory_obsah.
        for (const char* p :
             {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA busy_timeout=5000"})
            if (!q.exec(p))
                konec(q.lastError().text());
    }
    return db;
}

// The handle is taken by value because copies of a QSqlDatabase share one connection. The query
// dies on return, so no statement stays active on the connection while a child process works on
// the same database.
void proved(QSqlDatabase db, const QString& prikaz) {
    QSqlQuery q(db);
    if (!q.exec(prikaz))
        konec(prikaz + ": " + q.lastError().text());
}

// Gives the first column of the first row; a statement without a row counts as a failure. It also
// serves "insert ... returning id": the query is destroyed on return, which ends the statement, so
// a child process started afterwards sees the new row.
QVariant hodnota(QSqlDatabase db, const QString& prikaz) {
    QSqlQuery q(db);
    if (!q.exec(prikaz) || !q.next())
        konec(prikaz + ": " + q.lastError().text());
    return q.value(0);
}

// One case inside this process: prints "cas=<s> klid=<KiB> spicka=<KiB>".
int pripad(const QStringList& a) {
    // --pripad <sqlite|pg> <uloz|nacti> <database> <id> <file>
    if (a.size() != 7)
        konec("--pripad <sqlite|pg> <uloz|nacti> <database> <id> <file>");
    const QString stroj = a[2], operace = a[3];
    QSqlDatabase db = otevri(stroj, a[4], "pripad");
    const qint64 id = a[5].toLongLong();
    QFile soubor(a[6]);
    if (!soubor.open(operace == "uloz" ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        konec(soubor.errorString());

    // Taken with the connection and the file already open, so the program, Qt and the database
    // driver count as idle memory, and the peak above it is what the transfer itself needs.
    const qint64 klid = stav("VmRSS");
    // The peak is that of the operation alone.
    const bool vynulovano = vynulujspicku();

    // This clock leaves out process start and connecting, which the parent's clock around the
    // whole process includes. The table shows both, as "in-op s" and "time s".
    QElapsedTimer cas;
    cas.start();
    try {
        const auto dialekt = vytvordialekt(stroj == "pg" ? Stroj::PostgreSQL : Stroj::SQLite, {});
        if (operace == "uloz")
            dialekt->ulozobsah(db, id, soubor, {});
        else
            dialekt->nactiobsah(db, id, soubor, {});
        // Closed while the clock still runs: QFile buffers its writes, and a read has to pay for
        // flushing the last of them.
        soubor.close();
    } catch (const Chyba& e) {
        konec(e.zprava());
    }
    const double sekundy = cas.nsecsElapsed() / 1e9;
    if (!vynulovano)
        std::fprintf(stderr, "bench_obsah: VmHWM could not be reset; the peak includes the start\n");
    // nase() in the parent parses this line by its keys, so names and units must match there. For
    // example "cas=1.500000 klid=40960 spicka=61440" becomes 1.5 s, 40 MiB idle and 60 MiB peak.
    std::printf("cas=%.6f klid=%lld spicka=%lld\n", sekundy, klid, stav("VmHWM"));
    return 0;
}

// Writes <bytes> from one 1 MiB buffer to a new file in 1 MiB writes, as a read writes its destination: the
// least any reader pays for putting the bytes into the file system through write(2).
int zapis(const QStringList& a) {
    // --zapis <file> <bytes>
    if (a.size() != 4)
        konec("--zapis <file> <bytes>");
    QFile soubor(a[2]);
    if (!soubor.open(QIODevice::WriteOnly | QIODevice::Truncate))
        konec(soubor.errorString());
    // Filled before the clock starts, so that making random bytes is not counted as writing.
    // fillRange counts in 32-bit words, hence the division: 1048576 bytes are 262144 words.
    QByteArray kus(velikostdilu, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(kus.data()), kus.size() / 4);
    QElapsedTimer cas;
    cas.start();
    // The last write is cut to what remains, and a size of 0 skips the loop and leaves an empty
    // file.
    for (qint64 zbyva = a[3].toLongLong(); zbyva > 0;) {
        const qint64 n = qMin<qint64>(zbyva, kus.size());
        if (soubor.write(kus.constData(), n) != n)
            konec(soubor.errorString());
        zbyva -= n;
    }
    soubor.close();
    std::printf("cas=%.6f\n", cas.nsecsElapsed() / 1e9);
    return 0;
}

// Hashes through the device, which reads the file piece by piece, so checking a large file does
// not need memory of its size.
QByteArray otisk(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        konec(f.errorString());
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Creates the source file and hashes the same bytes on their way out, which saves reading the file
// again. Each piece gets new random bytes, so an engine gains nothing from compressing them or
// from repeated pieces. Only the n bytes written enter the hash; hashing the whole buffer on a
// shorter last piece would make every later comparison fail.
QByteArray nahodnysoubor(const QString& cesta, qint64 velikost) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        konec(f.errorString());
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray kus(velikostdilu, Qt::Uninitialized);
    for (qint64 zbyva = velikost; zbyva > 0;) {
        const qint64 n = qMin<qint64>(zbyva, kus.size());
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(kus.data()), kus.size() / 4);
        if (f.write(kus.constData(), n) != n)
            konec(f.errorString());
        h.addData(QByteArrayView(kus.constData(), n));
        zbyva -= n;
    }
    return h.result();
}

// One line of the table. A negative number means that the case has no such measurement: cp, for
// instance, has no in-operation time. A non-empty selhani makes tiskni() print the line as failed
// and ignore the numbers.
struct Radek {
    qint64 velikost = 0;
    QString stroj, operace, zpusob;
    double sekundy = 0, operacesekundy = -1, cpu = -1;
    double klid = -1, spicka = -1; // MiB
    double nativni = -1;           // the engine's own tool, seconds, for the ratio
    QString selhani;               // a tool that failed or could not run: why
};

// Pads but never cuts: a text longer than sirka pushes its row out of line instead of losing its
// end.
QString sloupec(const QString& s, int sirka) {
    return s.leftJustified(sirka);
}

// The table is printed as its rows come, so that a long run shows what it has done so far.
void tiskni(const QList<Radek>& radky, int od, QStringList& poznamky) {
    // od is the index of the first row not yet printed, and 0 also asks for the heading. The
    // caller has to pass the number of rows printed so far, otherwise rows repeat or go missing.
    QTextStream out(stdout);
    if (od == 0)
        out << "| size MiB | engine     | operation | method                 | time s | in-op s |  CPU s |  "
               "MiB/s "
               "| idle RSS MiB | peak RSS MiB | peak above idle MiB | time / native |\n"
            << "|---:|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Radek& r : radky.mid(od)) {
        const double velikost = r.velikost / mib;
        out << "| " << cislo(velikost, 0, 8) << " | " << sloupec(r.stroj, 10) << " | "
            << sloupec(r.operace, 9) << " | " << sloupec(r.zpusob, 22) << " | ";
        // The reason is too long for a cell, so it goes to poznamky and the row names its number.
        // The number is the list's size after appending, so the first failure is note 1, matching
        // the i + 1 of tisknipoznamky().
        if (!r.selhani.isEmpty()) {
            poznamky
                << QString("%1 MiB, %2, %3: %4").arg(velikost, 0, 'f', 0).arg(r.stroj, r.zpusob, r.selhani);
            out << QString("failed (note %1)").arg(poznamky.size()).leftJustified(6)
                << " |       - |      - |      - "
                << "|            - |            - |                   - |             - |\n";
            continue;
        }
        // For 512 MiB in 2.0 s with a native time of 1.6 s this gives 256 MiB/s and a ratio of
        // 1.25, where above 1 means slower than the engine's tool. The difference of the memory
        // columns is held at 0 or more, because a tool's idle figure comes from another process
        // and may exceed the peak of this one.
        out << cislo(r.sekundy, 2, 6) << " | " << cislo(r.operacesekundy, 2, 7) << " | " << cislo(r.cpu, 2, 6)
            << " | " << cislo(velikost / r.sekundy, 0, 6) << " | " << cislo(r.klid, 1, 12) << " | "
            << cislo(r.spicka, 1, 12) << " | "
            << cislo(r.klid >= 0 ? qMax(0.0, r.spicka - r.klid) : -1, 1, 19) << " | "
            << cislo(r.nativni > 0 ? r.sekundy / r.nativni : -1, 2, 13) << " |\n";
    }
    out.flush();
}

void tisknipoznamky(const QStringList& poznamky) {
    QTextStream out(stdout);
    for (int i = 0; i < poznamky.size(); ++i)
        out << "\nnote " << i + 1 << ": " << poznamky[i];
    if (!poznamky.isEmpty())
        out << "\n";
}

// Quotes a text for SQL by doubling the quotes inside it: it's becomes 'it''s'. The paths given to
// psql's \lo_import and \lo_export go through it too, since psql reads a doubled quote in a quoted
// argument the same way.
QString sqlretezec(const QString& s) {
    return "'" + QString(s).replace("'", "''") + "'";
}

// Prepares the databases once, then for each size makes a source file, runs the cases one after
// another in child processes, compares what was read back and prints the rows. The connections
// held here create ids, clean up and run checkpoints, so that this work stays out of the measured
// processes.
int hlavni(const QStringList& argumenty) {
    QList<qint64> velikosti;
    // value(1) gives an empty string when there is no argument, so a plain start falls through to
    // the default size below.
    const bool jenhistorie = argumenty.value(1) == "historie";
    for (const QString& a : argumenty.mid(jenhistorie ? 2 : 1)) {
        bool ok = false;
        // A size of 0 is accepted and measures an empty file; text that is not a number and
        // negative sizes end with the usage line.
        const qint64 m = a.toLongLong(&ok);
        if (!ok || m < 0)
            konec("usage: bench_obsah [historie] [MiB ...]");
        velikosti.append(m * qint64(mib));
    }
    if (velikosti.isEmpty())
        velikosti = {512 * qint64(mib)};

    const Pg pg = pgzprostredi();
    const bool spg = pg.port > 0;
    // Holds the SQLite database, the source, the copies read back and the tools' output, and is
    // deleted with its content when hlavni() is left, so the temporary file system needs room for
    // several times the largest size.
    QTemporaryDir slozka(QDir::tempPath() + "/qvl-bench-XXXXXX");
    if (!slozka.isValid())
        konec("no temporary folder");
    const QString ja = QCoreApplication::applicationFilePath();

    // SQLite: the program's tables and one for the shell's blobs.
    const QString sqlitesoubor = slozka.filePath("bench.sqlite");
    QSqlDatabase sq = otevri("sqlite", sqlitesoubor, "sqlite", true);
    proved(sq,
           "create table soubory(id integer primary key autoincrement, nazevsouboru text, datasouboru BLOB)");
    proved(sq,
           "create table soubory_obsah(idsouboru INTEGER NOT NULL REFERENCES soubory(id) ON DELETE CASCADE, "
           "poradi INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(idsouboru, poradi)) WITHOUT ROWID");
    proved(sq, "create table nativni(id integer primary key, data blob)");
    // The upgrade steps of the program, so contents go by reference as in a database of the program.
    kroky::aktualizuj(sq, Stroj::SQLite, kroky::krokyprogramu(Stroj::SQLite));

    QString pgdatabaze;
    QSqlDatabase pgdb;
    QStringList psql;
    // Drops the benchmark's database however the run ends.
    struct Uklid {
        // A reference, because the name is still empty here: until it is set the destructor has
        // nothing to do. The object is declared after pgdatabaze and so destroyed before it, while
        // the name can still be read.
        QString& databaze;
        ~Uklid() {
            if (databaze.isEmpty())
                return;
            // PostgreSQL does not drop a database from a connection to that database, so "pg" is
            // closed and the command goes through "sprava", which is connected to "postgres".
            // "with (force)" ends sessions still open there. An error is only printed, since
            // throwing from a destructor during another exception would terminate the program.
            QSqlDatabase::database("pg").close();
            QSqlQuery q(QSqlDatabase::database("sprava"));
            if (!q.exec(QString("drop database \"%1\" with (force)").arg(databaze)))
                std::fprintf(stderr, "bench_obsah: %s\n", qPrintable(q.lastError().text()));
        }
    } uklid{pgdatabaze};
    if (spg) {
        QSqlDatabase sprava = otevri("pg", "postgres", "sprava");
        // A random 32-bit number as eight hexadecimal digits with leading zeros, e.g.
        // qvlbench_00001a2b, keeps runs on the same server apart. The name is set before the
        // database is created, so Uklid covers every failure from here on.
        pgdatabaze = QString("qvlbench_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        proved(sprava, QString("create database \"%1\"").arg(pgdatabaze));
        pgdb = otevri("pg", pgdatabaze, "pg");
        proved(pgdb, "create table soubory(id serial primary key, nazevsouboru text, datasouboru bytea)");
        proved(pgdb,
               "create table soubory_obsah(idsouboru integer not null references soubory(id) on delete "
               "cascade, poradi integer not null, data bytea not null, primary key(idsouboru, poradi))");
        // What a new database of the program gets first: the collation "czech" the upgrade steps use.
        for (const QString& prikaz : vytvordialekt(Stroj::PostgreSQL, {})->prikazynovedatabaze())
            proved(pgdb, prikaz);
        kroky::aktualizuj(pgdb, Stroj::PostgreSQL, kroky::krokyprogramu(Stroj::PostgreSQL));
        // The list ends with "-c", so each use has to append the command text as the next
        // argument. -X keeps the user's psqlrc from changing the result, and -q, -A and -t strip
        // the output to the bare values, which the object id below relies on.
        psql = {"psql",
                "-X",
                "-q",
                "-v",
                "ON_ERROR_STOP=1",
                "-h",
                pg.host,
                "-p",
                QString::number(pg.port),
                "-U",
                pg.uzivatel,
                "-d",
                pgdatabaze,
                "-A",
                "-t",
                "-c"};
    }

    const QString log = slozka.filePath("vystup.txt");
    // What each tool holds doing nothing, so its peak can be read above that.
    const double klidsqlite = spust({"sqlite3", sqlitesoubor, "select 1"}, log).maxrss / 1024.0;
    // -1 stands for no measurement when there is no server.
    const double klidpsql = spg ? spust(psql + QStringList{"select 1"}, log).maxrss / 1024.0 : -1;

    QTextStream out(stdout);
    out << "# bench_obsah " << QDateTime::currentDateTime().toString(Qt::ISODate) << "\n";
    QFile cpuinfo("/proc/cpuinfo");
    QString cpu;
    if (cpuinfo.open(QIODevice::ReadOnly))
        for (const QByteArray& r : cpuinfo.readAll().split('\n'))
            if (r.startsWith("model name")) {
                cpu = QString(r.mid(r.indexOf(':') + 1)).trimmed();
                break;
            }
    // The memory is divided as integers, so a machine with 15.6 GiB is shown with 15.
    out << "# " << QSysInfo::prettyProductName() << ", " << cpu << ", " << sysconf(_SC_NPROCESSORS_ONLN)
        << " cores, " << (sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGE_SIZE)) / (1024 * 1024 * 1024)
        << " GiB, Qt " << qVersion() << ", SQLite " << hodnota(sq, "select sqlite_version()").toString()
        << " (page size " << hodnota(sq, "PRAGMA page_size").toString() << ", "
        << hodnota(sq, "PRAGMA journal_mode").toString() << ")";
    if (spg)
        out << ", " << hodnota(pgdb, "show server_version").toString() << " (PostgreSQL, fsync "
            << hodnota(pgdb, "show fsync").toString() << ")";
    QFile zatizeni("/proc/loadavg");
    if (zatizeni.open(QIODevice::ReadOnly))
        out << "\n# load average at start: " << QString(zatizeni.readAll()).section(' ', 0, 2);
    out << "\n# files in " << slozka.path() << "\n";
    if (!spg)
        out << "# no PostgreSQL (QVL_TEST_PG_PORT unset): SQLite only\n";
    out.flush();

    QList<Radek> radky;
    QStringList poznamky;
    // The number of rows of radky already printed; it must follow radky.size() after each call of
    // tiskni().
    qsizetype vytisteno = 0;
    for (const qint64 velikost : velikosti) {
        const QString zdroj = slozka.filePath("zdroj.bin");
        const QByteArray otiskzdroje = nahodnysoubor(zdroj, velikost);
        const QString cil = slozka.filePath("cil.bin");
        // Compares the file a case has read back with the source, then removes it. Without the
        // removal a later case that wrote nothing could pass on the file of the case before it.
        auto over = [&](const QString& co) {
            if (otisk(cil) != otiskzdroje)
                konec(co + ": the content read back differs");
            QFile::remove(cil);
        };
        // Runs one of the program's own transfers in a child process. Time and CPU come from the
        // parent's measurement of the process, the rest from the line pripad() prints. Keys are
        // matched by name, so their order does not matter, and a missing one leaves its column at
        // -1.
        auto nase = [&](const QString& stroj, const QString& operace, const QString& databaze, qint64 id,
                        const QString& soubor) {
            const Beh b = spust({ja, "--pripad", stroj, operace, databaze, QString::number(id), soubor}, log);
            Radek r;
            r.velikost = velikost;
            r.stroj = stroj == "pg" ? "PostgreSQL" : "SQLite";
            r.operace = operace == "uloz" ? "store" : "read";
            r.zpusob = "qvl chunks";
            r.sekundy = b.sekundy;
            r.cpu = b.cpu;
            for (const QByteArray& pole : b.vystup.simplified().split(' ')) {
                const QList<QByteArray> kv = pole.split('=');
                if (kv.value(0) == "cas")
                    r.operacesekundy = kv.value(1).toDouble();
                else if (kv.value(0) == "klid")
                    r.klid = kv.value(1).toDouble() / 1024.0;
                else if (kv.value(0) == "spicka")
                    r.spicka = kv.value(1).toDouble() / 1024.0;
            }
            return r;
        };
        // Makes a row for a foreign tool, which reports nothing about itself: the peak is the
        // largest resident size of its process, and klid is handed in from a separate idle run. An
        // error text in b becomes selhani, which turns the row into a failed one.
        auto nativni = [&](const QString& stroj, const QString& operace, const QString& zpusob, const Beh& b,
                           double klid) {
            Radek r;
            r.velikost = velikost;
            r.stroj = stroj;
            r.operace = operace;
            r.zpusob = zpusob;
            r.sekundy = b.sekundy;
            r.cpu = b.cpu;
            r.klid = klid;
            r.selhani = b.chyba;
            r.spicka = b.maxrss / 1024.0;
            return r;
        };

        // Versions and the trash: rows only, whatever the size.
        for (const Krokhistorie& k : merhistorii(ja, zdroj, slozka.path(), spg)) {
            Radek r;
            r.velikost = velikost;
            r.stroj = k.stroj;
            r.operace = k.operace;
            r.zpusob = "qvl rows";
            r.sekundy = k.beh.sekundy;
            r.cpu = k.beh.cpu;
            r.operacesekundy = k.voperaci;
            r.klid = k.klid;
            r.spicka = k.spicka;
            radky << r;
        }
        // The source is removed and the rows printed here as well, because continue skips the end
        // of the loop where this otherwise happens.
        if (jenhistorie) {
            QFile::remove(zdroj);
            tiskni(radky, int(vytisteno), poznamky);
            vytisteno = radky.size();
            continue;
        }

        // The file system's own copy of the same bytes, for scale.
        {
            Radek r = nativni("file", "copy", "cp", spust({"cp", zdroj, cil}, log), -1);
            r.klid = -1;
            over("cp");
            radky << r;
        }
        // The same number of bytes written to a new file from memory, for the floor of every read below.
        {
            // The target is removed without over(), because zapis() writes random bytes of its
            // own, which cannot match the source's hash.
            const Beh b = spust({ja, "--zapis", cil, QString::number(velikost)}, log);
            Radek r = nativni("file", "write", "write(2) from memory", b, -1);
            r.operacesekundy = b.vystup.simplified().split('=').value(1).toDouble();
            r.klid = -1;
            QFile::remove(cil);
            radky << r;
        }

        // SQLite
        {
            // Moves the log into the database file and empties it, so the next case does not pay
            // for the writes before it. It has to be asked for: this process keeps sq open, so a
            // child is never the last connection to close, at which point SQLite would checkpoint
            // by itself.
            proved(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
            // The row has to exist before its content, since soubory_obsah refers to soubory. The
            // same id is used for the row of nativni, which keeps the two stores side by side.
            const qint64 id =
                hodnota(sq, "insert into soubory(nazevsouboru) values('zdroj.bin') returning id")
                    .toLongLong();
            Radek ulozeni = nase("sqlite", "uloz", sqlitesoubor, id, zdroj);
            proved(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
            Radek cteni = nase("sqlite", "nacti", sqlitesoubor, id, cil);
            over("SQLite chunks");
            proved(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
            // readfile() and writefile() are functions of the sqlite3 shell and not of the
            // library, so this case needs the shell as its own process.
            Radek nulozeni = nativni("SQLite", "store", "sqlite3 readfile()",
                                     spust({"sqlite3", sqlitesoubor,
                                            QString("insert into nativni(id,data) values(%1,readfile(%2))")
                                                .arg(id)
                                                .arg(sqlretezec(zdroj))},
                                           log, true),
                                     klidsqlite);
            proved(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
            Radek ncteni;
            // Reading back makes sense only after a successful store. Otherwise the row is still
            // made, from an empty Beh and with a reason, so that the table has the same rows for
            // each size.
            if (nulozeni.selhani.isEmpty()) {
                ncteni = nativni("SQLite", "read", "sqlite3 writefile()",
                                 spust({"sqlite3", sqlitesoubor,
                                        QString("select writefile(%1,data) from nativni where id=%2")
                                            .arg(sqlretezec(cil))
                                            .arg(id)},
                                       log, true),
                                 klidsqlite);
                if (ncteni.selhani.isEmpty())
                    over("sqlite3 writefile()");
            } else {
                ncteni = nativni("SQLite", "read", "sqlite3 writefile()", {}, klidsqlite);
                ncteni.selhani = "not run: readfile() stored nothing to read";
            }
            // over() has removed the file after a success; this catches what a failed tool may
            // have left, so the next case starts without a target.
            QFile::remove(cil);
            // The ratio needs a native time from a run that worked. With -1 the table shows no
            // ratio, rather than one against the time a tool took to fail.
            ulozeni.nativni = nulozeni.selhani.isEmpty() ? nulozeni.sekundy : -1;
            cteni.nativni = ncteni.selhani.isEmpty() ? ncteni.sekundy : -1;
            // The cases ran in another order; here each of the program's rows is put directly
            // above the native one it is compared with.
            radky << ulozeni << nulozeni << cteni << ncteni;
            proved(sq, QString("delete from soubory where id=%1").arg(id));
            proved(sq, QString("delete from nativni where id=%1").arg(id));
            proved(sq, "PRAGMA incremental_vacuum");
            proved(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
        }

        // PostgreSQL
        if (spg) {
            // Writes the changed pages out now, so that the server does not do it during the next
            // case. The command needs a superuser or a member of pg_checkpoint.
            proved(pgdb, "checkpoint");
            const qint64 id =
                hodnota(pgdb, "insert into soubory(nazevsouboru) values('zdroj.bin') returning id")
                    .toLongLong();
            Radek ulozeni = nase("pg", "uloz", pgdatabaze, id, zdroj);
            proved(pgdb, "checkpoint");
            Radek cteni = nase("pg", "nacti", pgdatabaze, id, cil);
            over("PostgreSQL chunks");
            proved(pgdb, "checkpoint");
            // Both commands go to one psql call because LASTOID is a variable of that session and
            // would be gone in the next.
            const Beh imp = spust(
                psql + QStringList{"\\lo_import " + sqlretezec(zdroj), "-c", "\\echo :LASTOID"}, log, true);
            const QByteArray oid = imp.vystup.trimmed();
            Radek nulozeni = nativni("PostgreSQL", "store", "psql \\lo_import", imp, klidpsql);
            // A usable output is the number alone, e.g. "16412". toLongLong() gives 0 for anything
            // else, so a run that ended well but named no object is marked failed too, and the
            // export is not tried.
            if (nulozeni.selhani.isEmpty() && oid.toLongLong() <= 0)
                nulozeni.selhani = "no object id: " + QString(imp.vystup).simplified();
            proved(pgdb, "checkpoint");
            Radek ncteni;
            if (nulozeni.selhani.isEmpty()) {
                ncteni = nativni(
                    "PostgreSQL", "read", "psql \\lo_export",
                    spust(psql + QStringList{QString("\\lo_export %1 %2").arg(QString(oid), sqlretezec(cil))},
                          log, true),
                    klidpsql);
                if (ncteni.selhani.isEmpty())
                    over("psql \\lo_export");
            } else {
                ncteni = nativni("PostgreSQL", "read", "psql \\lo_export", {}, klidpsql);
                ncteni.selhani = "not run: \\lo_import stored nothing to read";
            }
            QFile::remove(cil);
            ulozeni.nativni = nulozeni.selhani.isEmpty() ? nulozeni.sekundy : -1;
            cteni.nativni = ncteni.selhani.isEmpty() ? ncteni.sekundy : -1;
            radky << ulozeni << nulozeni << cteni << ncteni;
            proved(pgdb, QString("delete from soubory where id=%1").arg(id));
            // A large object is stored outside the tables and no foreign key leads to it, so it
            // has to be removed by its id; without one there is nothing to remove.
            if (oid.toLongLong() > 0)
                proved(pgdb, QString("select lo_unlink(%1)").arg(oid.toLongLong()));
        }
        QFile::remove(zdroj);
        tiskni(radky, int(vytisteno), poznamky);
        vytisteno = radky.size();
    }
    // The notes wait until all sizes are done, since text between the rows would break the table.
    tisknipoznamky(poznamky);

    sq.close();
    return 0;
}

} // namespace

// The first argument picks the role: the three with "--" are child runs started by this same
// program, and everything else is the benchmark itself. The application object comes first,
// because the path of the program and Qt's database plugins depend on it. Errors of both kinds end
// as one line on stderr and exit code 1, and by then the unwinding of hlavni() has already dropped
// the PostgreSQL database.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argumenty = app.arguments();
    try {
        if (argumenty.value(1) == "--pripad")
            return pripad(argumenty);
        if (argumenty.value(1) == "--historie")
            return pripadhistorie(argumenty);
        if (argumenty.value(1) == "--zapis")
            return zapis(argumenty);
        return hlavni(argumenty);
    } catch (const Konec& k) {
        std::fprintf(stderr, "bench_obsah: %s\n", qPrintable(k.zprava));
        return 1;
    } catch (const Chyba& e) {
        std::fprintf(stderr, "bench_obsah: %s\n", qPrintable(e.zprava()));
        return 1;
    }
}
