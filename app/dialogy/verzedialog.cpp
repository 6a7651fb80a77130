/*
 * Shows the stored versions of one file and runs the commands the user picks for them. nacti fills
 * the table and keeps each version's id in its row. Every command first takes the id of the
 * current row from idradku and gives up when there is none. Reading a version out to disk goes
 * through the window's dlouhaprace with the store handed to the job, while restoring and deleting
 * use the window's own connection and then read the table again. Clicks reach the commands through
 * the window's proved.
 */
#include "app/dialogy/verzedialog.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/historietabulka.h"
#include "app/dialogy/kopieprocteni.h"
#include "app/okno/okno.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The text is bound to a message number through Tdm instead of being set as a literal. Switching
// autoDefault off keeps Enter in the table from pressing one of the buttons.
QPushButton* tlacitko(QWidget* rodic, const char* nazev, int zprava) {
    auto* b = new QPushButton(rodic);
    b->setObjectName(nazev);
    Tdm::nastavZpravu(b, "text", zprava);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tverzedialog::Tverzedialog(Tokno& okno, qint64 idsouboru, const QString& nazev,
                           std::function<QString(const QString&)> vyberulozeni, QWidget* parent)
    : QDialog(parent), m_okno(okno), m_idsouboru(idsouboru), m_nazev(nazev),
      m_vyberulozeni(std::move(vyberulozeni)) {
    setObjectName("verzedialog");
    setWindowTitle(message(148).arg(nazev));
    setSizeGripEnabled(true);
    resize(720, 320);

    auto* svislo = new QVBoxLayout(this);
    verzegrid = new QTableWidget(this);
    verzegrid->setObjectName("verzegrid");
    // The five titles stand in the order in which nacti fills the cells, so a column added here
    // needs its text at the same place there.
    nastavhistorii(verzegrid, {149, 150, 151, 152, 153});
    svislo->addWidget(verzegrid, 1);
    zadneverzel = new QLabel(this);
    zadneverzel->setObjectName("zadneverzel");
    Tdm::nastavZpravu(zadneverzel, "text", 162);
    svislo->addWidget(zadneverzel);

    auto* tlacitka = new QHBoxLayout;
    otevritverzib = tlacitko(this, "otevritverzib", 154);
    ulozitverzijakob = tlacitko(this, "ulozitverzijakob", 155);
    obnovitverzib = tlacitko(this, "obnovitverzib", 156);
    odstranitverzib = tlacitko(this, "odstranitverzib", 157);
    zavritverzeb = tlacitko(this, "zavritverzeb", 158);
    for (QPushButton* b : {otevritverzib, ulozitverzijakob, obnovitverzib, odstranitverzib})
        tlacitka->addWidget(b);
    tlacitka->addStretch(1);
    tlacitka->addWidget(zavritverzeb);
    svislo->addLayout(tlacitka);

    // Every handler runs inside the window's proved, so a Chyba thrown by a command, as in
    // otevrit, passes through it before it could reach Qt's signal delivery.
    auto spoj = [this](QPushButton* b, void (Tverzedialog::*obsluha)()) {
        connect(b, &QPushButton::clicked, this,
                [this, obsluha] { m_okno.proved([this, obsluha] { (this->*obsluha)(); }); });
    };
    spoj(otevritverzib, &Tverzedialog::otevrit);
    spoj(ulozitverzijakob, &Tverzedialog::ulozitjako);
    spoj(obnovitverzib, &Tverzedialog::obnovit);
    spoj(odstranitverzib, &Tverzedialog::odstranit);
    connect(zavritverzeb, &QPushButton::clicked, this, &QDialog::accept);
    connect(verzegrid, &QTableWidget::currentCellChanged, this, &Tverzedialog::nastavtlacitka);
    // A double click presses the button instead of calling otevrit, so it takes the same path
    // through proved and does nothing while the button is disabled.
    connect(verzegrid, &QTableWidget::cellDoubleClicked, otevritverzib, &QPushButton::click);

    m_okno.proved([this] { nacti(); });
    // Sets the buttons even when nacti did not get as far as its own call at the end.
    nastavtlacitka();
}

// The current id is taken before the rows are cleared, because clearing loses it. With ids 9, 7
// and 4 and 7 current, row 1 becomes current again; when 7 is gone, or on the first reading, row 0
// does.
void Tverzedialog::nacti() {
    const qint64 bylo = idradku(verzegrid);
    verzegrid->setRowCount(0);
    const QList<Verze> verze = Historie(m_okno.connection()).verze(m_idsouboru);
    for (const Verze& v : verze)
        pridejradek(verzegrid, v.id,
                    {datumhistorie(v.zmeneno), v.upravil, velikosthistorie(v.velikost),
                     datumhistorie(v.ulozeno), v.ulozil},
                    {2});
    verzegrid->resizeColumnsToContents();
    int radek = 0;
    for (int r = 0; r < verzegrid->rowCount(); ++r)
        if (verzegrid->item(r, 0)->data(Qt::UserRole).toLongLong() == bylo)
            radek = r;
    if (verzegrid->rowCount() > 0)
        verzegrid->setCurrentCell(radek, 0);
    zadneverzel->setVisible(verze.isEmpty());
    nastavtlacitka();
}

void Tverzedialog::nastavtlacitka() {
    const bool verze = idradku(verzegrid) > 0;
    for (QPushButton* b : {otevritverzib, ulozitverzijakob, obnovitverzib})
        b->setEnabled(verze);
    // Deleting a version for good is an administrator's command.
    odstranitverzib->setEnabled(verze && jeadministrator(aktualniuzivatel()));
}

// Gives the text of the first cell, the date of the change, by which obnovit and odstranit name
// the version in their questions; empty for an id that is not in the table.
QString Tverzedialog::popis(qint64 idverze) const {
    for (int r = 0; r < verzegrid->rowCount(); ++r)
        if (verzegrid->item(r, 0)->data(Qt::UserRole).toLongLong() == idverze)
            return verzegrid->item(r, 0)->text();
    return {};
}

void Tverzedialog::otevrit() {
    const qint64 idverze = idradku(verzegrid);
    if (idverze <= 0)
        return;
    // Both are filled by reference inside the job, so dlouhaprace has to have finished it by the
    // time nalezena is tested.
    bool nalezena = false;
    Kopie nova;
    m_okno.dlouhaprace(m_nazev, [idverze, &nalezena, &nova](Uloziste& uloziste, const Prubeh& prubeh) {
        nalezena = Historie(uloziste.spojeni()).vytvorkopiiverze(idverze, nova, prubeh);
        return Zmena{};
    });
    // Stops here when the version was not found, before a copy that was never made is opened.
    if (!nalezena)
        throw Chyba(message(163));
    otevrijenprocteni(nova, this);
}

void Tverzedialog::ulozitjako() {
    const qint64 idverze = idradku(verzegrid);
    if (idverze <= 0)
        return;
    // The target is chosen before the long work starts, so a cancelled choice ends here without
    // reading the version.
    const QString cil = m_vyberulozeni(bezpecnynazev(m_nazev));
    if (cil.isEmpty())
        return;
    m_okno.dlouhaprace(m_nazev, [idverze, cil](Uloziste& uloziste, const Prubeh& prubeh) {
        Historie(uloziste.spojeni()).ulozverzijako(idverze, cil, prubeh);
        return Zmena{};
    });
}

void Tverzedialog::obnovit() {
    const qint64 idverze = idradku(verzegrid);
    if (idverze <= 0)
        return;
    if (Hlaseni::show(message(159).arg(popis(idverze)), message(3), Hlaseni::Druh::otazka) !=
        Hlaseni::Odpoved::ano)
        return;
    const Zmena zmena = Historie(m_okno.connection()).obnovverzi(idverze, aktualniuzivatel().jmeno);
    // The table is read again before the signal goes out, so receivers of obnoveno already find
    // this dialog up to date.
    nacti();
    Q_EMIT obnoveno(zmena);
    m_okno.setStatus(message(161));
}

// Asks for the administrator right again although the button is disabled for others, because the
// method is public and can be called without the button.
void Tverzedialog::odstranit() {
    const qint64 idverze = idradku(verzegrid);
    if (idverze <= 0 || !jeadministrator(aktualniuzivatel()))
        return;
    if (Hlaseni::show(message(160).arg(popis(idverze)), message(3), Hlaseni::Druh::otazka) !=
        Hlaseni::Odpoved::ano)
        return;
    Historie(m_okno.connection()).odstranverzi(idverze);
    nacti();
}
