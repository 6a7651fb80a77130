#pragma once

#include "util/chyba.h"

#include <QSqlDatabase>
#include <QSqlError>

// A transaction on the shared connection that is rolled back unless confirmed, so an error never leaves
// one open for the next command.
class Transakce {
public:
    explicit Transakce(QSqlDatabase& db) : m_db(db) {
        if (!m_db.transaction())
            throw Chyba(m_db.lastError().text());
    }
    ~Transakce() {
        if (m_otevrena)
            m_db.rollback();
    }
    Transakce(const Transakce&) = delete;
    Transakce& operator=(const Transakce&) = delete;

    void potvrd() {
        if (!m_db.commit())
            throw Chyba(m_db.lastError().text());
        m_otevrena = false;
    }

private:
    QSqlDatabase& m_db;
    bool m_otevrena = true;
};
