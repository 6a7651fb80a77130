#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/panely/kospanel.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "store/dlouhaprace.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>

bool TForm1::prihlasbezokna() {
    if (prihlaseninutne(spravauzivatelu(), m_connection->isOpen(), m_uzivatele->pocetuzivatelu()))
        return false;
    prihlasjakovestavenyadministrator();
    nastavakce();
    return true;
}

bool TForm1::spravcesmi() const {
    return jeadministrator(aktualniuzivatel());
}

void TForm1::nastavakce() {
    // A window shown before anybody is established (the program never does that) shows what it was
    // built with.
    const bool spravce = !prihlasen() || spravcesmi();
    pc1->setTabVisible(pc1->indexOf(m_uzivatele), spravce);
    pc1->setTabVisible(pc1->indexOf(m_nastaveni), spravce);
    akce("nastrojea")->setVisible(spravce);
    // The private folder of a run is new each time; a program inside the system's temporary folder is one
    // that was started from there, and offers no connection settings. Inside is below it: a folder whose
    // path holds the temporary folder's further in (/home/jana/tmp/qvl against /tmp) lies elsewhere.
    const QString temp = QDir::cleanPath(QDir::tempPath());
    const QString slozka = QDir::cleanPath(m_programovaslozka);
    const bool vtempu = slozka == temp || slozka.startsWith(temp.endsWith(u'/') ? temp : temp + u'/');
    akce("pripojenia")->setVisible(m_programovaslozka.isEmpty() || !vtempu);

    const bool otevreno = m_connection->isOpen();
    // While a long work runs, what would write the database or start another transfer waits for it; the
    // lists, their filters and what only reads stay as they are.
    const bool prace = m_prace && m_prace->bezi();
    const bool soubor = otevreno && m_slozky->idaktualnihosouboru() > 0;
    for (const char* nazev : {"aktualizovatslozkya", "aktualizovatsouborya", "odatabazia"})
        akce(nazev)->setEnabled(otevreno);
    for (const char* nazev : {"pridatslozkua", "pridatsoubora", "novadba", "shrinkdba"})
        akce(nazev)->setEnabled(otevreno && !prace);
    akce("odstranitslozkua")->setEnabled(otevreno && !prace && m_slozky->pocetslozek() > 0);
    akce("odstranitsouborya")->setEnabled(otevreno && !prace && m_slozky->pocetsouboru() > 0);
    for (const char* nazev : {"otevritsoubora", "ulozitsouborjakoa", "odstranitsoubora"})
        akce(nazev)->setEnabled(soubor && !prace);
    // Versions and the trash are there where the registry keeps them.
    akce("verzea")->setVisible(m_historie);
    akce("verzea")->setEnabled(soubor && !prace && m_historie);
    pc1->setTabVisible(pc1->indexOf(m_kos), m_historie);
    // An administrator ends a lease someone else's program left on the current file.
    akce("ukoncitupravua")->setVisible(spravce && m_slozky->upravydostupne());
    akce("ukoncitupravua")
        ->setEnabled(soubor && spravce &&
                     m_slozky->upravasouboru(m_slozky->idaktualnihosouboru()).has_value());
    m_kos->nastavprava(spravce, otevreno && !prace && m_historie);
    m_nastaveni->setUchovaniViditelne(m_historie);
    m_nastaveni->setUpravyViditelne(m_slozky->upravydostupne());
    m_slozky->setPracebezi(prace);
    m_uzivatele->setPracebezi(prace);
    if (auto* odstranit = findChild<QAction*>(QStringLiteral("odstranituivatele1")))
        odstranit->setEnabled(otevreno && !prace && m_uzivatele->pocetuzivatelu() > 0);
}

void TForm1::uchbMouseUp() {
    if (!spravcesmi())
        return;
    if (m_nastaveni->spravauzivatelu() && m_uzivatele->pocetuzivatelu() == 0)
        Hlaseni::show(message(41), message(0), Hlaseni::Druh::varovani);
}
