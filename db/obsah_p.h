#pragma once

// Shared pieces of the per-engine content code (obsah_*.cpp); not for use elsewhere.

#include "db/obsah.h"
#include "db/transakce.h"

#include <QByteArray>
#include <QSqlDatabase>

class QSqlQuery;

namespace obsah {

// Reads up to one chunk from zdroj; an empty result means the device has ended.
QByteArray ctidil(QIODevice& zdroj);
// Writes all of data to cil or throws with the device's message.
void zapisdil(QIODevice& cil, const char* data, qint64 delka);
// The number of bytes zdroj will yield, or -1 when a sequential device cannot tell.
qint64 celkemzdroje(const QIODevice& zdroj);

void priprav(QSqlQuery& q, const QString& prikaz);
void proved(QSqlQuery& q);

// Sum of the chunk sizes in soubory_obsah (SQLite and PostgreSQL).
qint64 soucetdilu(QSqlDatabase& db, qint64 idsouboru);

} // namespace obsah
