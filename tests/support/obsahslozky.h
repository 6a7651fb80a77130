#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Every file below the folder, hidden ones included, by its path relative to the folder, with its bytes:
// two calls compare equal only when no file was added, removed or changed.
QMap<QString, QByteArray> obsahslozky(const QString& slozka);
