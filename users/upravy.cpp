// The edit leases: taken, renewed and ended by a run of the program, listed for the file grid and for the
// list of leases. Every time is the database's clock; a lease is live while its renewal is younger than the
// registry's lease time.
#include "users/upravy.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/kroky.h"
#include "db/transakce.h"
#include "util/chyba.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString klicminut = QStringLiteral("upravy_minuty");
// upravaz reads these columns by position, and seznam appends its own at indexes 5 and 6, so a
// change of order or number must be made in all three places.
const QString sloupce = QStringLiteral("u.idsouboru,u.uzivatel,u.pocitac,u.relace,u.od");

void spust(QSqlQuery& q, const QString& text, const QVariantMap& hodnoty) {
    // Has to be set before the statement is prepared and run; results can then be walked with
    // next() only.
    q.setForwardOnly(true);
    sql::priprav(q, text);
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
        q.bindValue(it.key(), it.value());
    sql::proved(q);
}

// A lease from the columns of sloupce, in that order.
Uprava upravaz(const QSqlQuery& q) {
    Uprava u;
    u.idsouboru = q.value(0).toLongLong();
    u.uzivatel = q.value(1).toString();
    u.pocitac = q.value(2).toString();
    u.relace = q.value(3).toString();
    // The database holds the time as whole seconds since the epoch, which is why lease times can
    // be compared by plain subtraction in the SQL.
    u.od = QDateTime::fromSecsSinceEpoch(q.value(4).toLongLong());
    return u;
}

} // namespace

Upravy::Upravy(Connection1& spojeni, QString uzivatel, QString pocitac, QString relace)
    : m_spojeni(spojeni), m_uzivatel(std::move(uzivatel)), m_pocitac(std::move(pocitac)),
      m_relace(std::move(relace)) {}

QString Upravy::nazevpocitace() {
    const QString nazev = QSysInfo::machineHostName();
    return nazev.isEmpty() ? QStringLiteral("?") : nazev;
}

QString Upravy::novarelace() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The schema version is asked once and the answer kept for the life of the object. Below version 3
// the lease methods do nothing and report no holder, so files can be edited without leases.
bool Upravy::dostupne() {
    if (!m_dostupne)
        m_dostupne = verzeschematu(m_spojeni) >= 3;
    return *m_dostupne;
}

// Tries to take the file for this run and returns the lease of another run that stands in the way.
// An empty result means that the lease is ours, that leases are not available or that the file no
// longer exists.
std::optional<Uprava> Upravy::vezmi(qint64 idsouboru) {
    if (!dostupne())
        return std::nullopt;
    const QString ted = m_spojeni.dialekt().vyrazted();
    QSqlDatabase& db = m_spojeni.db();
    // Seconds, to match the stored times: 15 minutes give 900. Widening before the multiplication
    // keeps a large setting from overflowing.
    const qint64 mez = qint64(minuty()) * 60;
    Transakce t(m_spojeni);
    // This run's own lease is renewed alone, which tells no other workstation anything.
    QSqlQuery vlastni(db);
    // The age is not tested, so a lease of this run that has expired but was not taken over comes
    // back to life. Its start time in od stays as it was.
    spust(vlastni, "update upravy set obnoveno=" + ted + " where idsouboru=:pid and relace=:prelace",
          {{":pid", idsouboru}, {":prelace", m_relace}});
    if (vlastni.numRowsAffected() > 0) {
        t.potvrd();
        return std::nullopt;
    }
    // One statement inserts the lease or replaces a dead one, so that of two runs taking the file at once
    // one wins and the other finds the winner's lease. A file that is gone gives no row to insert.
    QSqlQuery vloz(db);
    // Both forms replace a lease renewed at or before now minus mez: with now 10000 and mez 900,
    // one renewed at 9100 is dead and one at 9101 live. The queries elsewhere use the exact
    // opposite, ">", and must stay in step. SQL Server has no "on conflict", and holdlock keeps
    // the row's place locked between the match and the insert.
    if (m_spojeni.stroj() == Stroj::SQLServer)
        spust(
            vloz,
            "merge upravy with (holdlock) as u using (select id," + ted +
                " as ted,:puzivatel as uzivatel,:ppocitac as pocitac,:prelace as relace from soubory where "
                "id=:pid) as s on u.idsouboru=s.id when matched and u.obnoveno<=s.ted-:pmez then update set "
                "uzivatel=s.uzivatel,pocitac=s.pocitac,relace=s.relace,od=s.ted,obnoveno=s.ted when not "
                "matched then insert(idsouboru,uzivatel,pocitac,relace,od,obnoveno) values(s.id,s.uzivatel,"
                "s.pocitac,s.relace,s.ted,s.ted);",
            {{":pid", idsouboru},
             {":puzivatel", m_uzivatel},
             {":ppocitac", m_pocitac},
             {":prelace", m_relace},
             {":pmez", mez}});
    else
        spust(vloz,
              "insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) select id,:puzivatel,"
              ":ppocitac,:prelace," +
                  ted + u',' + ted +
                  " from soubory where id=:pid on conflict(idsouboru) do update set "
                  "uzivatel=excluded.uzivatel,pocitac=excluded.pocitac,relace=excluded.relace,od=excluded.od,"
                  "obnoveno=excluded.obnoveno where upravy.obnoveno<=excluded.obnoveno-:pmez",
              {{":pid", idsouboru},
               {":puzivatel", m_uzivatel},
               {":ppocitac", m_pocitac},
               {":prelace", m_relace},
               {":pmez", mez}});
    // Who won is read from the row itself: our relace means success, another one means that a live
    // lease was left standing.
    QSqlQuery q(db);
    spust(q, "select " + sloupce + " from upravy u where u.idsouboru=:pid", {{":pid", idsouboru}});
    std::optional<Uprava> drzitel;
    if (q.next()) {
        const Uprava u = upravaz(q);
        if (u.relace != m_relace)
            drzitel = u;
    }
    q.finish();
    t.potvrd();
    return drzitel;
}

// Renews every lease of this run at once. A lease that was ended or taken over no longer carries
// this relace, so it is not touched and nothing is reported.
void Upravy::obnov() {
    if (!dostupne())
        return;
    QSqlQuery q(m_spojeni.db());
    spust(q, "update upravy set obnoveno=" + m_spojeni.dialekt().vyrazted() + " where relace=:prelace",
          {{":prelace", m_relace}});
}

void Upravy::uvolni(qint64 idsouboru) {
    if (!dostupne())
        return;
    QSqlQuery q(m_spojeni.db());
    // The relace condition protects a run that took the file over after our lease had expired.
    spust(q, QStringLiteral("delete from upravy where idsouboru=:pid and relace=:prelace"),
          {{":pid", idsouboru}, {":prelace", m_relace}});
}

void Upravy::uvolnivse() {
    if (!dostupne())
        return;
    QSqlQuery q(m_spojeni.db());
    spust(q, QStringLiteral("delete from upravy where relace=:prelace"), {{":prelace", m_relace}});
}

// Ends the live lease whichever run holds it, since relace is not compared; true means that one
// was really deleted.
bool Upravy::ukonci(qint64 idsouboru) {
    if (!dostupne())
        return false;
    // A dead lease is left to the next taker: it is in nobody's way.
    QSqlQuery q(m_spojeni.db());
    spust(q,
          "delete from upravy where idsouboru=:pid and obnoveno>" + m_spojeni.dialekt().vyrazted() + "-:pmez",
          {{":pid", idsouboru}, {":pmez", qint64(minuty()) * 60}});
    return q.numRowsAffected() > 0;
}

// Unlike vezmi, this also returns a lease held by this very run; a caller that wants only others
// has to compare relace.
std::optional<Uprava> Upravy::drzitel(qint64 idsouboru) {
    if (!dostupne())
        return std::nullopt;
    QSqlQuery q(m_spojeni.db());
    spust(q,
          "select " + sloupce + " from upravy u where u.idsouboru=:pid and u.obnoveno>" +
              m_spojeni.dialekt().vyrazted() + "-:pmez",
          {{":pid", idsouboru}, {":pmez", qint64(minuty()) * 60}});
    if (!q.next())
        return std::nullopt;
    const Uprava u = upravaz(q);
    q.finish();
    return u;
}

QHash<qint64, Uprava> Upravy::aktivni() {
    QHash<qint64, Uprava> vysledek;
    if (!dostupne())
        return vysledek;
    QSqlQuery q(m_spojeni.db());
    spust(q,
          "select " + sloupce + " from upravy u where u.obnoveno>" + m_spojeni.dialekt().vyrazted() +
              "-:pmez",
          {{":pmez", qint64(minuty()) * 60}});
    while (q.next()) {
        const Uprava u = upravaz(q);
        vysledek.insert(u.idsouboru, u);
    }
    return vysledek;
}

QList<Uprava> Upravy::seznam() {
    QList<Uprava> vysledek;
    if (!dostupne())
        return vysledek;
    QSqlQuery q(m_spojeni.db());
    // The inner joins leave out a lease whose file or folder row is gone, so this list can be
    // shorter than aktivni().
    spust(q,
          "select " + sloupce +
              ",s.nazev,f.nazevsouboru from upravy u join soubory f on f.id=u.idsouboru join slozky s on "
              "s.id=f.idslozky where u.obnoveno>" +
              m_spojeni.dialekt().vyrazted() + "-:pmez order by s.nazev,f.nazevsouboru,u.idsouboru",
          {{":pmez", qint64(minuty()) * 60}});
    while (q.next()) {
        Uprava u = upravaz(q);
        u.slozka = q.value(5).toString();
        u.soubor = q.value(6).toString();
        vysledek.append(u);
    }
    return vysledek;
}

// Read from the registry at each call, so a changed lease time applies to existing leases from the
// next query on.
int Upravy::minuty() {
    if (!dostupne())
        return vychoziminuty;
    QSqlQuery q(m_spojeni.db());
    spust(q, QStringLiteral("select hodnota from nastaveni_registru where klic=:pklic"),
          {{":pklic", klicminut}});
    if (!q.next())
        return vychoziminuty;
    bool ok = false;
    const int n = q.value(0).toString().trimmed().toInt(&ok);
    q.finish();
    // A stored text such as "abc", "0" or "-5" falls back to the default, because a limit of zero
    // or less would make leases dead as soon as they are taken.
    return ok && n >= 1 ? n : vychoziminuty;
}

void Upravy::setMinuty(int minuty) {
    if (minuty < 1)
        throw Chyba(QStringLiteral("The lease time is at least one minute."));
    QSqlDatabase& db = m_spojeni.db();
    const QVariantMap hodnoty = {{":pklic", klicminut}, {":phodnota", QString::number(minuty)}};
    // Update and insert share one transaction; the insert runs only when the key has no row yet.
    Transakce t(m_spojeni);
    QSqlQuery zmena(db);
    spust(zmena, QStringLiteral("update nastaveni_registru set hodnota=:phodnota where klic=:pklic"),
          hodnoty);
    if (zmena.numRowsAffected() == 0) {
        QSqlQuery vloz(db);
        spust(vloz, QStringLiteral("insert into nastaveni_registru(klic,hodnota) values(:pklic,:phodnota)"),
              hodnoty);
    }
    t.potvrd();
}

int Upravy::intervalobnovy(int minuty) {
    // A third of the lease time in seconds, held between 1 and 60, so one missed renewal does not
    // lose the lease: 1 minute gives 20, 2 give 40, and 3 or more give 60.
    return int(std::clamp<qint64>(qint64(minuty) * 60 / 3, 1, 60));
}
