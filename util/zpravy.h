#pragma once

#include <QString>

#include <functional>

// The program's message table: every text of the program's own logic that a user sees, by its number.
// The design (Czech) texts live in the core, so that the core words its errors from the same table; the
// data module of the window registers the language in force, and without it the design texts stand.
inline constexpr int velikosttabulkyzprav = 201;

// The design text of entry n; empty past the end.
QString designzprava(int n);

// Where zprava() takes its texts; an empty function puts the design texts back.
using Zdrojzprav = std::function<QString(int n)>;
void nastavzdrojzprav(Zdrojzprav zdroj);

// The text of entry n in the language in force.
QString zprava(int n);

// The English texts of the table, from the English language file built into the program; an entry it
// lacks keeps its design text. The command-line tools speak English: they put this source in force, so a
// text the core shares with the window reads in English there and in the window's language in the window.
Zdrojzprav anglickezpravy();
