// What the engines offer for workstations that see each other: how a change of the lists is told, and the
// database's clock for the edit leases.
#include "db/dialekty.h"

QString DialektPostgreSql::kanalzmen() const {
    return QStringLiteral("qvl_zmeny");
}

QString DialektPostgreSql::vyrazted() const {
    // The time of the statement, not of its transaction: a heartbeat in a long transaction is still now.
    return QStringLiteral("cast(extract(epoch from clock_timestamp()) as bigint)");
}

QString DialektSqlite::dotazverzedat() const {
    return QStringLiteral("PRAGMA data_version");
}

QString DialektSqlite::dotazzmenenychseznamu() const {
    return QStringLiteral("select seznam,poradi from zmeny_seznamu where poradi>:pporadi");
}

QString DialektSqlite::vyrazted() const {
    return QStringLiteral("cast(strftime('%s','now') as integer)");
}

QString DialektSqlServer::vyrazted() const {
    return QStringLiteral("datediff_big(second,'19700101',getutcdate())");
}
