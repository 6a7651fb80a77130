#include "db/dialekty.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <memory>

QString DialektPostgreSql::uvoz(const QString& identifikator) const {
    QString s = identifikator;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString DialektPostgreSql::ovladac() const {
    return QStringLiteral("QPSQL");
}

QPair<QString, int> DialektPostgreSql::hostaport(const QString& server) {
    const QString s = server.trimmed();
    if (s.startsWith(u'[')) {
        const qsizetype konec = s.indexOf(u']');
        if (konec > 0) {
            const QString host = s.mid(1, konec - 1);
            const QString zbytek = s.mid(konec + 1);
            return {host, zbytek.startsWith(u':') ? zbytek.mid(1).toInt() : 0};
        }
    }
    // One colon separates the port; an IPv6 address without brackets has several and no port.
    if (s.count(u':') == 1) {
        const qsizetype dvojtecka = s.indexOf(u':');
        return {s.left(dvojtecka), s.mid(dvojtecka + 1).toInt()};
    }
    return {s, 0};
}

void DialektPostgreSql::nastavpripojeni(QSqlDatabase& db, const QString& nazev) const {
    const auto [host, port] = hostaport(pripojeni().server);
    db.setHostName(host);
    db.setPort(port > 0 ? port : 5432);
    // "No database chosen" connects to the maintenance database every server has.
    db.setDatabaseName(nazev.isEmpty() ? QStringLiteral("postgres") : nazev);
    db.setUserName(pripojeni().uzivatel);
    db.setPassword(pripojeni().heslo);
    // A server that accepts and then never answers ends the attempt after the time-out (Connect Timeout of
    // the connection string, 20 seconds unless it says otherwise); keepalives and the TCP user time-out end
    // a connection whose server or network has gone away without a word, instead of waiting for ever.
    db.setConnectOptions(QStringLiteral("connect_timeout=") + QString::number(pripojeni().casovylimit) +
                         QStringLiteral(";keepalives=1;keepalives_idle=10;"
                                        "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=15000"));
}

bool DialektPostgreSql::ztraceno(const QSqlDatabase& db) const {
    if (!db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    const char* typ = h.typeName();
    if (!h.isValid() || (qstrcmp(typ, "PGconn*") != 0 && qstrcmp(typ, "pg_conn*") != 0))
        return false;
    PGconn* spojeni = *static_cast<PGconn* const*>(h.constData());
    // libpq marks the connection bad once a statement has met its end.
    return !spojeni || PQstatus(spojeni) == CONNECTION_BAD;
}

QStringList DialektPostgreSql::prikazyrelace() const {
    return {};
}

QString DialektPostgreSql::skutecnynazev(QSqlDatabase& db, const QString& nazev) const {
    // Before the first connection there is nobody to ask; the server then takes the name as given.
    if (!db.isOpen())
        return nazev;
    QSqlQuery q(db);
    sql::priprav(q, dotazexistence());
    q.bindValue(QStringLiteral(":pname"), nazev);
    sql::proved(q);
    QString nalezeny;
    while (q.next()) {
        const QString jmeno = q.value(0).toString();
        if (jmeno == nazev)
            return jmeno;
        if (nalezeny.isEmpty())
            nalezeny = jmeno;
    }
    return nalezeny.isEmpty() ? nazev : nalezeny;
}

QString DialektPostgreSql::dotazexistence() const {
    return QStringLiteral("select datname from pg_database where lower(datname)=lower(:pname)");
}

QString DialektPostgreSql::dotazdatabazi() const {
    return QStringLiteral("select datname from pg_database where not datistemplate order by datname");
}

QStringList DialektPostgreSql::prikazyvytvoreni(const QString& nazev, const QString&, const QString&) const {
    return {QStringLiteral("CREATE DATABASE ") + uvoz(nazev) +
            QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")};
}

void DialektPostgreSql::vytvordatabazi(QSqlDatabase& db, const QString& nazev,
                                       const QString& connectionString,
                                       const QString& programovaSlozka) const {
    // Names differing only in letter case are one database to the program, as on the other engines.
    if (databazeexistuje(db, nazev))
        throw Chyba(zprava(86).arg(nazev));
    Dialekt::vytvordatabazi(db, nazev, connectionString, programovaSlozka);
}

QStringList DialektPostgreSql::prikazynovedatabaze() const {
    return {QStringLiteral(
        "CREATE COLLATION czech (provider = icu, locale = 'cs-CZ-u-ks-level2', deterministic = false)")};
}

QString DialektPostgreSql::zdrojskriptu() const {
    return QStringLiteral(":/schema/postgresql.sql");
}

QString DialektPostgreSql::dotazvelikost() const {
    return QStringLiteral(
        "select current_database() as database_name,"
        " cast(l / 1048576.0 as numeric(18,2)) as log_size_mb,"
        " cast(r / 1048576.0 as numeric(18,2)) as row_size_mb,"
        " cast((r + l) / 1048576.0 as numeric(18,2)) as total_size_mb"
        " from (select cast(:plog as bigint) as l, pg_database_size(current_database()) as r) v");
}

QString DialektPostgreSql::dotazsmiwal() {
    return QStringLiteral("select has_function_privilege('pg_ls_waldir()', 'execute')");
}

QString DialektPostgreSql::dotazwal() {
    return QStringLiteral("select coalesce(sum(size), 0) from pg_ls_waldir()");
}

// The write-ahead log belongs to the whole server and only members of pg_monitor may read its folder;
// for any other login the log counts 0.00. Asked first, so no statement fails inside a transaction.
QList<QPair<QString, QVariant>> DialektPostgreSql::velikost(QSqlDatabase& db) const {
    qint64 log = 0;
    QSqlQuery smi(db);
    sql::priprav(smi, dotazsmiwal());
    sql::proved(smi);
    if (smi.next() && smi.value(0).toBool()) {
        QSqlQuery wal(db);
        sql::priprav(wal, dotazwal());
        sql::proved(wal);
        if (wal.next())
            log = wal.value(0).toLongLong();
    }
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    sql::priprav(q, dotazvelikost());
    q.bindValue(QStringLiteral(":plog"), log);
    sql::proved(q);
    QList<QPair<QString, QVariant>> radek;
    if (!q.next())
        return radek;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        radek.append({r.fieldName(i), q.value(i)});
    return radek;
}

QStringList DialektPostgreSql::dotazyserveru() const {
    return {QStringLiteral(
        "select concat(host(inet_server_addr()), ':', inet_server_port(), chr(13), chr(13), version())")};
}

QStringList DialektPostgreSql::prikazyshrink(const QString&) const {
    return {QStringLiteral("VACUUM")};
}

QString DialektPostgreSql::dotaznejvyssiid(const QString& tabulka) const {
    zkontrolujtabulku(tabulka);
    return QStringLiteral("select id from ") + tabulka + QStringLiteral(" order by id desc limit 1");
}

void DialektPostgreSql::reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const {
    zkontrolujtabulku(tabulka);
    QSqlQuery q(db);
    // A sequence cannot go below 1: "nothing used yet" is 1 with is_called false.
    if (nejvyssi > 0)
        sql::priprav(q, QStringLiteral("select setval(pg_get_serial_sequence(:ptabulka, 'id'), ") +
                            QString::number(nejvyssi) + u')');
    else
        sql::priprav(q, QStringLiteral("select setval(pg_get_serial_sequence(:ptabulka, 'id'), 1, false)"));
    q.bindValue(QStringLiteral(":ptabulka"), tabulka);
    sql::proved(q);
}

// Conflicts with the lock every insert takes, so an insert still open on another connection is waited
// for (its id becomes visible) and new ones wait until the reseed is committed.
QString DialektPostgreSql::prikazzamceni(const QString& tabulka) const {
    zkontrolujtabulku(tabulka);
    return QStringLiteral("LOCK TABLE ") + uvoz(tabulka) + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE");
}

QString DialektPostgreSql::pripojpoznamku() const {
    return QStringLiteral("poznamka || :ppoznamka");
}

// PQcancel is made for being called from another thread; the cancel object holds what it needs of the
// connection, so it stays usable whatever the connection's own thread does meanwhile.
std::function<void()> DialektPostgreSql::prerusovac(QSqlDatabase& db) const {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    const char* typ = h.typeName();
    if (!h.isValid() || (qstrcmp(typ, "PGconn*") != 0 && qstrcmp(typ, "pg_conn*") != 0))
        return {};
    PGconn* spojeni = *static_cast<PGconn* const*>(h.constData());
    if (!spojeni)
        return {};
    std::shared_ptr<PGcancel> zruseni(PQgetCancel(spojeni), [](PGcancel* c) {
        if (c)
            PQfreeCancel(c);
    });
    if (!zruseni)
        return {};
    return [zruseni] {
        char chyba[256];
        PQcancel(zruseni.get(), chyba, sizeof chyba);
    };
}
