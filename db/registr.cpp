#include "db/registr.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/initstring.h"
#include "db/kroky.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool stejnadatabaze(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Pripojenislozky connectionstringslozky(const QString& programovaSlozka, bool sifrovat) {
    const QDir slozka(programovaSlozka);
    if (QFileInfo::exists(slozka.filePath(sdlsoubor)))
        return {bezkoncuradku(getconnectionstringfromudl(slozka.filePath(sdlsoubor), true)),
                Zdrojpripojeni::sifrovany};
    if (QFileInfo::exists(slozka.filePath(udlsoubor))) {
        const QString retezec = bezkoncuradku(getconnectionstringfromudl(slozka.filePath(udlsoubor), false));
        if (sifrovat) {
            vytvorsdlsoubor(programovaSlozka, retezec);
            QFile::remove(slozka.filePath(udlsoubor));
        }
        return {retezec, Zdrojpripojeni::prosty};
    }
    return {QStringLiteral("Provider=SQLite;Data Source=") + QDir::toNativeSeparators(slozka.absolutePath()),
            Zdrojpripojeni::vychozi};
}

QString pripojregistr(Connection1& spojeni, const QString& connectionString, const Volbyregistru& volby) {
    if (volby.skatalogem) {
        spojeni.open(pripravconnectionstring(connectionString));
        spojeni.sessionSetup();
        const QString databaze = spojeni.database();
        return Connection1::zadnadatabaze(databaze) ? QString() : databaze;
    }
    InitString nastaveni = InitString::parse(pripravconnectionstring(connectionString));
    const QString nazev = nastaveni.hodnota(klic::initialCatalog).trimmed();
    nastaveni.odeber(klic::initialCatalog);
    spojeni.open(nastaveni.compose());
    spojeni.sessionSetup();
    return Connection1::zadnadatabaze(nazev) ? QString() : nazev;
}

Registr vyberregistr(Connection1& spojeni, const QString& pojmenovana, const QString& programovaSlozka,
                     const Volbyregistru& volby) {
    const QString vychozi = Connection1::vychozi;
    const QString cil = pojmenovana.isEmpty() ? vychozi : pojmenovana;
    // A database the connection reached by its name exists; so does qvl once it has been made sure of.
    bool existuje = !pojmenovana.isEmpty() && volby.skatalogem;
    if (volby.zajistivychozi) {
        if (!databazeexistuje(spojeni, vychozi)) {
            // Creating qvl moves the connection there; a database the connection names stays the one the
            // program works in, so nothing added on this start lands where later starts do not look.
            try {
                vytvordb(spojeni, vychozi, programovaSlozka);
            } catch (const Chyba& e) {
                throw Chybavychozi(e.zprava(), e.druh());
            }
        }
        existuje = existuje || stejnadatabaze(cil, vychozi);
    }
    if (!stejnadatabaze(spojeni.database(), cil)) {
        if (existuje || databazeexistuje(spojeni, cil))
            spojeni.switchDatabase(cil);
        else if (volby.vytvorit)
            vytvordb(spojeni, cil, programovaSlozka);
        else
            throw Chyba(
                QStringLiteral("The database \"%1\" does not exist on %2.").arg(cil, spojeni.server()));
    }
    return {spojeni.database(), pripravregistr(spojeni, volby.odmitnicizi)};
}

Registr otevriregistr(Connection1& spojeni, const QString& connectionString, const QString& programovaSlozka,
                      const Volbyregistru& volby) {
    const QString pojmenovana = pripojregistr(spojeni, connectionString, volby);
    return vyberregistr(spojeni, pojmenovana, programovaSlozka, volby);
}

// The tables every qvl database has. A database without them belongs to another program (or to none yet),
// and what its engine would say of the first statement ("relation slozky does not exist") would not say so.
QStringList pripravregistr(Connection1& spojeni, bool odmitnicizi) {
    const QStringList tabulky = spojeni.db().tables(QSql::Tables);
    QStringList chybi;
    for (const char* t : {"slozky", "soubory", "uzivatele"})
        if (!tabulky.contains(QLatin1String(t), Qt::CaseInsensitive))
            chybi.append(QLatin1String(t));
    if (chybi.isEmpty()) {
        // Only a database with the program's tables is brought up to the program's schema.
        aktualizujschema(spojeni);
        // The room a removal for good needs on a full disk is taken while there is room.
        spojeni.dialekt().zajistirezervu(spojeni.db());
        return {};
    }
    if (!odmitnicizi)
        return chybi;
    const QString co =
        tabulky.isEmpty() ? QStringLiteral("it holds no tables")
        : chybi.size() == 1
            ? QStringLiteral("its table %1 is missing").arg(chybi.first())
            : QStringLiteral("its tables %1 are missing").arg(chybi.join(QStringLiteral(", ")));
    throw Chyba(QStringLiteral("The database \"%1\" on %2 is not a qvl database: %3. Name a qvl database, or "
                               "one that does not exist yet for qvl or qvlctl to create.")
                    .arg(spojeni.database(), spojeni.server(), co));
}
