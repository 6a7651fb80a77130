/*
 * Sets the font and the grid properties that the window's menus and tables have in common.
 */
#include "app/okno/vzhled.h"

#include <QHeaderView>
#include <QTableView>

QFont pismoMenu() {
    QFont pismo;
    pismo.setFamilies({"Segoe UI", "DejaVu Sans"});
    pismo.setPixelSize(12);
    return pismo;
}

void nastavgrid(QTableView* grid, const char* nazev, QAbstractItemView::SelectionMode vyber) {
    grid->setObjectName(nazev);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(vyber);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // With a font height of 15 pixels the rows are 19 pixels high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
}
