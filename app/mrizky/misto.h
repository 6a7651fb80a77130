#pragma once

#include <QList>

class QTableView;
class Seznam;

// Where the user is in a grid, by the rows' ids: the current row, the selection and the row at the top of
// the view, so a list read again comes back to the same place even when rows came or went around it.
struct Misto {
    qint64 aktualni = 0;
    // The current row's place in the grid as it was, for the neighbour when the row is gone.
    int radek = -1;
    QList<qint64> vybrane;
    qint64 horni = 0;
    int vodorovne = 0;
};

Misto zapamatujmisto(Seznam* seznam, QTableView* grid);
// Puts the grid back on its place. False when the current row is gone: the grid then stands on its
// neighbour, the row that took its place in the view (or the last one).
bool vratmisto(Seznam* seznam, QTableView* grid, const Misto& misto);
