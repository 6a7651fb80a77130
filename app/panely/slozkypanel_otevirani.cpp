// Opening a stored file with write-back, the editing bar, and the copies of a run.
#include "app/panely/slozkypanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tspojenidialog.h"
#include "app/dialogy/editacebar.h"
#include "app/dialogy/kopieprocteni.h"
#include "app/mrizky/seznam.h"
#include "app/okno/okno.h"
#include "store/otevirani.h"
#include "store/pridavani.h"
#include "store/ukladani.h"
#include "store/uloziste.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"
#include "util/zruseno.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

// A program that ends this soon after its start, leaving the copy as it was, has handed the file to
// another process (an instance already running) and says nothing about when the editing ends.
constexpr qint64 predani = 2000;

} // namespace

Otevrenekopie* Tslozkypanel::kopie() {
    if (!m_kopie) {
        m_kopie = new Otevrenekopie(this);
        connect(m_kopie, &Otevrenekopie::zmena, this, [this](int klic, bool zmenena) {
            if (editacebar)
                editacebar->nastavzmenu(klic, zmenena);
        });
    }
    return m_kopie;
}

void Tslozkypanel::otevritsoubor() {
    QString nazev;
    const qint64 id = aktualnisoubor(&nazev);
    if (id == 0)
        return;

    const Otevreni jak = vezmiupravu(id, nazev);
    if (jak == Otevreni::zadne)
        return;
    m_okno.setStatus(message(50) + " " + message(35));
    Kopie k;
    {
        // A lease taken for a copy that never came is ended at once.
        auto bezkopie = qScopeGuard([this, id] { uvolniupravu(id); });
        if (!kopiesouboru(id, nazev, k))
            throw Chyba(message(109));
        if (jak != Otevreni::jenprocteni)
            bezkopie.dismiss();
    }
    m_okno.setStatus({});
    if (jak == Otevreni::jenprocteni) {
        otevrijenprocteni(k, window()->isVisible() ? window() : nullptr);
        return;
    }
    const int klic = kopie()->pridej(k);

    // Other commands run while the program is waited for; the window may even close meanwhile.
    QPointer<Tslozkypanel> panel(this);
    Spusteni spusteni;
    try {
        // A stored data-link file opens in the connection editor, as it would on the desktop; no process is
        // waited for, so the editing bar follows.
        if (Tspojenidialog::jeudl(k.cesta))
            Tspojenidialog::otevri(k.cesta, window()->isVisible() ? window() : nullptr);
        else
            spusteni = spustacekej(k.cesta, {}, k.slozka);
    } catch (...) {
        if (panel)
            odeberkopii(klic);
        throw;
    }
    if (!panel || spusteni.preruseno || !m_kopie->zaznam(klic))
        return;
    if (!spusteni.proces || (spusteni.trvani < predani && !m_kopie->zmenena(klic))) {
        ukazeditaci(klic);
        return;
    }
    dokoncikopii(klic);
}

bool Tslozkypanel::kopiesouboru(qint64 id, const QString& nazev, Kopie& kopie) {
    // The work fills these while this frame waits for it.
    bool nalezen = false;
    Kopie nova;
    m_okno.dlouhaprace(nazev, [id, &nalezen, &nova](Uloziste& uloziste, const Prubeh& prubeh) {
        nalezen = uloziste.vytvorkopii(id, nova, prubeh);
        return Zmena{};
    });
    if (nalezen)
        kopie = nova;
    return nalezen;
}

// Compares the copy with what was written and, when it changed and the user agrees, writes it back; then
// the copy goes, and the lists show the same file again with its folder's size recomputed.
void Tslozkypanel::dokoncikopii(int klic) {
    Otevrenekopie::Zaznam* z = kopie()->zaznam(klic);
    if (!z)
        return;
    const Kopie k = z->kopie;
    if (m_kopie->zmenena(klic) &&
        Hlaseni::show(message(13), message(0), Hlaseni::Druh::otazka) == Hlaseni::Odpoved::ano) {
        bool hotovo = false;
        try {
            hotovo = zapiskopii(klic);
        } catch (...) {
            // The changed copy stays, in the bar, for another try.
            ukazeditaci(klic);
            throw;
        }
        if (!hotovo) {
            ukazeditaci(klic);
            return;
        }
    }
    odeberkopii(klic);
    Zmena zmena;
    zmena.idslozky = k.idslozky;
    zmena.soubory.append(k.id);
    obnov(zmena);
    m_okno.setStatus({});
}

// Writes the copy back; false when the user has not yet said what to do with it, so it is kept. When
// another workstation has written the file since it was opened, the user chooses: both versions, this one
// over the other, or the other one. A row that is no longer the file that was opened keeps its content;
// the user is told and may save the copy elsewhere instead.
bool Tslozkypanel::zapiskopii(int klic) {
    Otevrenekopie::Zaznam* z = kopie()->zaznam(klic);
    if (!z)
        return true;
    const Kopie k = z->kopie;
    const QString kdo = aktualniuzivatel().jmeno;
    auto zapis = [this, &k, &kdo](bool prepsat) {
        const QDateTime zmeneno = QDateTime::currentDateTime();
        return m_okno.dlouhaprace(k.nazevsouboru, [k, kdo, zmeneno, prepsat](Uloziste& u, const Prubeh& p) {
            return u.zapiszpet(k, kdo, zmeneno, prepsat, p);
        });
    };
    m_okno.setStatus(message(51) + " " + message(35));
    Zmena zmena = zapis(false);
    m_okno.setStatus({});
    if (zmena.zapis == Zapis::zmenen) {
        switch (Hlaseni::volba(message(56) + " \"" + k.nazevsouboru + "\"", message(3),
                               {message(57), message(58), message(59)})) {
        case 0: {
            m_okno.setStatus(message(52) + " " + message(35));
            const QString nazev = nazevkopie(k.nazevsouboru, message(60));
            m_okno.dlouhaprace(nazev, [k, nazev, kdo](Uloziste& u, const Prubeh& p) {
                return u.pridejvedle(k, nazev, kdo, p);
            });
            m_okno.setStatus({});
            return true;
        }
        case 1:
            m_okno.setStatus(message(51) + " " + message(35));
            zmena = zapis(true);
            m_okno.setStatus({});
            break;
        case 2:
            return true;
        default:
            return false;
        }
    }
    if (zmena.zapsano())
        return true;
    if (Hlaseni::show(message(97), message(3), Hlaseni::Druh::otazka) == Hlaseni::Odpoved::ano) {
        const QString cil = vyberulozeni(bezpecnynazev(k.nazevsouboru));
        if (!cil.isEmpty())
            ulozkopiijako(k.cesta, cil);
    }
    return true;
}

void Tslozkypanel::ukazeditaci(int klic) {
    Otevrenekopie::Zaznam* z = kopie()->zaznam(klic);
    if (!z)
        return;
    m_kopie->edituj(klic);
    if (!editacebar) {
        editacebar = new Teditacebar(this);
        // Between the tabs and the progress and status bars.
        m_okno.vlozlistu(editacebar);
        connect(editacebar, &Teditacebar::hotovo, this,
                [this](int k) { m_okno.proved([this, k] { editacehotovo(k); }); });
        connect(editacebar, &Teditacebar::zahodit, this,
                [this](int k) { m_okno.proved([this, k] { editacezahodit(k); }); });
    }
    // A row without a name is shown by its copy's.
    const QString& nazev = z->kopie.nazevsouboru;
    editacebar->pridej(klic, nazev.isEmpty() ? QFileInfo(z->kopie.cesta).fileName() : nazev);
    z->zmenena = m_kopie->zmenena(klic);
    editacebar->nastavzmenu(klic, z->zmenena);
}

void Tslozkypanel::editacehotovo(int klic) {
    dokoncikopii(klic);
}

void Tslozkypanel::editacezahodit(int klic) {
    if (!kopie()->zaznam(klic))
        return;
    // A changed copy is never thrown away without asking.
    if (m_kopie->zmenena(klic)) {
        dokoncikopii(klic);
        return;
    }
    odeberkopii(klic);
}

void Tslozkypanel::smazkopie() {
    if (m_kopie) {
        for (const int klic : m_kopie->klice()) {
            Otevrenekopie::Zaznam* z = m_kopie->zaznam(klic);
            if (!z)
                continue;
            // Several files may be open: say which one.
            if (m_kopie->zmenena(klic) &&
                Hlaseni::show(message(13) + " \"" + z->kopie.nazevsouboru + "\"", message(0),
                              Hlaseni::Druh::otazka) == Hlaseni::Odpoved::ano) {
                try {
                    // Undecided: the copy stays on disk for the user.
                    if (!zapiskopii(klic))
                        continue;
                } catch (const Chyba& e) {
                    // The closing goes on; the copy is kept for the user to save by hand.
                    Hlaseni::show(e.zprava() + "\n" + z->kopie.cesta, message(0), Hlaseni::Druh::chyba);
                    continue;
                } catch (const Zruseno&) {
                    // Stopped by the user: the copy stays on disk, as when undecided.
                    continue;
                }
            }
            odeberkopii(klic);
        }
        m_kopie->smaztahy();
    }
    uvolnivsechnyupravy();
    uvolnitempadresar();
}
