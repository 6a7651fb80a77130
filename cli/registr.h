#pragma once

#include <QString>

class Connection1;

// Reaching the registry's database as the window does, and who the rows written are stamped with.

// The database the program works in when the connection string names none.
inline constexpr QLatin1String vychozidatabaze("qvl");

// The connection string of a program folder: its ciphered connection file, else its plain one, else the
// embedded default on the folder itself. Nothing in the folder is written or deleted.
QString connectionstringslozky(const QString& programovaSlozka);

// Opens the database the string names (Initial Catalog, "qvl" when none). vytvorit: create it with the
// program's tables when it is missing, as the window does at start; otherwise a missing database is an
// error. An existing database without the program's tables is refused as no qvl database. Throws Chyba.
void otevriregistr(Connection1& spojeni, const QString& connectionString, const QString& programovaSlozka,
                   bool vytvorit);

// The user to stamp written rows with: the built-in administrator without a name; with one, that user of
// the table uzivatele, proved by the PIN ctipin() gives when user management is on in the folder's local
// settings. Throws Chyba when there is no such user or the PIN is not that user's.
QString prihlasuzivatele(Connection1& spojeni, const QString& programovaSlozka, const QString& jmeno);
