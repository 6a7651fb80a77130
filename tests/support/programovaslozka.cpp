/*
 * Helpers that prepare a program folder and deal with the programs started from it. Files are
 * written with set permission bits and read back. Processes are found through the exe links in
 * /proc, so even a program started indirectly can be listed or killed by the path of its file. The
 * functions share no state: each search reads /proc afresh.
 */
#include "support/programovaslozka.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each running process with the path of its program file; a replaced file reads as "... (deleted)".
QList<QPair<int, QString>> procesy() {
    QList<QPair<int, QString>> vysledek;
    const QStringList cisla = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& c : cisla) {
        bool cislo = false;
        // Entries such as "self" or "sys" do not parse as a number and are skipped. The test's own
        // process is left out too, so ukoncivse cannot kill it.
        const int pid = c.toInt(&cislo);
        if (!cislo || pid == ::getpid())
            continue;
        // The target is empty when the link cannot be read, as for another user's process.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (!exe.isEmpty())
            vysledek.append({pid, exe});
    }
    return vysledek;
}

} // namespace

bool zapissoubor(const QString& cesta, const QByteArray& obsah, int rezim) {
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile f(cesta);
    // The flush makes a failed write show in the result, and chmod sets the bits exactly, whatever
    // the umask left at creation.
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size() && f.flush() &&
           ::chmod(QFile::encodeName(cesta).constData(), mode_t(rezim)) == 0;
}

int rezimsouboru(const QString& cesta) {
    struct stat st {};
    // The mask drops the file type: 0100755 becomes 0755.
    return ::stat(QFile::encodeName(cesta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray ctisoubor(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<int> procesyprogramu(const QString& program) {
    // Empty when the file does not exist, and then no process matches.
    const QString hledany = QFileInfo(program).canonicalFilePath();
    QList<int> pidy;
    for (const auto& [pid, exe] : procesy())
        if (!hledany.isEmpty() && exe == hledany)
            pidy.append(pid);
    return pidy;
}

void ukoncivse(const QString& slozka) {
    // The slash keeps /tmp/a from matching /tmp/ab. A missing folder gives just "/", which would
    // match every process, so the length check returns first.
    const QString koren = QFileInfo(slozka).canonicalFilePath() + u'/';
    if (koren.size() < 2)
        return;
    for (const auto& [pid, exe] : procesy())
        if (exe.startsWith(koren))
            ::kill(pid, SIGKILL);
}

Beh spustprogram(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    Beh b;
    // Also false when the program could not start; kod is then still -1 and both outputs are
    // empty.
    if (!p.waitForFinished(60000))
        return b;
    b.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    b.vystup = p.readAllStandardOutput();
    b.chyby = p.readAllStandardError();
    return b;
}
