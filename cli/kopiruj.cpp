/*
 * Copies a whole registry into an empty one, which may run on another database engine, and proves
 * the copy before keeping it. The table list drives everything: column lists, reading, binding and
 * checking follow its order. Rows travel in batches under their old ids, and each file's content
 * follows its row through one shared temporary file, leaving a digest behind. The target is then
 * counted and read back against those digests, its id counters are moved on, and only then is the
 * single transaction confirmed.
 */
#include "cli/navrat.h"
#include "cli/otiskzapisu.h"
#include "cli/prikazy.h"
#include "cli/ukazatel.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "db/registr.h"
#include "db/transakce.h"
#include "util/tempadresar.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// How a column's value travels between engines that store it differently.
enum class Druh { text, cislo, cas, desetinne };

// The name goes into the SQL text as it stands, both as the column and as part of its placeholder,
// so it must be a plain identifier.
struct Sloupec {
    const char* nazev;
    Druh druh;
};

// The order of sloupce is shared by the select, the converted row and the binding. kopiruj() also
// takes the file's id from position 0, so id has to stay first.
struct Tabulka {
    const char* nazev;
    QList<Sloupec> sloupce; // id first
};

// Every column of the program's tables except soubory.datasouboru, whose content goes through the
// connection's content interface.
const QList<Tabulka> tabulky = {
    {"slozky",
     {{"id", Druh::cislo},
      {"nazev", Druh::text},
      {"popis", Druh::text},
      {"vytvoril", Druh::text},
      {"vytvoreno", Druh::cas},
      {"velikost", Druh::desetinne},
      {"prava", Druh::text},
      {"adrlog", Druh::text}}},
    {"uzivatele",
     {{"id", Druh::cislo},
      {"jmeno", Druh::text},
      {"pin", Druh::text},
      {"typ", Druh::text},
      {"telefon", Druh::text},
      {"email", Druh::text},
      {"poznamka", Druh::text}}},
    {"soubory",
     {{"id", Druh::cislo},
      {"idslozky", Druh::cislo},
      {"nazevsouboru", Druh::text},
      {"popis", Druh::text},
      {"nahral", Druh::text},
      {"upravil", Druh::text},
      {"nahrano", Druh::cas},
      {"zmeneno", Druh::cas},
      {"velikost", Druh::desetinne},
      {"prava", Druh::text},
      {"souborlog", Druh::text}}},
};

// Rows are read this many at a time, so that memory does not grow with the registry.
constexpr qsizetype davka = 256;

// An empty predpona gives the column list, ":p" the matching placeholders: "id,nazev" and
// ":pid,:pnazev". Both come from the same loop, so the two halves of the insert cannot get out of
// step.
QString seznamsloupcu(const Tabulka& t, const QString& predpona) {
    QStringList s;
    for (const Sloupec& c : t.sloupce)
        s.append(predpona + QLatin1String(c.nazev));
    return s.join(u',');
}

// SQLite keeps date-times as text and decimals as binary fractions; both are handed on in the form every
// engine reads the same: a date-time value, and the decimal as text with its two places.
QVariant prevod(const QVariant& hodnota, Druh druh) {
    // A null stays null but gets the type its column's values have after conversion, so that the
    // bound parameter is typed the same in every row. Decimals count as text here because they are
    // handed on as text.
    if (hodnota.isNull()) {
        switch (druh) {
        case Druh::cas:
            return QVariant(QMetaType::fromType<QDateTime>());
        case Druh::cislo:
            return QVariant(QMetaType::fromType<qlonglong>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (druh) {
    case Druh::cas:
        return hodnota.toDateTime();
    case Druh::cislo:
        return hodnota.toLongLong();
    case Druh::desetinne: {
        // Rounding to whole hundredths removes the binary noise: 0.07 * 100 may come out slightly
        // off 7, and llround gives exactly 7, printed as "0.07".
        const qint64 setin = std::llround(hodnota.toDouble() * 100.0);
        const qint64 abs = setin < 0 ? -setin : setin;
        // The sign is written apart, since whole-number division would lose it for small values:
        // -0.05 gives setin -5, abs 5, then "-", 0 and "05". The padding to two digits keeps 5
        // hundredths from reading as 5 tenths.
        return QStringLiteral("%1%2.%3")
            .arg(setin < 0 ? QStringLiteral("-") : QString())
            .arg(abs / 100)
            .arg(abs % 100, 2, 10, QChar(u'0'));
    }
    case Druh::text:
        break;
    }
    return hodnota.toString();
}

qint64 jednacislo(QSqlDatabase& db, const QString& prikaz) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, prikaz);
    sql::proved(q);
    // No row, or a null in it, gives 0. The highest id of an empty table therefore also reads as
    // 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

QList<qint64> idtabulky(QSqlDatabase& db, const Tabulka& t) {
    QList<qint64> id;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The order matters: kopiruj() takes the first and last id of each batch as the bounds for
    // radky(), which holds only for an ascending list.
    sql::priprav(q, QStringLiteral("select id from %1 order by id").arg(QLatin1String(t.nazev)));
    sql::proved(q);
    while (q.next())
        id.append(q.value(0).toLongLong());
    return id;
}

// The rows of t whose ids lie from od to po, read whole so that the connection is free for contents.
QList<QVariantList> radky(QSqlDatabase& db, const Tabulka& t, qint64 od, qint64 po) {
    QList<QVariantList> vysledek;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Both bounds belong to the range, and gaps between ids do no harm, because the bounds are ids
    // that were in the table and not positions.
    sql::priprav(q, QStringLiteral("select %1 from %2 where id>=:pod and id<=:ppo order by id")
                        .arg(seznamsloupcu(t, {}), QLatin1String(t.nazev)));
    q.bindValue(QStringLiteral(":pod"), od);
    q.bindValue(QStringLiteral(":ppo"), po);
    sql::proved(q);
    while (q.next()) {
        QVariantList r;
        for (qsizetype i = 0; i < t.sloupce.size(); ++i)
            r.append(prevod(q.value(int(i)), t.sloupce.at(i).druh));
        vysledek.append(r);
    }
    return vysledek;
}

// Copies one file's content through the temporary file: out of the source in chunks (taking its digest on
// the way), then into the target in chunks. Gives the digest and the byte count.
QPair<QByteArray, qint64> kopirujobsah(Connection1& zdroj, Connection1& cil, qint64 id,
                                       QTemporaryFile& docasny, Ukazatel& ukazatel) {
    // The same file serves every content. Without the cut, a short content would be followed by
    // the rest of a longer one before it; without the seek, writing would start where the last
    // reading stopped.
    if (!docasny.resize(0) || !docasny.seek(0))
        throw Chyba(docasny.errorString());
    Otiskzapisu otisk(&docasny);
    // Each content passes twice, so reading counts for the first half of its bytes and writing for
    // the second. For 1000 bytes the reading ends at 500, and the writing goes from 500 to 1000.
    zdroj.nactiobsah(id, otisk, [&](qint64 hotovo, qint64) { ukazatel.bajty(hotovo / 2); });
    // The writing left the position at the end; ulozobsah() is to read from the start, with
    // everything buffered already in the file.
    if (!docasny.flush() || !docasny.seek(0))
        throw Chyba(docasny.errorString());
    const qint64 bajtu = otisk.bajtu();
    cil.ulozobsah(id, docasny, [&](qint64 hotovo, qint64) { ukazatel.bajty(bajtu / 2 + hotovo / 2); });
    return {otisk.vysledek(), bajtu};
}

} // namespace

int kopiruj(Connection1& zdroj, const QString& connectionString, const QString& programovaSlozka) {
    Connection1 cil;
    otevriregistr(cil, connectionString, programovaSlozka, {.vytvorit = true, .odmitnicizi = true});
    const QString popiscile = QStringLiteral("\"%1\" on %2").arg(cil.database(), cil.server());

    // Ids are kept, so the target must hold nothing they could meet.
    const qint64 slozek = jednacislo(cil.db(), QStringLiteral("select count(*) from slozky"));
    const qint64 souboru = jednacislo(cil.db(), QStringLiteral("select count(*) from soubory"));
    const qint64 uzivatelu = jednacislo(cil.db(), QStringLiteral("select count(*) from uzivatele"));
    if (slozek + souboru + uzivatelu > 0)
        throw Chyba(QStringLiteral("The database %1 already holds %2 folder(s), %3 file(s) and %4 user(s); "
                                   "copy-to fills only an empty registry.")
                        .arg(popiscile)
                        .arg(slozek)
                        .arg(souboru)
                        .arg(uzivatelu));

    // It lives until kopiruj() ends and is then removed by QTemporaryFile, on a throw as well. It
    // needs room for the largest single content, not for the sum.
    QTemporaryFile docasny(gettempadresar() + QStringLiteral("copy-to-XXXXXX"));
    if (!docasny.open())
        throw Chyba(QStringLiteral("No temporary file for the contents: ") + docasny.errorString());

    // One transaction on the target: a copy that fails, or whose check fails, leaves the target empty.
    Transakce transakce(cil);
    const Dialekt& dialekt = cil.dialekt();
    QHash<qint64, QPair<QByteArray, qint64>> otisky;
    QHash<QString, qint64> pocty;
    std::unique_ptr<Ukazatel> ukazatel;
    for (const Tabulka& t : tabulky) {
        const QString nazev = QLatin1String(t.nazev);
        const bool soubory = nazev == QLatin1String("soubory");
        // The ids are taken once, and their number is what the target is checked against later. A
        // row deleted from the source before its batch is read thus makes the counts differ, and
        // the copy is refused.
        const QList<qint64> id = idtabulky(zdroj.db(), t);
        pocty.insert(nazev, id.size());
        if (soubory) {
            QSqlQuery q(zdroj.db());
            q.setForwardOnly(true);
            sql::priprav(q, QStringLiteral("select sum(velikost) from soubory"));
            sql::proved(q);
            // The sum times 1024 gives bytes, so 1.50 becomes 1536. The stored sizes have two
            // decimals, which makes this an estimate; it serves only the progress display, while
            // the check uses the bytes really read.
            const qint64 celkem = q.next() ? qint64(q.value(0).toDouble() * 1024.0) : 0;
            ukazatel = std::make_unique<Ukazatel>(QStringLiteral("copy-to"), celkem, id.size());
        }
        // These statements prepare the target for rows that bring their own ids. The call with
        // false after the last row of the table is their counterpart, so both must stay inside the
        // loop over the tables.
        for (const QString& prikaz : dialekt.prikazyvlastniid(nazev, true))
            sql::provedprikaz(cil.db(), prikaz);
        QSqlQuery vloz(cil.db());
        sql::priprav(vloz, QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(nazev, seznamsloupcu(t, {}), seznamsloupcu(t, QStringLiteral(":p"))));
        for (qsizetype zacatek = 0; zacatek < id.size(); zacatek += davka) {
            // The last index of the batch, cut at the end of the list: 600 ids give 0 to 255, 256
            // to 511 and 512 to 599. An empty table never enters the loop, so at() is not reached
            // with a wrong index.
            const qsizetype konec = std::min(zacatek + davka, id.size()) - 1;
            for (const QVariantList& r : radky(zdroj.db(), t, id.at(zacatek), id.at(konec))) {
                for (qsizetype i = 0; i < t.sloupce.size(); ++i)
                    vloz.bindValue(QStringLiteral(":p") + QLatin1String(t.sloupce.at(i).nazev), r.at(i));
                sql::proved(vloz);
                // The insert is prepared once for the table and run for each row; finishing it
                // here frees the connection for the content that follows and for the next binding.
                vloz.finish();
                if (soubory) {
                    const qint64 idsouboru = r.at(0).toLongLong();
                    // The content is stored by id, so its row has to be inserted first. The
                    // progress object exists by now, because it was made above for this very
                    // table.
                    const auto otisk = kopirujobsah(zdroj, cil, idsouboru, docasny, *ukazatel);
                    otisky.insert(idsouboru, otisk);
                    ukazatel->souborhotov(otisk.second);
                }
            }
        }
        for (const QString& prikaz : dialekt.prikazyvlastniid(nazev, false))
            sql::provedprikaz(cil.db(), prikaz);
    }
    if (ukazatel)
        ukazatel->konec();

    // The check: every table has its rows, and every content read back from the target has the digest
    // its source had.
    for (const Tabulka& t : tabulky) {
        const QString nazev = QLatin1String(t.nazev);
        // Counted on the same connection, so the rows of the still open transaction are seen.
        const qint64 vcili = jednacislo(cil.db(), QStringLiteral("select count(*) from %1").arg(nazev));
        if (vcili != pocty.value(nazev))
            throw Chyba(QStringLiteral("%1 holds %2 row(s) in the target, %3 in the source.")
                            .arg(nazev)
                            .arg(vcili)
                            .arg(pocty.value(nazev)));
    }
    qint64 bajtu = 0;
    for (const auto& otisk : std::as_const(otisky))
        bajtu += otisk.second;
    Ukazatel kontrola(QStringLiteral("check"), bajtu, otisky.size());
    qint64 lisicich = 0;
    for (auto it = otisky.cbegin(); it != otisky.cend(); ++it) {
        Otiskzapisu ulozeny;
        cil.nactiobsah(it.key(), ulozeny, [&](qint64 hotovo, qint64) { kontrola.bajty(hotovo); });
        // Digest and length are compared with what was read from the source during the copy, so
        // the source is not read again. A difference is told and the loop goes on, so that one run
        // names all the differing files.
        if (ulozeny.vysledek() != it.value().first || ulozeny.bajtu() != it.value().second) {
            ++lisicich;
            kontrola.konec();
            zprava(QStringLiteral("file %1: the target holds %2 bytes with SHA-256 %3, the source %4 bytes "
                                  "with %5.")
                       .arg(it.key())
                       .arg(ulozeny.bajtu())
                       .arg(QString::fromLatin1(ulozeny.vysledek().toHex()))
                       .arg(it.value().second)
                       .arg(QString::fromLatin1(it.value().first.toHex())));
        }
        kontrola.souborhotov(it.value().second);
    }
    kontrola.konec();
    if (lisicich > 0) {
        zprava(QStringLiteral("copy-to: %1 content(s) differ in the target; nothing was kept in %2.")
                   .arg(lisicich)
                   .arg(popiscile));
        // Leaving without potvrd() is what drops the copied rows. The separate return value tells
        // a content that differs from a failure thrown as Chyba, which main() turns into
        // navrat::chyba.
        return navrat::poskozeno;
    }

    // New rows in the target go on after the highest id copied.
    for (const Tabulka& t : tabulky) {
        const QString nazev = QLatin1String(t.nazev);
        // Done inside the transaction and after the check. An empty table passes 0, as
        // jednacislo() gives for a missing highest id.
        dialekt.reseed(cil.db(), nazev, jednacislo(cil.db(), dialekt.dotaznejvyssiid(nazev)));
    }
    transakce.potvrd();
    zprava(QStringLiteral("copy-to: %1 folder(s), %2 file(s) (%3 bytes) and %4 user(s) copied to %5; every "
                          "content's SHA-256 matches.")
               .arg(pocty.value(QStringLiteral("slozky")))
               .arg(pocty.value(QStringLiteral("soubory")))
               .arg(bajtu)
               .arg(pocty.value(QStringLiteral("uzivatele")))
               .arg(popiscile));
    return navrat::ok;
}
