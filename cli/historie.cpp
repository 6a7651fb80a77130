// versions, restore-version, trash, restore, purge: the versions and the trash from the command line.
#include "store/historie.h"
#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/vypis.h"
#include "db/Connection1.h"

#include <QDateTime>

namespace {

// The commands below get their Historie here, so a registry that keeps no versions ends in the
// same Chyba before anything is listed or changed.
Historie dostupna(Connection1& spojeni) {
    Historie historie(spojeni);
    if (!historie.dostupna())
        throw Chyba(QStringLiteral("This database keeps no versions and no trash."));
    return historie;
}

QString cas(const QDateTime& kdy) {
    return kdy.toString(Qt::ISODate);
}

} // namespace

int verze(Connection1& spojeni, qint64 idsouboru) {
    Historie historie = dostupna(spojeni);
    // An empty list prints no row and still ends as navrat::ok; a script has to look at the output
    // to tell.
    for (const Verze& v : historie.verze(idsouboru))
        vysledek({QString::number(v.id), cas(v.zmeneno), v.upravil, QString::number(v.velikost)});
    return navrat::ok;
}

int obnovverzi(Connection1& spojeni, qint64 idverze, const QString& uzivatel) {
    Historie historie = dostupna(spojeni);
    // Read before the restore: id 0 stands for a version that was not found, and idsouboru decides
    // the second refusal and names the file in the closing message.
    const Verze v = historie.jednaverze(idverze);
    if (v.id == 0)
        throw Chyba(QStringLiteral("There is no version %1.").arg(idverze));
    if (v.idsouboru == 0)
        throw Chyba(QStringLiteral("Version %1 belongs to a file in the trash; restore the file first.")
                        .arg(idverze));
    historie.obnovverzi(idverze, uzivatel);
    zprava(QStringLiteral("restore-version: file %1 holds version %2 again; what it held is a version now.")
               .arg(v.idsouboru)
               .arg(idverze));
    return navrat::ok;
}

int kos(Connection1& spojeni) {
    Historie historie = dostupna(spojeni);
    for (const Polozkakose& p : historie.kos())
        vysledek({QString::number(p.id), p.nazevslozky, p.nazevsouboru, p.smazal, cas(p.smazano)});
    return navrat::ok;
}

int obnov(Connection1& spojeni, qint64 idkose) {
    Historie historie = dostupna(spojeni);
    const Obnoveno o = historie.obnov(idkose);
    // The id is given out whether or not the name changed. A changed name goes out as a message,
    // so the result row keeps its single value.
    vysledek({QString::number(o.id)});
    if (o.prejmenovano)
        zprava(QStringLiteral("restore: the name was taken; the file is stored as \"%1\".").arg(o.nazev));
    return navrat::ok;
}

int vycisti(Connection1& spojeni, bool vse, bool spravce) {
    // Checked before Historie is even made. Without vse the value of spravce does not matter, so
    // an ordinary user can run the plain purge.
    if (vse && !spravce)
        throw Chyba(QStringLiteral("purge --all is for an administrator."));
    Historie historie = dostupna(spojeni);
    const Vycisteno v = historie.vycisti(QDateTime::currentDateTime(), vse);
    zprava(QStringLiteral("purge: %1 trash item(s) and %2 version(s) removed, %3 byte(s) given back.")
               .arg(v.polozekkose)
               .arg(v.verzi)
               .arg(v.bajtu));
    return navrat::ok;
}
