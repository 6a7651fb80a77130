#pragma once

#include <QString>

class Connection1;

// Creates the database dbname with the program's tables and every upgrade step of the program taken
// (db/kroky.h), and leaves the connection on it. The name is checked before anything is sent. All or
// nothing: at the first failure the database made so far is removed again, the connection goes back to
// the database it was on, and Chyba rises (the window's own vytvordb shows the message and gives false).
void vytvordb(Connection1& spojeni, const QString& dbname, const QString& programovaSlozka);

// True when the server (the folder, on SQLite) has a database of that name, letter case aside.
bool databazeexistuje(Connection1& spojeni, const QString& nazevdatabaze);

// Rows of tabulka whose column pole equals hodnota by the column's own rules (its collation). The table
// and column names are quoted; errors rise as Chyba.
int txthodnotaexistuje(Connection1& spojeni, const QString& tabulka, const QString& pole,
                       const QString& hodnota);
