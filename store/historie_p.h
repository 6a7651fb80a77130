#pragma once

// Shared pieces of the versions and the trash (store/historie*.cpp, and the write-back that keeps a version);
// not for use elsewhere.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Connection1;

namespace historie {

// Runs a statement with its named values bound; the rows it changed.
int prikaz(QSqlDatabase& db, const QString& text, const QVariantMap& hodnoty = {});
// The first value of the first row; an invalid value when there is no row.
QVariant hodnota(QSqlDatabase& db, const QString& dotaz, const QVariantMap& hodnoty = {});
qint64 cislo(QSqlDatabase& db, const QString& dotaz, const QVariantMap& hodnoty = {});

// The content the file refers to now; chunks an older program left under the file's own id are taken
// over into a content first, so that a version or a trash item can refer to them.
qint64 obsahsouboru(QSqlDatabase& db, qint64 idsouboru);
// Keeps the file's current content as a version: written by its editor (its uploader when it was never
// written back) at its change time (upload time), replaced by ulozil at ulozeno.
void ulozverzi(QSqlDatabase& db, qint64 idsouboru, const QString& ulozil, const QDateTime& ulozeno);

// What the trash and the versions hold, to tell what an emptying or an expiry removed.
struct Stav {
    qint64 polozek = 0;
    qint64 verzi = 0;
    qint64 bajtu = 0;
};
Stav stav(QSqlDatabase& db);

// Gives the space back after a removal, unless the caller's transaction is still open.
void vratmisto(Connection1& spojeni);

// Runs a removal for good (its own transaction). On a full disk its log may not fit: when it fails and the
// engine kept room beside the database, the room is given up, the removal runs once more, the space it
// freed is given back and the room taken again.
void odstrannaplnemdisku(Connection1& spojeni, const std::function<void()>& odstraneni);

} // namespace historie
