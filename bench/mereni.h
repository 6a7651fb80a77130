#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the benchmarks measure with: the end of a run, this process's memory, the test PostgreSQL, and
// child processes timed by one clock.

// Ends the run; thrown rather than exiting, so the temporary folder and databases are removed on the way out.
struct Konec {
    QString zprava;
};
[[noreturn]] void konec(const QString& zprava);

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 stav(const char* klic);
// Resets VmHWM to the present RSS, so a later peak is that of what runs after; false when it cannot.
bool vynulujspicku();

// The PostgreSQL of QVL_TEST_PG_HOST, QVL_TEST_PG_PORT and QVL_TEST_PG_USER.
struct Pg {
    QString host, uzivatel;
    int port = 0;
};
Pg pgzprostredi();

struct Beh {
    double sekundy = 0;
    double cpu = 0;    // user and system time of the child, seconds
    qint64 maxrss = 0; // KiB, of the child
    QByteArray vystup;
    QString chyba; // empty when the program ended with status 0
};

// Where a child's error output goes: into its output file beside the rest, or to this program's own.
enum class Chyby { dovystupu, nastranu };

// Runs a program with its arguments (no shell), its output into a file; times it and takes its peak RSS.
// A program that fails ends the run unless it may fail (a tool), when the failure is returned.
Beh spust(const QStringList& argumenty, const QString& vystup, bool smiselhat = false,
          Chyby chyby = Chyby::dovystupu);

// A number right-aligned in a column of the table, "-" for a negative one (not measured).
QString cislo(double x, int mista, int sirka);
