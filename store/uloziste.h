#pragma once

#include "db/obsah.h"
#include "store/otevirani.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection1;

// What an operation of the store changed, so the window re-reads the lists from it in one place.
struct Zmena {
    // The folder whose files or size changed (0: none).
    qint64 idslozky = 0;
    // Files added or written, in order; the last one is the one to show.
    QList<qint64> soubory;
    // Folders were added or removed.
    bool slozky = false;
    // For write-back: whether the copy went into its row, and if not, why (the row is no longer the file
    // that was opened, or another workstation has written it since).
    Zapis zapis = Zapis::zapsano;

    bool zapsano() const { return zapis == Zapis::zapsano; }
    bool prazdna() const { return idslozky == 0 && soubory.isEmpty() && !slozky; }
};

// The store service: adding, opening with write-back, saving and dragging out, deleting. Each operation
// takes ids and files, keeps every stored file whole (a file's row and content are one transaction), keeps
// the folder sizes and the key counter of soubory in order, and says what changed. It shows nothing: errors
// rise as Chyba.
class Uloziste {
public:
    explicit Uloziste(Connection1& spojeni) : m_spojeni(spojeni) {}

    Connection1& spojeni() { return m_spojeni; }

    // --- folders ---
    // A new folder named nazev, created by vytvoril.
    Zmena pridejslozku(const QString& nazev, const QString& vytvoril);

    // --- adding ---
    // Called before each file is stored, with its path.
    using Krok = std::function<void(const QString& cesta)>;
    // Stores the files into the folder in the order given, each as one unit with the folder's size
    // recomputed. prava is the rights string of the new rows (none leaves the column NULL). A failing file
    // stops the rest; the files stored before it stay. prubeh counts the bytes of the whole batch, so one
    // bar goes once from empty to full however many files there are.
    Zmena pridejsoubory(qint64 idslozky, const QStringList& cesty, const QString& nahral,
                        const std::optional<QString>& prava, const Krok& krok = {},
                        const Prubeh& prubeh = {});

    // --- opening and write-back ---
    // A fresh copy of the file id in the private temporary folder; false when no row has that id.
    bool vytvorkopii(qint64 id, Kopie& kopie, const Prubeh& prubeh = {});
    // Writes the copy back into its row, as upravil at zmeneno, only while the row is still the file that
    // was copied and, unless prepsat, nobody has written it since; recomputes the folder's size in the
    // same transaction. zapis says whether it was written.
    Zmena zapiszpet(const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno,
                    bool prepsat = false, const Prubeh& prubeh = {});
    // Stores the copy as a new file named nazev beside the file it was made from (the same folder and
    // rights string), uploaded by nahral: both versions stay.
    Zmena pridejvedle(const Kopie& kopie, const QString& nazev, const QString& nahral,
                      const Prubeh& prubeh = {});

    // --- saving and dragging out ---
    // The stored name of the file id; a null string when no row has that id.
    QString ulozenynazev(qint64 id);
    // Writes the content of the file id to cil, replacing it only once the whole content is there.
    void ulozjako(qint64 id, const QString& cil, const Prubeh& prubeh = {});

    // --- deleting ---
    // Each delete recomputes what it touched in its own transaction and then sets the key counter of soubory
    // back to the highest id left; the shrink that gives the space back is a step of its own (shrink()).
    Zmena odstransoubor(qint64 idsouboru);
    Zmena odstransouboryslozky(qint64 idslozky);
    // The folder and its files, in one transaction.
    Zmena odstranslozku(qint64 idslozky);
    void shrink();

    // Recomputes the stored size of one folder from its files.
    void prepocitejslozku(qint64 idslozky);

private:
    // Runs a write; when it fails, the space it took is given back.
    void vratmisto(const std::function<void()>& zapis);

    Connection1& m_spojeni;
};
