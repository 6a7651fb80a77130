#pragma once

#include <QStringList>

class QTableView;
class Seznam;

// The designed columns of the three grids: titles, order and widths, found by field name so the
// statement's column order does not matter; every other column is hidden.
void nastavsloupceslozek(QTableView* grid);
void nastavsloupcesouboru(QTableView* grid);
void nastavsloupceuzivatelu(QTableView* grid);

// Sets every column of the grid, first to last, to the given width.
void nastavsirkysloupcu(QTableView* grid, int width);

// Date columns wide enough for a whole date and time in the grid's font.
void rozsirdatumy(Seznam* seznam, QTableView* grid, const QStringList& pole);

// The rows of a grid by id: the id of the current row (0 when there is none), the ids of the selected rows,
// and making the row of an id current (false, changing nothing, when the list has none or it is filtered
// out of view). The first id the grid shows, with its filter and order, 0 when it shows none.
qint64 idaktualni(Seznam* seznam, QTableView* grid);
QList<qint64> vybraneid(Seznam* seznam, QTableView* grid);
bool prejdinaradek(Seznam* seznam, QTableView* grid, qint64 id);
qint64 prvniid(Seznam* seznam);
// Makes the row of id aktualni current and selects the rows of vybrane beside it.
void vyberradky(Seznam* seznam, QTableView* grid, qint64 aktualni, const QList<qint64>& vybrane);
// The model row under the grid's current row, or -1 when the grid has none.
int aktualniradek(Seznam* seznam, QTableView* grid);
