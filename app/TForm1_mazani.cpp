#include "app/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "store/mazani.h"
#include "store/seznam.h"

#include <QTableView>

namespace {

// The model row under the grid's current row, or -1 when the grid has none.
int aktualniradek(Seznam* seznam, QTableView* grid) {
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return -1;
    return seznam->proxy()->mapToSource(index).row();
}

bool potvrzeno(const QString& otazka) {
    return Hlaseni::show(otazka, message(3), Hlaseni::Druh::otazka) != Hlaseni::Odpoved::ne;
}

} // namespace

void TForm1::odstranitsouboraExecute() {
    if (souboryq->pocetradku() == 0)
        return;
    const int radek = aktualniradek(souboryq, souborygrid);
    if (radek < 0)
        return;
    // Only the current row goes, whatever else is selected in the grid.
    const qint64 idsouboru = souboryq->hodnota(radek, "id").toLongLong();
    const QString nazev = souboryq->hodnota(radek, "nazevsouboru").toString();
    if (!potvrzeno(message(11) + u'"' + nazev + u'"'))
        return;
    setStatus(message(16));
    const qint64 idslozky = idaktualnislozky();
    mazani::odstransoubor(*m_connection, idsouboru);
    prepocitejslozku(int(idslozky));
    mazani::resetujcitacsouboru(*m_connection);
    shrinkdb();
    otevrisoubory();
    setStatus(message(17));
}

void TForm1::odstranitsouboryaExecute() {
    if (souboryq->pocetradku() == 0)
        return;
    if (!potvrzeno(message(12)))
        return;
    const qint64 idslozky = idaktualnislozky();
    odstranitsouboryslozky(int(idslozky));
    prepocitejslozku(int(idslozky));
    obnovdotaz(slozkyq);
}

void TForm1::odstranitslozkuaExecute() {
    if (slozkyq->pocetradku() == 0)
        return;
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0)
        return;
    if (!potvrzeno(message(14)))
        return;
    setStatus(message(16));
    odstranitsouboryslozky(int(idslozky));
    // Still the folder asked about: the lists in between were re-read, the folder list was not moved.
    mazani::odstranslozku(*m_connection, idslozky);
    obnovdotaz(slozkyq);
    setStatus(message(17));
}

void TForm1::odstranitsouboryslozky(int idslozky) {
    mazani::odstransouboryslozky(*m_connection, idslozky);
    mazani::resetujcitacsouboru(*m_connection);
    shrinkdb();
    obnovdotaz(souboryq);
    setStatus(message(17));
}
