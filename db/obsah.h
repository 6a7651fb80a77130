#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;
class QSqlDatabase;
#include <functional>
#include <memory>

// Progress of moving a content: bytes done so far and the total (-1 when the total is not known).
using Prubeh = std::function<void(qint64 hotovo, qint64 celkem)>;

// A stored file's content never travels as one value on SQLite and PostgreSQL: it lies in chunks of this
// size, numbered from 0, and moves one chunk at a time between the database and a device.
// SQL Server keeps it whole in soubory.datasouboru.
constexpr qint64 velikostdilu = 1024 * 1024;

// On SQLite and PostgreSQL a content is an object of its own (obsahy, its chunks in obsahy_dily) and a
// file names its current one in soubory_obsahy, so several rows can refer to one content without a byte
// copied; a content goes with its chunks, in the same statement, when the last row that refers to it
// goes. A file stored before the database had that step, or by a program that does not know it, has its
// chunks in soubory_obsah under its own id: it is read from there until its next write takes it over.
// The engine dialects move contents (Dialekt::ulozobsah, nactiobsah, velikostobsahu, odkazobsah).

// The digest recorded with a content while it is stored (obsahy.otisk): BLAKE2b of 32 bytes.
class Otiskobsahu {
public:
    Otiskobsahu();
    ~Otiskobsahu();
    Otiskobsahu(const Otiskobsahu&) = delete;
    Otiskobsahu& operator=(const Otiskobsahu&) = delete;
    void pridej(const char* data, qint64 delka);
    QByteArray vysledek();

private:
    struct Stav;
    std::unique_ptr<Stav> m_stav;
};

// What the database recorded of a file's content when it was stored: its size in bytes and its digest.
// The digest is empty where none is recorded (SQL Server, a content stored before the step or by a
// program that does not know it, one taken over from soubory_obsah).
struct Zaznamobsahu {
    qint64 velikost = 0;
    QByteArray otisk;
};
