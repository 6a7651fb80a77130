#pragma once

#include <QByteArray>
#include <QString>

// Files on disk as the tests prepare and read them.

// Writes the file whole, making its folder first; false when it cannot.
bool zapis(const QString& cesta, const QByteArray& obsah);
// The file's bytes, empty when it cannot be read.
QByteArray precti(const QString& cesta);
// delka random bytes, different in every call.
QByteArray nahodna(qint64 delka);
// Whether the path lies inside the folder, with no "." or ".." step on its way.
bool uvnitr(const QString& cesta, const QString& slozka);
