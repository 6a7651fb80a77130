#pragma once

#include <QString>

// A program folder that starts in a language of its own.

// Puts the program's english.lng into the folder's lng under the name jazyk and chooses it in the
// folder's qvl.ini; an empty jazyk leaves the folder as it is, so the window keeps its design texts.
// False when a file could not be written.
bool zvoljazyk(const QString& slozka, const QString& jazyk);
