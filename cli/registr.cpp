/*
 * Settles which user name rows are stamped with and whether that user is an administrator.
 * prihlasuzivatele() comes first: when it logs somebody in by PIN, jespravce() answers from that
 * login, otherwise it reads the type from uzivatele. Both compare the name again in C++, so it
 * must match to the letter case even where the database's collation is looser.
 */
#include "cli/registr.h"

#include "cli/pin.h"
#include "db/Connection1.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QSqlQuery>

QString prihlasuzivatele(Connection1& spojeni, const QString& programovaSlozka, const QString& jmeno) {
    if (jmeno.isEmpty())
        return vestavenyadministrator().jmeno;

    int pocet = 0;
    {
        QSqlQuery q(spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, QStringLiteral("select count(*) from uzivatele"));
        sql::proved(q);
        if (q.next())
            pocet = q.value(0).toInt();
    }
    // The settings of this folder have to be in place before spravauzivatelu() is asked.
    nastavnastaveni(nactinastaveni(programovaSlozka));
    if (!prihlaseninutne(spravauzivatelu(), spojeni.isOpen(), pocet)) {
        // Without user management nothing is asked, but the name must still be one of the users.
        QSqlQuery q(spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, QStringLiteral("select jmeno from uzivatele where jmeno=:pjmeno"));
        q.bindValue(QStringLiteral(":pjmeno"), jmeno);
        sql::proved(q);
        while (q.next())
            if (q.value(0).toString() == jmeno)
                return jmeno;
        throw Chyba(QStringLiteral("There is no user \"%1\".").arg(jmeno));
    }
    const QString pin = ctipin(QStringLiteral("PIN of %1: ").arg(jmeno));
    // prihlaspinem() is given no name, so a PIN that logs in another user is caught only by
    // comparing the names afterwards.
    if (!prihlaspinem(spojeni.db(), pin) || aktualniuzivatel().jmeno != jmeno)
        throw Chyba(QStringLiteral("Wrong password or PIN for user \"%1\".").arg(jmeno));
    return aktualniuzivatel().jmeno;
}

bool jespravce(Connection1& spojeni, const QString& jmeno) {
    if (jmeno.isEmpty())
        return true;
    if (prihlasen() && aktualniuzivatel().jmeno == jmeno)
        return jeadministrator(aktualniuzivatel());
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, QStringLiteral("select jmeno,typ from uzivatele where jmeno=:pjmeno"));
    q.bindValue(QStringLiteral(":pjmeno"), jmeno);
    sql::proved(q);
    while (q.next())
        if (q.value(0).toString() == jmeno) {
            tuzivatel u;
            u.typ = q.value(1).toString();
            return jeadministrator(u);
        }
    return false;
}
