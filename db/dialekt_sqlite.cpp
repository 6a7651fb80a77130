#include "db/dialekty.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>
#include <cmath>
#include <sqlite3.h>

namespace {

const QString pripona = QStringLiteral(".sqlite");

// Czech rules: "ch" after "h", without regard to letter case, with regard to accents.
int porovnejcesky(void* kontext, int delka1, const void* text1, int delka2, const void* text2) {
    const auto* kolace = static_cast<const QCollator*>(kontext);
    return kolace->compare(QString::fromUtf8(static_cast<const char*>(text1), delka1),
                           QString::fromUtf8(static_cast<const char*>(text2), delka2));
}

void znickolaci(void* kontext) {
    delete static_cast<QCollator*>(kontext);
}

double megabajty(qint64 bajty) {
    return std::round(double(bajty) / 1048576.0 * 100.0) / 100.0;
}

} // namespace

QString DialektSqlite::uvoz(const QString& identifikator) const {
    QString s = identifikator;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

namespace {

// The database file with the files SQLite keeps beside it.
void smazsoubordatabaze(const QString& soubor) {
    for (const char* pripojeny : {"-wal", "-shm", "-journal", "-rezerva"})
        QFile::remove(soubor + QLatin1String(pripojeny));
    QFile::remove(soubor);
}

} // namespace

QString DialektSqlite::ovladac() const {
    return QStringLiteral("QSQLITE");
}

void DialektSqlite::zkontrolujslozku() const {
    const QString slozka = pripojeni().server.trimmed();
    if (slozka.isEmpty())
        throw Chyba(zprava(71));
    if (!QFileInfo(slozka).isDir())
        throw Chyba(zprava(72).arg(slozka));
}

QString DialektSqlite::soubordatabaze(const QString& nazev) const {
    const QDir slozka(pripojeni().server.trimmed());
    QString nalezeny;
    const QFileInfoList soubory = slozka.entryInfoList({QStringLiteral("*") + pripona}, QDir::Files);
    for (const QFileInfo& f : soubory) {
        const QString jmeno = f.fileName().chopped(pripona.size());
        if (jmeno == nazev)
            return f.absoluteFilePath();
        if (nalezeny.isEmpty() && jmeno.compare(nazev, Qt::CaseInsensitive) == 0)
            nalezeny = f.absoluteFilePath();
    }
    return nalezeny;
}

void DialektSqlite::nastavpripojeni(QSqlDatabase& db, const QString& nazev) const {
    zkontrolujslozku();
    // "No database chosen" is an empty database in memory: statements run, the program's tables are not
    // there.
    if (nazev.isEmpty()) {
        db.setDatabaseName(QStringLiteral(":memory:"));
        return;
    }
    const QString soubor = soubordatabaze(nazev);
    if (soubor.isEmpty())
        throw Chyba(zprava(73).arg(nazev, pripojeni().server.trimmed(), nazev + pripona));
    db.setDatabaseName(soubor);
}

void DialektSqlite::registrujkolaci(QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Chyba(QStringLiteral("The SQLite connection has no native handle for the Czech collation."));
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        throw Chyba(zprava(89));
    // A double-quoted name that names nothing is an error, never a string: a misspelt column must not
    // quietly compare against its own name.
    sqlite3_db_config(spojeni, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(spojeni, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    auto* kolace = new QCollator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    kolace->setCaseSensitivity(Qt::CaseInsensitive);
    const int rc =
        sqlite3_create_collation_v2(spojeni, "czech", SQLITE_UTF8, kolace, porovnejcesky, znickolaci);
    if (rc != SQLITE_OK) {
        // SQLite leaves the context to the caller when registering fails.
        delete kolace;
        throw Chyba(QStringLiteral("The Czech collation could not be registered: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

void DialektSqlite::popripojeni(QSqlDatabase& db) const {
    registrujkolaci(db);
    registrujhledani(db);
}

QStringList DialektSqlite::prikazyrelace() const {
    // Freed pages are not overwritten with zeros one by one (this system's SQLite does that by default):
    // removing a large content for good would write all of it again, and on a full disk there is no room
    // for that. The shrink that follows every removal gives the freed pages back to the file system.
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA foreign_keys=ON"),
            QStringLiteral("PRAGMA busy_timeout=10000"), QStringLiteral("PRAGMA secure_delete=FAST")};
}

QStringList DialektSqlite::souborydatabaze(const QSqlDatabase& db) const {
    const QString soubor = db.databaseName();
    if (soubor.isEmpty() || soubor == QLatin1String(":memory:"))
        return {};
    return {soubor, soubor + QStringLiteral("-wal"), soubor + QStringLiteral("-shm"),
            soubor + QStringLiteral("-journal")};
}

void DialektSqlite::uvolnimisto(QSqlDatabase& db) const {
    // The frames of a rolled-back write stay in the write-ahead file, at its full size, until the last
    // connection closes; truncating it now leaves room for the settings at the end of the run.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

QString DialektSqlite::skutecnynazev(QSqlDatabase&, const QString& nazev) const {
    const QString soubor = soubordatabaze(nazev);
    return soubor.isEmpty() ? nazev : QFileInfo(soubor).fileName().chopped(pripona.size());
}

QString DialektSqlite::dotazexistence() const {
    return {};
}

bool DialektSqlite::databazeexistuje(QSqlDatabase&, const QString& nazev) const {
    return !soubordatabaze(nazev).isEmpty();
}

QString DialektSqlite::dotazdatabazi() const {
    return {};
}

QStringList DialektSqlite::databaze(QSqlDatabase&) const {
    zkontrolujslozku();
    QStringList nazvy;
    const QDir slozka(pripojeni().server.trimmed());
    for (const QString& soubor : slozka.entryList({QStringLiteral("*") + pripona}, QDir::Files, QDir::Name))
        nazvy.append(soubor.chopped(pripona.size()));
    return nazvy;
}

QStringList DialektSqlite::prikazyvytvoreni(const QString&, const QString&, const QString&) const {
    return {QStringLiteral("PRAGMA page_size=65536"), QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"),
            QStringLiteral("PRAGMA journal_mode=WAL")};
}

void DialektSqlite::vytvordatabazi(QSqlDatabase&, const QString& nazev, const QString& connectionString,
                                   const QString& programovaSlozka) const {
    zkontrolujnazev(nazev);
    zkontrolujslozku();
    if (!soubordatabaze(nazev).isEmpty())
        throw Chyba(zprava(86).arg(nazev));
    const QString soubor = QDir(pripojeni().server.trimmed()).absoluteFilePath(nazev + pripona);

    // The file holds every document and the PIN digests: it is made owner-only before SQLite opens it, and
    // SQLite gives its -wal and -shm files the mode of the database file.
    {
        QFile novy(soubor);
        if (!novy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Chyba(zprava(87).arg(nazev, novy.errorString()));
    }
    // The file gets its page size and vacuum mode on a connection of its own, before it holds anything;
    // switching it to WAL writes its header, so the connection that opens it next finds them set.
    const QString jmeno = QStringLiteral("qvl-novadb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString chyba;
    {
        QSqlDatabase nova = QSqlDatabase::addDatabase(ovladac(), jmeno);
        nova.setDatabaseName(soubor);
        if (!nova.open()) {
            chyba = nova.lastError().text();
        } else {
            try {
                for (const QString& prikaz : prikazyvytvoreni(nazev, connectionString, programovaSlozka))
                    sql::provedprikaz(nova, prikaz);
            } catch (const Chyba& e) {
                chyba = e.zprava();
            }
            nova.close();
        }
    }
    QSqlDatabase::removeDatabase(jmeno);
    if (!chyba.isEmpty()) {
        smazsoubordatabaze(soubor);
        throw Chyba(zprava(87).arg(nazev, chyba));
    }
}

void DialektSqlite::zrusdatabazi(QSqlDatabase&, const QString& nazev) const {
    zkontrolujnazev(nazev);
    const QString soubor = soubordatabaze(nazev);
    if (!soubor.isEmpty())
        smazsoubordatabaze(soubor);
}

QString DialektSqlite::zdrojskriptu() const {
    return QStringLiteral(":/schema/sqlite.sql");
}

QString DialektSqlite::dotazvelikost() const {
    return QStringLiteral("select page_count, freelist_count, page_size"
                          " from pragma_page_count(), pragma_freelist_count(), pragma_page_size()");
}

QList<QPair<QString, QVariant>> DialektSqlite::velikost(QSqlDatabase& db) const {
    QSqlQuery q(db);
    if (!q.exec(dotazvelikost()))
        throw Chyba(q.lastError().text());
    if (!q.next())
        return {};
    const qint64 stranek = q.value(0).toLongLong();
    const qint64 volnych = q.value(1).toLongLong();
    const qint64 stranka = q.value(2).toLongLong();
    const QString soubor = db.databaseName();
    const QFileInfo wal(soubor + QStringLiteral("-wal"));
    QString nazev = QFileInfo(soubor).fileName();
    if (nazev.endsWith(pripona))
        nazev.chop(pripona.size());
    return {{QStringLiteral("database_name"), nazev},
            {QStringLiteral("log_size_mb"), megabajty(wal.exists() ? wal.size() : 0)},
            {QStringLiteral("row_size_mb"), megabajty((stranek - volnych) * stranka)},
            {QStringLiteral("total_size_mb"), megabajty(stranek * stranka)}};
}

QStringList DialektSqlite::dotazyserveru() const {
    return {QStringLiteral("select 'SQLite ' || sqlite_version()")};
}

QStringList DialektSqlite::prikazyshrink(const QString&) const {
    // The files are made with auto_vacuum=INCREMENTAL: free pages go back without rewriting the whole file.
    return {QStringLiteral("PRAGMA incremental_vacuum"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")};
}

namespace {

sqlite3* nativni(QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Chyba(QStringLiteral("The SQLite connection has no native handle for the shrink."));
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        throw Chyba(zprava(89));
    return spojeni;
}

void provednativne(sqlite3* spojeni, const QString& prikaz) {
    char* chyba = nullptr;
    if (sqlite3_exec(spojeni, prikaz.toUtf8().constData(), nullptr, nullptr, &chyba) != SQLITE_OK) {
        const QString text = chyba ? QString::fromUtf8(chyba) : QString::fromUtf8(sqlite3_errmsg(spojeni));
        sqlite3_free(chyba);
        throw Chyba(text);
    }
}

qint64 pragma(sqlite3* spojeni, const char* nazev) {
    sqlite3_stmt* dotaz = nullptr;
    if (sqlite3_prepare_v2(spojeni, nazev, -1, &dotaz, nullptr) != SQLITE_OK)
        throw Chyba(QString::fromUtf8(sqlite3_errmsg(spojeni)));
    const qint64 n = sqlite3_step(dotaz) == SQLITE_ROW ? sqlite3_column_int64(dotaz, 0) : 0;
    sqlite3_finalize(dotaz);
    return n;
}

// Room kept beside the database for a removal on a full disk: the removal's own frames in the write-ahead
// file need a few megabytes before anything can be given back.
constexpr qint64 velikostrezervy = 2 * 1024 * 1024;

QString souborrezervy(const QSqlDatabase& db) {
    const QString soubor = db.databaseName();
    if (soubor.isEmpty() || soubor == QLatin1String(":memory:"))
        return {};
    return soubor + QStringLiteral("-rezerva");
}

} // namespace

// Qt steps a statement without result columns only once, and the incremental vacuum gives back one page
// per step: the statements run to their end through SQLite itself. The pages it moves pass through the
// write-ahead file, which the checkpoint empties again: in rounds of at most half the free disk, the
// shrink needs little room itself, and a nearly full disk gets its space back round by round.
void DialektSqlite::shrink(QSqlDatabase& db, const QString& nazev) const {
    sqlite3* spojeni = nativni(db);
    const QStringList prikazy = prikazyshrink(nazev);
    const qint64 stranka = qMax<qint64>(pragma(spojeni, "PRAGMA page_size"), 512);
    const QString soubor = db.databaseName();
    qint64 volne = pragma(spojeni, "PRAGMA freelist_count");
    for (;;) {
        const qint64 disk = soubor.isEmpty() || soubor == QLatin1String(":memory:")
                                ? -1
                                : QStorageInfo(QFileInfo(soubor).absolutePath()).bytesAvailable();
        const qint64 kolo = disk < 0 ? 0 : qBound(qint64(16), disk / 2 / stranka, qint64(1) << 20);
        provednativne(spojeni,
                      kolo > 0 ? prikazy.first() + u'(' + QString::number(kolo) + u')' : prikazy.first());
        for (qsizetype i = 1; i < prikazy.size(); ++i)
            provednativne(spojeni, prikazy.at(i));
        const qint64 zbyva = pragma(spojeni, "PRAGMA freelist_count");
        // Another connection's reader can keep pages where they are: stop when a round gains nothing.
        if (zbyva == 0 || zbyva >= volne)
            break;
        volne = zbyva;
    }
}

void DialektSqlite::zajistirezervu(QSqlDatabase& db) const {
    const QString cesta = souborrezervy(db);
    if (cesta.isEmpty() || QFileInfo(cesta).size() == velikostrezervy)
        return;
    // Taken only from a disk that keeps as much again for the work itself: the room must not be what
    // stops the next file from being stored.
    if (QStorageInfo(QFileInfo(cesta).absolutePath()).bytesAvailable() < 2 * velikostrezervy)
        return;
    // Zeros written, not a hole: a sparse file would hold no room at all.
    QFile f(cesta);
    bool hotovo = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray nuly(1024 * 1024, '\0');
    for (qint64 zapsano = 0; hotovo && zapsano < velikostrezervy; zapsano += nuly.size())
        hotovo = f.write(nuly) == nuly.size();
    hotovo = hotovo && f.flush();
    f.close();
    // A disk without that room keeps none: the file would only take what is left.
    if (!hotovo)
        QFile::remove(cesta);
}

bool DialektSqlite::uvolnirezervu(QSqlDatabase& db) const {
    const QString cesta = souborrezervy(db);
    return !cesta.isEmpty() && QFile::exists(cesta) && QFile::remove(cesta);
}

QString DialektSqlite::dotaznejvyssiid(const QString& tabulka) const {
    zkontrolujtabulku(tabulka);
    return QStringLiteral("select id from ") + tabulka + QStringLiteral(" order by id desc limit 1");
}

void DialektSqlite::reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const {
    zkontrolujtabulku(tabulka);
    QSqlQuery q(db);
    sql::priprav(q, QStringLiteral("update sqlite_sequence set seq=") +
                        QString::number(qMax<qint64>(nejvyssi, 0)) + QStringLiteral(" where name=:ptabulka"));
    q.bindValue(QStringLiteral(":ptabulka"), tabulka);
    sql::proved(q);
}

QString DialektSqlite::pripojpoznamku() const {
    return QStringLiteral("poznamka || :ppoznamka");
}

// A NUMERIC column keeps a whole number of kilobytes as an integer, and integer division would drop the
// fraction; the result is rounded to the two places the other engines' column keeps.
QString DialektSqlite::prikazprepocetslozky(int idslozky) const {
    const QString n = QString::number(idslozky);
    return "update slozky set velikost=(select round(sum(velikost/1024.0),2) from soubory where idslozky=" +
           n + ") where id=" + n;
}

// sqlite3_interrupt may be called from any thread while the connection is open.
std::function<void()> DialektSqlite::prerusovac(QSqlDatabase& db) const {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3* spojeni = *static_cast<sqlite3* const*>(h.constData());
    if (!spojeni)
        return {};
    return [spojeni] {
        sqlite3_interrupt(spojeni);
    };
}
