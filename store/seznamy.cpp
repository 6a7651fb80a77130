/*
 * Returns fixed select statements: the one for files needs :id bound before it runs, and only the
 * users' sets an order.
 */
#include "store/seznamy.h"

QString prikazslozky() {
    return QStringLiteral("select * from slozky");
}

QString prikazsoubory() {
    return QStringLiteral("select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,"
                          "souborlog from soubory where idslozky=:id");
}

QString prikazuzivatele() {
    return QStringLiteral("select id,jmeno,typ,telefon,email,poznamka from uzivatele order by jmeno");
}
