/*
 * Builds the private folders and points the process's environment at them. The variables are set
 * only after the files are in place, so a failure leaves the environment as it was.
 */
#include "support/obsluha.h"

#include "support/soubory.h"

#include <QDir>
#include <QFile>

QString slozkaobsluhy(const QString& slozka) {
    return QDir(slozka).filePath(QStringLiteral("handler"));
}

bool pripravobsluhu(const QString& slozka) {
    const QDir xdg(slozka);
    const QString zdroj = QStringLiteral(QVL_TEST_DATA "/handler/");
    QString zaznam = QString::fromUtf8(precti(zdroj + "qvltest-handler.desktop.in"));
    // The template cannot know where the test data lies, so the script's path is filled in here.
    zaznam.replace(QStringLiteral("@SKRIPT@"), zdroj + "qvltest-handler.sh");
    if (!xdg.mkpath(QStringLiteral("handler")) || !xdg.mkpath(QStringLiteral("data/applications")) ||
        !zapis(xdg.filePath(QStringLiteral("data/applications/qvltest-handler.desktop")), zaznam.toUtf8()) ||
        !xdg.mkpath(QStringLiteral("config")) ||
        !QFile::copy(zdroj + "mimeapps.list", xdg.filePath(QStringLiteral("config/mimeapps.list"))))
        return false;
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QVL_TEST_HANDLER", slozkaobsluhy(slozka).toUtf8());
    // Keeps GIO to its built-in local file access instead of a virtual file system from the
    // desktop session.
    qputenv("GIO_USE_VFS", "local");
    return true;
}
