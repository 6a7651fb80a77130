/*
 * Stores, reads, measures and copies a file's content as one column value in the soubory row with
 * the given id. A content passes through memory whole in both directions, so prubeh is called
 * once, after the work is done, with the same number for done and total.
 */
#include "db/dialekty.h"
#include "db/obsah_p.h"
#include "util/chyba.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>

// SQL Server keeps the content whole in soubory.datasouboru and QODBC moves it as one value. One update
// statement is atomic by itself, so no transaction of our own is needed around it.

using namespace obsah;

void DialektSqlServer::ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj,
                                 const Prubeh& prubeh) const {
    // Asked before readAll, which uses up what the device still has to give.
    const qint64 celkem = celkemzdroje(zdroj);
    const QByteArray data = zdroj.readAll();
    // A device that announced 5000 bytes but gave 4096 stops here, before the stored content is
    // touched; a total of -1 leaves nothing to compare.
    if (celkem >= 0 && data.size() != celkem)
        throw Chyba(zdroj.errorString());
    QSqlQuery q(db);
    priprav(q, "update soubory set datasouboru=:pdatasouboru where id=:pid");
    q.bindValue(":pdatasouboru", data);
    q.bindValue(":pid", idsouboru);
    proved(q);
    if (prubeh)
        prubeh(data.size(), data.size());
}

void DialektSqlServer::nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil,
                                  const Prubeh& prubeh) const {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    priprav(q, "select datasouboru from soubory where id=:pid");
    q.bindValue(":pid", idsouboru);
    proved(q);
    // A failed fetch and a missing row both end up here; for a missing row nothing is written to
    // cil and prubeh is not called.
    if (!q.next()) {
        if (q.lastError().isValid())
            throw Chyba(q.lastError().text());
        return;
    }
    const QByteArray data = q.value(0).toByteArray();
    zapisdil(cil, data.constData(), data.size());
    if (prubeh)
        prubeh(data.size(), data.size());
}

qint64 DialektSqlServer::velikostobsahu(QSqlDatabase& db, qint64 idsouboru) const {
    QSqlQuery q(db);
    priprav(q, "select cast(datalength(datasouboru) as bigint) from soubory where id=:pid");
    q.bindValue(":pid", idsouboru);
    proved(q);
    if (!q.next())
        return 0;
    return q.value(0).toLongLong();
}

Zaznamobsahu DialektSqlServer::zaznamobsahu(QSqlDatabase& db, qint64 idsouboru) const {
    return {velikostobsahu(db, idsouboru), {}};
}

// The server copies the value itself, so the bytes do not travel through the client. If
// idpuvodniho has no row, the subselect gives null and the target's content becomes null.
void DialektSqlServer::odkazobsah(QSqlDatabase& db, qint64 idpuvodniho, qint64 idsouboru) const {
    QSqlQuery q(db);
    priprav(q, "update soubory set datasouboru=(select datasouboru from soubory where id=:ppuvodni) "
               "where id=:pid");
    q.bindValue(":ppuvodni", idpuvodniho);
    q.bindValue(":pid", idsouboru);
    proved(q);
}
