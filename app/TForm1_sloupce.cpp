#include "app/TForm1.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <span>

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

void TForm1::nastavsloupceslozek() {
    nastavsloupce(slozkygrid, sloupceslozek);
}
void TForm1::nastavsloupcesouboru() {
    nastavsloupce(souborygrid, sloupcesouboru);
}
void TForm1::nastavsloupceuzivatelu() {
    nastavsloupce(ugrid, sloupceuzivatelu);
}

void TForm1::nastavsirkysloupcu(QTableView* grid, int width) {
    if (!grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, width);
}
