/*
 * Picks the error boxes out of all that Hlaseni recorded, keeping their order.
 */
#include "support/zaznamy.h"

QList<Hlaseni::Zaznam> chyby() {
    QList<Hlaseni::Zaznam> vysledek;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.druh == Hlaseni::Druh::chyba)
            vysledek << z;
    return vysledek;
}
