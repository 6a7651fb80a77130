/*
 * Moves a file's content between a device and its numbered chunks in SQLite. Writing goes through
 * one reused QSqlQuery inside a transaction, while reading steps a statement on the raw sqlite3
 * handle that Qt's driver hands out. Both sides handle two layouts, chunks under a content's id or
 * under the file's own id: odkazy chooses for writing and dily for reading.
 */
#include "db/dialekty.h"
#include "db/obsah_p.h"
#include "util/chyba.h"

#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

namespace obsah {

namespace {

// The type name is checked before the cast because the variant's data is untyped; constData points
// at the stored handle, hence the extra dereference.
sqlite3* spojenisqlite(QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Chyba(QStringLiteral("The connection is not an SQLite connection."));
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        throw Chyba(QStringLiteral("The SQLite connection is not open."));
    return spojeni;
}

struct Dokonci {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Prikaz = std::unique_ptr<sqlite3_stmt, Dokonci>;

} // namespace
} // namespace obsah

using namespace obsah;

// Qt does not tell whether a transaction is open; the engine does.
bool DialektSqlite::transakceotevrena(QSqlDatabase& db) const {
    // Autocommit is off exactly while a transaction is open, so 0 means one is open.
    return sqlite3_get_autocommit(spojenisqlite(db)) == 0;
}

// The file is pointed at the new content only after its chunks, size and digest are stored, and
// all of it is committed together. An empty device gives a content of size 0 without chunks.
void DialektSqlite::ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj,
                              const Prubeh& prubeh) const {
    ::Transakce transakce(db, transakceotevrena(db));
    const bool odkazem = odkazy(db);
    QSqlQuery q(db);
    // Without references the chunks are keyed by the file's own id, so the loop below can bind the
    // same variable in both layouts.
    qint64 idobsahu = idsouboru;
    if (odkazem) {
        priprav(q, "insert into obsahy(velikost) values(0)");
        proved(q);
        idobsahu = q.lastInsertId().toLongLong();
        priprav(q, "insert into obsahy_dily(idobsahu,poradi,data) values(:pid,:pporadi,:pdata)");
    } else {
        priprav(q, "delete from soubory_obsah where idsouboru=:pid");
        q.bindValue(":pid", idsouboru);
        proved(q);
        priprav(q, "insert into soubory_obsah(idsouboru,poradi,data) values(:pid,:pporadi,:pdata)");
    }
    Otiskvpozadi otisk;
    const qint64 celkem = celkemzdroje(zdroj);
    qint64 hotovo = 0;
    // Chunk numbers must rise from 0, since reading orders by them: 2621440 bytes read in full
    // chunks become 0 and 1 with 1048576 bytes each and 2 with 524288.
    for (qint64 poradi = 0;; ++poradi) {
        const QByteArray dil = ctidil(zdroj);
        if (dil.isEmpty())
            break;
        otisk.pridej(dil);
        q.bindValue(":pid", idobsahu);
        q.bindValue(":pporadi", poradi);
        q.bindValue(":pdata", dil);
        proved(q);
        hotovo += dil.size();
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    if (odkazem) {
        // The row was inserted with size 0 because a sequential device may not tell its length;
        // the counted bytes replace it here.
        priprav(q, "update obsahy set velikost=:pvelikost,otisk=:potisk where id=:pid");
        q.bindValue(":pvelikost", hotovo);
        q.bindValue(":potisk", otisk.vysledek());
        q.bindValue(":pid", idobsahu);
        proved(q);
        odkaz(db, idsouboru, idobsahu);
    }
    transakce.potvrd();
}

// Read on the connection's own handle: each chunk goes from the engine's buffer straight to the device,
// where Qt would copy it into a value of its own first.
void DialektSqlite::nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil,
                               const Prubeh& prubeh) const {
    const Dily d = dily(db, idsouboru);
    const qint64 celkem = soucetdilu(db, d);
    sqlite3* spojeni = spojenisqlite(db);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(spojeni,
                           d.odkazem ? "select data from obsahy_dily where idobsahu=?1 order by poradi"
                                     : "select data from soubory_obsah where idsouboru=?1 order by poradi",
                           -1, &s, nullptr) != SQLITE_OK)
        throw Chyba(QString::fromUtf8(sqlite3_errmsg(spojeni)));
    // Owns the statement from here on, so it is finalized also when zapisdil or prubeh throws.
    const Prikaz prikaz(s);
    sqlite3_bind_int64(s, 1, d.id);
    sql::sonda();
    qint64 hotovo = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* data = sqlite3_column_blob(s, 0);
        const int delka = sqlite3_column_bytes(s, 0);
        // The engine's buffer is valid only until the next step, so the chunk must be written out
        // before the loop goes on.
        zapisdil(cil, static_cast<const char*>(data), delka);
        hotovo += delka;
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    // The loop also ends on an error. By then cil may already hold the first chunks, so a caller
    // must not take its contents as complete after an exception.
    if (rc != SQLITE_DONE)
        throw Chyba(QString::fromUtf8(sqlite3_errmsg(spojeni)));
}
