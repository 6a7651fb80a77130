#pragma once

#include <QList>

class QSqlDriver;
class QSqlQuery;
class Radky;
struct pg_result;
using PGresult = pg_result;

// The rows of a PostgreSQL statement packed straight from libpq's text of each value, without the
// driver's conversion (its timestamps go through a general date parser, one value at a time). Values come
// back of the same type, null and text as QSqlQuery::value gives them; a value whose text is not in the
// form the server sends by default is left to the driver.
class Radkypg {
public:
    // Whether the rows of a statement over this driver can be read this way.
    static bool umi(const QSqlDriver* ovladac);

    // Appends the current row of q; every row given to one Radkypg comes from the same statement. A
    // forward-only statement hands its rows over one at a time, each a result of its own.
    void pridej(const QSqlQuery& q, Radky& radky);

private:
    void urcicteni(const QSqlQuery& q, const PGresult* r);

    enum class Cteni : char { cele, desetinne, text, datumcas, logicka, ovladac };
    QList<Cteni> m_cteni;
    QList<int> m_typy;
};
