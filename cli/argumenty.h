#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, checked: a known subcommand with the number of arguments it takes.
struct Argumenty {
    QString prikaz;         // import, export, find, verify, copy-to, versions, restore-version, trash,
                            // restore, purge, leases, release; empty with napoveda or verze
    QStringList parametry;  // the subcommand's own arguments, in order (copy-to's "-": standard input)
    QString slozka;         // --folder: the program folder whose connection file and settings count
    QString connection;     // --connection: a connection string instead of the folder's connection file;
                            // "-": read from standard input
    QString connectionfile; // --connection-file: a file of mode 600 holding that string
    QString uzivatel;       // --user: the user stamped on the rows written
    QString into;           // --into: the folder an import goes into
    qint64 id = 0;          // the id versions, restore-version, restore and release take
    bool vse = false;       // purge --all
    bool napoveda = false;
    bool verze = false;
};

// Reads the arguments (the program name first, as main() gets them). Throws Chybapouziti saying what is
// wrong.
Argumenty ctiargumenty(const QStringList& argumenty);

// The text of --help.
QString napoveda();
