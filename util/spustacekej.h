#pragma once

#include <QString>

// How a start by spustacekej() ended.
struct Spusteni {
    // A process was started and waited for until it ended. False when the application took the file
    // over without a process of its own to wait for (activated over D-Bus, for instance).
    bool proces = false;
    // The wait was cut short because the program is ending; the process may still run.
    bool preruseno = false;
    // Milliseconds from the start to the end of the wait.
    qint64 trvani = 0;
};

// Opens soubor with the default application of its type, or runs it with the arguments in parametry when
// it is a program, and waits for the started process to end while the window keeps working (its events
// are processed every 50 ms, so other commands can run meanwhile). adresar, when given, is the folder the
// process starts in. Nothing goes through a shell: the application's own command line from its desktop
// entry, or the program and the split parametry, are started as an argument list.
// Throws Chyba when no application is set up for the file's type or the start fails.
Spusteni spustacekej(const QString& soubor, const QString& parametry = {}, const QString& adresar = {});
