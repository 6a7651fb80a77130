#include "db/obsah.h"

#include "db/obsah_p.h"
#include "util/chyba.h"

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
    qint64 zapsano = 0;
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
    if (!q.exec())
        throw Chyba(q.lastError().text());
}

Transakce::Transakce(QSqlDatabase& db, bool uzotevrena) : m_db(db) {
    if (uzotevrena)
        return;
    if (!m_db.transaction())
        throw Chyba(m_db.lastError().text());
    m_vlastni = true;
}

Transakce::~Transakce() {
    if (m_vlastni)
        m_db.rollback();
}

void Transakce::potvrd() {
    if (!m_vlastni)
        return;
    if (!m_db.commit())
        throw Chyba(m_db.lastError().text());
    m_vlastni = false;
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

void ulozobsah(QSqlDatabase& db, Stroj stroj, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) {
    switch (stroj) {
    case Stroj::SQLite:
        return obsah::ulozobsahsqlite(db, idsouboru, zdroj, prubeh);
    case Stroj::PostgreSQL:
        return obsah::ulozobsahpg(db, idsouboru, zdroj, prubeh);
    case Stroj::SQLServer:
        return obsah::ulozobsahmssql(db, idsouboru, zdroj, prubeh);
    }
}

void nactiobsah(QSqlDatabase& db, Stroj stroj, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) {
    switch (stroj) {
    case Stroj::SQLite:
        return obsah::nactiobsahsqlite(db, idsouboru, cil, prubeh);
    case Stroj::PostgreSQL:
        return obsah::nactiobsahpg(db, idsouboru, cil, prubeh);
    case Stroj::SQLServer:
        return obsah::nactiobsahmssql(db, idsouboru, cil, prubeh);
    }
}

qint64 velikostobsahu(QSqlDatabase& db, Stroj stroj, qint64 idsouboru) {
    switch (stroj) {
    case Stroj::SQLite:
    case Stroj::PostgreSQL:
        return obsah::soucetdilu(db, idsouboru);
    case Stroj::SQLServer:
        return obsah::velikostobsahumssql(db, idsouboru);
    }
    return 0;
}
