#include "app/mrizky/sloupce.h"

#include "app/mrizky/seznam.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <span>
#include <vector>

namespace {

struct Sloupec {
    const char* pole;
    const char16_t* titulek;
    int sirka; // 0: the header's default
};

// The shown columns of each grid, in order; every other column of the list is hidden.
const Sloupec sloupceslozek[] = {
    {"nazev", u"název složky", 150},  {"popis", u"popis", 200},           {"vytvoril", u"vytvořil", 100},
    {"vytvoreno", u"vytvořeno", 100}, {"velikost", u"velikost [MB]", 80},
};

const Sloupec sloupcesouboru[] = {
    {"nazevsouboru", u"název souboru", 150},
    {"popis", u"popis", 200},
    {"nahral", u"nahrál", 120},
    {"upravil", u"upravil", 120},
    {"nahrano", u"nahráno", 100},
    {"zmeneno", u"změněno", 100},
    {"velikost", u"velikost [kB]", 70},
};

const Sloupec sloupceuzivatelu[] = {
    {"jmeno", u"jmeno", 0},
    {"typ", u"typ", 0},
    {"telefon", u"telefon", 0},
    {"email", u"email", 0},
};

// The model that holds the fields: the grid's model, or the source behind its proxies. The proxies in
// between filter and sort rows only, so a column number is the same on every level.
QAbstractItemModel* zdroj(QAbstractItemModel* model) {
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return model;
}

int sloupecpole(QAbstractItemModel* model, const QString& pole) {
    if (auto* sql = qobject_cast<QSqlQueryModel*>(model))
        return sql->record().indexOf(pole);
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == pole)
            return c;
    return -1;
}

void nastavsloupce(QTableView* grid, std::span<const Sloupec> sloupce) {
    QAbstractItemModel* model = grid->model() ? zdroj(grid->model()) : nullptr;
    if (!model)
        return;
    QHeaderView* hlavicka = grid->horizontalHeader();
    QList<int> zobrazene;
    for (const Sloupec& s : sloupce) {
        const int c = sloupecpole(model, QString::fromLatin1(s.pole));
        if (c < 0)
            continue;
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf16(s.titulek));
        hlavicka->moveSection(hlavicka->visualIndex(c), int(zobrazene.size()));
        grid->setColumnHidden(c, false);
        // A title drawn in a wider font than the design's still fits whole.
        const int sirka = s.sirka > 0 ? s.sirka : hlavicka->defaultSectionSize();
        grid->setColumnWidth(c, qMax(sirka, hlavicka->sectionSizeHint(c)));
        zobrazene.append(c);
    }
    for (int c = 0; c < model->columnCount(); ++c)
        if (!zobrazene.contains(c))
            grid->setColumnHidden(c, true);
}

} // namespace

void nastavsloupceslozek(QTableView* grid) {
    nastavsloupce(grid, sloupceslozek);
}
void nastavsloupcesouboru(QTableView* grid) {
    nastavsloupce(grid, sloupcesouboru);
}
void nastavsloupceuzivatelu(QTableView* grid) {
    nastavsloupce(grid, sloupceuzivatelu);
}

void nastavsirkysloupcu(QTableView* grid, int width) {
    if (!grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, width);
}

void rozsirdatumy(Seznam* seznam, QTableView* grid, const QStringList& pole) {
    const int sirka = grid->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2026 23:59")) + 12;
    for (const QString& p : pole) {
        const int sloupec = seznam->model()->record().indexOf(p);
        if (sloupec >= 0 && grid->columnWidth(sloupec) < sirka)
            grid->setColumnWidth(sloupec, sirka);
    }
}

namespace {

// The first column of the grid the user can see, in the order shown.
int prvnividitelnysloupec(QTableView* grid) {
    QHeaderView* hlavicka = grid->horizontalHeader();
    for (int v = 0; v < hlavicka->count(); ++v)
        if (!hlavicka->isSectionHidden(hlavicka->logicalIndex(v)))
            return hlavicka->logicalIndex(v);
    return 0;
}

} // namespace

qint64 idaktualni(Seznam* seznam, QTableView* grid) {
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return 0;
    const QModelIndex zdroj = seznam->proxy()->mapToSource(index);
    return seznam->idradku(zdroj.row());
}

QList<qint64> vybraneid(Seznam* seznam, QTableView* grid) {
    QList<qint64> id;
    const QItemSelection vyber = grid->selectionModel()->selection();
    const int sloupcu = grid->model()->columnCount();
    const bool celeradky = std::all_of(vyber.cbegin(), vyber.cend(), [&](const QItemSelectionRange& r) {
        return r.left() == 0 && r.right() == sloupcu - 1;
    });
    if (!celeradky) {
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            id.append(seznam->idradku(seznam->proxy()->mapToSource(i).row()));
        return id;
    }
    // A grid that selects whole rows keeps ranges of whole rows: they are read as they are, each row once,
    // where selectedRows() would ask after every cell of every row.
    std::vector<int> mista;
    for (const QItemSelectionRange& r : vyber)
        for (int radek = r.top(); radek <= r.bottom(); ++radek)
            mista.push_back(radek);
    std::sort(mista.begin(), mista.end());
    mista.erase(std::unique(mista.begin(), mista.end()), mista.end());
    id.reserve(qsizetype(mista.size()));
    for (const int radek : mista)
        id.append(seznam->idradku(seznam->proxy()->mapToSource(grid->model()->index(radek, 0)).row()));
    return id;
}

bool prejdinaradek(Seznam* seznam, QTableView* grid, qint64 id) {
    const int radek = seznam->radeksid(id);
    if (radek < 0)
        return false;
    const QModelIndex index =
        seznam->proxy()->mapFromSource(seznam->model()->index(radek, prvnividitelnysloupec(grid)));
    if (!index.isValid())
        return false; // filtered out of view
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    return true;
}

qint64 prvniid(Seznam* seznam) {
    Tfiltr* proxy = seznam->proxy();
    if (proxy->rowCount() == 0)
        return 0;
    return seznam->idradku(proxy->mapToSource(proxy->index(0, 0)).row());
}

void vyberradky(Seznam* seznam, QTableView* grid, qint64 aktualni, const QList<qint64>& vybrane) {
    if (!(aktualni > 0 && prejdinaradek(seznam, grid, aktualni)))
        return;
    // The rows are found in one pass and selected in one step, in runs of neighbours: a whole large
    // folder selected comes back at once, not a search and a merge per row.
    const QHash<qint64, int> radky = seznam->radkysid(vybrane);
    std::vector<int> mista;
    mista.reserve(size_t(radky.size()));
    for (auto it = radky.cbegin(); it != radky.cend(); ++it) {
        if (it.key() == aktualni)
            continue;
        const QModelIndex index = seznam->proxy()->mapFromSource(seznam->model()->index(it.value(), 0));
        if (index.isValid())
            mista.push_back(index.row());
    }
    std::sort(mista.begin(), mista.end());
    QItemSelection vyber;
    const QAbstractItemModel* model = grid->model();
    for (size_t i = 0; i < mista.size();) {
        size_t j = i + 1;
        while (j < mista.size() && mista[j] == mista[j - 1] + 1)
            ++j;
        vyber.select(model->index(mista[i], 0), model->index(mista[j - 1], 0));
        i = j;
    }
    if (!vyber.isEmpty())
        grid->selectionModel()->select(vyber, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int aktualniradek(Seznam* seznam, QTableView* grid) {
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return -1;
    return seznam->proxy()->mapToSource(index).row();
}
