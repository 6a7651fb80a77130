#include "util/fce_import_so.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <gio/gio.h>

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
    GError* chyba = nullptr;
    const bool spusteno =
        g_app_info_launch_default_for_uri(url.toEncoded().constData(), nullptr, &chyba) != FALSE;
    if (chyba)
        g_error_free(chyba);
    return spusteno;
}
