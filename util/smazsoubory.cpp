#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "*.*" matches every name, dotted or not, as the masks were always meant.
QString maskanazvu(const QString& maska) {
    return maska == QLatin1String("*.*") || maska.isEmpty() ? QStringLiteral("*") : maska;
}

// A file the owner may not write is still removable from a writable folder; what stops a delete here is
// the folder, so the second attempt makes the file the owner's to write and tries once more.
void smazsoubor(const QString& cesta) {
    if (QFile::remove(cesta))
        return;
    QFile::setPermissions(cesta,
                          QFile::permissions(cesta) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QFile::remove(cesta);
}

} // namespace

void smazsoubory(const QString& cesta, const QString& maska, bool vcetneslozek) {
    QDir slozka(cesta);
    if (cesta.isEmpty() || !slozka.exists())
        return;

    // Every kind of entry but folders; links are removed as links, whatever they point to.
    const QFileInfoList soubory = slozka.entryInfoList(
        {maskanazvu(maska)}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& soubor : soubory)
        if (!soubor.isDir() || soubor.isSymLink())
            smazsoubor(soubor.absoluteFilePath());
    if (!vcetneslozek)
        return;

    const QFileInfoList vsechno =
        slozka.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& polozka : vsechno) {
        const QString plna = polozka.absoluteFilePath();
        // A link to a folder is removed, never followed: what it points to lies outside cesta.
        if (polozka.isSymLink()) {
            if (polozka.isDir())
                QFile::remove(plna);
            continue;
        }
        if (!polozka.isDir())
            continue;
        // The owner must be able to enter the folder and remove from it.
        QFile::setPermissions(plna, QFile::permissions(plna) | QFileDevice::ReadOwner |
                                        QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        smazsoubory(plna + QLatin1Char('/'), maska, true);
        slozka.rmdir(polozka.fileName());
    }
}
