#pragma once

#include <QString>

// The helper unit: free functions shared by the whole program, grouped by purpose.

// Cipher of the connection and settings files, and the text digest of stored PINs.
QString getmd5(const QString& text);
QString rot13rot5(const QString& text);
QString sifruj(const QString& text, const QString& klic, bool sifrovat);
QString klicovytext();

// Connection strings.
QString upravconnectionstring(const QString& s);

// The private temporary folder of the run (gettempadresar, bezpecnynazev) and opening a file with its
// program while waiting for it (spustacekej).
#include "util/spustacekej.h"
#include "util/tempadresar.h"
