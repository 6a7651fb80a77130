#pragma once

// Shared pieces of the per-engine content code (obsah_*.cpp) and of the versions and the trash
// (store/historie*.cpp), which take contents over; not for use elsewhere.

#include "db/obsah.h"
#include "db/transakce.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <future>

class QSqlQuery;

namespace obsah {

// Reads up to one chunk from zdroj; an empty result means the device has ended.
QByteArray ctidil(QIODevice& zdroj);
// Writes all of data to cil or throws with the device's message.
void zapisdil(QIODevice& cil, const char* data, qint64 delka);
// The number of bytes zdroj will yield, or -1 when a sequential device cannot tell.
qint64 celkemzdroje(const QIODevice& zdroj);

void priprav(QSqlQuery& q, const QString& prikaz);
void proved(QSqlQuery& q);

// Whether the database keeps contents by reference: it has had the step that made obsahy, obsahy_dily and
// soubory_obsahy (SQLite and PostgreSQL).
bool odkazy(QSqlDatabase& db);

// Where a file's chunks lie: under its content in obsahy_dily, or under the file itself in soubory_obsah
// (a file stored before the step, or stored or written back by a program that does not know it: such
// chunks win over the content the file still refers to).
struct Dily {
    bool odkazem = false;
    qint64 id = 0; // the content's id, or the file's
};
Dily dily(QSqlDatabase& db, qint64 idsouboru);

// Sum of the chunk sizes.
qint64 soucetdilu(QSqlDatabase& db, const Dily& dily);
qint64 soucetdilu(QSqlDatabase& db, qint64 idsouboru);

// Makes the file refer to the content idobsahu and drops what it still had in soubory_obsah. A content
// no row refers to any more goes by the database's own trigger, with its chunks.
void odkaz(QSqlDatabase& db, qint64 idsouboru, qint64 idobsahu);
// Takes the chunks a file has in soubory_obsah over into a content of its own (one copy inside the
// database) and gives its id.
qint64 prevezmi(QSqlDatabase& db, qint64 idsouboru);

// Takes the digest of the chunks on a thread of its own while the caller stores them, so that it adds no
// time of its own where a core is free. Each chunk is taken after the one before, in order.
class Otiskvpozadi {
public:
    ~Otiskvpozadi() { pockej(); }
    void pridej(const QByteArray& dil);
    QByteArray vysledek();

private:
    void pockej();
    Otiskobsahu m_otisk;
    QByteArray m_dil;
    std::future<void> m_beh;
};

} // namespace obsah
