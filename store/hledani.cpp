/*
 * Searches file names and descriptions with a single query. The dialect supplies the "contains"
 * test for the statement, hledej binds the same text to both placeholders, and the rows read into
 * Radky are copied out in the order the database gave them.
 */
#include "store/hledani.h"

#include "db/Connection1.h"
#include "db/ctenirad.h"
#include "db/radky.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString prikazhledani(Connection1& spojeni) {
    const Dialekt& dialekt = spojeni.dialekt();
    // The left join keeps files whose folder row is missing; the id at the end settles the order
    // of equal names.
    return QStringLiteral("select s.nazev,f.nazevsouboru,f.id,f.idslozky from soubory f left join slozky s "
                          "on s.id=f.idslozky"
                          " where ") +
           dialekt.obsahuje(QStringLiteral("f.nazevsouboru"), QStringLiteral(":pnazevsouboru")) +
           QStringLiteral(" or ") + dialekt.obsahuje(QStringLiteral("f.popis"), QStringLiteral(":ppopis")) +
           QStringLiteral(" order by s.nazev,f.nazevsouboru,f.id");
}

QList<Nalez> hledej(Connection1& spojeni, const QString& text, int nejvice) {
    QList<Nalez> nalezy;
    if (text.isEmpty())
        return nalezy;
    Radky radky;
    QSqlQuery zaznam;
    QSqlDatabase db = spojeni.db();
    nactiseznam(db, prikazhledani(spojeni),
                {{QStringLiteral(":pnazevsouboru"), text}, {QStringLiteral(":ppopis"), text}}, radky, zaznam);
    // Limits the rows copied, not the query: with 3 rows found, 10 gives 3 and 0 gives none.
    const int pocet = nejvice < 0 ? radky.pocet() : qMin(nejvice, radky.pocet());
    nalezy.reserve(pocet);
    for (int r = 0; r < pocet; ++r)
        nalezy.append({radky.hodnota(r, 0).toString(), radky.hodnota(r, 1).toString(),
                       radky.hodnota(r, 2).toLongLong(), radky.hodnota(r, 3).toLongLong()});
    return nalezy;
}
