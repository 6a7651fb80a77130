#pragma once

#include <QString>
#include <QVariant>

class Connection1;

// Folders: a new one, and the stored size of one recomputed from its files.

// Inserts a folder named nazev (an empty text, never NULL, for an empty name) created now by vytvoril,
// with size 0 and the rights every folder of the program gets. Throws Chyba.
void pridejslozku(Connection1& spojeni, const QString& nazev, const QString& vytvoril);

// Recomputes the stored size of one folder (megabytes) from its files' kilobytes; NULL when it has none.
void prepocitejslozku(Connection1& spojeni, qint64 idslozky);

// Writes one field of a row of slozky or soubory as edited in a grid, by the row's id, and gives the value
// stored (what was written when another workstation has deleted the row meanwhile). Only the fields a
// grid lets the user edit are taken: nazev and popis of slozky, popis of soubory. Throws Chyba.
QVariant zapispole(Connection1& spojeni, const QString& tabulka, const QString& pole, qint64 id,
                   const QVariant& hodnota);
