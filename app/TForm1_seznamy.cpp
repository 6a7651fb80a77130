/*
 * Loads the folder, file and user lists from the database, shows them in their grids and reloads
 * them without losing the user's place. The current folder drives the file list: its id is bound
 * into the file query, which runs again when the cursor moves to another folder. While the folder
 * list itself is reloaded, m_obnovujeslozky holds that reaction back and the reloading method
 * opens the files itself. Places are remembered as row ids, because row numbers change with
 * loading, filtering and sorting. The grids must exist before vytvorseznamy, and vytvorseznamy
 * must run before the lists are opened.
 */
#include "app/TForm1.h"

#include "db/Connection1.h"
#include "store/seznam.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTableView>

namespace {

// The first column of the grid the user can see, in the order shown.
int prvnividitelnysloupec(QTableView* grid) {
    QHeaderView* hlavicka = grid->horizontalHeader();
    // Counts positions on screen and turns each into a column number, since columns can be moved:
    // with column 3 dragged to the front, v = 0 yields 3.
    for (int v = 0; v < hlavicka->count(); ++v)
        if (!hlavicka->isSectionHidden(hlavicka->logicalIndex(v)))
            return hlavicka->logicalIndex(v);
    return 0;
}

// The id of the first row the grid shows (its filter and order applied), 0 when it shows none.
qint64 prvniid(Seznam* seznam) {
    Tfiltr* proxy = seznam->proxy();
    if (proxy->rowCount() == 0)
        return 0;
    // The proxy's row 0 is the top row on screen, but hodnota is given a row of the source model,
    // hence the mapping.
    return seznam->hodnota(proxy->mapToSource(proxy->index(0, 0)).row(), "id").toLongLong();
}

// The ids of the grid's selected rows.
QList<qint64> vybraneid(Seznam* seznam, QTableView* grid) {
    QList<qint64> id;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        id.append(seznam->hodnota(seznam->proxy()->mapToSource(i).row(), "id").toLongLong());
    return id;
}

// Date columns wide enough for a whole date and time in the grid's font.
void rozsirdatumy(Seznam* seznam, QTableView* grid, const QStringList& pole) {
    const int sirka = grid->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2026 23:59")) + 12;
    for (const QString& p : pole) {
        const int sloupec = seznam->model()->record().indexOf(p);
        // Only widens. A field missing from the result gives -1 and is passed over.
        if (sloupec >= 0 && grid->columnWidth(sloupec) < sirka)
            grid->setColumnWidth(sloupec, sirka);
    }
}

} // namespace

void TForm1::vytvorseznamy() {
    slozkyq = new Seznam("slozkyq", "select * from slozky", this);
    souboryq = new Seznam("souboryq",
                          "select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,"
                          "souborlog from soubory where idslozky=:id",
                          this);
    uquery = new Seznam("uquery", "select * from uzivatele order by jmeno", this);
    // Works on the models and proxies of slozkyq and souboryq, so both must have been created by
    // now.
    vytvorfiltry();

    // setModel gives a grid a new selection model, so the currentRowChanged connection below has
    // to come after it.
    slozkygrid->setModel(slozkyq->proxy());
    souborygrid->setModel(souboryq->proxy());
    ugrid->setModel(uquery->proxy());

    // A list that gets its columns anew gets the designed column layout.
    connect(slozkyq, &Seznam::novesloupce, this, [this] {
        // The layout sets column widths, so it must run first or it would undo the widening of the
        // date columns.
        nastavsloupceslozek();
        rozsirdatumy(slozkyq, slozkygrid, {"vytvoreno"});
    });
    connect(souboryq, &Seznam::novesloupce, this, [this] {
        nastavsloupcesouboru();
        rozsirdatumy(souboryq, souborygrid, {"nahrano", "zmeneno"});
    });
    connect(uquery, &Seznam::novesloupce, this, &TForm1::nastavsloupceuzivatelu);

    // The file list always shows the current folder's files.
    connect(slozkygrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_obnovujeslozky)
            proved([this] { otevrisoubory(); });
    });
}

void TForm1::otevriseznamy() {
    {
        m_obnovujeslozky = true;
        // Clears the flag even when otevri throws; left set, it would stop the file list from
        // following the folder cursor.
        const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
        slozkyq->otevri(m_connection->db());
        if (const qint64 id = prvniid(slozkyq))
            prejdinaslozku(id);
    }
    otevrisoubory();

    uquery->otevri(m_connection->db());
}

void TForm1::otevrisoubory() {
    const qint64 idslozky = idaktualni(slozkyq, slozkygrid);
    // With no current folder the list is empty: no row's idslozky equals NULL.
    souboryq->otevri(m_connection->db(),
                     {{":id", idslozky > 0 ? QVariant(idslozky) : QVariant(QMetaType(QMetaType::LongLong))}});
    // The cursor goes to the first file shown. Restoring an earlier file is left to obnovdotaz,
    // which calls vyberradky afterwards.
    if (const qint64 id = prvniid(souboryq))
        prejdinasoubor(id);
}

qint64 TForm1::idaktualni(Seznam* seznam, QTableView* grid) const {
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return 0;
    const QModelIndex zdroj = seznam->proxy()->mapToSource(index);
    return seznam->hodnota(zdroj.row(), "id").toLongLong();
}

// Goes from id to source row to proxy index, then moves the cursor there. Returns false with the
// cursor unmoved when the id is not in the list or its row is filtered out.
bool TForm1::prejdinaradek(Seznam* seznam, QTableView* grid, qint64 id) {
    const int radek = seznam->radeksid(id);
    if (radek < 0)
        return false;
    // A visible column is needed, because the view does not scroll to a cell in a hidden one.
    const QModelIndex index =
        seznam->proxy()->mapFromSource(seznam->model()->index(radek, prvnividitelnysloupec(grid)));
    if (!index.isValid())
        return false; // filtered out of view
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    return true;
}

QTableView* TForm1::gridseznamu(Seznam* seznam) const {
    if (seznam == slozkyq)
        return slozkygrid;
    if (seznam == souboryq)
        return souborygrid;
    return ugrid;
}

qint64 TForm1::idaktualnislozky() const {
    return idaktualni(slozkyq, slozkygrid);
}
qint64 TForm1::idaktualnihosouboru() const {
    return idaktualni(souboryq, souborygrid);
}
bool TForm1::prejdinaslozku(qint64 id) {
    return prejdinaradek(slozkyq, slozkygrid, id);
}
bool TForm1::prejdinasoubor(qint64 id) {
    return prejdinaradek(souboryq, souborygrid, id);
}

// Ids are read before otevri replaces the rows, then looked up again. With folder 7 current, file
// 21 current and file 22 also selected, a folder reload that finds 7 again restores both files; if
// 7 is gone, the first folder and its first file become current.
void TForm1::obnovdotaz(Seznam* seznam) {
    QTableView* grid = gridseznamu(seznam);
    const qint64 id = idaktualni(seznam, grid);
    if (seznam == slozkyq) {
        const qint64 idsouboru = idaktualnihosouboru();
        const QList<qint64> vybrane = vybraneid(souboryq, souborygrid);
        {
            m_obnovujeslozky = true;
            const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
            slozkyq->otevri(m_connection->db());
            // A folder that is gone (or filtered out of view) leaves the cursor on the first row.
            if (!(id > 0 && prejdinaslozku(id)))
                if (const qint64 prvni = prvniid(slozkyq))
                    prejdinaslozku(prvni);
        }
        otevrisoubory();
        // Back on the same folder, the file list comes back on the same file and selection.
        if (idaktualnislozky() == id)
            vyberradky(souboryq, souborygrid, idsouboru, vybrane);
        return;
    }
    if (seznam == souboryq) {
        const QList<qint64> vybrane = vybraneid(souboryq, souborygrid);
        otevrisoubory();
        vyberradky(souboryq, souborygrid, id, vybrane);
        return;
    }
    seznam->otevri(m_connection->db());
    if (!(id > 0 && prejdinaradek(seznam, grid, id)))
        if (const qint64 prvni = prvniid(seznam))
            prejdinaradek(seznam, grid, prvni);
}

// Moves the cursor first and adds the other rows after, since moving the cursor can replace the
// selection. If the current file is not found, the selection stays as otevrisoubory left it.
void TForm1::vyberradky(Seznam* seznam, QTableView* grid, qint64 aktualni, const QList<qint64>& vybrane) {
    if (!(aktualni > 0 && prejdinaradek(seznam, grid, aktualni)))
        return;
    for (qint64 id : vybrane) {
        // The current row was already selected by the cursor move, so it is skipped just like an
        // id no longer in the list.
        const int radek = id == aktualni ? -1 : seznam->radeksid(id);
        if (radek < 0)
            continue;
        // Column 0 will do even when hidden, because the Rows flag extends the selection to the
        // whole row.
        const QModelIndex index = seznam->proxy()->mapFromSource(seznam->model()->index(radek, 0));
        if (index.isValid())
            grid->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// The statement's text comes from the connection's dialect. The folder list is not reloaded here.
void TForm1::prepocitejslozku(int idslozky) {
    sql::provedprikaz(m_connection->db(), m_connection->dialekt().prikazprepocetslozky(idslozky));
}
