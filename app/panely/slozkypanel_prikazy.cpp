// Adding folders and files, and deleting them.
#include "app/panely/slozkypanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/ikonysouboru.h"
#include "app/mrizky/seznam.h"
#include "app/mrizky/sloupce.h"
#include "app/okno/okno.h"
#include "db/Connection1.h"
#include "store/dlouhaprace.h"
#include "store/pridavani.h"
#include "store/uloziste.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "util/zruseno.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTableView>

namespace {

// A command that adds files takes its "please wait" text off the status bar when it ends by an error.
class Stavpridavani {
public:
    explicit Stavpridavani(Tokno& okno) : m_okno(okno) {}
    // Runs on every way out, exceptions included. Once hotovo() was called it leaves the status
    // bar alone, so the closing message 22 stays readable.
    ~Stavpridavani() {
        if (!m_hotovo)
            m_okno.setStatus({});
    }
    Stavpridavani(const Stavpridavani&) = delete;
    Stavpridavani& operator=(const Stavpridavani&) = delete;
    void hotovo() { m_hotovo = true; }

private:
    Tokno& m_okno;
    bool m_hotovo = false;
};

// The folder's files and size as they are after a stopped add: the files stored before the stopped one
// stay, and the lists show them.
Zmena zmenaslozky(qint64 idslozky) {
    // Only the folder is filled in. With soubory left empty, the lists are re-read but no file is
    // named as the last one to show.
    Zmena zmena;
    zmena.idslozky = idslozky;
    return zmena;
}

// Only the answer "ne" holds a deletion back; every other answer lets it go ahead.
bool potvrzeno(const QString& otazka) {
    return Hlaseni::show(otazka, message(3), Hlaseni::Druh::otazka) != Hlaseni::Odpoved::ne;
}

} // namespace

void Tslozkypanel::pridatslozku() {
    const Hlaseni::Vstup vstup = Hlaseni::prompt(message(3), message(10), QString());
    // A cancelled prompt leaves its initial, empty text.
    const QString nazev = vstup.ok ? vstup.text : QString();
    // A cancel stores nothing, yet the list below is still re-read and a row chosen again.
    if (vstup.ok)
        m_okno.uloziste().pridejslozku(nazev, aktualniuzivatel().jmeno);
    {
        // While this is set, moving through the folder rows does not re-query the files. The guard
        // lowers it even when otevri() throws, otherwise the file list would stop following the
        // folder.
        m_obnovujeslozky = true;
        const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
        // Running the statement again closes the old rows; the grid keeps its column layout.
        m_slozkyq->otevri(m_okno.connection());
        prejdinaslozkupodlenazvu(nazev.isNull() ? QStringLiteral("") : nazev);
    }
    // Has to come after the block above: the folder is settled by then, so the files are read
    // once, for the final row.
    otevrisoubory();
    m_okno.nastavakce();
}

// Walks the rows as the grid shows them, filtered and sorted, and stops at the first whose name
// matches by stejnecesky(). A NULL name never matches. A folder hidden by the filter is not found
// here, so the first visible row is taken instead.
void Tslozkypanel::prejdinaslozkupodlenazvu(const QString& nazev) {
    Tfiltr* proxy = m_slozkyq->proxy();
    qint64 prvni = 0;
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const int radek = proxy->mapToSource(proxy->index(r, 0)).row();
        const qint64 id = m_slozkyq->hodnota(radek, "id").toLongLong();
        if (r == 0)
            prvni = id;
        const QVariant hodnota = m_slozkyq->hodnota(radek, "nazev");
        if (!hodnota.isNull() && stejnecesky(hodnota.toString(), nazev)) {
            prejdinaslozku(id);
            return;
        }
    }
    // prvni is still 0 when the grid shows no rows, and then the current row is left as it is.
    if (prvni > 0)
        prejdinaslozku(prvni);
}

QFileDialog* Tslozkypanel::dialogsouboru() {
    // Built at first use and kept for later calls; the window is its parent and deletes it.
    if (!souboryDialog) {
        souboryDialog = new QFileDialog(window());
        souboryDialog->setObjectName("souboryDialog");
        souboryDialog->setFileMode(QFileDialog::ExistingFiles);
        souboryDialog->setAcceptMode(QFileDialog::AcceptOpen);
        souboryDialog->setSizeGripEnabled(true);
        nastavdialogbezcteni(souboryDialog);
    }
    return souboryDialog;
}

// The files without the open database's own, each refused with a message: reading them through a second
// descriptor would drop the process's locks on the database.
QStringList Tslozkypanel::bezdatabaze(const QStringList& soubory) {
    QStringList zbyle;
    for (const QString& cesta : soubory) {
        if (m_okno.connection().jesouboremdatabaze(cesta))
            Hlaseni::show(message(61), message(2), Hlaseni::Druh::varovani);
        else
            zbyle << cesta;
    }
    return zbyle;
}

// Runs the add as a long work and returns what it changed. The user's name is read before the work
// starts, and the lists and krok are captured by value, so the work holds its own copies. An empty
// cesty is allowed: the title is then empty, because constFirst() needs at least one element.
Zmena Tslozkypanel::pridejsoubory(qint64 idslozky, const QStringList& cesty,
                                  const std::optional<QString>& prava,
                                  const std::function<void(const QString&)>& krok) {
    const QString nahral = aktualniuzivatel().jmeno;
    Tdlouhaprace& prace = m_okno.prace();
    return m_okno.dlouhaprace(
        cesty.isEmpty() ? QString() : nazevcasti(cesty.constFirst()),
        [idslozky, cesty, nahral, prava, krok, &prace](Uloziste& uloziste, const Prubeh& prubeh) {
            return uloziste.pridejsoubory(
                idslozky, cesty, nahral, prava,
                [krok, &prace](const QString& cesta) {
                    // Called for each file: its name goes to the progress first, then krok, when
                    // there is one, is handed over to the window's thread, where it may touch
                    // widgets.
                    prace.soubor(nazevcasti(cesta));
                    if (krok)
                        prace.naokne([krok, cesta] { krok(cesta); });
                },
                prubeh);
        });
}

void Tslozkypanel::pridatsoubor() {
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0) {
        Hlaseni::show(message(15), message(2), Hlaseni::Druh::varovani);
        return;
    }
    Stavpridavani stav(m_okno);
    const int radek = m_slozkyq->radeksid(idslozky);
    // The new files get rights derived from the folder's own; a folder row that is not found
    // counts as an empty rights string.
    const QString prava = odvodprava(radek >= 0 ? m_slozkyq->hodnota(radek, "prava").toString() : QString());

    QFileDialog* dialog = dialogsouboru();
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList soubory = bezdatabaze(dialog->selectedFiles());
        if (!soubory.isEmpty())
            m_okno.setStatus(message(21));
        // The folder is the one chosen when the command began, whatever becomes current meanwhile.
        Zmena zmena;
        try {
            zmena = pridejsoubory(idslozky, soubory, prava, {});
        } catch (const Zruseno&) {
            // Files stored before the stop remain in the folder, so the lists are re-read before
            // the stop is passed on to the caller.
            obnov(zmenaslozky(idslozky));
            throw;
        }
        obnov(zmena);
    }
    // Reached after a cancelled dialog too. An exception from the add or the re-read skips it, and
    // stav then clears the text.
    stav.hotovo();
    m_okno.setStatus(message(22));
}

void Tslozkypanel::dropfiletargetDrop(const QStringList& soubory) {
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0) {
        Hlaseni::show(message(15), message(2), Hlaseni::Druh::varovani);
        return;
    }
    Stavpridavani stav(m_okno);

    QStringList seznam;
    for (const QString& nazev : soubory) {
        const QString cesta = orizni(nazev);
        const QFileInfo info(cesta);
        // Relative paths and anything that is not an existing file, a directory for example, are
        // refused one by one; the remaining files still go in.
        if (!info.isAbsolute() || !info.isFile())
            Hlaseni::show(message(34), message(0), Hlaseni::Druh::varovani);
        else if (m_okno.connection().jesouboremdatabaze(cesta))
            Hlaseni::show(message(61), message(2), Hlaseni::Druh::varovani);
        else
            seznam << cesta;
    }
    m_okno.setStatus(message(21));
    // Cleared here as well, because souborydodb() is skipped when every file was refused and an id
    // from an earlier drop would be shown again.
    m_poslednipridany = 0;
    if (!seznam.isEmpty()) {
        try {
            souborydodb(seznam, idslozky);
        } catch (const Zruseno&) {
            obnov(zmenaslozky(idslozky));
            throw;
        }
    } else {
        m_okno.uloziste().prepocitejslozku(idslozky);
    }

    Zmena zmena = zmenaslozky(idslozky);
    // Only the last file is named: if the add returned ids 7, 8 and 9, souborydodb() kept 9 and
    // obnov() shows that one.
    if (m_poslednipridany > 0)
        zmena.soubory.append(m_poslednipridany);
    obnov(zmena);
    stav.hotovo();
    m_okno.setStatus(message(22));
}

void Tslozkypanel::souborydodb(const QStringList& seznam, qint64 idslozky) {
    // Stays 0 when the add throws or stores nothing, which tells the caller there is no file to
    // show.
    m_poslednipridany = 0;
    // Files dropped here are stored without a rights string.
    const Zmena zmena = pridejsoubory(idslozky, seznam, std::nullopt, [this](const QString& cesta) {
        m_okno.setStatus(message(52) + ' ' + nazevcasti(cesta) + ' ' + message(35));
    });
    if (!zmena.soubory.isEmpty())
        m_poslednipridany = zmena.soubory.constLast();
    m_okno.setStatus(message(22));
}

void Tslozkypanel::odstranitsoubor() {
    if (m_souboryq->pocetradku() == 0)
        return;
    const int radek = aktualniradek(m_souboryq, souborygrid);
    if (radek < 0)
        return;
    // Only the current row goes, whatever else is selected in the grid.
    const qint64 idsouboru = m_souboryq->hodnota(radek, "id").toLongLong();
    const QString nazev = m_souboryq->hodnota(radek, "nazevsouboru").toString();
    // Where the registry keeps a trash the file goes there, and the question says so.
    const QString otazka = m_okno.historie() ? message(177).arg(nazev) : message(11) + u'"' + nazev + u'"';
    if (!potvrzeno(otazka))
        return;
    m_okno.setStatus(message(16));
    // Uses the id read before the question, so the file deleted is the one the question named.
    const Zmena zmena = m_okno.uloziste().odstransoubor(idsouboru, aktualniuzivatel().jmeno);
    m_okno.shrinkdb();
    obnov(zmena);
    m_okno.setStatus(message(17));
}

void Tslozkypanel::odstranitsoubory() {
    if (m_souboryq->pocetradku() == 0)
        return;
    if (!potvrzeno(message(m_okno.historie() ? 178 : 12)))
        return;
    // Takes the whole folder, including files that are not selected or are hidden by the filter.
    odstranitsouboryslozky(idaktualnislozky());
}

void Tslozkypanel::odstranitslozku() {
    if (m_slozkyq->pocetradku() == 0)
        return;
    // Read before the question, so the answer applies to the folder that was current when the
    // command began.
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0)
        return;
    if (!potvrzeno(message(14)))
        return;
    m_okno.setStatus(message(16));
    const Zmena zmena = m_okno.uloziste().odstranslozku(idslozky, aktualniuzivatel().jmeno);
    m_okno.shrinkdb();
    obnov(zmena);
    m_okno.setStatus(message(17));
}

// Asks nothing itself; the caller must have the user's consent already. Shrinking follows the
// delete, since only then is there space to give back.
void Tslozkypanel::odstranitsouboryslozky(qint64 idslozky) {
    const Zmena zmena = m_okno.uloziste().odstransouboryslozky(idslozky, aktualniuzivatel().jmeno);
    m_okno.shrinkdb();
    obnov(zmena);
    m_okno.setStatus(message(17));
}
