#pragma once

#include <QString>
#include <QStringList>

// The helper unit: free functions shared by the whole program, grouped by purpose.

// Cipher of the connection and settings files, and the text digest of stored PINs.
QString getmd5(const QString& text);
QString rot13rot5(const QString& text);
QString sifruj(const QString& text, const QString& klic, bool sifrovat);
QString klicovytext();

// Connection strings.
QString upravconnectionstring(const QString& s);

// Files, programs and facts about the machine. Questions answer empty (or false) when the system cannot
// tell; only kopirujsoubor throws.

// Deletes the files of the folder cesta matching maska ("*.*" and "*" match all), and with vcetneslozek
// every subfolder's matching files and the emptied subfolders too. Links are removed, never followed.
// Nothing that cannot be deleted is reported; the folder cesta itself always stays.
void smazsoubory(const QString& cesta, const QString& maska, bool vcetneslozek);
// The process runs as root or in one of the groups sudo, wheel or admin.
bool isadmin();
// The name of the user the process runs as.
QString getuzivatelpc();
// The computer's host name.
QString getnazevpc();
// Copies zdroj over cil (created or truncated) in blocks, letting the window process its events between
// them; sizes in 64 bits. Throws Chyba with the system's message at the first failing step; a missing
// source leaves cil untouched.
void kopirujsoubor(const QString& zdroj, const QString& cil);
// The version of the program file as "%d.%02d.%02d.%02d" (1.2.3.4 gives 1.02.03.04); empty for any other
// file, as only the program carries a version.
QString getverzesouboru(const QString& soubor);
QString formatujverzi(int hlavni, int vedlejsi, int vydani, int sestaveni);
// The system reports a network connection of any kind; no traffic is caused.
bool jeinternet();
// Starts without waiting: a program with its arguments as a list, in the working folder adresar; any
// other file or an address goes to the desktop's handler for it. Never through a shell. False when
// nothing could be started.
bool spust(const QString& soubor, const QStringList& parametry = {}, const QString& adresar = {});
// The machine's own IPv4 address: the one the system would use to reach the host cil, else the first
// IPv4 address of an interface that is up and not the loopback; empty when there is none.
QString getiplocal(const QString& cil = {});

// The private temporary folder of the run (gettempadresar, bezpecnynazev) and opening a file with its
// program while waiting for it (spustacekej).
#include "util/spustacekej.h"
#include "util/tempadresar.h"
