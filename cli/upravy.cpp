// leases, release: the edit leases from the command line.
#include "users/upravy.h"
#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/vypis.h"
#include "db/Connection1.h"

namespace {

// qvlctl takes no lease; it only reads and ends them.
Upravy dostupne(Connection1& spojeni) {
    Upravy upravy(spojeni, QString(), QString(), QString());
    if (!upravy.dostupne())
        throw Chyba(QStringLiteral("This database keeps no edit leases."));
    // Both commands get their Upravy here, so neither goes on with a database that keeps no
    // leases.
    return upravy;
}

} // namespace

int upravy(Connection1& spojeni) {
    Upravy upravy = dostupne(spojeni);
    // With no leases nothing is printed and the status is still ok.
    for (const Uprava& u : upravy.seznam())
        vysledek({QString::number(u.idsouboru), u.slozka, u.soubor, u.uzivatel, u.pocitac,
                  u.od.toString(Qt::ISODate)});
    return navrat::ok;
}

int uvolni(Connection1& spojeni, qint64 idsouboru, bool spravce) {
    // Refused before the database is asked anything.
    if (!spravce)
        throw Chyba(QStringLiteral("release is for an administrator."));
    Upravy upravy = dostupne(spojeni);
    // The holder is read before ukonci(), because the message names the user and computer whose
    // lease has ended.
    const std::optional<Uprava> drzitel = upravy.drzitel(idsouboru);
    // No holder and a false from ukonci() end in the same message, and the status is ok either
    // way.
    if (drzitel && upravy.ukonci(idsouboru))
        zprava(QStringLiteral("release: the lease of %1 on %2 on file %3 has ended.")
                   .arg(drzitel->uzivatel, drzitel->pocitac)
                   .arg(idsouboru));
    else
        zprava(QStringLiteral("release: no lease on file %1.").arg(idsouboru));
    return navrat::ok;
}
