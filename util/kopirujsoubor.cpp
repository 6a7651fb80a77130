#include "util/chyba.h"
#include "util/fce_import_so.h"
#include "util/zpravy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString chybasouboru(const QFile& f) {
    return QDir::toNativeSeparators(f.fileName()) + ": " + f.errorString();
}

} // namespace

void kopirujsoubor(const QString& zdroj, const QString& cil) {
    // The source is opened first, so a missing source leaves the destination as it was.
    QFile z(zdroj);
    if (!z.open(QIODevice::ReadOnly))
        throw Chyba(chybasouboru(z));
    QFile c(cil);
    if (!c.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Chyba(chybasouboru(c));

    constexpr qint64 blok = 8194;
    char data[blok];
    qint64 zbyva = z.size();
    while (zbyva > 0) {
        const qint64 precteno = z.read(data, qMin(blok, zbyva));
        if (precteno < 0)
            throw Chyba(chybasouboru(z));
        // A source that shrank while it was copied would leave a copy shorter than it claims to be.
        if (precteno == 0)
            throw Chyba(zprava(131).arg(QDir::toNativeSeparators(zdroj)));
        zbyva -= precteno;
        if (c.write(data, precteno) != precteno)
            throw Chyba(chybasouboru(c));
        QCoreApplication::processEvents();
    }
    if (!c.flush())
        throw Chyba(chybasouboru(c));
    c.close();
    if (c.error() != QFileDevice::NoError)
        throw Chyba(chybasouboru(c));
}
