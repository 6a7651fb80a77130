#include "support/testfixture.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>

namespace testfixture {

PgServer pgServer() {
    const auto env = QProcessEnvironment::systemEnvironment();
    PgServer s;
    s.host = env.value("QVL_TEST_PG_HOST", "127.0.0.1");
    s.port = env.value("QVL_TEST_PG_PORT").toInt();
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

} // namespace testfixture
