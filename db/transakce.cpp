#include "db/transakce.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "util/chyba.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Connections with a guard's own transaction open, by connection name: an engine that cannot tell
// whether a transaction is open still has its nested guards join.
QSet<QString>& otevrene() {
    thread_local QSet<QString> nazvy;
    return nazvy;
}

} // namespace

Transakce::Transakce(Connection1& spojeni)
    : Transakce(spojeni.db(), spojeni.dialekt().transakceotevrena(spojeni.db())) {}

Transakce::Transakce(QSqlDatabase& db, bool uzotevrena) : m_db(db) {
    if (uzotevrena || otevrene().contains(m_db.connectionName()))
        return;
    sql::sonda();
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        // Every guarded transaction writes. SQLite waits out a busy database only for a lock asked for
        // at once; a transaction that reads first and then finds another connection has written since
        // is refused at its first write ("database is locked") without waiting. So the write lock is
        // taken at the start.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("begin immediate")))
            throw Chyba(q.lastError().text());
    } else if (!m_db.transaction())
        throw Chyba(m_db.lastError().text());
    m_vlastni = true;
    otevrene().insert(m_db.connectionName());
}

Transakce::~Transakce() {
    if (!m_vlastni)
        return;
    otevrene().remove(m_db.connectionName());
    m_db.rollback();
}

void Transakce::potvrd() {
    if (!m_vlastni)
        return;
    sql::sonda();
    if (!m_db.commit())
        throw Chyba(m_db.lastError().text());
    m_vlastni = false;
    otevrene().remove(m_db.connectionName());
}
