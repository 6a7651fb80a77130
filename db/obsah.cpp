#include "db/obsah.h"

#include "db/dialekt.h"
#include "db/obsah_p.h"
#include "util/chyba.h"
#include "util/primyzapis.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>

namespace obsah {

QByteArray ctidil(QIODevice& zdroj) {
    QByteArray dil(velikostdilu, Qt::Uninitialized);
    qint64 precteno = 0;
    while (precteno < velikostdilu) {
        const qint64 n = zdroj.read(dil.data() + precteno, velikostdilu - precteno);
        if (n < 0) {
            // Qt's pipes and sockets say -1 at their end as well as on an error.
            if (zdroj.isSequential() && zdroj.isReadable())
                break;
            throw Chyba(zdroj.errorString());
        }
        if (n == 0) {
            // A pipe or socket may have nothing yet without having ended.
            if (zdroj.isSequential() && zdroj.waitForReadyRead(-1))
                continue;
            break;
        }
        precteno += n;
    }
    dil.truncate(precteno);
    return dil;
}

void zapisdil(QIODevice& cil, const char* data, qint64 delka) {
    qint64 zapsano = zapisprimo(cil, data, delka);
    while (zapsano < delka) {
        const qint64 n = cil.write(data + zapsano, delka - zapsano);
        if (n <= 0)
            throw Chyba(cil.errorString());
        zapsano += n;
    }
}

qint64 celkemzdroje(const QIODevice& zdroj) {
    if (zdroj.isSequential())
        return -1;
    return qMax<qint64>(0, zdroj.size() - zdroj.pos());
}

void priprav(QSqlQuery& q, const QString& prikaz) {
    if (!q.prepare(prikaz))
        throw Chyba(q.lastError().text());
}

void proved(QSqlQuery& q) {
    sql::sonda();
    if (!q.exec())
        throw Chyba(q.lastError().text());
}

qint64 soucetdilu(QSqlDatabase& db, qint64 idsouboru) {
    QSqlQuery q(db);
    priprav(q, "select coalesce(sum(length(data)),0) from soubory_obsah where idsouboru=:pidsouboru");
    q.bindValue(":pidsouboru", idsouboru);
    proved(q);
    if (!q.next())
        throw Chyba(q.lastError().text());
    return q.value(0).toLongLong();
}

} // namespace obsah

// The dialects' content interface where an engine has no code of its own (obsah_<engine>.cpp).

bool Dialekt::transakceotevrena(QSqlDatabase&) const {
    return false;
}

qint64 Dialekt::velikostobsahu(QSqlDatabase& db, qint64 idsouboru) const {
    return obsah::soucetdilu(db, idsouboru);
}
