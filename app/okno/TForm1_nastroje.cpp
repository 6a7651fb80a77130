#include "app/okno/TForm1.h"

#include "app/Tdm.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"
#include "util/zruseno.h"

#include <QDateTime>
#include <QTabWidget>

void TForm1::shrinkdb() {
    setStatus(message(18) + u' ' + message(35));
    // A list whose statement is still half-read holds the database open for reading, and SQLite then
    // refuses to give pages back ("database table is locked"): load the rest first.
    m_slozky->nactizbytek();
    m_uzivatele->nactizbytek();
    try {
        dlouhaprace(message(18), [](Uloziste& uloziste, const Prubeh&) {
            uloziste.shrink();
            return Zmena{};
        });
    } catch (const Zruseno&) {
        // A stopped shrink gives back less space, nothing more: the command it ends goes on.
        setStatus(message(95));
        return;
    }
    setStatus(message(33));
}

void TForm1::shrinkdbaExecute() {
    // The tools menu is hidden from other users; the command itself refuses them as well.
    if (!jeadministrator(aktualniuzivatel()))
        return;
    shrinkdb();
}

void TForm1::prepocitejslozku(int idslozky) {
    m_uloziste->prepocitejslozku(idslozky);
}

void TForm1::obnovdotaz(Seznam* seznam) {
    if (seznam == m_uzivatele->uquery())
        m_uzivatele->obnovdotaz();
    else
        m_slozky->obnovdotaz(seznam);
}

int TForm1::pocetuzivatelu() const {
    return m_uzivatele->pocetuzivatelu();
}

void TForm1::vycistihistorii() {
    try {
        Historie historie(*m_connection);
        m_historie = historie.dostupna();
        if (m_historie)
            historie.vycisti(QDateTime::currentDateTime());
    } catch (const Chyba& e) {
        setStatus(message(185).arg(e.zprava()));
    }
}

void TForm1::nactiuchovani() {
    m_nastaveni->setUchovani(Historie(*m_connection).uchovani());
}

void TForm1::ulozuchovani() {
    // The settings tab is hidden from other users; the command itself refuses them as well.
    if (!spravcesmi() || !m_historie)
        return;
    Historie(*m_connection).nastavuchovani(m_nastaveni->uchovani());
    nactiuchovani();
    setStatus(message(184));
}

void TForm1::ukazobnovene(const Obnoveno& obnoveno) {
    pc1->setCurrentWidget(m_slozky);
    if (obnoveno.slozka)
        m_slozky->ukaz(obnoveno.id, 0);
    else
        m_slozky->ukaz(obnoveno.idslozky, obnoveno.id);
    nastavakce();
}
