/*
 * Shows the trash as a table and runs restoring, deleting and emptying on the store through
 * Historie. A command checks the rights flags again, asks where a question is needed, changes the
 * store and then has nacti() read the list anew before the status text is set. The buttons start
 * the commands through Tokno::proved, so a thrown error skips the remaining steps.
 * nastavtlacitka() derives the buttons' state from the current row, the row count and the two
 * flags.
 */
#include "app/panely/kospanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/historietabulka.h"
#include "app/okno/okno.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* tlacitko(QWidget* rodic, const char* nazev, int zprava) {
    auto* b = new QPushButton(rodic);
    b->setObjectName(nazev);
    Tdm::nastavZpravu(b, "text", zprava);
    return b;
}

// Only the answer ano counts as consent; whatever else the dialog returns leaves the trash as it
// is.
bool potvrzeno(const QString& otazka) {
    return Hlaseni::show(otazka, message(3), Hlaseni::Druh::otazka) == Hlaseni::Odpoved::ano;
}

} // namespace

Tkospanel::Tkospanel(Tokno& okno, QWidget* parent) : QWidget(parent), m_okno(okno) {
    setObjectName("kosts");
    auto* svislo = new QVBoxLayout(this);
    svislo->setContentsMargins(0, 0, 0, 0);
    svislo->setSpacing(2);
    kosgrid = new QTableWidget(this);
    kosgrid->setObjectName("kosgrid");
    nastavhistorii(kosgrid, {119, 164, 165, 166, 151});
    svislo->addWidget(kosgrid, 1);

    auto* tlacitka = new QHBoxLayout;
    tlacitka->setContentsMargins(4, 2, 4, 4);
    obnovitkosb = tlacitko(this, "obnovitkosb", 156);
    odstranitkosb = tlacitko(this, "odstranitkosb", 167);
    vysypatkosb = tlacitko(this, "vysypatkosb", 168);
    tlacitka->addWidget(obnovitkosb);
    tlacitka->addWidget(odstranitkosb);
    tlacitka->addStretch(1);
    tlacitka->addWidget(vysypatkosb);
    svislo->addLayout(tlacitka);

    // The wrapper belongs to the click: code that calls obnovit(), odstranit() or vysypat()
    // directly gets their errors itself.
    auto spoj = [this](QPushButton* b, void (Tkospanel::*obsluha)()) {
        connect(b, &QPushButton::clicked, this,
                [this, obsluha] { m_okno.proved([this, obsluha] { (this->*obsluha)(); }); });
    };
    spoj(obnovitkosb, &Tkospanel::obnovit);
    spoj(odstranitkosb, &Tkospanel::odstranit);
    spoj(vysypatkosb, &Tkospanel::vysypat);
    connect(kosgrid, &QTableWidget::currentCellChanged, this, &Tkospanel::nastavtlacitka);
    // Both rights flags are still false here, so the buttons start disabled until nastavprava() is
    // called.
    nastavtlacitka();
}

void Tkospanel::nacti() {
    // Read before setRowCount(0) drops the rows, since the current id is gone afterwards.
    const qint64 bylo = idradku(kosgrid);
    kosgrid->setRowCount(0);
    for (const Polozkakose& p : Historie(m_okno.connection()).kos()) {
        const QString soubor = p.slozka ? message(186).arg(p.souboru) : p.nazevsouboru;
        pridejradek(kosgrid, p.id,
                    {p.nazevslozky, soubor, p.smazal, datumhistorie(p.smazano), velikosthistorie(p.velikost)},
                    {4});
        // Column 0 carries the folder flag next to the item's id in Qt::UserRole; popis() reads it
        // to choose the column that names the item.
        kosgrid->item(kosgrid->rowCount() - 1, 0)->setData(Qt::UserRole + 1, p.slozka);
    }
    kosgrid->resizeColumnsToContents();
    if (!prejdinapolozku(bylo) && kosgrid->rowCount() > 0)
        kosgrid->setCurrentCell(0, 0);
    // vysypatkosb depends on the row count and not only on the current cell, so currentCellChanged
    // alone would not be enough.
    nastavtlacitka();
}

int Tkospanel::pocetpolozek() const {
    return kosgrid->rowCount();
}

bool Tkospanel::prejdinapolozku(qint64 idkose) {
    // An id of 0 or less stands for no item and ends the search before the first row.
    for (int r = 0; idkose > 0 && r < kosgrid->rowCount(); ++r) {
        if (kosgrid->item(r, 0)->data(Qt::UserRole).toLongLong() == idkose) {
            kosgrid->setCurrentCell(r, 0);
            return true;
        }
    }
    return false;
}

void Tkospanel::nastavprava(bool spravce, bool smi) {
    m_spravce = spravce;
    m_smi = smi;
    nastavtlacitka();
}

void Tkospanel::nastavtlacitka() {
    const bool polozka = m_smi && idradku(kosgrid) > 0;
    obnovitkosb->setEnabled(polozka);
    odstranitkosb->setEnabled(polozka && m_spravce);
    vysypatkosb->setEnabled(m_smi && m_spravce && kosgrid->rowCount() > 0);
}

// The row must exist, as its items are used unchecked. A folder is named by column 0, a file by
// column 1.
QString Tkospanel::popis(int radek) const {
    const QTableWidgetItem* slozka = kosgrid->item(radek, 0);
    return slozka->data(Qt::UserRole + 1).toBool() ? slozka->text() : kosgrid->item(radek, 1)->text();
}

void Tkospanel::obnovit() {
    const qint64 idkose = idradku(kosgrid);
    if (idkose <= 0 || !m_smi)
        return;
    Historie historie(m_okno.connection());
    // A taken name is never overwritten: the file comes back under a name that says it was restored, or
    // stays in the trash.
    const QString obsazeny = historie.obsazenynazev(idkose);
    // With no taken name there is no question. Otherwise only the first choice, index 0, goes on.
    if (!obsazeny.isEmpty() &&
        Hlaseni::volba(message(169).arg(obsazeny), message(3), {message(170), message(171)}) != 0)
        return;
    const Obnoveno o = historie.obnov(idkose, {}, QStringLiteral(" (%1)").arg(message(172)));
    // The list is read again before obnoveno goes out, so receivers find the trash already up to
    // date.
    nacti();
    m_okno.setStatus(message(173).arg(o.nazev));
    Q_EMIT obnoveno(o);
}

void Tkospanel::odstranit() {
    const qint64 idkose = idradku(kosgrid);
    if (idkose <= 0 || !m_smi || !m_spravce)
        return;
    if (!potvrzeno(message(174).arg(popis(kosgrid->currentRow()))))
        return;
    Historie(m_okno.connection()).odstranzkose(idkose);
    nacti();
    m_okno.shrinkdb();
    // Set after shrinkdb(), which writes its own status texts and would otherwise cover this one.
    m_okno.setStatus(message(17));
}

void Tkospanel::vysypat() {
    if (kosgrid->rowCount() == 0 || !m_smi || !m_spravce)
        return;
    if (!potvrzeno(message(175)))
        return;
    Historie(m_okno.connection()).vysypkos();
    nacti();
    m_okno.shrinkdb();
    m_okno.setStatus(message(176));
}
