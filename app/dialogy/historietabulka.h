#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class QTableWidget;

// The lists of versions and of the trash: read-only tables of whole rows, titled from the message table,
// with dates and sizes written as the file grid writes them.
void nastavhistorii(QTableWidget* tabulka, const QList<int>& titulky);
// A date as the grids show it ("3.5.2026 9:05"); empty for none.
QString datumhistorie(const QDateTime& datum);
// Bytes as the file grid's size column shows them: kilobytes with two places.
QString velikosthistorie(qint64 bajty);
// One row: the texts, the row's id kept in the first cell, numbers (the columns in cisla) to the right.
void pridejradek(QTableWidget* tabulka, qint64 id, const QStringList& texty, const QList<int>& cisla = {});
// The id of the current row, 0 when there is none.
qint64 idradku(const QTableWidget* tabulka);
