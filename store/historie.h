#pragma once

#include "db/obsah.h"
#include "store/uloziste.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

class Connection1;

// Nothing a user does is final: a write-back keeps the content it replaces as a version of the file, and a
// delete moves files and folders into the trash ("koš") together with their versions. Both refer to the
// contents that are already stored, so keeping a version, moving to the trash and restoring cost rows,
// never a copy of the content; what nothing refers to any more goes with its chunks in the same statement.
// Both need the database's content store by reference (SQLite and PostgreSQL after their schema step);
// on a database without it (SQL Server) a write-back keeps no version and a delete is final, as before.

// One earlier content of a file.
struct Verze {
    qint64 id = 0;
    // The file it belongs to while the file is in its folder (0 while the file is in the trash).
    qint64 idsouboru = 0;
    // Who wrote that content and when (the file's editor and change time, or its uploader and upload time
    // for a content never written back).
    QString upravil;
    QDateTime zmeneno;
    // When it stopped being the current content, and who replaced it.
    QDateTime ulozeno;
    QString ulozil;
    // The content's size in bytes and its digest (empty where none is recorded).
    qint64 velikost = 0;
    QByteArray otisk;
};

// One item of the trash: a folder deleted with its files, or one file deleted alone.
struct Polozkakose {
    qint64 id = 0;
    bool slozka = false;
    // The folder's name: the folder deleted, or the one the file was in (as it is now, or as it was when
    // the folder went to the trash too).
    QString nazevslozky;
    // The file's stored name; empty for a folder.
    QString nazevsouboru;
    QString smazal;
    QDateTime smazano;
    // Bytes of the contents it holds (current contents and versions; a content counted once).
    qint64 velikost = 0;
    // Files it holds (1 for a file) and versions kept with them.
    int souboru = 0;
    int verzi = 0;
};

// What a restore put back: the id of the restored file (or folder), which may differ from the id it had,
// and the name it has now.
struct Obnoveno {
    qint64 id = 0;
    bool slozka = false;
    QString nazev;
    // The name it had was taken in its folder and it got nazev instead.
    bool prejmenovano = false;
    // The folder it went into (for a file) and whether that folder had to come back from the trash first.
    qint64 idslozky = 0;
    bool obnovenaslozka = false;
};

// How long the trash and the versions are kept, set by an administrator for the whole registry (table
// nastaveni_registru, keys kos_dny, verze_pocet, verze_dny). 0 keeps without limit; a missing or unreadable
// value counts as its default.
struct Uchovani {
    int dnykose = 30;    // trash items older than this many days expire
    int pocetverzi = 20; // a file keeps at most this many versions, the newest
    int dnyverzi = 180;  // versions older than this many days expire
};

// What an expiry or an emptying removed.
struct Vycisteno {
    int polozekkose = 0;
    int verzi = 0;
    qint64 bajtu = 0; // bytes of content given back
};

// What versions and the trash take, for the size report.
struct Velikosthistorie {
    int verzi = 0;
    qint64 bajtuverzi = 0; // contents only versions refer to
    int polozekkose = 0;
    qint64 bajtukose = 0; // contents only the trash refers to
};

// The lines the database tools' size report adds for the versions and the trash, in its form ("name: value",
// each line ending with CR LF; sizes in megabytes with two decimals as jazyk writes them): how many versions
// and trash items there are and what only they take. Empty where the database keeps neither.
QString zpravaohistorii(Connection1& spojeni, const QLocale& jazyk);

// The versions and the trash of one registry. Each operation is one transaction; errors rise as Chyba.
class Historie {
public:
    explicit Historie(Connection1& spojeni) : m_spojeni(spojeni) {}

    // Whether the open database keeps versions and a trash.
    bool dostupna();

    // --- versions ---
    // The file's versions, newest first.
    QList<Verze> verze(qint64 idsouboru);
    Verze jednaverze(qint64 idverze); // id 0 when there is none
    // Makes the version's content the file's current content, by ulozil, now; the current content becomes a
    // version first, so nothing is lost. The file's size and its folder's size follow.
    Zmena obnovverzi(qint64 idverze, const QString& ulozil);
    // Removes one version for good (an administrator's command; the caller checks the right).
    void odstranverzi(qint64 idverze);
    // A read-only copy of the version's content in a folder of its own in the private temporary folder,
    // under the file's stored name made safe (never written back).
    bool vytvorkopiiverze(qint64 idverze, Kopie& kopie, const Prubeh& prubeh = {});
    // Writes the version's content to cil as Uloziste::ulozjako does.
    void ulozverzijako(qint64 idverze, const QString& cil, const Prubeh& prubeh = {});

    // --- the trash ---
    // What the trash holds, newest first.
    QList<Polozkakose> kos();
    // Moves the file (with its versions) or the folder (with its files and their versions) to the trash,
    // deleted by smazal now; the key counter of soubory is set back afterwards as a delete does.
    Zmena dokosesouboru(qint64 idsouboru, const QString& smazal);
    Zmena dokoseslozky(qint64 idslozky, const QString& smazal);
    // Each file of the folder becomes an item of its own.
    Zmena dokosesouboryslozky(qint64 idslozky, const QString& smazal);
    // The stored name the file of a trash item would collide with in its folder; empty when none (or for
    // a folder).
    QString obsazenynazev(qint64 idkose);
    // Puts the item back. A file goes into its folder (a folder in the trash comes back first; Chyba when
    // the folder is neither in the registry nor in the trash any more), with its
    // description, stamps, rights and versions; when its name is taken there it gets novynazev, or, when
    // that is empty, the name with pripona inserted before the extension ("zpráva (obnoveno).docx"), with
    // a number added until it is free. A folder comes back with its id when it is free, with its files.
    Obnoveno obnov(qint64 idkose, const QString& novynazev = {},
                   const QString& pripona = QStringLiteral(" (obnoveno)"));
    // Removes one item for good, with its versions and every chunk only it referred to.
    Vycisteno odstranzkose(qint64 idkose);
    // Empties the trash.
    Vycisteno vysypkos();

    // --- retention ---
    Uchovani uchovani();
    void nastavuchovani(const Uchovani& u);
    // Removes what has expired by uchovani() at ted (trash items and versions); with vse, the whole trash
    // and every version but the current contents. The space is given back afterwards (shrink) when anything
    // went. The call for the window's start: vycisti(QDateTime::currentDateTime()).
    Vycisteno vycisti(const QDateTime& ted, bool vse = false);

    Velikosthistorie velikost();
    // Contents that no file, version or trash item refers to (ids), for verify.
    QList<qint64> opusteneobsahy();

private:
    Connection1& m_spojeni;
};
