/*
 * Prepares the folder in steps joined by &&, so the first failure skips the rest and gives false.
 */
#include "support/jazyk.h"

#include "support/soubory.h"

#include <QDir>
#include <QFile>

bool zvoljazyk(const QString& slozka, const QString& jazyk) {
    static const QString anglictina = QStringLiteral(QVL_TEST_DATA "/../../resources/lng/english.lng");
    return jazyk.isEmpty() ||
           (QDir(slozka).mkpath(QStringLiteral("lng")) &&
            QFile::copy(anglictina, QDir(slozka).filePath(QStringLiteral("lng/") + jazyk)) &&
            zapis(QDir(slozka).filePath(QStringLiteral("qvl.ini")),
                  QByteArray("[setup]\njazyk=") + jazyk.toUtf8() + "\n"));
}
