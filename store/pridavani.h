#pragma once

#include "db/obsah.h"
#include "store/velikost.h"
#include "util/chyba.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class Connection1;

// What storing files from disk as new rows of soubory needs besides the store itself (store/uloziste).

// The name part of a path: what follows its last separator, as the file is named on disk.
QString nazevcasti(const QString& cesta);

// The name of a copy stored beside the file nazev: slovo in brackets before the extension
// ("zprava.pdf" and "kopie" give "zprava (kopie).pdf").
QString nazevkopie(const QString& nazev, const QString& slovo);

// The rights string of a file added into a folder with the rights pravaslozky: its first "d" (lower case,
// one occurrence only) turned into "-".
QString odvodprava(const QString& pravaslozky);

// A file on disk that could not be stored as it is: it cannot be opened, or it changed its size while it was
// read. Nothing of it stays in the database, and the database is not at fault: a batch can go on with the
// other files.
class Chybasouboru : public Chyba {
public:
    Chybasouboru(const QString& zprava, const QString& cesta, qint64 velikost = -1, qint64 precteno = -1)
        : Chyba(zprava), m_cesta(cesta), m_velikost(velikost), m_precteno(precteno) {}
    const QString& cesta() const { return m_cesta; }
    // A file that changed while it was read: its size when it was opened and the bytes read by the time the
    // change showed; both -1 for a file that could not be opened.
    bool zmenen() const { return m_precteno >= 0; }
    qint64 velikost() const { return m_velikost; }
    qint64 precteno() const { return m_precteno; }

private:
    QString m_cesta;
    qint64 m_velikost;
    qint64 m_precteno;
};

// One file to store (Uloziste::pridejsoubor).
struct Novysoubor {
    qint64 idslozky = 0;
    QString cesta;                // the file on disk
    QByteArray cestanadisku;      // its path as the system spells it, where cesta cannot (a name that is
                                  // no UTF-8); empty: cesta
    QString nazev;                // the stored name; empty: the name part of cesta
    QString nahral;               // jmeno of the current user
    std::optional<QString> prava; // the rights string; no value leaves the column NULL
    QDateTime nahrano = QDateTime::currentDateTime();
};
