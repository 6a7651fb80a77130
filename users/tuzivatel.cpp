#include "users/tuzivatel.h"

tuzivatel& aktualniuzivatel() {
    static tuzivatel uzivatel = vestavenyadministrator();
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
