/*
 * Remembers a grid's place by row ids and restores it after the list has been read again. The
 * place must be taken before the reload, since row numbers may mean other rows afterwards.
 */
#include "app/mrizky/misto.h"

#include "app/mrizky/seznam.h"
#include "app/mrizky/sloupce.h"

#include <QScrollBar>
#include <QTableView>

namespace {

// Takes a row as the grid shows it; 0 also covers the -1 that rowAt gives when no row is there.
qint64 idradkugridu(Seznam* seznam, int radek) {
    Tfiltr* proxy = seznam->proxy();
    if (radek < 0 || radek >= proxy->rowCount())
        return 0;
    return seznam->idradku(proxy->mapToSource(proxy->index(radek, 0)).row());
}

} // namespace

Misto zapamatujmisto(Seznam* seznam, QTableView* grid) {
    Misto m;
    m.aktualni = idaktualni(seznam, grid);
    m.radek = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    m.vybrane = vybraneid(seznam, grid);
    m.horni = idradkugridu(seznam, grid->rowAt(0));
    m.vodorovne = grid->horizontalScrollBar()->value();
    return m;
}

bool vratmisto(Seznam* seznam, QTableView* grid, const Misto& misto) {
    bool zustal = true;
    if (misto.aktualni > 0 && seznam->radeksid(misto.aktualni) >= 0 &&
        prejdinaradek(seznam, grid, misto.aktualni)) {
        vyberradky(seznam, grid, misto.aktualni, misto.vybrane);
    } else {
        // Having had no current row before does not count as losing one.
        zustal = misto.aktualni <= 0;
        const int radku = seznam->proxy()->rowCount();
        // With 5 rows left, an old place of 9 becomes 4, and -1 becomes 0.
        if (radku > 0)
            prejdinaradek(seznam, grid, idradkugridu(seznam, qBound(0, misto.radek, radku - 1)));
    }
    // The view shows what it showed, when that row is still there; otherwise the current row is in view.
    if (misto.horni > 0) {
        const int radek = seznam->radeksid(misto.horni);
        const QModelIndex index =
            radek < 0 ? QModelIndex() : seznam->proxy()->mapFromSource(seznam->model()->index(radek, 0));
        if (index.isValid())
            grid->scrollTo(index, QAbstractItemView::PositionAtTop);
    }
    // Comes last, because the scrolling above may also move the grid sideways.
    grid->horizontalScrollBar()->setValue(misto.vodorovne);
    return zustal;
}
