#pragma once

#include "db/obsah.h"
#include "store/velikost.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Connection1;

// Storing files from disk as new rows of soubory, without the window.

// The name part of a path: what follows its last separator, as the file is named on disk.
QString nazevcasti(const QString& cesta);

// The name of a copy stored beside the file nazev: slovo in brackets before the extension
// ("zprava.pdf" and "kopie" give "zprava (kopie).pdf").
QString nazevkopie(const QString& nazev, const QString& slovo);

// The rights string of a file added into a folder with the rights pravaslozky: its first "d" (lower case,
// one occurrence only) turned into "-".
QString odvodprava(const QString& pravaslozky);

// One file to store.
struct Novysoubor {
    qint64 idslozky = 0;
    QString cesta;                // the file on disk
    QString nazev;                // the stored name; empty: the name part of cesta
    QString nahral;               // jmeno of the current user
    std::optional<QString> prava; // the rights string; no value leaves the column NULL
    QDateTime nahrano = QDateTime::currentDateTime();
};

// Stores the file as one row of soubory with its content, row and content as one unit: when anything
// fails, neither stays. The content goes through the connection in chunks, so memory stays bounded for any
// size; prubeh is called after every chunk. Gives the new row's id. Throws Chyba with the system's or the
// database's message (a file that cannot be read is named in it).
qint64 vlozsoubor(Connection1& spojeni, const Novysoubor& soubor, const Prubeh& prubeh = {});
