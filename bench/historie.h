#pragma once

#include "mereni.h"

#include <QList>
#include <QString>

// Keeping a version of a stored file, restoring a version, moving the file to the trash and restoring it:
// each the program's own operation on a database of the program, timed in a child process of its own.

struct Krokhistorie {
    QString stroj;                 // "SQLite" or "PostgreSQL"
    QString operace;               // what was timed
    Beh beh;                       // the whole child
    double voperaci = -1;          // the operation alone, seconds
    double klid = -1, spicka = -1; // MiB
};

// The child: "--historie <operation> <connection string> <id> [file]"; prints "cas=<s> klid=<KiB>
// spicka=<KiB>".
int pripadhistorie(const QStringList& argumenty);

// Stores zdroj as a file of a new database on SQLite (in slozka) and on the test PostgreSQL (when spg), then
// times the steps there, each in a child of ja. The stores themselves are not timed.
QList<Krokhistorie> merhistorii(const QString& ja, const QString& zdroj, const QString& slozka, bool spg);
