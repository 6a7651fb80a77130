// Other workstations seen in this one: the registry is watched for changes of its lists, and those the
// window shows are read again when nothing the user does is under way.
#include "app/okno/TForm1.h"

#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/panely/kospanel.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "db/zmeny.h"
#include "store/dlouhaprace.h"
#include "users/tuzivatel.h"
#include "users/upravy.h"
#include "util/chyba.h"

#include <QApplication>
#include <QTimer>

namespace {

// How soon a refresh put off by a command, a box or an edit is tried again.
constexpr int odklad = 200;

} // namespace

void TForm1::sledujzmeny() {
    if (!m_zmeny) {
        m_zmeny = new Zmeny(this);
        m_zmeny->setObjectName("zmeny");
        connect(m_zmeny, &Zmeny::zmeneno, this, &TForm1::prijmizmeny);
        m_odlozenezmeny = new QTimer(this);
        m_odlozenezmeny->setSingleShot(true);
        m_odlozenezmeny->setInterval(odklad);
        connect(m_odlozenezmeny, &QTimer::timeout, this, &TForm1::provedzmeny);
    }
    m_zmeny->zastav();
    if (!m_connection->isOpen() || Connection1::zadnadatabaze(m_connection->database()))
        return;
    try {
        m_zmeny->sleduj(m_connection->connectionString());
    } catch (const Chyba& e) {
        // The lists still work; they are then read again by hand.
        setStatus(e.zprava());
    }
    m_slozky->pripravupravy();
}

void TForm1::prijmizmeny(const Zmeneneseznamy& zmeny) {
    m_cekajicizmeny.pridej(zmeny);
    provedzmeny();
}

bool TForm1::zaneprazdneno() const {
    return m_vprovedeni > 0 || m_vpraci > 0 || (m_prace && m_prace->bezi()) || m_formclose ||
           QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           QApplication::mouseButtons() != Qt::NoButton;
}

void TForm1::provedzmeny() {
    if (m_cekajicizmeny.prazdne())
        return;
    if (zaneprazdneno()) {
        m_odlozenezmeny->start();
        return;
    }
    const Zmeneneseznamy zmeny = std::exchange(m_cekajicizmeny, {});
    try {
        if (!m_slozky->obnovzmeny(zmeny)) {
            // An edit is open in a grid: everything waits for it.
            m_cekajicizmeny.pridej(zmeny);
            m_odlozenezmeny->start();
            return;
        }
        if (m_historie && zmeny.seznamkose())
            m_kos->nacti();
        if (zmeny.seznamuzivatelu() && m_uzivatele->uquery()->jeotevren())
            obnovdotaz(m_uzivatele->uquery());
    } catch (const Chyba& e) {
        // Nobody asked for this reading: a failure is said quietly, and the next change tries again.
        setStatus(e.zprava());
    }
    nastavakce();
}

void TForm1::nactinastaveniuprav() {
    m_nastaveni->setMinutyuprav(Upravy(*m_connection, aktualniuzivatel().jmeno).minuty());
}

void TForm1::ulozupravy() {
    // The settings tab is hidden from other users; the command itself refuses them as well.
    if (!spravcesmi() || !m_slozky->upravydostupne())
        return;
    Upravy(*m_connection, aktualniuzivatel().jmeno).setMinuty(m_nastaveni->minutyuprav());
    // The heartbeat follows the new time.
    m_slozky->pripravupravy();
    nactinastaveniuprav();
    setStatus(message(200));
}
