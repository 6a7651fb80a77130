#include "store/hledani.h"

#include "db/Connection1.h"

#include <QSqlQuery>

QString prikazhledani(Connection1& spojeni) {
    const Dialekt& dialekt = spojeni.dialekt();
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
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, prikazhledani(spojeni));
    q.bindValue(QStringLiteral(":pnazevsouboru"), text);
    q.bindValue(QStringLiteral(":ppopis"), text);
    sql::proved(q);
    while ((nejvice < 0 || nalezy.size() < nejvice) && q.next())
        nalezy.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()});
    // A half-read statement would hold SQLite's pages.
    q.finish();
    return nalezy;
}
