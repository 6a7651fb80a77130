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
class QFile;
class QSqlQuery;
struct Novysoubor;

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
// the folder sizes and the key counter of soubory in order, and says what changed. Each operation opens
// its one transaction itself; its steps below run inside it and open none of their own. It shows nothing:
// errors rise as Chyba.
class Uloziste {
public:
    explicit Uloziste(Connection1& spojeni) : m_spojeni(spojeni) {}

    Connection1& spojeni() { return m_spojeni; }

    // --- folders ---
    // A new folder named nazev (an empty text, never NULL, for an empty name), created now by vytvoril,
    // with size 0 and the rights every folder of the program gets.
    Zmena pridejslozku(const QString& nazev, const QString& vytvoril);
    // Recomputes the stored size of one folder (megabytes) from its files' kilobytes; NULL when it has none.
    void prepocitejslozku(qint64 idslozky);

    // --- adding ---
    // Stores one file as one row of soubory with its content, with its folder's size recomputed, all as one
    // unit: when anything fails, nothing of it stays. The content goes through the connection in chunks, so
    // memory stays bounded for any size; prubeh is called after every chunk. A file whose size changes
    // while it is read is not stored: what was read never existed as a whole. Throws Chybasouboru naming
    // the file when it cannot be opened or changed while it was read (message 98), Chyba with the system's
    // or the database's message otherwise.
    Zmena pridejsoubor(const Novysoubor& soubor, const Prubeh& prubeh = {});
    // Called before each file is stored, with its path.
    using Krok = std::function<void(const QString& cesta)>;
    // Stores the files into the folder in the order given, each as pridejsoubor does. prava is the rights
    // string of the new rows (none leaves the column NULL). A failing file stops the rest; the files stored
    // before it stay. prubeh counts the bytes of the whole batch, so one bar goes once from empty to full
    // however many files there are.
    Zmena pridejsoubory(qint64 idslozky, const QStringList& cesty, const QString& nahral,
                        const std::optional<QString>& prava, const Krok& krok = {},
                        const Prubeh& prubeh = {});

    // --- opening and write-back ---
    // Writes the content of the file id to a new copy in a folder of its own inside the private temporary
    // folder, under its stored name made safe. False, writing nothing, when no row has that id; a copy that
    // failed half-way is removed.
    bool vytvorkopii(qint64 id, Kopie& kopie, const Prubeh& prubeh = {});
    // Puts the copy back into its row (editor upravil, change time zmeneno, size in kB and content) with the
    // folder's size recomputed, all in one transaction, and only while the row is still the file that was
    // copied (same id, stored name and upload time) and, unless prepsat, still holds what was copied (the
    // same last write-back and the same stored content). zapis says whether it was written. The content it
    // replaces stays as a version of the file (Historie), prepsat or not, where the database keeps them.
    Zmena zapiszpet(const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno,
                    bool prepsat = false, const Prubeh& prubeh = {});
    // Stores the copy as a new file named nazev beside the file it was made from (the same folder and
    // rights string), uploaded by nahral: both versions stay.
    Zmena pridejvedle(const Kopie& kopie, const QString& nazev, const QString& nahral,
                      const Prubeh& prubeh = {});

    // --- saving and dragging out ---
    // The stored name of the file id; a null string when no row has that id.
    QString ulozenynazev(qint64 id);
    // Writes the content of the file id to cil, creating it or replacing what is there; the old file stays
    // whole until the new content has been read in full.
    void ulozjako(qint64 id, const QString& cil, const Prubeh& prubeh = {});

    // --- deleting ---
    // Each delete and the recompute of what it touched are one transaction; then the key counter of soubory
    // is set back to the highest id left (resetujcitacsouboru). Where the database keeps a trash
    // (Historie::dostupna) the files and folders move into it with their versions, deleted by smazal, and
    // their contents stay until the trash lets them go; elsewhere (SQL Server) a file's content goes with
    // its row. The shrink that gives the space back is a step of its own (shrink()).
    Zmena odstransoubor(qint64 idsouboru, const QString& smazal = {});
    // Each file of the folder becomes an item of the trash of its own.
    Zmena odstransouboryslozky(qint64 idslozky, const QString& smazal = {});
    // The folder and its files (one item of the trash).
    Zmena odstranslozku(qint64 idslozky, const QString& smazal = {});
    // Sets the key counter of soubory to the highest id left (0 when none), so the next file gets that + 1.
    // Read and reset run in one transaction with the table locked against inserts from other workstations
    // where the engine needs it, so the counter never falls below an id another workstation just took.
    // Returns the value set.
    qint64 resetujcitacsouboru();
    // Gives the free space of the current database back (the engine's shrink).
    void shrink();

private:
    // Runs a write; when it fails, the space it took is given back.
    void vratmisto(const std::function<void()>& zapis);
    // Steps of the operations above, run inside the operation's transaction.
    qint64 vlozsoubor(QSqlQuery& q, const Novysoubor& soubor, const Prubeh& prubeh);
    Zapis zapiskopii(QFile& soubor, const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno,
                     bool prepsat, const Prubeh& prubeh);
    qint64 nejvyssiidsouboru();

    Connection1& m_spojeni;
};
