#pragma once

#include <QString>

// The update mode: the program file named exactly "qvla" (letter case included) is the downloaded new
// version, started by the old one to put itself in its place.
bool jeaktualizacnirezim(const QString& program);

// Waits cekanims (so the old program has ended), then copies program into its folder as a new file under
// "qvl", with the old "qvl"'s permissions (or the program's own when there is none), renamed into place:
// a running "qvl" cannot be written over, and a half-written one is never left. Throws Chyba with the
// system's message; the old "qvl" stays then.
void nahradprogram(const QString& program, int cekanims = 3600);
