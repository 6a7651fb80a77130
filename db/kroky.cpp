#include "db/kroky.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace kroky {

namespace {

int cislo(QSqlDatabase& db, const QString& dotaz) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, dotaz);
    sql::proved(q);
    if (!q.next())
        throw Chyba(q.lastError().text());
    return q.value(0).toInt();
}

// Runs prace in one transaction that holds the engine's lock against another program's steps.
void vtransakci(QSqlDatabase& db, Stroj stroj, const std::function<void()>& prace) {
    const QStringList zacatek = prikazyzacatku(stroj);
    sql::provedprikaz(db, zacatek.first());
    try {
        for (qsizetype i = 1; i < zacatek.size(); ++i)
            sql::provedprikaz(db, zacatek.at(i));
        prace();
        sql::provedprikaz(db, prikazpotvrzeni(stroj));
    } catch (...) {
        QSqlQuery q(db);
        q.exec(prikazodvolani(stroj));
        throw;
    }
}

} // namespace

QString prikaztabulky(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite:
        return QStringLiteral("create table if not exists verze_schematu(krok INTEGER PRIMARY KEY, "
                              "provedeno DATETIME NOT NULL)");
    case Stroj::PostgreSQL:
        return QStringLiteral("create table if not exists verze_schematu(krok integer primary key, "
                              "provedeno timestamp not null)");
    case Stroj::SQLServer:
        break;
    }
    return QStringLiteral(
        "if object_id(N'verze_schematu', N'U') is null create table verze_schematu(krok int "
        "not null primary key, provedeno datetime not null)");
}

QString dotazexistence(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite:
        return QStringLiteral(
            "select count(*) from sqlite_master where type='table' and name='verze_schematu'");
    case Stroj::PostgreSQL:
        return QStringLiteral(
            "select count(*) from pg_catalog.pg_tables where schemaname=current_schema() and "
            "tablename='verze_schematu'");
    case Stroj::SQLServer:
        break;
    }
    return QStringLiteral("select count(*) from sys.tables where name=N'verze_schematu'");
}

QString dotazverze(Stroj) {
    return QStringLiteral("select coalesce(max(krok),0) from verze_schematu");
}

QString prikazzapisu(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite:
    case Stroj::PostgreSQL:
        return QStringLiteral("insert into verze_schematu(krok,provedeno) values(:pkrok,current_timestamp)");
    case Stroj::SQLServer:
        break;
    }
    return QStringLiteral("insert into verze_schematu(krok,provedeno) values(:pkrok,getdate())");
}

QStringList prikazyzacatku(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite:
        // A deferred begin would read the version first and fail to write when another program's step has
        // committed meanwhile; an immediate one waits for the write lock (the busy time-out) before reading.
        return {QStringLiteral("begin immediate")};
    case Stroj::PostgreSQL:
        // The key spells "qvl"; the lock ends with the transaction.
        return {QStringLiteral("begin"), QStringLiteral("select pg_advisory_xact_lock(7435884)")};
    case Stroj::SQLServer:
        break;
    }
    return {QStringLiteral("begin transaction"),
            QStringLiteral("exec sp_getapplock @Resource=N'qvl verze_schematu', @LockMode=N'Exclusive', "
                           "@LockOwner=N'Transaction', @LockTimeout=-1")};
}

QString prikazpotvrzeni(Stroj stroj) {
    return stroj == Stroj::SQLServer ? QStringLiteral("commit transaction") : QStringLiteral("commit");
}

QString prikazodvolani(Stroj stroj) {
    return stroj == Stroj::SQLServer ? QStringLiteral("rollback transaction") : QStringLiteral("rollback");
}

QStringList prikazykroku(Stroj, int) {
    return {};
}

QList<Krok> krokyprogramu(Stroj stroj) {
    QList<Krok> vysledek;
    for (int n = 1; n <= verzeprogramu; ++n)
        vysledek.append({n, [stroj, n](QSqlDatabase& db) {
                             for (const QString& prikaz : prikazykroku(stroj, n))
                                 sql::provedprikaz(db, prikaz);
                         }});
    return vysledek;
}

int verze(QSqlDatabase& db, Stroj stroj) {
    if (cislo(db, dotazexistence(stroj)) == 0)
        return 0;
    return cislo(db, dotazverze(stroj));
}

int aktualizuj(QSqlDatabase& db, Stroj stroj, const QList<Krok>& kroky) {
    QList<Krok> poradi = kroky;
    std::sort(poradi.begin(), poradi.end(), [](const Krok& a, const Krok& b) { return a.cislo < b.cislo; });
    const int posledni = poradi.isEmpty() ? 0 : poradi.last().cislo;
    const bool tabulka = cislo(db, dotazexistence(stroj)) != 0;
    const int mela = tabulka ? cislo(db, dotazverze(stroj)) : 0;
    // The usual start: nothing to do, and nothing locked.
    if (tabulka && mela >= posledni)
        return mela;
    if (poradi.isEmpty())
        vtransakci(db, stroj, [&] {
            if (cislo(db, dotazexistence(stroj)) == 0)
                sql::provedprikaz(db, prikaztabulky(stroj));
        });
    for (const Krok& krok : std::as_const(poradi)) {
        if (krok.cislo <= mela)
            continue;
        vtransakci(db, stroj, [&] {
            if (cislo(db, dotazexistence(stroj)) == 0)
                sql::provedprikaz(db, prikaztabulky(stroj));
            // Read again under the lock: another program may have taken the step meanwhile.
            if (cislo(db, dotazverze(stroj)) >= krok.cislo)
                return;
            krok.proved(db);
            QSqlQuery q(db);
            sql::priprav(q, prikazzapisu(stroj));
            q.bindValue(QStringLiteral(":pkrok"), krok.cislo);
            sql::proved(q);
        });
    }
    return cislo(db, dotazverze(stroj));
}

} // namespace kroky

int aktualizujschema(Connection1& spojeni) {
    if (!spojeni.isOpen() || Connection1::zadnadatabaze(spojeni.database()))
        return 0;
    return kroky::aktualizuj(spojeni.db(), spojeni.stroj(), kroky::krokyprogramu(spojeni.stroj()));
}

int verzeschematu(Connection1& spojeni) {
    if (!spojeni.isOpen() || Connection1::zadnadatabaze(spojeni.database()))
        return 0;
    return kroky::verze(spojeni.db(), spojeni.stroj());
}
