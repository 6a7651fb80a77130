#include "users/tuzivatel.h"

tuzivatel& aktualniuzivatel() {
    // Empty until the login step establishes who works in this run.
    static tuzivatel uzivatel;
    return uzivatel;
}

bool& prihlasen() {
    static bool hodnota = false;
    return hodnota;
}

tuzivatel vestavenyadministrator() {
    tuzivatel u;
    u.jmeno = "admin";
    u.heslo = u.jmeno;
    u.typ = "administrator";
    return u;
}

bool jeadministrator(const tuzivatel& uzivatel) {
    return uzivatel.typ == QLatin1String("administrator");
}
