#include "db/dialekty.h"

#include "db/initstring.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// A value of the ODBC connection string as FreeTDS reads it, so that it arrives as written: in braces when
// it holds anything the syntax would read otherwise. FreeTDS ends a braced value at its first "};" and
// knows no escape inside, so a "}" stays single there (doubled, it would arrive doubled); a value holding
// "};" or a NUL cannot be passed at all and is refused naming its key, never showing the value. A braced
// value must be followed by another item: at the very end FreeTDS would keep a final "}" of the value.
QString odbchodnota(const QString& hodnota, QStringView klic) {
    if (hodnota.contains(QStringLiteral("};")) || hodnota.contains(QChar(0)))
        throw Chyba(zprava(99).arg(klic));
    static const QString zvlastni = QStringLiteral(";{}=");
    bool nutne = !hodnota.isEmpty() && (hodnota.front().isSpace() || hodnota.back().isSpace());
    for (const QChar c : hodnota)
        if (zvlastni.contains(c))
            nutne = true;
    if (!nutne)
        return hodnota;
    return u'{' + hodnota + u'}';
}

QString najdiknihovnufreetds() {
    // Debian and Ubuntu keep it under the multiarch folder of the machine, other systems elsewhere.
    QStringList slozky;
    for (const QString& koren : {QStringLiteral("/usr/lib"), QStringLiteral("/usr/local/lib")}) {
        const QDir d(koren);
        for (const QString& arch : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            slozky << koren + u'/' + arch + QStringLiteral("/odbc") << koren + u'/' + arch;
        slozky << koren + QStringLiteral("/odbc") << koren;
    }
    slozky << QStringLiteral("/usr/lib64") << QStringLiteral("/opt/homebrew/lib");
    for (const QString& slozka : slozky) {
        const QFileInfo f(slozka + QStringLiteral("/libtdsodbc.so"));
        if (f.isFile())
            return f.absoluteFilePath();
    }
    return {};
}

QString registrovanyovladac() {
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    for (QString radek : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
        radek = radek.trimmed();
        if (radek.startsWith(u'[') && radek.endsWith(u']')) {
            const QString nazev = radek.mid(1, radek.size() - 2);
            if (nazev.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive))
                return nazev;
        }
    }
    return {};
}

} // namespace

QString DialektSqlServer::uvoz(const QString& identifikator) const {
    QString s = identifikator;
    s.replace(u']', QStringLiteral("]]"));
    return u'[' + s + u']';
}

QString DialektSqlServer::ovladac() const {
    return QStringLiteral("QODBC");
}

QString DialektSqlServer::ovladacfreetds() {
    static const QString ovladac = [] {
        const QString nazev = registrovanyovladac();
        if (!nazev.isEmpty())
            return u'{' + nazev + u'}';
        return najdiknihovnufreetds();
    }();
    return ovladac;
}

QString DialektSqlServer::odbcvolby(int limit) {
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(limit);
}

QString DialektSqlServer::odbcretezec(const QString& nazev) const {
    QString server = pripojeni().server.trimmed();
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    QString port;
    const qsizetype carka = server.indexOf(u',');
    if (carka >= 0) {
        port = server.mid(carka + 1).trimmed();
        server = server.left(carka).trimmed();
    }
    // "host\instance" stays whole: FreeTDS asks the server's browser service for the instance's port.
    const qsizetype lomitko = server.indexOf(u'\\');
    QString stroj = lomitko >= 0 ? server.left(lomitko) : server;
    if (stroj == u'.' || stroj.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
        stroj = QStringLiteral("localhost");
    server = lomitko >= 0 ? stroj + server.mid(lomitko) : stroj;
    if (port.isEmpty() && lomitko < 0)
        port = QStringLiteral("1433");

    QStringList casti;
    const QString ovladac = ovladacfreetds();
    casti << QStringLiteral("DRIVER=") +
                 (ovladac.startsWith(u'{')
                      ? ovladac
                      : odbchodnota(ovladac.isEmpty() ? QStringLiteral("FreeTDS") : ovladac,
                                    QStringLiteral("DRIVER")));
    casti << QStringLiteral("SERVER=") + odbchodnota(server, klic::dataSource);
    if (!port.isEmpty())
        casti << QStringLiteral("PORT=") + odbchodnota(port, klic::dataSource);
    casti << QStringLiteral("DATABASE=") +
                 odbchodnota(nazev.isEmpty() ? vychozidatabaze() : nazev, klic::initialCatalog);
    casti << QStringLiteral("UID=") + odbchodnota(pripojeni().uzivatel, klic::userId);
    casti << QStringLiteral("PWD=") + odbchodnota(pripojeni().heslo, klic::password);
    // Fixed items last, so no braced value ends the string.
    casti << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return casti.join(u';');
}

void DialektSqlServer::nastavpripojeni(QSqlDatabase& db, const QString& nazev) const {
    if (pripojeni().integrovane)
        throw Chyba(zprava(74));
    if (pripojeni().server.trimmed().isEmpty())
        throw Chyba(zprava(75));
    if (ovladacfreetds().isEmpty())
        throw Chyba(zprava(76));
    db.setDatabaseName(odbcretezec(nazev));
    db.setConnectOptions(odbcvolby(pripojeni().casovylimit));
}

QString DialektSqlServer::vychozidatabaze() const {
    return QStringLiteral("master");
}

QStringList DialektSqlServer::prikazyrelace() const {
    return {QStringLiteral("SET DATEFIRST 1"), QStringLiteral("SET DATEFORMAT dmy")};
}

QString DialektSqlServer::prikazprepnuti(const QString& nazev) const {
    return QStringLiteral("use ") + uvoz(nazev);
}

QString DialektSqlServer::dotazexistence() const {
    return QStringLiteral("SELECT name FROM sys.databases where name=:pname");
}

QString DialektSqlServer::dotazdatabazi() const {
    return QStringLiteral("SELECT name FROM sys.databases order by name");
}

QStringList DialektSqlServer::prikazyvytvoreni(const QString& nazev, const QString& connectionString,
                                               const QString& programovaSlozka) const {
    QString vytvor = QStringLiteral("create database ") + uvoz(nazev);
    // A LocalDB instance keeps the data file next to the program.
    if (connectionString.contains(QStringLiteral("ource=(localdb)"))) {
        QString soubor = programovaSlozka + nazev + QStringLiteral(".mdf");
        soubor.replace(u'\'', QStringLiteral("''"));
        vytvor += QStringLiteral(" on (name=") + uvoz(nazev) + QStringLiteral(", filename=N'") + soubor +
                  QStringLiteral("')");
    }
    return {vytvor, QStringLiteral("ALTER DATABASE ") + uvoz(nazev) + QStringLiteral(" COLLATE Czech_CI_AS")};
}

void DialektSqlServer::vytvortabulky(QSqlDatabase& db) const {
    // The script goes to the server as one batch, as it is.
    sql::provedprikaz(db, skript());
}

QString DialektSqlServer::zdrojskriptu() const {
    return QStringLiteral(":/schema/schemadb.sql");
}

QString DialektSqlServer::dotazvelikost() const {
    return QStringLiteral(
        "SELECT database_name = DB_NAME(database_id),log_size_mb = CAST(SUM(CASE WHEN type_desc = "
        "'LOG' THEN size END) * 8. / 1024 AS DECIMAL(8,2)),\r\n"
        "row_size_mb = CAST(SUM(CASE WHEN type_desc = 'ROWS' THEN size END) * 8. / 1024 AS "
        "DECIMAL(8,2)),total_size_mb = CAST(SUM(size) * 8. / 1024 AS DECIMAL(8,2)) FROM "
        "sys.master_files WITH(NOWAIT) \r\n"
        "WHERE database_id = DB_ID() GROUP BY database_id");
}

QStringList DialektSqlServer::dotazyserveru() const {
    return {QStringLiteral("SELECT Concat (@@SERVERNAME+char(13)+char(13),@@VERSION)"),
            QStringLiteral("select @@servername+char(13)+@@version")};
}

QStringList DialektSqlServer::prikazyshrink(const QString& nazev) const {
    return {QStringLiteral("DBCC SHRINKDATABASE (") + uvoz(nazev) + u')'};
}

QString DialektSqlServer::dotaznejvyssiid(const QString& tabulka) const {
    zkontrolujtabulku(tabulka);
    return QStringLiteral("select top 1 id from ") + tabulka + QStringLiteral(" order by id DESC");
}

QString DialektSqlServer::prikazreseed(const QString& tabulka, qint64 nejvyssi) const {
    zkontrolujtabulku(tabulka);
    return QStringLiteral("DBCC CHECKIDENT (") + tabulka + QStringLiteral(",RESEED,") +
           QString::number(nejvyssi) + u')';
}

void DialektSqlServer::reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const {
    sql::provedprikaz(db, prikazreseed(tabulka, nejvyssi));
}

QString DialektSqlServer::pripojpoznamku() const {
    return QStringLiteral("poznamka+cast(:ppoznamka as nvarchar(max))");
}

// The program's own insert; the output clause hands back the identity in the same statement, since
// scope_identity() does not reach a statement QODBC prepares.
QString DialektSqlServer::prikazvlozsouboru(bool sprava) const {
    if (sprava)
        return QStringLiteral(
            "insert into soubory(idslozky,nazevsouboru,popis,nahral,nahrano,velikost,prava,datasouboru) "
            "output inserted.id "
            "values(:pidslozky,:pnazevsouboru,:ppopis,:pnahral,:pnahrano,:pvelikost,:pprava,:pdatasouboru)");
    return QStringLiteral(
        "insert into soubory(idslozky,nazevsouboru,popis,nahral,nahrano,velikost,datasouboru) "
        "output inserted.id "
        "values(:pidslozky,:pnazevsouboru,:ppopis,:pnahral,:pnahrano,:pvelikost,:pdatasouboru)");
}
