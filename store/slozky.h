#pragma once

#include <QString>
#include <QVariant>

class Connection1;

// Writes one field of a row of slozky or soubory as edited in a grid, by the row's id, and gives the value
// stored (what was written when another workstation has deleted the row meanwhile). Only the fields a
// grid lets the user edit are taken: nazev and popis of slozky, popis of soubory. Throws Chyba.
QVariant zapispole(Connection1& spojeni, const QString& tabulka, const QString& pole, qint64 id,
                   const QVariant& hodnota);
