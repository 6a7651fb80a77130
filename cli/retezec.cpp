/*
 * Obtains a connection string from a file or from standard input, and tells whether a given string
 * carries a password. The file is opened once and every check is made on that descriptor before
 * its content is read, so a refused file is never read. Both sources give the string trimmed and
 * refuse an empty one.
 */
#include "cli/retezec.h"

#include "cli/pin.h"
#include "db/initstring.h"
#include "util/chyba.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Longer than any connection string; a file past it is not one.
constexpr qint64 nejvice = 64 * 1024;

} // namespace

QString retezecsouboru(const QString& cesta) {
    const QString nazev = QDir::toNativeSeparators(cesta);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the S_ISREG test
    // then refuses; O_NOCTTY keeps a terminal device from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(cesta).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Chyba(nazev + QStringLiteral(": ") +
                    QString::fromStdString(std::system_category().message(errno)));
    QFile f;
    // From here f owns the descriptor, so each throw below closes it.
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // The mode of what was opened, not of what the name may lead to a moment later.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw Chyba(nazev + QStringLiteral(": ") +
                    QString::fromStdString(std::system_category().message(errno)));
    if (!S_ISREG(st.st_mode))
        throw Chyba(QStringLiteral("%1 is not a file.").arg(nazev));
    // Any group or other bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves 0.
    if ((st.st_mode & 077) != 0)
        throw Chyba(QStringLiteral("%1 may be read or changed by other users (mode %2); a file holding a "
                                   "connection string must be its owner's alone: chmod 600 %1")
                        .arg(nazev)
                        .arg(st.st_mode & 07777, 4, 8, QChar(u'0')));
    if (st.st_size > nejvice)
        throw Chyba(QStringLiteral("%1 is too large to hold a connection string.").arg(nazev));
    // The read has its own bound, as the file may grow after fstat().
    const QByteArray obsah = f.read(nejvice + 1);
    if (f.error() != QFileDevice::NoError)
        throw Chyba(nazev + QStringLiteral(": ") + f.errorString());
    QStringList radky;
    for (const QString& r : QString::fromUtf8(obsah).split(u'\n')) {
        // Trimming also drops the "\r" of a file with CRLF line ends.
        const QString radek = r.trimmed();
        if (!radek.isEmpty())
            radky.append(radek);
    }
    if (radky.isEmpty())
        throw Chyba(QStringLiteral("%1 holds no connection string.").arg(nazev));
    if (radky.size() > 1)
        throw Chyba(QStringLiteral("%1 holds more than one line; a connection string file holds the string "
                                   "on one line.")
                        .arg(nazev));
    return radky.first();
}

QString retezecvstupu(const QString& vyzva) {
    QString retezec;
    // A blank line is refused like the end of input.
    if (!ctitajne(vyzva, retezec) || retezec.trimmed().isEmpty())
        throw Chyba(QStringLiteral("No connection string was given on standard input."));
    return retezec.trimmed();
}

bool maheslo(const QString& retezec) {
    // Keys match in any letter case and with blanks around them; "PWD=" without a value does not
    // count.
    auto heslo = [](const QString& klic, const QString& hodnota) {
        const QString k = klic.trimmed();
        return (k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
                k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0) &&
               !hodnota.trimmed().isEmpty();
    };
    try {
        const InitString polozky = InitString::parse(retezec);
        for (const InitString::Polozka& p : polozky.polozky())
            if (heslo(p.klic, p.hodnota))
                return true;
        return false;
    } catch (const Chyba&) {
        // A string that does not parse still shows what it holds to whoever lists the processes.
        for (const QString& polozka : retezec.split(u';')) {
            // The first "=" divides key from value, so "PWD=a=b" gives the value "a=b"; an item
            // without "=" or with nothing before it is passed over.
            const qsizetype rovnase = polozka.indexOf(u'=');
            if (rovnase > 0 && heslo(polozka.left(rovnase), polozka.mid(rovnase + 1)))
                return true;
        }
        return false;
    }
}
