#include "store/historie_p.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/obsah_p.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>

namespace historie {

namespace {

// A statement without values goes as it is: a prepared one would be released only after the rollback of
// a failed operation, in a transaction PostgreSQL has already aborted.
void spust(QSqlQuery& q, const QString& text, const QVariantMap& hodnoty) {
    q.setForwardOnly(true);
    if (hodnoty.isEmpty()) {
        sql::sonda();
        if (!q.exec(text))
            throw Chyba(q.lastError().text());
        return;
    }
    sql::priprav(q, text);
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
        q.bindValue(it.key(), it.value());
    sql::proved(q);
}

} // namespace

int prikaz(QSqlDatabase& db, const QString& text, const QVariantMap& hodnoty) {
    QSqlQuery q(db);
    spust(q, text, hodnoty);
    return q.numRowsAffected();
}

QVariant hodnota(QSqlDatabase& db, const QString& dotaz, const QVariantMap& hodnoty) {
    QSqlQuery q(db);
    spust(q, dotaz, hodnoty);
    if (!q.next())
        return {};
    const QVariant v = q.value(0);
    // A half-read statement would hold SQLite's lock and keep it from shrinking.
    q.finish();
    return v;
}

qint64 cislo(QSqlDatabase& db, const QString& dotaz, const QVariantMap& hodnoty) {
    return hodnota(db, dotaz, hodnoty).toLongLong();
}

qint64 obsahsouboru(QSqlDatabase& db, qint64 idsouboru) {
    const obsah::Dily d = obsah::dily(db, idsouboru);
    return d.odkazem ? d.id : obsah::prevezmi(db, idsouboru);
}

void ulozverzi(QSqlDatabase& db, qint64 idsouboru, const QString& ulozil, const QDateTime& ulozeno) {
    const QString id = QString::number(idsouboru);
    const qint64 idobsahu = obsahsouboru(db, idsouboru);
    const int n = prikaz(db,
                         "insert into verze(idsouboru,idobsahu,upravil,zmeneno,ulozil,ulozeno) select id," +
                             QString::number(idobsahu) +
                             ",coalesce(upravil,nahral),coalesce(zmeneno,nahrano),:pulozil,:pulozeno from "
                             "soubory where id=" +
                             id,
                         {{":pulozil", ulozil}, {":pulozeno", ulozeno}});
    if (n != 1)
        throw Chyba(QStringLiteral("File %1 is not in the database.").arg(idsouboru));
}

Stav stav(QSqlDatabase& db) {
    Stav s;
    s.polozek = cislo(db, "select count(*) from kos");
    s.verzi = cislo(db, "select count(*) from verze");
    s.bajtu = cislo(db, "select coalesce(sum(velikost),0) from obsahy");
    return s;
}

void vratmisto(Connection1& spojeni) {
    if (spojeni.dialekt().transakceotevrena(spojeni.db()))
        return;
    spojeni.dialekt().shrink(spojeni.db(), spojeni.database());
}

void odstrannaplnemdisku(Connection1& spojeni, const std::function<void()>& odstraneni) {
    const Dialekt& dialekt = spojeni.dialekt();
    try {
        odstraneni();
    } catch (const Chyba&) {
        if (dialekt.transakceotevrena(spojeni.db()) || !dialekt.uvolnirezervu(spojeni.db()))
            throw;
        // The frames of the failed attempt go first, then the room they could not find is there.
        dialekt.uvolnimisto(spojeni.db());
        odstraneni();
        dialekt.shrink(spojeni.db(), spojeni.database());
        dialekt.zajistirezervu(spojeni.db());
    }
}

} // namespace historie
