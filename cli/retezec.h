#pragma once

#include <QString>

// Where a connection string comes from besides the command line, where every user of the computer can
// read it (ps, /proc) while qvlctl runs: a file of the owner's alone, or standard input.

// The connection string in the file cesta, its one line (blank lines aside). The file must be a regular
// file nobody but its owner may read or write (mode 600 or 400), as whoever reads it reads the password:
// any other is refused. Throws Chyba.
QString retezecsouboru(const QString& cesta);

// One line of standard input, with the prompt and without echo on a terminal. Throws Chyba when standard
// input ends first.
QString retezecvstupu(const QString& vyzva);

// Whether the string holds a password: a Password or PWD item with a value.
bool maheslo(const QString& retezec);
