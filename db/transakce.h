#pragma once

#include <QSqlDatabase>

class Connection1;

// A transaction on a connection that is rolled back unless confirmed, so an error never leaves one open
// for the next command. When a transaction is already open there (the caller's), the guard joins it: it
// neither commits nor rolls back, and the caller decides the fate of the whole.
class Transakce {
public:
    // Asks the connection's engine whether a transaction is open.
    explicit Transakce(Connection1& spojeni);
    // uzotevrena: the caller knows a transaction is open on db. A guard of this class still open on the
    // same connection is joined either way.
    Transakce(QSqlDatabase& db, bool uzotevrena);
    ~Transakce();
    Transakce(const Transakce&) = delete;
    Transakce& operator=(const Transakce&) = delete;

    // Commits a transaction the guard opened itself; nothing for a joined one. Throws Chyba.
    void potvrd();
    // Whether the guard opened the transaction (and so ends it).
    bool vlastni() const { return m_vlastni; }

private:
    QSqlDatabase& m_db;
    bool m_vlastni = false;
};
