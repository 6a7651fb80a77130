#pragma once

#include "db/obsah.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class Connection1;
class QFileSystemWatcher;
class QTimer;

// What a file looks like on disk: its size and a digest of its content.
struct Otisk {
    qint64 velikost = -1;
    QByteArray sha256;
    bool operator==(const Otisk& o) const { return velikost == o.velikost && sha256 == o.sha256; }
    bool operator!=(const Otisk& o) const { return !(*this == o); }
};

// Reads the file through once. Throws Chyba when it cannot be read.
Otisk otisksouboru(const QString& cesta);

// A copy of a stored file on disk, with what identifies the row it came from.
struct Kopie {
    qint64 id = 0;
    qint64 idslozky = 0;
    QString nazevsouboru; // as stored
    QVariant nahrano;     // as the database gave it
    QVariant zmeneno;     // the last write-back as the database gave it when the copy was made (NULL: none)
    QString slozka;       // the copy's own folder, ending with a separator
    QString cesta;        // the copy itself: the folder and the stored name made safe
    Otisk otisk;          // as written, which is the stored content as it was read
};

// How a write-back (Uloziste::zapiszpet) ended.
enum class Zapis {
    zapsano,  // the copy is in its row
    nahrazen, // the row is gone or holds another file now: nothing written
    zmenen,   // another workstation has written the file since the copy was made: nothing written
};

// The digest of the stored content of the file id, read through in chunks.
Otisk otiskobsahu(Connection1& spojeni, qint64 id);

// Removes the copy with its folder.
void smazkopii(const Kopie& kopie);

// The copies one window has written for opened files and for dragging out, each kept until the user is
// done with it; a watcher tells when a copy being edited changes.
class Otevrenekopie : public QObject {
    Q_OBJECT
public:
    enum class Stav { ceka, edituje };
    struct Zaznam {
        Kopie kopie;
        Stav stav = Stav::ceka;
        bool zmenena = false;
    };

    explicit Otevrenekopie(QObject* parent = nullptr);
    ~Otevrenekopie() override;

    // A copy whose program is being waited for; returns the key it is known by from now on.
    int pridej(const Kopie& kopie);
    // The program has let go of the copy while it is still being edited: from now on it is watched.
    void edituj(int klic);
    // The record of the key, or null once it is gone.
    Zaznam* zaznam(int klic);
    QList<int> klice() const { return m_zaznamy.keys(); }
    // Whether the copy differs from what was written; a copy that can no longer be read counts as unchanged.
    bool zmenena(int klic);
    // Removes the copy and forgets it.
    void odeber(int klic);

    // A folder holding copies offered for dragging out, removed by smaztahy().
    void pridejtah(const QString& slozka);
    void smaztahy();

Q_SIGNALS:
    // The copy of a file being edited has changed, or changed back.
    void zmena(int klic, bool zmenena);

private:
    void zkontroluj();

    QMap<int, Zaznam> m_zaznamy;
    QStringList m_tahy;
    int m_dalsi = 1;
    QFileSystemWatcher* m_hlidac = nullptr;
    QTimer* m_odklad = nullptr;
};
