#include "db/ctenirad.h"

#include "db/radky.h"
#include "db/radky_pg.h"
#include "util/chyba.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// The statement under an SQLite query, or null for another driver's.
sqlite3_stmt* prikazsqlite(const QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// Reads the rest of an SQLite statement straight from SQLite, without a value of Qt's per field. The
// driver has read the first row; after the last it resets the statement, as the driver does.
void nactisqlite(sqlite3_stmt* prikaz, Radky& radky, int sloupcu) {
    const auto reset = qScopeGuard([prikaz] { sqlite3_reset(prikaz); });
    for (;;) {
        const int vysledek = sqlite3_step(prikaz);
        if (vysledek == SQLITE_DONE)
            return;
        if (vysledek != SQLITE_ROW)
            throw Chyba(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(prikaz))));
        radky.pridej(prikaz, sloupcu);
    }
}

} // namespace

void prectiradky(QSqlQuery& q, Radky& radky) {
    const int sloupcu = q.record().count();
    // SQLite's values are read as the driver gives them only under its default precision.
    sqlite3_stmt* sqlite =
        q.numericalPrecisionPolicy() == QSql::LowPrecisionDouble ? prikazsqlite(q) : nullptr;
    if (sqlite) {
        if (q.next()) {
            radky.pridej(q, sloupcu);
            nactisqlite(sqlite, radky, sloupcu);
        }
    } else if (Radkypg::umi(q.driver())) {
        // PostgreSQL's values are packed from the text the server sent, without the driver's conversion.
        Radkypg pg;
        while (q.next())
            pg.pridej(q, radky);
    } else {
        while (q.next())
            radky.pridej(q, sloupcu);
    }
    if (q.lastError().isValid())
        throw Chyba(q.lastError().text());
}

void nactiseznam(QSqlDatabase& db, const QString& prikaz, const QVariantMap& parametry, Radky& radky,
                 QSqlQuery& zaznam) {
    // PostgreSQL's rows are packed as the server makes them, the whole result never held.
    if (Radkypg::umi(db.driver()) && Radkypg().nactiproudem(db, prikaz, parametry, radky, zaznam))
        return;
    // Every row is read once, first to last, so that no statement is left half-read on the connection (a
    // half-read one keeps SQLite from vacuuming).
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(prikaz))
        throw Chyba(q.lastError().text());
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        throw Chyba(q.lastError().text());
    prectiradky(q, radky);
    zaznam = std::move(q);
}
