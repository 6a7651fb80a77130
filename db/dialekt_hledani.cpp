// Finding text inside names and descriptions, and inserts that keep given ids: what each engine needs.
#include "db/dialekty.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

QString textsqlite(sqlite3_value* hodnota) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(hodnota));
    return QString::fromUtf8(data, sqlite3_value_bytes(hodnota));
}

// obsahujetext(text, hledany): 1 when text holds hledany, letter case ignored (Unicode case folding, so
// "Č" meets "č") and accents kept apart, NULL when either is NULL, as a comparison with NULL is.
void obsahujetext(sqlite3_context* kontext, int, sqlite3_value** argumenty) {
    if (sqlite3_value_type(argumenty[0]) == SQLITE_NULL || sqlite3_value_type(argumenty[1]) == SQLITE_NULL) {
        sqlite3_result_null(kontext);
        return;
    }
    const bool ano = textsqlite(argumenty[0]).contains(textsqlite(argumenty[1]), Qt::CaseInsensitive);
    sqlite3_result_int(kontext, ano ? 1 : 0);
}

} // namespace

QStringList Dialekt::prikazyvlastniid(const QString& tabulka, bool) const {
    zkontrolujtabulku(tabulka);
    return {};
}

// Czech_CI_AS compares the way the program wants; charindex has no wildcards to escape.
QString DialektSqlServer::obsahuje(const QString& sloupec, const QString& parametr) const {
    return QStringLiteral("charindex(%1,%2)>0").arg(parametr, sloupec);
}

QStringList DialektSqlServer::prikazyvlastniid(const QString& tabulka, bool zapnout) const {
    zkontrolujtabulku(tabulka);
    return {QStringLiteral("SET IDENTITY_INSERT ") + uvoz(tabulka) +
            (zapnout ? QStringLiteral(" ON") : QStringLiteral(" OFF"))};
}

// The columns' collation is nondeterministic, which no substring search accepts; lower() under the
// deterministic root ICU collation folds every letter and keeps the accents.
QString DialektPostgreSql::obsahuje(const QString& sloupec, const QString& parametr) const {
    return QStringLiteral("strpos(lower(%1 collate \"und-x-icu\"),lower(%2 collate \"und-x-icu\"))>0")
        .arg(sloupec, parametr);
}

QString DialektSqlite::obsahuje(const QString& sloupec, const QString& parametr) const {
    return QStringLiteral("obsahujetext(%1,%2)").arg(sloupec, parametr);
}

void DialektSqlite::registrujhledani(QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Chyba(QStringLiteral("The SQLite connection has no native handle for the text search."));
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        throw Chyba(zprava(89));
    const int rc = sqlite3_create_function_v2(spojeni, "obsahujetext", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              obsahujetext, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Chyba(QStringLiteral("The text search could not be registered: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}
