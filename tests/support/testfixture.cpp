#include "support/testfixture.h"

#include "db/Connection1.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

namespace testfixture {

PgServer pgServer() {
    const auto env = QProcessEnvironment::systemEnvironment();
    PgServer s;
    s.host = env.value("QVL_TEST_PG_HOST", "127.0.0.1");
    s.port = env.value("QVL_TEST_PG_PORT").toInt();
    // ctest gave this test a server of its own ("id:N,slots:1"): the test command's server N.
    const QString skupina = env.value("CTEST_RESOURCE_GROUP_0_PG");
    if (skupina.startsWith(QLatin1String("id:"))) {
        const QString id = skupina.mid(3).section(QLatin1Char(','), 0, 0);
        const int port = env.value(QStringLiteral("QVL_TEST_PG_PORT_") + id).toInt();
        if (port > 0)
            s.port = port;
    }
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
    if (!volny.listen(QHostAddress::LocalHost, 0))
        return 0;
    return volny.serverPort();
}

} // namespace testfixture
