#pragma once

#include <QString>

// Results go to standard output, one line each; messages (what was done, what failed) to standard error.
void vysledek(const QString& radek);
void zprava(const QString& text);
