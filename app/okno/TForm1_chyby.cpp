#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "util/chyba.h"
#include "util/zruseno.h"

#include <QScopeGuard>
#include <QTimer>

#include <exception>

// A connection the server has ended is opened again before the next command, and the lists read anew on
// it, each keeping its current row.
void TForm1::obnovspojeni() {
    if (!m_connection || !m_connection->ztraceno())
        return;
    m_connection->obnovspojeni();
    obnovdotaz(m_slozky->slozkyq());
    obnovdotaz(m_uzivatele->uquery());
}

// The standard error display: an error that a command does not catch itself is shown in an error box
// and ends only that command; nothing is thrown through the event loop.
void TForm1::proved(const std::function<void()>& f) {
    QString text;
    ++m_vprovedeni;
    const auto konec = qScopeGuard([this] {
        // What other workstations changed meanwhile is read once the command has ended.
        if (--m_vprovedeni == 0 && cekajizmeny())
            QTimer::singleShot(0, this, &TForm1::provedzmeny);
    });
    try {
        obnovspojeni();
        f();
        return;
    } catch (const Zruseno&) {
        // Stopped by the user, who needs no box for it.
        setStatus(message(95));
        return;
    } catch (const Chyba& e) {
        text = e.zprava();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = message(0);
    }
    // Said plainly, beside the server's own words.
    if (m_connection && m_connection->ztraceno())
        text = message(64) + u'\n' + text;
    Hlaseni::show(text, message(0), Hlaseni::Druh::chyba);
}
