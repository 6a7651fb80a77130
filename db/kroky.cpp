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

namespace {

// Step 2: versions and the trash. A version (verze) and a file in the trash (kos_soubory) refer to a
// content of obsahy as a file does, so keeping one costs a row; a content goes when none of the three
// refers to it any more. A file in its folder has its versions by idsouboru, a file in the trash by
// idkosesouboru; an older program that deletes a file for good takes its versions along (the cascade).
QStringList krok2(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite: {
        const QString odkazy = QStringLiteral(
            "not exists(select 1 from soubory_obsahy where idobsahu=old.idobsahu) and not exists(select 1 "
            "from verze where idobsahu=old.idobsahu) and not exists(select 1 from kos_soubory where "
            "idobsahu=old.idobsahu)");
        const QString uvolni = QStringLiteral(" begin delete from obsahy where id=old.idobsahu; end");
        return {
            QStringLiteral(
                "create table kos(id INTEGER PRIMARY KEY AUTOINCREMENT, smazal TEXT COLLATE czech, "
                "smazano DATETIME NOT NULL)"),
            QStringLiteral(
                "create table kos_slozky(idkose INTEGER PRIMARY KEY REFERENCES kos(id) ON DELETE CASCADE, "
                "idslozky INTEGER NOT NULL, nazev TEXT COLLATE czech, popis TEXT COLLATE czech, vytvoril "
                "TEXT COLLATE czech, vytvoreno DATETIME, velikost NUMERIC, prava TEXT COLLATE czech, adrlog "
                "TEXT COLLATE czech)"),
            QStringLiteral(
                "create table kos_soubory(id INTEGER PRIMARY KEY AUTOINCREMENT, idkose INTEGER NOT NULL "
                "REFERENCES kos(id) ON DELETE CASCADE, idsouboru INTEGER NOT NULL, idslozky INTEGER NOT "
                "NULL, nazevsouboru TEXT COLLATE czech, popis TEXT COLLATE czech, nahral TEXT COLLATE "
                "czech, upravil TEXT COLLATE czech, nahrano DATETIME, zmeneno DATETIME, velikost NUMERIC, "
                "prava TEXT COLLATE czech, souborlog TEXT COLLATE czech, idobsahu INTEGER NOT NULL "
                "REFERENCES obsahy(id))"),
            QStringLiteral(
                "create table verze(id INTEGER PRIMARY KEY AUTOINCREMENT, idsouboru INTEGER REFERENCES "
                "soubory(id) ON DELETE CASCADE, idkosesouboru INTEGER REFERENCES kos_soubory(id) ON DELETE "
                "CASCADE, idobsahu INTEGER NOT NULL REFERENCES obsahy(id), upravil TEXT COLLATE czech, "
                "zmeneno DATETIME, ulozil TEXT COLLATE czech, ulozeno DATETIME NOT NULL, CHECK((idsouboru "
                "IS NULL)<>(idkosesouboru IS NULL)))"),
            QStringLiteral("create table nastaveni_registru(klic TEXT PRIMARY KEY, hodnota TEXT)"),
            QStringLiteral("create index kos_soubory_idkose on kos_soubory(idkose)"),
            QStringLiteral("create index kos_soubory_idobsahu on kos_soubory(idobsahu)"),
            QStringLiteral("create index verze_idsouboru on verze(idsouboru)"),
            QStringLiteral("create index verze_idkosesouboru on verze(idkosesouboru)"),
            QStringLiteral("create index verze_idobsahu on verze(idobsahu)"),
            QStringLiteral("drop trigger soubory_obsahy_smazani"),
            QStringLiteral("drop trigger soubory_obsahy_zmena"),
            "create trigger soubory_obsahy_smazani after delete on soubory_obsahy when " + odkazy + uvolni,
            "create trigger soubory_obsahy_zmena after update of idobsahu on soubory_obsahy when "
            "old.idobsahu<>new.idobsahu and " +
                odkazy + uvolni,
            "create trigger verze_smazani after delete on verze when " + odkazy + uvolni,
            "create trigger kos_soubory_smazani after delete on kos_soubory when " + odkazy + uvolni};
    }
    case Stroj::PostgreSQL:
        return {
            QStringLiteral("create table kos(id serial primary key, smazal varchar(4000) collate czech, "
                           "smazano timestamp not null)"),
            QStringLiteral(
                "create table kos_slozky(idkose integer primary key references kos(id) on delete cascade, "
                "idslozky integer not null, nazev varchar(4000) collate czech, popis varchar(4000) collate "
                "czech, vytvoril varchar(4000) collate czech, vytvoreno timestamp, velikost numeric(18,2), "
                "prava varchar(10) collate czech, adrlog text collate czech)"),
            QStringLiteral(
                "create table kos_soubory(id serial primary key, idkose integer not null references kos(id) "
                "on delete cascade, idsouboru integer not null, idslozky integer not null, nazevsouboru "
                "varchar(4000) collate czech, popis varchar(4000) collate czech, nahral varchar(4000) "
                "collate czech, upravil varchar(4000) collate czech, nahrano timestamp, zmeneno timestamp, "
                "velikost numeric(18,2), prava varchar(10) collate czech, souborlog text collate czech, "
                "idobsahu integer not null references obsahy(id))"),
            QStringLiteral(
                "create table verze(id serial primary key, idsouboru integer references soubory(id) on "
                "delete cascade, idkosesouboru integer references kos_soubory(id) on delete cascade, "
                "idobsahu integer not null references obsahy(id), upravil varchar(4000) collate czech, "
                "zmeneno timestamp, ulozil varchar(4000) collate czech, ulozeno timestamp not null, "
                "check((idsouboru is null)<>(idkosesouboru is null)))"),
            QStringLiteral("create table nastaveni_registru(klic varchar(200) primary key, hodnota text)"),
            QStringLiteral("create index kos_soubory_idkose on kos_soubory(idkose)"),
            QStringLiteral("create index kos_soubory_idobsahu on kos_soubory(idobsahu)"),
            QStringLiteral("create index verze_idsouboru on verze(idsouboru)"),
            QStringLiteral("create index verze_idkosesouboru on verze(idkosesouboru)"),
            QStringLiteral("create index verze_idobsahu on verze(idobsahu)"),
            QStringLiteral(
                "create or replace function uvolniobsah() returns trigger language plpgsql as $$ begin "
                "delete from obsahy where id=old.idobsahu and not exists(select 1 from soubory_obsahy "
                "where idobsahu=old.idobsahu) and not exists(select 1 from verze where "
                "idobsahu=old.idobsahu) and not exists(select 1 from kos_soubory where "
                "idobsahu=old.idobsahu); return null; end $$"),
            QStringLiteral("create trigger verze_uvolneni after delete on verze for each row execute "
                           "function uvolniobsah()"),
            QStringLiteral("create trigger kos_soubory_uvolneni after delete on kos_soubory for each row "
                           "execute function uvolniobsah()")};
    case Stroj::SQLServer:
        break;
    }
    // SQL Server keeps each content whole in its row: a version and a file in the trash carry their own
    // (datasouboru). The program keeps no versions and no trash there yet; the tables wait for it.
    return {
        QStringLiteral("create table kos(id int identity(1,1) primary key, smazal nvarchar(4000), smazano "
                       "datetime not null)"),
        QStringLiteral(
            "create table kos_slozky(idkose int not null primary key references kos(id) on delete cascade, "
            "idslozky int not null, nazev nvarchar(4000), popis nvarchar(4000), vytvoril nvarchar(4000), "
            "vytvoreno datetime, velikost decimal(18,2), prava nvarchar(10), adrlog nvarchar(max))"),
        QStringLiteral(
            "create table kos_soubory(id int identity(1,1) primary key, idkose int not null references "
            "kos(id) on delete cascade, idsouboru int not null, idslozky int not null, nazevsouboru "
            "nvarchar(4000), popis nvarchar(4000), nahral nvarchar(4000), upravil nvarchar(4000), nahrano "
            "datetime, zmeneno datetime, velikost decimal(18,2), prava nvarchar(10), souborlog "
            "nvarchar(max), datasouboru varbinary(max))"),
        QStringLiteral(
            "create table verze(id int identity(1,1) primary key, idsouboru int references soubory(id) on "
            "delete cascade, idkosesouboru int references kos_soubory(id) on delete cascade, upravil "
            "nvarchar(4000), zmeneno datetime, ulozil nvarchar(4000), ulozeno datetime not null, datasouboru "
            "varbinary(max), "
            "check((case when idsouboru is null then 0 else 1 end)+(case when idkosesouboru is null then 0 "
            "else 1 end)=1))"),
        QStringLiteral("create table nastaveni_registru(klic nvarchar(200) not null primary key, hodnota "
                       "nvarchar(max))"),
        QStringLiteral("create index kos_soubory_idkose on kos_soubory(idkose)"),
        QStringLiteral("create index verze_idsouboru on verze(idsouboru)"),
        QStringLiteral("create index verze_idkosesouboru on verze(idkosesouboru)")};
}

// Step 3: workstations that see each other. upravy holds the edit leases: one per file, of one program
// run (relace) of a user on a computer, from od, renewed at obnoveno (both in seconds since 1970 by the
// database's clock, so the workstations' own clocks do not matter); a lease whose renewal is older than
// the registry's lease time has ended by itself. Every change of the lists is told: PostgreSQL notifies
// the channel qvl_zmeny with the list that changed ("slozky", "soubory <folder id>", "kos", "uzivatele",
// "upravy"); SQLite, which has no notifications, counts the same names in zmeny_seznamu, read by a
// program when the database's data version says another connection has written. Both come from
// triggers, so a change by an older program or by hand is told too.
QStringList krok3(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite: {
        QStringList prikazy = {
            QStringLiteral(
                "create table upravy(idsouboru INTEGER PRIMARY KEY REFERENCES soubory(id) ON DELETE "
                "CASCADE, uzivatel TEXT COLLATE czech, pocitac TEXT COLLATE czech, relace TEXT NOT "
                "NULL, od INTEGER NOT NULL, obnoveno INTEGER NOT NULL)"),
            QStringLiteral("create table zmeny_seznamu(seznam TEXT PRIMARY KEY, poradi INTEGER NOT NULL)"),
            QStringLiteral("create index zmeny_seznamu_poradi on zmeny_seznamu(poradi)")};
        // An upsert, not "insert or replace": a conflict clause of the statement that fires the trigger
        // (an upsert or "insert or ignore" on the watched table) would override the trigger's own.
        const auto zapis = [](const QString& seznam) {
            return "insert into zmeny_seznamu(seznam,poradi) values(" + seznam +
                   ",(select coalesce(max(poradi),0)+1 from zmeny_seznamu)) on conflict(seznam) do update "
                   "set poradi=excluded.poradi;";
        };
        for (const char* tabulka : {"slozky", "kos", "uzivatele", "upravy"})
            for (const char* udalost : {"insert", "update", "delete"}) {
                const QString nazev = QLatin1String(tabulka);
                // A heartbeat renews obnoveno alone and tells nobody.
                const QString kdy = nazev == QLatin1String("upravy") && qstrcmp(udalost, "update") == 0
                                        ? QStringLiteral("update of uzivatel,pocitac,relace,od")
                                        : QLatin1String(udalost);
                prikazy.append(QStringLiteral("create trigger %1_zmena_%2 after %3 on %1 begin %4 end")
                                   .arg(nazev, QLatin1String(udalost), kdy, zapis(u'\'' + nazev + u'\'')));
            }
        prikazy.append("create trigger soubory_zmena_insert after insert on soubory begin " +
                       zapis(QStringLiteral("'soubory '||new.idslozky")) + " end");
        prikazy.append("create trigger soubory_zmena_update after update on soubory begin " +
                       zapis(QStringLiteral("'soubory '||old.idslozky")) + u' ' +
                       zapis(QStringLiteral("'soubory '||new.idslozky")) + " end");
        prikazy.append("create trigger soubory_zmena_delete after delete on soubory begin " +
                       zapis(QStringLiteral("'soubory '||old.idslozky")) + " end");
        return prikazy;
    }
    case Stroj::PostgreSQL:
        return {
            QStringLiteral(
                "create table upravy(idsouboru integer primary key references soubory(id) on delete "
                "cascade, uzivatel varchar(4000) collate czech, pocitac varchar(4000) collate czech, "
                "relace varchar(100) not null, od bigint not null, obnoveno bigint not null)"),
            QStringLiteral(
                "create function oznamzmenu() returns trigger language plpgsql as $$ begin if "
                "tg_table_name='soubory' then if tg_op<>'INSERT' then perform "
                "pg_notify('qvl_zmeny','soubory '||old.idslozky); end if; if tg_op<>'DELETE' then perform "
                "pg_notify('qvl_zmeny','soubory '||new.idslozky); end if; else perform "
                "pg_notify('qvl_zmeny',tg_table_name::text); end if; return null; end $$"),
            QStringLiteral("create trigger soubory_oznameni after insert or update or delete on soubory for "
                           "each row execute function oznamzmenu()"),
            QStringLiteral(
                "create trigger slozky_oznameni after insert or update or delete on slozky for each "
                "statement execute function oznamzmenu()"),
            QStringLiteral("create trigger kos_oznameni after insert or update or delete on kos for each "
                           "statement execute function oznamzmenu()"),
            QStringLiteral("create trigger uzivatele_oznameni after insert or update or delete on uzivatele "
                           "for each statement execute function oznamzmenu()"),
            // A heartbeat renews obnoveno alone and tells nobody.
            QStringLiteral("create trigger upravy_oznameni after insert or delete or update of "
                           "uzivatel,pocitac,relace,od on upravy for each row execute function "
                           "oznamzmenu()")};
    case Stroj::SQLServer:
        break;
    }
    // SQL Server keeps the leases; it has no notifications for the lists.
    return {QStringLiteral("create table upravy(idsouboru int not null primary key references soubory(id) on "
                           "delete cascade, uzivatel nvarchar(4000), pocitac nvarchar(4000), relace "
                           "nvarchar(100) not null, od bigint not null, obnoveno bigint not null)")};
}

} // namespace

QStringList prikazykroku(Stroj stroj, int krok) {
    if (krok == 3)
        return krok3(stroj);
    if (krok == 2)
        return krok2(stroj);
    // Step 1: contents by reference. A content is a row of obsahy with its chunks in obsahy_dily; a file
    // names its current content in soubory_obsahy. The chunks a file has in soubory_obsah move over under a
    // content with the file's own id (copied once, inside the database), and soubory_obsah is left empty.
    // A content that no row refers to any more goes, with its chunks, in the statement that dropped the last
    // reference: so a file deleted by any program, this one or an older one, takes its content along.
    if (krok != 1)
        return {};
    switch (stroj) {
    case Stroj::SQLite:
        return {
            QStringLiteral(
                "create table obsahy(id INTEGER PRIMARY KEY AUTOINCREMENT, velikost INTEGER NOT NULL "
                "DEFAULT 0, otisk BLOB)"),
            QStringLiteral(
                "create table obsahy_dily(idobsahu INTEGER NOT NULL REFERENCES obsahy(id) ON DELETE "
                "CASCADE, poradi INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(idobsahu, poradi)) "
                "WITHOUT ROWID"),
            QStringLiteral(
                "create table soubory_obsahy(idsouboru INTEGER PRIMARY KEY REFERENCES soubory(id) ON "
                "DELETE CASCADE, idobsahu INTEGER NOT NULL REFERENCES obsahy(id))"),
            QStringLiteral("create index soubory_obsahy_idobsahu on soubory_obsahy(idobsahu)"),
            QStringLiteral(
                "create trigger soubory_obsahy_smazani after delete on soubory_obsahy when not "
                "exists(select 1 from soubory_obsahy where idobsahu=old.idobsahu) begin delete from "
                "obsahy where id=old.idobsahu; end"),
            QStringLiteral(
                "create trigger soubory_obsahy_zmena after update of idobsahu on soubory_obsahy when "
                "old.idobsahu<>new.idobsahu and not exists(select 1 from soubory_obsahy where "
                "idobsahu=old.idobsahu) begin delete from obsahy where id=old.idobsahu; end"),
            QStringLiteral(
                "insert into obsahy(id,velikost) select idsouboru,sum(length(data)) from soubory_obsah "
                "where idsouboru in (select id from soubory) group by idsouboru"),
            QStringLiteral("insert into obsahy_dily(idobsahu,poradi,data) select idsouboru,poradi,data from "
                           "soubory_obsah where idsouboru in (select id from obsahy)"),
            QStringLiteral("insert into soubory_obsahy(idsouboru,idobsahu) select id,id from obsahy"),
            QStringLiteral("delete from soubory_obsah")};
    case Stroj::PostgreSQL:
        return {
            QStringLiteral("create table obsahy(id serial primary key, velikost bigint not null default 0, "
                           "otisk bytea)"),
            QStringLiteral(
                "create table obsahy_dily(idobsahu integer not null references obsahy(id) on delete "
                "cascade, poradi integer not null, data bytea not null, primary key(idobsahu, "
                "poradi))"),
            QStringLiteral(
                "create table soubory_obsahy(idsouboru integer primary key references soubory(id) on "
                "delete cascade, idobsahu integer not null references obsahy(id))"),
            QStringLiteral("create index soubory_obsahy_idobsahu on soubory_obsahy(idobsahu)"),
            QStringLiteral(
                "create function uvolniobsah() returns trigger language plpgsql as $$ begin delete "
                "from obsahy where id=old.idobsahu and not exists(select 1 from soubory_obsahy where "
                "idobsahu=old.idobsahu); return null; end $$"),
            QStringLiteral("create trigger soubory_obsahy_uvolneni after delete or update of idobsahu on "
                           "soubory_obsahy for each row execute function uvolniobsah()"),
            QStringLiteral(
                "insert into obsahy(id,velikost) select idsouboru,sum(length(data)) from soubory_obsah "
                "where idsouboru in (select id from soubory) group by idsouboru"),
            QStringLiteral("select setval(pg_get_serial_sequence('obsahy','id'),coalesce(max(id),0)+1,false) "
                           "from obsahy"),
            QStringLiteral("insert into obsahy_dily(idobsahu,poradi,data) select idsouboru,poradi,data from "
                           "soubory_obsah where idsouboru in (select id from obsahy)"),
            QStringLiteral("insert into soubory_obsahy(idsouboru,idobsahu) select id,id from obsahy"),
            QStringLiteral("delete from soubory_obsah")};
    case Stroj::SQLServer:
        break;
    }
    // SQL Server keeps each content whole in soubory.datasouboru: the step is its number alone.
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
