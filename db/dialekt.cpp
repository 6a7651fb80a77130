/*
 * Holds the behaviour the engines share: running statements with failures turned into Chyba,
 * checking names, and default versions of the dialect's operations. The defaults mostly run
 * statement lists or queries supplied by the derived dialects, or do nothing where an engine needs
 * no such step. vytvordialekt() chooses the derived class. Statements sent through the sql helpers
 * call the test hook first, while a few queries here execute directly.
 */
#include "db/dialekt.h"

#include "db/dialekty.h"
#include "db/transakce.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sql {

namespace {
// A static inside a function is built on first use, so it is ready whatever the order in which
// other files' globals are initialised.
std::function<void()>& sondaprikazu() {
    static std::function<void()> s;
    return s;
}
} // namespace

void nastavsondu(std::function<void()> s) {
    sondaprikazu() = std::move(s);
}

void sonda() {
    // Calling an empty std::function would throw, and empty is the state until nastavsondu() sets
    // one.
    if (sondaprikazu())
        sondaprikazu()();
}

void priprav(QSqlQuery& q, const QString& prikaz) {
    if (!q.prepare(prikaz))
        throw Chyba(q.lastError().text());
}

void proved(QSqlQuery& q) {
    sonda();
    if (!q.exec())
        throw Chyba(q.lastError().text());
}

void provedprikaz(QSqlDatabase& db, const QString& prikaz) {
    sonda();
    QSqlQuery q(db);
    if (!q.exec(prikaz))
        throw Chyba(q.lastError().text());
    // Some statements (SQLite's incremental vacuum among them) do their work row by row.
    while (q.next()) {
    }
}

QStringList rozdelskript(const QString& skript) {
    QStringList prikazy;
    // Only a ";" followed by nothing but blanks up to the line end splits. "a;\nb; c;" gives "a"
    // and "b; c": the ";" inside the second line stays part of its statement.
    static const QRegularExpression konec(QStringLiteral(";[ \\t]*(\\r?\\n|$)"));
    qsizetype zacatek = 0;
    auto it = konec.globalMatch(skript);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString prikaz = skript.mid(zacatek, m.capturedStart() - zacatek).trimmed();
        if (!prikaz.isEmpty())
            prikazy.append(prikaz);
        // The next statement starts after the matched line break, not just after the ";".
        zacatek = m.capturedEnd();
    }
    // The last statement may lack its ";", so what follows the last match is kept unless blank.
    const QString zbytek = skript.mid(zacatek).trimmed();
    if (!zbytek.isEmpty())
        prikazy.append(zbytek);
    return prikazy;
}

} // namespace sql

void Dialekt::zkontrolujnazev(const QString& nazev) {
    if (nazev.isEmpty())
        throw Chyba(zprava(77));
    // The length is in UTF-16 units: 128 pass, 129 are refused.
    if (nazev.size() > 128)
        throw Chyba(zprava(78));
    for (const QChar c : nazev) {
        // Path separators would lead a database file out of its folder; quotes and ";" have no place in a
        // name and are refused before any statement is sent.
        if (c.category() == QChar::Other_Control || c == u'/' || c == u'\\' || c == u'\'' || c == u'"' ||
            c == u';')
            throw Chyba(zprava(79).arg(nazev));
    }
}

void Dialekt::zkontrolujtabulku(const QString& tabulka) {
    // ASCII letters, digits and underscore only, not starting with a digit, because table names
    // become part of statement text and cannot be bound as values.
    static const QRegularExpression jmeno(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!jmeno.match(tabulka).hasMatch())
        throw Chyba(QStringLiteral("\"%1\" is not a table of the program.").arg(tabulka));
}

void Dialekt::popripojeni(QSqlDatabase&) const {}

std::function<void()> Dialekt::prerusovac(QSqlDatabase&) const {
    return {};
}

void Dialekt::uvolnimisto(QSqlDatabase&) const {}

void Dialekt::zajistirezervu(QSqlDatabase&) const {}

bool Dialekt::uvolnirezervu(QSqlDatabase&) const {
    return false;
}

QStringList Dialekt::souborydatabaze(const QSqlDatabase&) const {
    return {};
}

bool Dialekt::ztraceno(const QSqlDatabase&) const {
    return false;
}

// Runs in list order and stops at the first failure, leaving the earlier settings in force on db.
void Dialekt::nastavrelaci(QSqlDatabase& db) const {
    for (const QString& prikaz : prikazyrelace())
        sql::provedprikaz(db, prikaz);
}

// The empty answer makes Connection1::switchDatabase() close the connection and connect again
// under the new name.
QString Dialekt::prikazprepnuti(const QString&) const {
    return {};
}

QString Dialekt::skutecnynazev(QSqlDatabase&, const QString& nazev) const {
    return nazev;
}

// The name travels as a bound value, so it needs no quoting here; the first row is proof enough,
// whatever it holds.
bool Dialekt::databazeexistuje(QSqlDatabase& db, const QString& nazev) const {
    QSqlQuery q(db);
    sql::priprav(q, dotazexistence());
    q.bindValue(QStringLiteral(":pname"), nazev);
    sql::proved(q);
    return q.next();
}

void Dialekt::vytvordatabazi(QSqlDatabase& db, const QString& nazev, const QString& connectionString,
                             const QString& programovaSlozka) const {
    for (const QString& prikaz : prikazyvytvoreni(nazev, connectionString, programovaSlozka))
        sql::provedprikaz(db, prikaz);
}

void Dialekt::zrusdatabazi(QSqlDatabase& db, const QString& nazev) const {
    // A database name cannot be bound in DROP DATABASE, so it is checked and then quoted into the
    // text.
    zkontrolujnazev(nazev);
    sql::provedprikaz(db, QStringLiteral("DROP DATABASE ") + uvoz(nazev));
}

QString Dialekt::skript() const {
    // The scripts live in the core library's resources; a static library's resources must be pulled in.
    static const bool zavedeno = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(zavedeno);
    QFile f(zdrojskriptu());
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(zprava(90).arg(zdrojskriptu(), f.errorString()));
    return QString::fromUtf8(f.readAll());
}

void Dialekt::vytvortabulky(QSqlDatabase& db) const {
    // The script is read and split before the transaction begins, so an unreadable script fails
    // with nothing started in the database.
    const QStringList prikazy = sql::rozdelskript(skript());
    // The guard is told whether a transaction is already open on db. A failing statement throws
    // past potvrd(), so a partly created schema is not confirmed.
    Transakce transakce(db, transakceotevrena(db));
    for (const QString& prikaz : prikazy)
        sql::provedprikaz(db, prikaz);
    transakce.potvrd();
}

// Both names are quoted into the text; the caller has to bind :phodnota.
QString Dialekt::dotazpocet(const QString& tabulka, const QString& pole) const {
    return QStringLiteral("select count(*) from ") + uvoz(tabulka) + QStringLiteral(" where ") + uvoz(pole) +
           QStringLiteral("=:phodnota");
}

QStringList Dialekt::databaze(QSqlDatabase& db) const {
    QSqlQuery q(db);
    if (!q.exec(dotazdatabazi()))
        throw Chyba(q.lastError().text());
    QStringList nazvy;
    while (q.next())
        nazvy.append(q.value(0).toString());
    return nazvy;
}

QList<QPair<QString, QVariant>> Dialekt::velikost(QSqlDatabase& db) const {
    QSqlQuery q(db);
    // Decimals come as numbers, so the window shows them with the user's decimal separator.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(dotazvelikost()))
        throw Chyba(q.lastError().text());
    QList<QPair<QString, QVariant>> radek;
    // No row is no error: the caller gets an empty list.
    if (!q.next())
        return radek;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        radek.append({r.fieldName(i), q.value(i)});
    return radek;
}

QString Dialekt::server(QSqlDatabase& db) const {
    const QStringList dotazy = dotazyserveru();
    for (qsizetype i = 0; i < dotazy.size(); ++i) {
        QSqlQuery q(db);
        if (q.exec(dotazy[i])) {
            // The first statement that runs ends the search, even with no row, which gives an
            // empty text.
            return q.next() ? q.value(0).toString() : QString();
        }
        // Earlier failures are expected and passed over; only the last statement's error reaches
        // the caller.
        if (i + 1 == dotazy.size())
            throw Chyba(q.lastError().text());
    }
    return {};
}

void Dialekt::shrink(QSqlDatabase& db, const QString& nazev) const {
    for (const QString& prikaz : prikazyshrink(nazev))
        sql::provedprikaz(db, prikaz);
}

std::unique_ptr<Dialekt> vytvordialekt(Stroj stroj, const Pripojeni& pripojeni) {
    switch (stroj) {
    case Stroj::SQLite:
        return std::make_unique<DialektSqlite>(pripojeni);
    case Stroj::PostgreSQL:
        return std::make_unique<DialektPostgreSql>(pripojeni);
    case Stroj::SQLServer:
        return std::make_unique<DialektSqlServer>(pripojeni);
    }
    // Reached only for a value outside the enumeration; the result is then a null pointer.
    return {};
}

QString Dialekt::prikazprepocetslozky(int idslozky) const {
    const QString n = QString::number(idslozky);
    // Each size is divided before summing: files of 3072 and 1024 kilobytes give 3 + 1 = 4
    // megabytes. The id comes from an int, so it can be joined into the text without quoting.
    return "update slozky set velikost=(select sum(velikost/1024) from soubory where idslozky=" + n +
           ") where id=" + n;
}

QString Dialekt::prikazvlozsouboru(bool sprava) const {
    // "returning id" makes the insert yield a row, so the caller has to step to it to learn the
    // id.
    if (sprava)
        return QStringLiteral(
            "insert into soubory(idslozky,nazevsouboru,popis,nahral,nahrano,velikost,prava,datasouboru) "
            "values(:pidslozky,:pnazevsouboru,:ppopis,:pnahral,:pnahrano,:pvelikost,:pprava,:pdatasouboru) "
            "returning id");
    return QStringLiteral(
        "insert into soubory(idslozky,nazevsouboru,popis,nahral,nahrano,velikost,datasouboru) "
        "values(:pidslozky,:pnazevsouboru,:ppopis,:pnahral,:pnahrano,:pvelikost,:pdatasouboru) "
        "returning id");
}

QString Dialekt::prikazzamceni(const QString& tabulka) const {
    // The name is checked even though no lock is taken, so a wrong table name fails here as well
    // instead of passing unnoticed.
    zkontrolujtabulku(tabulka);
    return {};
}
