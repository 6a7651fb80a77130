#pragma once

#include "db/stroj.h"

#include <QtGlobal>
#include <functional>

class QIODevice;
class QSqlDatabase;

// Progress of moving a content: bytes done so far and the total (-1 when the total is not known).
using Prubeh = std::function<void(qint64 hotovo, qint64 celkem)>;

// A stored file's content never travels as one value on SQLite and PostgreSQL: it lies in soubory_obsah
// in chunks of this size, numbered from 0, and moves one chunk at a time between the database and a device.
// SQL Server keeps it whole in soubory.datasouboru.
constexpr qint64 velikostdilu = 1024 * 1024;

// Replaces the content of the file idsouboru with what zdroj yields from its current position to its end.
// Runs inside the transaction open on db, if any, so the caller can make a row and its content one unit;
// otherwise it opens and commits one of its own. Throws Chyba with the database's or device's message.
void ulozobsah(QSqlDatabase& db, Stroj stroj, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh = {});

// Writes the content of the file idsouboru to cil. A file without content writes nothing.
void nactiobsah(QSqlDatabase& db, Stroj stroj, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh = {});

// The size of the file's stored content in bytes (0 when it has none).
qint64 velikostobsahu(QSqlDatabase& db, Stroj stroj, qint64 idsouboru);
