#pragma once

#include <QString>

// Facts about the test environment shared by every test executable.
namespace testfixture {

// The private PostgreSQL that the test command starts, or nothing when it did not start one.
struct PgServer {
    QString host;
    int port = 0;
    QString user;
    bool available() const { return port > 0; }
};
PgServer pgServer();

// True when the test command promised a PostgreSQL: its absence is then a failure, not a reason to skip.
bool pgRequired();

// Connection strings for the test engines. An empty database leaves Initial Catalog out.
QString pgConnectionString(const QString& database = {});
QString sqliteConnectionString(const QString& folder, const QString& database = {});

// The data column "stroj" with a row for each engine, "SQLite" and "PostgreSQL", for tests that run
// the same cases on both.
void stroje();

// A database name no other test run uses ("qvltest_<tag>_<random>"), lower case.
QString uniqueDatabaseName(const QString& tag);

// Drops the database of that name on the test PostgreSQL, ending its sessions; true when it is gone (or
// there is no server). A failure is also logged, with the server's message in chyba when given.
bool pgDropDatabase(const QString& name, QString* chyba = nullptr);

// A port on 127.0.0.1 where nothing listens: one that was free a moment ago. 0 when none could be had.
quint16 zavrenyport();

} // namespace testfixture

// Skips the current test when no PostgreSQL is there and none was promised; fails it when one was.
#define QVL_REQUIRE_PG()                                                                                     \
    do {                                                                                                     \
        if (!testfixture::pgServer().available()) {                                                          \
            if (testfixture::pgRequired())                                                                   \
                QFAIL("the test command promised a PostgreSQL server (QVL_TEST_PG_*), but none is set");     \
            QSKIP("no PostgreSQL server for the tests (run scripts/test.sh)");                               \
        }                                                                                                    \
    } while (false)
