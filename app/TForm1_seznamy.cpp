#include "app/TForm1.h"

#include "db/Connection1.h"
#include "store/seznam.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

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

void TForm1::vytvorseznamy() {
    slozkyq = new Seznam("slozkyq", "select * from slozky", this);
    souboryq = new Seznam("souboryq",
                          "select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,"
                          "souborlog from soubory where idslozky=:id",
                          this);
    uquery = new Seznam("uquery", "select * from uzivatele order by jmeno", this);

    slozkygrid->setModel(slozkyq->proxy());
    souborygrid->setModel(souboryq->proxy());
    ugrid->setModel(uquery->proxy());

    // The file list always shows the current folder's files.
    connect(slozkygrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { proved([this] { otevrisoubory(); }); });
}

void TForm1::otevriseznamy() {
    const bool poprve = !slozkyq->model()->columnCount();
    slozkyq->otevri(m_connection->db());
    if (poprve)
        nastavsloupceslozek();
    if (slozkyq->pocetradku() > 0)
        prejdinaradek(slozkyq, slozkygrid, slozkyq->hodnota(0, "id").toLongLong());
    otevrisoubory();

    const bool poprveu = !uquery->model()->columnCount();
    uquery->otevri(m_connection->db());
    if (poprveu)
        nastavsloupceuzivatelu();
}

void TForm1::otevrisoubory() {
    const qint64 idslozky = idaktualni(slozkyq, slozkygrid);
    const bool poprve = !souboryq->model()->columnCount();
    // With no current folder the list is empty: no row's idslozky equals NULL.
    souboryq->otevri(m_connection->db(),
                     {{":id", idslozky > 0 ? QVariant(idslozky) : QVariant(QMetaType(QMetaType::LongLong))}});
    if (poprve)
        nastavsloupcesouboru();
    if (souboryq->pocetradku() > 0)
        prejdinaradek(souboryq, souborygrid, souboryq->hodnota(0, "id").toLongLong());
}

qint64 TForm1::idaktualni(Seznam* seznam, QTableView* grid) const {
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return 0;
    const QModelIndex zdroj = seznam->proxy()->mapToSource(index);
    return seznam->hodnota(zdroj.row(), "id").toLongLong();
}

bool TForm1::prejdinaradek(Seznam* seznam, QTableView* grid, qint64 id) {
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

void TForm1::obnovdotaz(Seznam* seznam) {
    QTableView* grid = gridseznamu(seznam);
    const qint64 id = idaktualni(seznam, grid);
    if (seznam == slozkyq) {
        const qint64 idsouboru = idaktualnihosouboru();
        slozkyq->otevri(m_connection->db());
        // Back on the same folder, the file list comes back on the same file.
        if (!(id > 0 && prejdinaslozku(id)) && slozkyq->pocetradku() > 0)
            prejdinaradek(slozkyq, slozkygrid, slozkyq->hodnota(0, "id").toLongLong());
        otevrisoubory();
        if (idsouboru > 0)
            prejdinasoubor(idsouboru);
        return;
    }
    if (seznam == souboryq) {
        otevrisoubory();
    } else {
        seznam->otevri(m_connection->db());
        if (seznam->pocetradku() > 0)
            prejdinaradek(seznam, grid, seznam->hodnota(0, "id").toLongLong());
    }
    if (id > 0)
        prejdinaradek(seznam, grid, id);
}

void TForm1::prepocitejslozku(int idslozky) {
    sql::provedprikaz(m_connection->db(), m_connection->dialekt().prikazprepocetslozky(idslozky));
}
