#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class Connection1;
class QSqlDatabase;

// Statements as the tests run them beside the code under test.

// The first value of the statement's first row; "<chyba>" (with a warning saying why) when it fails or
// gives no row, so a comparison with it fails plainly.
QVariant hodnotadotazu(QSqlDatabase& db, const QString& dotaz);
// Runs the statement; false, with a warning saying why, when it fails.
bool provedprikaz(QSqlDatabase& db, const QString& prikaz);
// A connection of its own on the database retezec names, with the session set up as the program sets it
// up; null, with a warning saying why, when it cannot be opened.
std::unique_ptr<Connection1> otevrispojeni(const QString& retezec);
