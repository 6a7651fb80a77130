#include "cli/registr.h"

#include "cli/pin.h"
#include "db/Connection1.h"
#include "db/initstring.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The tables every qvl database has. A database without them belongs to another program (or to none yet),
// and what its engine would say of the first statement ("relation slozky does not exist") would not say so.
void zkontrolujtabulky(Connection1& spojeni, const QString& nazev) {
    const QStringList tabulky = spojeni.db().tables(QSql::Tables);
    QStringList chybi;
    for (const char* t : {"slozky", "soubory", "uzivatele"})
        if (!tabulky.contains(QLatin1String(t), Qt::CaseInsensitive))
            chybi.append(QLatin1String(t));
    if (chybi.isEmpty())
        return;
    const QString co =
        tabulky.isEmpty() ? QStringLiteral("it holds no tables")
        : chybi.size() == 1
            ? QStringLiteral("its table %1 is missing").arg(chybi.first())
            : QStringLiteral("its tables %1 are missing").arg(chybi.join(QStringLiteral(", ")));
    throw Chyba(QStringLiteral("The database \"%1\" on %2 is not a qvl database: %3. Name a qvl database, or "
                               "one that does not exist yet for qvl or qvlctl to create.")
                    .arg(nazev, spojeni.server(), co));
}

} // namespace

QString connectionstringslozky(const QString& programovaSlozka) {
    const QDir slozka(programovaSlozka);
    if (QFileInfo::exists(slozka.filePath(sdlsoubor)))
        return getconnectionstringfromudl(slozka.filePath(sdlsoubor), true);
    if (QFileInfo::exists(slozka.filePath(udlsoubor)))
        return getconnectionstringfromudl(slozka.filePath(udlsoubor), false);
    return QStringLiteral("Provider=SQLite;Data Source=") + QDir::toNativeSeparators(slozka.absolutePath());
}

void otevriregistr(Connection1& spojeni, const QString& connectionString, const QString& programovaSlozka,
                   bool vytvorit) {
    // Connected first with no database chosen, so that a missing one is found out by name, not by a failed
    // connection, and is never made as a side effect of connecting.
    InitString nastaveni = InitString::parse(pripravconnectionstring(connectionString));
    QString nazev = nastaveni.hodnota(klic::initialCatalog).trimmed();
    if (Connection1::zadnadatabaze(nazev))
        nazev = vychozidatabaze;
    nastaveni.odeber(klic::initialCatalog);
    spojeni.open(nastaveni.compose());
    spojeni.sessionSetup();
    if (databazeexistuje(spojeni, nazev)) {
        spojeni.switchDatabase(nazev);
        zkontrolujtabulky(spojeni, nazev);
        return;
    }
    if (!vytvorit)
        throw Chyba(QStringLiteral("The database \"%1\" does not exist on %2.").arg(nazev, spojeni.server()));
    vytvordb(spojeni, nazev, programovaSlozka);
}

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
    if (!prihlaspinem(spojeni.db(), pin) || aktualniuzivatel().jmeno != jmeno)
        throw Chyba(QStringLiteral("Wrong password or PIN for user \"%1\".").arg(jmeno));
    return aktualniuzivatel().jmeno;
}
