/*
 * Walks the folder tree and reads each file it finds into a map keyed by relative path, so copies
 * of a tree in two places can be compared.
 */
#include "support/obsahslozky.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> obsahslozky(const QString& slozka) {
    QMap<QString, QByteArray> obsah;
    const QDir koren(slozka);
    QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString cesta = it.next();
        QFile f(cesta);
        // A file that cannot be opened still gets an entry, with "?" as its bytes.
        obsah.insert(koren.relativeFilePath(cesta),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return obsah;
}
