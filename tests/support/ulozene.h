#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class Connection1;

// Stores a file as adding does, through a store over the connection: from a file on disk in a folder of
// its own, named by the stored name made safe. A stored name that no file on disk can carry ("a/b", "..")
// and an upload time of the past are then set on the row, as another client may have stored them. The
// new row's id, 0 on failure.
qint64 ulozsoubor(Connection1& spojeni, qint64 idslozky, const QString& nazev, const QByteArray& obsah,
                  const std::optional<QDateTime>& nahrano = std::nullopt);
