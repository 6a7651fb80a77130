#pragma once

#include <QAbstractItemView>
#include <QFont>

class QTableView;

// The look the window's parts share: the font of the menus, and a grid of the window (rows selected
// whole, its context menu asked for, row height from its font).
QFont pismoMenu();
void nastavgrid(QTableView* grid, const char* nazev, QAbstractItemView::SelectionMode vyber);
