#include "util/primyzapis.h"

#include "util/chyba.h"

#include <QFileDevice>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX

namespace {

// Below this the pipe costs more than the copy it saves.
constexpr qint64 nejmene = 64 * 1024;

struct Roura {
    int konce[2] = {-1, -1};
    Roura() {
        if (pipe2(konce, O_CLOEXEC) != 0)
            konce[0] = konce[1] = -1;
    }
    ~Roura() {
        for (const int fd : konce)
            if (fd >= 0)
                close(fd);
    }
    bool platna() const { return konce[0] >= 0; }
};

// The file system or the kernel does not splice into this file: the caller writes instead.
bool nepodporuje(int chyba) {
    return chyba == EINVAL || chyba == ENOSYS || chyba == EOPNOTSUPP || chyba == EBADF;
}

} // namespace

qint64 zapisprimo(QIODevice& cil, const char* data, qint64 delka) {
    auto* soubor = qobject_cast<QFileDevice*>(&cil);
    if (!soubor || delka < nejmene || soubor->isSequential() || !soubor->isWritable() ||
        (soubor->openMode() & QIODevice::Append))
        return 0;
    const int fd = soubor->handle();
    if (fd < 0)
        return 0;
    // Bytes the device still holds go first, so the file keeps its order.
    if (soubor->bytesToWrite() > 0 && !soubor->flush())
        throw Chyba(soubor->errorString());
    Roura roura;
    if (!roura.platna())
        return 0;
    // One chunk in one pass where the system allows it; a smaller pipe only takes more passes.
    fcntl(roura.konce[1], F_SETPIPE_SZ, int(qMin<qint64>(delka, 1024 * 1024)));

    const qint64 zacatek = soubor->pos();
    qint64 zapsano = 0;
    bool dal = true;
    while (dal && zapsano < delka) {
        iovec kus{const_cast<char*>(data + zapsano), size_t(delka - zapsano)};
        const ssize_t vlozeno = vmsplice(roura.konce[1], &kus, 1, 0);
        if (vlozeno < 0 && errno == EINTR)
            continue;
        if (vlozeno <= 0)
            break;
        // The pipe is emptied before the next pass: what stays in it when splicing stops is still in data.
        for (qint64 zbyva = vlozeno; zbyva > 0;) {
            loff_t kam = zacatek + zapsano;
            const ssize_t n = splice(roura.konce[0], nullptr, fd, &kam, size_t(zbyva), SPLICE_F_MOVE);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && !nepodporuje(errno))
                throw Chyba(qt_error_string(errno));
            if (n <= 0) {
                dal = false;
                break;
            }
            zapsano += n;
            zbyva -= n;
        }
    }
    if (zapsano > 0 && !soubor->seek(zacatek + zapsano))
        throw Chyba(soubor->errorString());
    return zapsano;
}

#else

qint64 zapisprimo(QIODevice&, const char*, qint64) {
    return 0;
}

#endif
