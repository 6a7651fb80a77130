#pragma once

#include <QList>
#include <QVariantMap>

class QSqlDatabase;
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

    // Reads every row of a list statement as the server makes it, packed into radky, and leaves in zaznam
    // the statement run so that it returns no row, whose fields the model takes. Qt's driver runs a
    // statement with parameters as PREPARE and EXECUTE, and the server makes the whole result of an
    // EXECUTE before it sends its first row (a folder of 100,000 files waited 45-85 ms for it); here the
    // statement goes with its parameters in the extended protocol, whose rows leave as they are made.
    // False, with no row read, when a field or a value is one only the driver reads: the caller then reads
    // through it. Throws Chyba with the server's message.
    bool nactiproudem(QSqlDatabase& db, const QString& prikaz, const QVariantMap& parametry, Radky& radky,
                      QSqlQuery& zaznam);

private:
    void urcicteni(const QSqlQuery& q, const PGresult* r);
    // Appends one value of a row without the driver; false, with nothing appended, when only it reads it.
    bool pridejhodnotu(const PGresult* r, int radek, int c, Radky& radky) const;

    enum class Cteni : char { cele, desetinne, text, datumcas, logicka, ovladac };
    QList<Cteni> m_cteni;
    QList<int> m_typy;
};
