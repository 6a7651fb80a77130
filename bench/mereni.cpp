/*
 * Supplies the benchmarks with memory figures from Linux's /proc, the PostgreSQL settings from the
 * environment and a runner for child programs. spust measures elapsed time with its own clock, and
 * takes processor time and peak memory from the kernel's account of the one child it waits for.
 * Failures that must stop a run go through konec as an exception.
 */
#include "mereni.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

void konec(const QString& zprava) {
    throw Konec{zprava};
}

qint64 stav(const char* klic) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole key match, not just the start of a longer one. "VmRSS:  1234 kB"
    // gives 1234.
    const QByteArray hledej = QByteArray(klic) + ':';
    for (const QByteArray& radek : f.readAll().split('\n'))
        if (radek.startsWith(hledej))
            return radek.mid(hledej.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool vynulujspicku() {
    QFile obnov("/proc/self/clear_refs");
    return obnov.open(QIODevice::WriteOnly) && obnov.write("5") == 1;
}

Pg pgzprostredi() {
    const auto env = QProcessEnvironment::systemEnvironment();
    return {env.value("QVL_TEST_PG_HOST", "127.0.0.1"), env.value("QVL_TEST_PG_USER", "postgres"),
            env.value("QVL_TEST_PG_PORT").toInt()};
}

Beh spust(const QStringList& argumenty, const QString& vystup, bool smiselhat, Chyby chyby) {
    std::vector<QByteArray> drzak;
    for (const QString& s : argumenty)
        drzak.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    // The pointers lead into drzak, which must stay unchanged until execvp. Both vectors are built
    // before the fork, so the child allocates nothing.
    for (QByteArray& b : drzak)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray cesta = QFile::encodeName(vystup);

    QElapsedTimer cas;
    cas.start();
    const pid_t pid = fork();
    if (pid < 0)
        konec("fork failed");
    if (pid == 0) {
        const int fd = ::open(cesta.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves the buffers and exit handlers copied from the parent alone. 126 means the
        // output could not be set up, 127 that the program could not be started.
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 ||
            (chyby == Chyby::dovystupu && dup2(fd, STDERR_FILENO) < 0))
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid)
        konec("wait4 failed");
    Beh b;
    b.sekundy = cas.nsecsElapsed() / 1e9;
    b.maxrss = ru.ru_maxrss;
    b.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    QFile f(vystup);
    if (f.open(QIODevice::ReadOnly))
        b.vystup = f.readAll();
    // The raw wait status is reported: exit code 2 reads "status 512".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        b.chyba = QString("status %1").arg(status);
        if (const QString text = QString(b.vystup).simplified(); !text.isEmpty())
            b.chyba += ": " + text;
        if (!smiselhat)
            konec(argumenty.join(' ') + " failed, " + b.chyba);
    }
    return b;
}

QString cislo(double x, int mista, int sirka) {
    return (x < 0 ? QString("-") : QString::number(x, 'f', mista)).rightJustified(sirka);
}
