/*
 * Small helpers for files in tests: writing, reading, random content and a check that a path stays
 * inside a folder.
 */
#include "support/soubory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

bool zapis(const QString& cesta, const QByteArray& obsah) {
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size();
}

QByteArray precti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray nahodna(qint64 delka) {
    QByteArray data(delka, Qt::Uninitialized);
    // Fills whole 4-byte words and leaves the rest to the loop: for delka 10, two words, then
    // bytes 8 and 9.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), delka / 4);
    for (qint64 i = delka / 4 * 4; i < delka; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

bool uvnitr(const QString& cesta, const QString& slozka) {
    const QString c = QFileInfo(cesta).absoluteFilePath();
    // With the slash added, /a/bc does not count as inside /a/b, nor does the folder itself.
    const QString s = QDir(slozka).absolutePath() + '/';
    return c.startsWith(s) && !c.contains("/../") && !c.contains("/./");
}
