#pragma once

#include <QString>

// The current user of this run: established once by the login, stamped on everything written.
struct tuzivatel {
    QString jmeno;
    QString heslo;
    QString typ;
    QString telefon;
    QString email;
    qint32 userid = 0;
};

// The one current-user record of the process, and whether it has been established. Empty texts and 0
// until the login step (users/prihlaseni.h) sets it.
tuzivatel& aktualniuzivatel();
bool& prihlasen();

// The built-in administrator the run goes on as when no login is asked.
tuzivatel vestavenyadministrator();

// Exactly "administrator", whole and case-sensitive, makes an administrator.
bool jeadministrator(const tuzivatel& uzivatel);
