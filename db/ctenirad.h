#pragma once

#include <QVariantMap>

class QSqlDatabase;
class QSqlQuery;
class QString;
class Radky;

// A list statement's rows packed into Radky by the fastest way the engine under the statement offers:
// SQLite's rows straight from SQLite, PostgreSQL's from libpq's text as the server makes them, any other
// driver's through Qt. The window's lists and qvlctl read their rows this way.

// Reads the rows of q that are left, first to last: q has run and is forward-only. Throws Chyba with the
// database's message.
void prectiradky(QSqlQuery& q, Radky& radky);

// Runs a list statement with its named parameters and reads every row of it. zaznam is left holding the
// statement run, whose fields describe the rows and which has no row left to read. Throws Chyba.
void nactiseznam(QSqlDatabase& db, const QString& prikaz, const QVariantMap& parametry, Radky& radky,
                 QSqlQuery& zaznam);
