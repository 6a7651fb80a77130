#include "util/fce_import_so.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

// Never through a shell: a program gets its arguments as a list, anything else goes to the desktop's
// handler for it.
bool spust(const QString& soubor, const QStringList& parametry, const QString& adresar) {
    if (soubor.isEmpty())
        return false;
    const QFileInfo info(soubor);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), parametry, adresar);
    const QUrl url = info.exists() || QUrl(soubor).isRelative() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                                : QUrl(soubor);
    return QDesktopServices::openUrl(url);
}
