#pragma once

#include <QtGlobal>

class QIODevice;
class QSqlDatabase;
#include <functional>

// Progress of moving a content: bytes done so far and the total (-1 when the total is not known).
using Prubeh = std::function<void(qint64 hotovo, qint64 celkem)>;

// A stored file's content never travels as one value on SQLite and PostgreSQL: it lies in soubory_obsah
// in chunks of this size, numbered from 0, and moves one chunk at a time between the database and a device.
// SQL Server keeps it whole in soubory.datasouboru.
constexpr qint64 velikostdilu = 1024 * 1024;

// The engine dialects move contents (Dialekt::ulozobsah, nactiobsah, velikostobsahu): SQLite and
// PostgreSQL through soubory_obsah, SQL Server through soubory.datasouboru.
