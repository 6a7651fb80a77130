#include "db/schema.h"

#include "db/Connection1.h"
#include "db/kroky.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QSqlQuery>

void vytvordb(Connection1& spojeni, const QString& dbname, const QString& programovaSlozka) {
    Dialekt::zkontrolujnazev(dbname);
    const Dialekt& dialekt = spojeni.dialekt();
    if (!spojeni.isOpen())
        throw Chyba(zprava(89));
    // Read first, so a program without its script creates nothing.
    dialekt.skript();
    const QString puvodni = spojeni.database();
    dialekt.vytvordatabazi(spojeni.db(), dbname, spojeni.connectionString().toLower(), programovaSlozka);
    try {
        spojeni.switchDatabase(dbname);
        for (const QString& prikaz : dialekt.prikazynovedatabaze())
            sql::provedprikaz(spojeni.db(), prikaz);
        dialekt.vytvortabulky(spojeni.db());
        // A new database has every step of the program from the start.
        aktualizujschema(spojeni);
    } catch (const Chyba& e) {
        // A database without its tables would be taken for the program's own at the next start: what was
        // made goes again, from the database the connection was on before.
        try {
            if (spojeni.database().compare(dbname, Qt::CaseInsensitive) == 0)
                spojeni.switchDatabase(puvodni);
            dialekt.zrusdatabazi(spojeni.db(), dbname);
        } catch (const Chyba& z) {
            throw Chyba(e.zprava() + u'\n' + zprava(91).arg(dbname, z.zprava()));
        }
        throw;
    }
}

bool databazeexistuje(Connection1& spojeni, const QString& nazevdatabaze) {
    return spojeni.dialekt().databazeexistuje(spojeni.db(), nazevdatabaze);
}

int txthodnotaexistuje(Connection1& spojeni, const QString& tabulka, const QString& pole,
                       const QString& hodnota) {
    QSqlQuery q(spojeni.db());
    sql::priprav(q, spojeni.dialekt().dotazpocet(tabulka, pole));
    q.bindValue(QStringLiteral(":phodnota"), hodnota);
    sql::proved(q);
    if (!q.next())
        throw Chyba(zprava(92));
    return q.value(0).toInt();
}
