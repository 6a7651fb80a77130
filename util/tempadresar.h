#pragma once

#include <QString>

// The private folder of this run, where copies of stored files are written: made on first use inside the
// system's temporary folder, readable by the owner only (0700), removed when the program ends. The path
// ends with a separator; empty when the folder cannot be made.
QString gettempadresar();

// A new empty folder of its own inside gettempadresar() (0700), for one copy: two stored files of the same
// name never share a path, and nothing another user could have planted lies in it. Throws Chyba.
QString novapodslozkakopie();

// Removes a folder made by novapodslozkakopie() with everything in it; false when something stayed.
bool smazpodslozkukopie(const QString& podslozka);

// Removes the private folder with everything in it when nothing of it is in use any more (no folder made
// by novapodslozkakopie() remains); the next gettempadresar() makes a new one. Otherwise the folder is
// left on disk when the process ends, so that a copy still in use is not lost.
void uvolnitempadresar();

// The stored name of a file reduced to a name that can only name a file directly inside a folder: "/",
// "\", NUL and control characters become "_", an empty name becomes "soubor", "." and ".." get a "_" in
// front, and a name longer than 255 bytes in UTF-8 is shortened before its extension.
QString bezpecnynazev(const QString& nazevsouboru);
