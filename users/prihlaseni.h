#pragma once

#include <QString>

class QSqlDatabase;

// Texts typed into the login window and the user editor lose every character up to U+0020 (spaces and
// control characters) at both ends.
QString orizni(const QString& text);

// The stored form of a password or PIN: getmd5 of the trimmed text.
QString ulozenypin(const QString& text);

// Whether a run asks for a login: user management switched on in the local settings, the connection open
// and at least one user defined. Otherwise the run goes on as the built-in administrator.
bool prihlaseninutne(bool spravauzivatelu, bool spojeniotevreno, int pocetuzivatelu);

// Makes the built-in administrator the current user and marks the login as done.
void prihlasjakovestavenyadministrator();

// Looks the typed text up by its stored form. A matching row becomes the current user and true comes
// back; otherwise prihlasen() is cleared and nothing else changes. Errors rise as Chyba.
bool prihlaspinem(QSqlDatabase& db, const QString& text);
