// What goes for good: one trash item, the whole trash, what has expired; and what it all takes.
#include "store/historie.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/historie_p.h"
#include "util/chyba.h"

#include <QSqlQuery>

using namespace historie;

namespace {

// The rows of nastaveni_registru are found by these texts, both when uchovani reads and when
// nastavuchovani writes. Changing one leaves the stored limit unread, and the default of Uchovani
// applies again.
const QString klicdnykose = QStringLiteral("kos_dny");
const QString klicpocetverzi = QStringLiteral("verze_pocet");
const QString klicdnyverzi = QStringLiteral("verze_dny");

// Before minus after, so a removal gives positive numbers: 5 trash items before and 3 after make
// 2. The bytes are the fall of the sum over obsahy; a content that stays in that table counts as
// nothing freed.
Vycisteno rozdil(const Stav& pred, const Stav& po) {
    return {int(pred.polozek - po.polozek), int(pred.verzi - po.verzi), pred.bajtu - po.bajtu};
}

} // namespace

// An id that is not in the trash deletes nothing and gives zeros, not an error. The removal may
// run twice when the disk is full, so v is assigned afresh in each run and never added to.
Vycisteno Historie::odstranzkose(qint64 idkose) {
    QSqlDatabase& db = m_spojeni.db();
    Vycisteno v;
    odstrannaplnemdisku(m_spojeni, [&] {
        Transakce t(m_spojeni);
        const Stav pred = stav(db);
        // The id is a number joined into the text, which leaves no value to bind: prikaz then runs
        // the statement unprepared, and nothing prepared outlives a rollback.
        prikaz(db, "delete from kos where id=" + QString::number(idkose));
        v = rozdil(pred, stav(db));
        t.potvrd();
    });
    // Has to follow the commit: while t is open, vratmisto would return without shrinking.
    vratmisto(m_spojeni);
    return v;
}

Vycisteno Historie::vysypkos() {
    QSqlDatabase& db = m_spojeni.db();
    Vycisteno v;
    odstrannaplnemdisku(m_spojeni, [&] {
        Transakce t(m_spojeni);
        const Stav pred = stav(db);
        prikaz(db, "delete from kos");
        v = rozdil(pred, stav(db));
        t.potvrd();
    });
    vratmisto(m_spojeni);
    return v;
}

// A limit without a usable row keeps its default from Uchovani, and keys not known here are passed
// over.
Uchovani Historie::uchovani() {
    Uchovani u;
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, "select klic,hodnota from nastaveni_registru");
    sql::proved(q);
    while (q.next()) {
        bool ok = false;
        const int n = q.value(1).toString().toInt(&ok);
        // Text such as "abc" or "-5" is skipped, so a damaged setting cannot turn into a limit
        // that deletes.
        if (!ok || n < 0)
            continue;
        const QString klic = q.value(0).toString();
        if (klic == klicdnykose)
            u.dnykose = n;
        else if (klic == klicpocetverzi)
            u.pocetverzi = n;
        else if (klic == klicdnyverzi)
            u.dnyverzi = n;
    }
    return u;
}

// Zero is accepted and switches that limit off in vycisti. The three values are stored together or
// not at all.
void Historie::nastavuchovani(const Uchovani& u) {
    if (u.dnykose < 0 || u.pocetverzi < 0 || u.dnyverzi < 0)
        throw Chyba(QStringLiteral("A retention cannot be negative."));
    Transakce t(m_spojeni);
    for (const auto& [klic, hodnota] :
         {std::pair{klicdnykose, u.dnykose}, std::pair{klicpocetverzi, u.pocetverzi},
          std::pair{klicdnyverzi, u.dnyverzi}})
        prikaz(m_spojeni.db(),
               "insert into nastaveni_registru(klic,hodnota) values(:pklic,:phodnota) on conflict(klic) do "
               "update set hodnota=excluded.hodnota",
               {{":pklic", klic}, {":phodnota", QString::number(hodnota)}});
    t.potvrd();
}

// With vse set, neither ted nor the stored limits matter. Otherwise a version stays only if it
// passes both the age and the count limit. With pocetverzi 2, three versions of one file rank 1 to
// 3 from the newest and the third goes; equal times are decided by the higher id.
Vycisteno Historie::vycisti(const QDateTime& ted, bool vse) {
    QSqlDatabase& db = m_spojeni.db();
    Vycisteno v;
    odstrannaplnemdisku(m_spojeni, [&] {
        Transakce t(m_spojeni);
        const Stav pred = stav(db);
        if (vse) {
            prikaz(db, "delete from kos");
            prikaz(db, "delete from verze");
        } else {
            const Uchovani u = uchovani();
            // With 30 days and ted at noon on 31 March the boundary is noon on 1 March; an item
            // deleted exactly then still stays.
            if (u.dnykose > 0)
                prikaz(db, "delete from kos where smazano<:pmez", {{":pmez", ted.addDays(-u.dnykose)}});
            if (u.dnyverzi > 0)
                prikaz(db, "delete from verze where ulozeno<:pmez", {{":pmez", ted.addDays(-u.dnyverzi)}});
            // The newest versions of each file stay, in its folder or in the trash.
            if (u.pocetverzi > 0)
                prikaz(db, "delete from verze where id in (select id from (select id,row_number() over "
                           "(partition by idsouboru,idkosesouboru order by ulozeno desc,id desc) as poradi "
                           "from verze) x where poradi>" +
                               QString::number(u.pocetverzi) + ")");
        }
        v = rozdil(pred, stav(db));
        t.potvrd();
    });
    // A run that found nothing expired skips the shrink.
    if (v.polozekkose > 0 || v.verzi > 0)
        vratmisto(m_spojeni);
    return v;
}

Velikosthistorie Historie::velikost() {
    QSqlDatabase& db = m_spojeni.db();
    Velikosthistorie v;
    // Counts versions of trashed files too, although their bytes are reported under bajtukose.
    v.verzi = int(cislo(db, "select count(*) from verze"));
    v.polozekkose = int(cislo(db, "select count(*) from kos"));
    // Summing over obsahy counts a content once, however many versions share it. One that a stored
    // file still uses is left out, since removing its versions would not free it.
    v.bajtuverzi = cislo(
        db, "select coalesce(sum(velikost),0) from obsahy o where exists(select 1 from verze where "
            "idobsahu=o.id and idsouboru is not null) and not exists(select 1 from soubory_obsahy where "
            "idobsahu=o.id)");
    // Leaves out what bajtuverzi already holds, so the two sums never overlap: 10 MB shared by a
    // stored file's version and a trash item count there and add 0 here.
    v.bajtukose = cislo(
        db, "select coalesce(sum(velikost),0) from obsahy o where (exists(select 1 from kos_soubory where "
            "idobsahu=o.id) or exists(select 1 from verze where idobsahu=o.id and idkosesouboru is not "
            "null)) and not exists(select 1 from soubory_obsahy where idobsahu=o.id) and not exists(select 1 "
            "from verze where idobsahu=o.id and idsouboru is not null)");
    return v;
}

// Only lists the contents, deleting nothing. A further table referring to obsahy would need its
// own condition here, or contents in use would be listed as abandoned.
QList<qint64> Historie::opusteneobsahy() {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, "select id from obsahy o where not exists(select 1 from soubory_obsahy where "
                    "idobsahu=o.id) and not exists(select 1 from verze where idobsahu=o.id) and not "
                    "exists(select 1 from kos_soubory where idobsahu=o.id) order by id");
    sql::proved(q);
    QList<qint64> vysledek;
    while (q.next())
        vysledek.append(q.value(0).toLongLong());
    return vysledek;
}

QString zpravaohistorii(Connection1& spojeni, const QLocale& jazyk) {
    Historie historie(spojeni);
    // The open check comes first, so dostupna is not asked on a closed connection.
    if (!spojeni.isOpen() || !historie.dostupna())
        return {};
    const Velikosthistorie v = historie.velikost();
    // 1572864 bytes give 1.50, with the decimal sign of jazyk.
    auto megabajty = [&](qint64 bajtu) {
        return jazyk.toString(double(bajtu) / (1024.0 * 1024.0), 'f', 2);
    };
    const QString konec = QStringLiteral("\r\n");
    return QStringLiteral("versions: ") + QString::number(v.verzi) + konec +
           QStringLiteral("versions_size_mb: ") + megabajty(v.bajtuverzi) + konec +
           QStringLiteral("trash_items: ") + QString::number(v.polozekkose) + konec +
           QStringLiteral("trash_size_mb: ") + megabajty(v.bajtukose) + konec;
}
