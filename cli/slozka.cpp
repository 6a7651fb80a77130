/*
 * Looks folders up by name with one query and narrows the rows in memory; several may remain.
 */
#include "cli/slozka.h"

#include "db/Connection1.h"

#include <QSqlQuery>

QList<Slozka> slozkyjmenem(Connection1& spojeni, const QString& nazev) {
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, QStringLiteral("select id,nazev,prava from slozky where nazev=:pnazev order by id"));
    q.bindValue(QStringLiteral(":pnazev"), nazev);
    sql::proved(q);
    QList<Slozka> vsechny;
    QList<Slozka> presne;
    while (q.next()) {
        const Slozka s{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
        vsechny.append(s);
        if (s.nazev == nazev)
            presne.append(s);
    }
    // If the rows are "Smlouvy" and "smlouvy", asking for "smlouvy" gives one, asking for
    // "SMLOUVY" both.
    return presne.isEmpty() ? vsechny : presne;
}
