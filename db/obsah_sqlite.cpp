#include "db/obsah_p.h"
#include "util/chyba.h"

#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace obsah {

// Qt does not tell whether a transaction is open; the engine does.
bool transakceotevrenasqlite(QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Chyba(QStringLiteral("The connection is not an SQLite connection."));
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        throw Chyba(QStringLiteral("The SQLite connection is not open."));
    return sqlite3_get_autocommit(spojeni) == 0;
}

void ulozobsahsqlite(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) {
    ::Transakce transakce(db, transakceotevrenasqlite(db));
    QSqlQuery q(db);
    priprav(q, "delete from soubory_obsah where idsouboru=:pidsouboru");
    q.bindValue(":pidsouboru", idsouboru);
    proved(q);

    priprav(q, "insert into soubory_obsah(idsouboru,poradi,data) values(:pidsouboru,:pporadi,:pdata)");
    const qint64 celkem = celkemzdroje(zdroj);
    qint64 hotovo = 0;
    for (qint64 poradi = 0;; ++poradi) {
        const QByteArray dil = ctidil(zdroj);
        if (dil.isEmpty())
            break;
        q.bindValue(":pidsouboru", idsouboru);
        q.bindValue(":pporadi", poradi);
        q.bindValue(":pdata", dil);
        proved(q);
        hotovo += dil.size();
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    transakce.potvrd();
}

void nactiobsahsqlite(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) {
    const qint64 celkem = soucetdilu(db, idsouboru);
    QSqlQuery q(db);
    // Forward only, so that one chunk at a time is held.
    q.setForwardOnly(true);
    priprav(q, "select data from soubory_obsah where idsouboru=:pidsouboru order by poradi");
    q.bindValue(":pidsouboru", idsouboru);
    proved(q);
    qint64 hotovo = 0;
    while (q.next()) {
        const QByteArray dil = q.value(0).toByteArray();
        zapisdil(cil, dil.constData(), dil.size());
        hotovo += dil.size();
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    if (q.lastError().isValid())
        throw Chyba(q.lastError().text());
}

} // namespace obsah
