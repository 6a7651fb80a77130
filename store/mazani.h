#pragma once

#include <QtGlobal>

class Connection1;

// Deleting stored files and folders, and the housekeeping after every delete: the key counter of soubory
// set back to the highest id left, and the database shrunk. A file's content goes with its row (SQLite and
// PostgreSQL: soubory_obsah by its foreign key's cascade; SQL Server: the row's own column).
namespace mazani {

// Deletes one file in a transaction of its own; a failed delete is rolled back, so nothing stays open on
// the connection. Throws Chyba with the database's message.
void odstransoubor(Connection1& spojeni, qint64 idsouboru);

// Deletes every file of a folder with one statement.
void odstransouboryslozky(Connection1& spojeni, qint64 idslozky);

// Deletes the folder with its files, all in one transaction.
void odstranslozku(Connection1& spojeni, qint64 idslozky);

// The highest id left in soubory, 0 when the table is empty.
qint64 nejvyssiidsouboru(Connection1& spojeni);

// Sets the key counter of soubory to the highest id left (0 when none), so the next file gets that + 1.
// Read and reset run in one transaction with the table locked against inserts from other workstations
// where the engine needs it, so the counter never falls below an id another workstation just took.
// Returns the value set.
qint64 resetujcitacsouboru(Connection1& spojeni);

// Gives the free space of the current database back (the engine's shrink).
void shrink(Connection1& spojeni);

} // namespace mazani
