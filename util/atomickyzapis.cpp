#include "util/atomickyzapis.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void chybaSystemu(int cislo, const QString& cesta) {
    throw Chyba(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(cesta),
                                             QString::fromStdString(std::system_category().message(cislo))));
}

bool zapisvse(int fd, const char* data, qsizetype delka) {
    while (delka > 0) {
        const ssize_t zapsano = ::write(fd, data, size_t(delka));
        if (zapsano < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += zapsano;
        delka -= zapsano;
    }
    return true;
}

void synchronizujslozku(const QString& slozka) {
    const int fd = ::open(QFile::encodeName(slozka).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        chybaSystemu(errno, slozka);
    if (::fsync(fd) != 0) {
        const int cislo = errno;
        ::close(fd);
        // Some file systems cannot sync a folder at all; there is nothing more to make durable then.
        if (cislo != EINVAL && cislo != ENOTSUP)
            chybaSystemu(cislo, slozka);
        return;
    }
    if (::close(fd) != 0)
        chybaSystemu(errno, slozka);
}

// A write killed before its rename leaves its temporary file behind. One that nobody holds locked and
// that has not changed for a minute is such a leftover: a write in progress, in this or another process,
// keeps its file locked, and the minute covers the instant between creating the file and locking it.
void uklidpozustatky(const QString& slozka, const QString& nazev) {
    const QString predpona = QStringLiteral(".") + nazev + QStringLiteral(".");
    const QDateTime hranice = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList kandidati =
        QDir(slozka).entryInfoList({predpona + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : kandidati) {
        if (f.isSymLink() || f.lastModified() > hranice)
            continue;
        const QByteArray jmeno = QFile::encodeName(f.absoluteFilePath());
        const int fd = ::open(jmeno.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(jmeno.constData());
        ::close(fd);
    }
}

} // namespace

void zapisatomicky(const QString& cesta, const QByteArray& obsah) {
    const QFileInfo info(cesta);
    const QString slozka = info.absolutePath();
    const QString cil = info.absoluteFilePath();
    QByteArray vzor =
        QFile::encodeName(slozka + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));

    // mkostemp creates the file 0600 and exclusively, so nobody can read or plant it in the meantime.
    uklidpozustatky(slozka, info.fileName());
    int fd = ::mkostemp(vzor.data(), O_CLOEXEC);
    if (fd < 0)
        chybaSystemu(errno, cesta);
    const QByteArray docasny = vzor;
    // Held until the descriptor closes (or the process dies): the file is not a leftover meanwhile.
    ::flock(fd, LOCK_EX);

    auto selhani = [&](int cislo) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(docasny.constData());
        chybaSystemu(cislo, cesta);
    };

    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        selhani(errno);
    if (!zapisvse(fd, obsah.constData(), obsah.size()))
        selhani(errno);
    if (::fsync(fd) != 0)
        selhani(errno);
    const int zavreno = ::close(fd);
    fd = -1;
    if (zavreno != 0)
        selhani(errno);
    if (::rename(docasny.constData(), QFile::encodeName(cil).constData()) != 0)
        selhani(errno);
    synchronizujslozku(slozka);
}
