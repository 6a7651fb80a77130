#pragma once

#include "db/stroj.h"

#include <QList>
#include <QStringList>
#include <functional>

class Connection1;
class QSqlDatabase;

// The schema grows by numbered steps, forward only. The database records in verze_schematu one row for
// every step it has had; its version is the highest of them (0 for a database made before the steps).
// The seed's tables never change: a step only adds tables and indexes of its own, so a program that
// knows fewer steps still reads a database that has had more.

// Runs on the open database every step of the program that it has not had yet, in order, each in one
// transaction together with the row that records it, and gives the version the database has afterwards.
// A database newer than the program is left as it is, nothing run backwards: the version it gives is
// then above verzeprogramu, and a feature the program does not know from it must not be offered.
// Nothing happens when no database is chosen. Throws Chyba with the database's message; a step that
// fails leaves the database at the step before it.
int aktualizujschema(Connection1& spojeni);

// The version the open database records, without changing anything; 0 when it records none.
int verzeschematu(Connection1& spojeni);

namespace kroky {

// The last step this program knows.
constexpr int verzeprogramu = 3;

// One step: its number and what it does inside its transaction.
struct Krok {
    int cislo = 0;
    std::function<void(QSqlDatabase&)> proved;
};

// The program's steps on an engine.
QList<Krok> krokyprogramu(Stroj stroj);

// Runs the steps of kroky that the database db has not had, as aktualizujschema does.
int aktualizuj(QSqlDatabase& db, Stroj stroj, const QList<Krok>& kroky);
int verze(QSqlDatabase& db, Stroj stroj);

// The statements of the engine, as they are sent.
// The statements of step krok (none for a step the engine needs only as its number).
QStringList prikazykroku(Stroj stroj, int krok);
// Creates verze_schematu when missing.
QString prikaztabulky(Stroj stroj);
// Whether verze_schematu exists: one row, one column, 0 or 1.
QString dotazexistence(Stroj stroj);
// The version: one row, one column.
QString dotazverze(Stroj stroj);
// Records step :pkrok.
QString prikazzapisu(Stroj stroj);
// Begin a step's transaction, holding what keeps another program's steps waiting until it ends: SQLite
// takes the database's write lock at once, PostgreSQL an advisory lock of the transaction, SQL Server an
// application lock of the transaction.
QStringList prikazyzacatku(Stroj stroj);
QString prikazpotvrzeni(Stroj stroj);
QString prikazodvolani(Stroj stroj);

} // namespace kroky
