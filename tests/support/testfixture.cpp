/*
 * Tells tests which database servers they can use and builds names and connection strings for
 * them. The settings come from QVL_TEST_PG_* environment variables, and the PostgreSQL port is
 * settled once per process, on the first call of pgServer(). The connection strings and
 * pgDropDatabase go through that call, so they all reach the same server.
 */
#include "support/testfixture.h"

#include "db/Connection1.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QLockFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace testfixture {

namespace {

// With several servers (QVL_TEST_PG_SERVERS, their ports QVL_TEST_PG_PORT_0 ...), the test process holds one
// of them for as long as it runs, by the lock file of that server: tests that meet in the database qvl never
// share a server while they run side by side. The programs it starts get the same server.
int drzenyport(const QProcessEnvironment& env) {
    const int serveru = env.value(QStringLiteral("QVL_TEST_PG_SERVERS")).toInt();
    const QString slozka = env.value(QStringLiteral("QVL_TEST_PG_LOCKS"));
    // With fewer than two servers, or no folder for locks, there is nothing to share out and the
    // single port is used. An unset variable gives 0, which available() reads as no server.
    if (serveru < 2 || slozka.isEmpty())
        return env.value(QStringLiteral("QVL_TEST_PG_PORT")).toInt();
    // Static, so the lock is held until the process ends; a local one would release the server on
    // return.
    static std::unique_ptr<QLockFile> zamek;
    int vybrany = -1;
    for (int kolo = 0; vybrany < 0; ++kolo) {
        for (int i = 0; i < serveru && vybrany < 0; ++i) {
            auto z = std::make_unique<QLockFile>(slozka + QStringLiteral("/server-%1.lock").arg(i));
            // The first round only looks for a free server without waiting. Later rounds wait up
            // to 100 ms at each lock, so the loop does not spin while all are taken; it ends only
            // once a lock is obtained.
            if (z->tryLock(kolo == 0 ? 0 : 100)) {
                zamek = std::move(z);
                vybrany = i;
            }
        }
    }
    const QByteArray port = env.value(QStringLiteral("QVL_TEST_PG_PORT_%1").arg(vybrany)).toLatin1();
    // Started programs inherit this port. With QVL_TEST_PG_SERVERS gone they take the early return
    // above instead of competing for a lock of their own.
    qputenv("QVL_TEST_PG_PORT", port);
    qunsetenv("QVL_TEST_PG_SERVERS");
    return port.toInt();
}

} // namespace

PgServer pgServer() {
    const auto env = QProcessEnvironment::systemEnvironment();
    // Static, so the choice of a server and its lock happens once; later calls reuse the port.
    static const int port = drzenyport(env);
    PgServer s;
    s.host = env.value("QVL_TEST_PG_HOST", "127.0.0.1");
    s.port = port;
    s.user = env.value("QVL_TEST_PG_USER", "postgres");
    return s;
}

bool pgRequired() {
    return qEnvironmentVariableIntValue("QVL_TEST_PG_REQUIRED") == 1;
}

QString pgConnectionString(const QString& database) {
    const PgServer s = pgServer();
    QString cs =
        QString("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3").arg(s.host).arg(s.port).arg(s.user);
    if (!database.isEmpty())
        cs += ";Initial Catalog=" + database;
    return cs;
}

QString sqliteConnectionString(const QString& folder, const QString& database) {
    QString cs = "Provider=SQLite;Data Source=" + folder;
    if (!database.isEmpty())
        cs += ";Initial Catalog=" + database;
    return cs;
}

void stroje() {
    QTest::addColumn<QString>("stroj");
    QTest::newRow("SQLite") << "SQLite";
    QTest::newRow("PostgreSQL") << "PostgreSQL";
}

QString uniqueDatabaseName(const QString& tag) {
    // The random number is padded to eight hex digits: 0x1a2b gives "00001a2b".
    return QString("qvltest_%1_%2")
        .arg(tag.toLower())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
}

bool pgDropDatabase(const QString& name, QString* chyba) {
    if (!pgServer().available())
        return true;
    QString zprava;
    try {
        Connection1 c;
        // No database is named here, because PostgreSQL refuses to drop the one a session is
        // connected to.
        c.open(pgConnectionString());
        QSqlQuery q(c.db());
        if (q.exec(QStringLiteral("drop database if exists ") + c.dialekt().uvoz(name) +
                   QStringLiteral(" with (force)")))
            return true;
        zprava = q.lastError().text();
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    qWarning("dropping %s: %s", qPrintable(name), qPrintable(zprava));
    if (chyba)
        *chyba = zprava;
    return false;
}

quint16 zavrenyport() {
    QTcpServer volny;
    // Port 0 lets the system pick a free one. The listener closes on return, which leaves the port
    // without anyone listening.
    if (!volny.listen(QHostAddress::LocalHost, 0))
        return 0;
    return volny.serverPort();
}

} // namespace testfixture
