#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class Connection1;

// The database tools as the user sees their results, and what the connection editor asks of a server the
// program is not connected to. Errors rise as Chyba with the database's message.

// The size report of the connection's database: for each column of the engine's size report, its name,
// ": ", the value (sizes with two decimals and the decimal separator of jazyk) and CR LF. Empty when the
// connection is not open or the report has no row.
QString zpravaovelikosti(Connection1& spojeni, const QLocale& jazyk = QLocale());

// The server's name and version as the engine reports them.
QString zpravaoserveru(Connection1& spojeni);

// The databases of the server (the folder, on SQLite) that the connection string names, through a
// connection of its own with no database chosen; usable from any thread.
QStringList seznamdatabazi(const QString& connectionString);

// Opens a connection of its own as the string says and closes it again; throws Chyba saying why it
// failed. Usable from any thread; gives up after the login time-out of the string.
void zkusspojeni(const QString& connectionString);
