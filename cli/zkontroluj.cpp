/*
 * Reads back each stored file's content over one open connection and reports the files whose
 * content is damaged or unreadable. The file list and the byte total for the progress display are
 * gathered first, then the contents are read in id order, one finding per bad file. Where the
 * history store is available, contents that belong to nothing are listed last. Both counts decide
 * the exit code.
 */
#include "cli/navrat.h"
#include "cli/otiskzapisu.h"
#include "cli/prikazy.h"
#include "cli/ukazatel.h"
#include "cli/vada.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "store/historie.h"

#include <QSqlQuery>

namespace {

struct Radek {
    qint64 id = 0;
    QString slozka;
    QString nazevsouboru;
    QVariant velikost; // stored kilobytes
};

} // namespace

int zkontroluj(Connection1& spojeni) {
    // The list is read whole before any content: a content read in between would cut short a list still
    // streaming over the same connection.
    QList<Radek> radky;
    qint64 celkem = 0;
    {
        QSqlQuery q(spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, QStringLiteral("select f.id,s.nazev,f.nazevsouboru,f.velikost from soubory f "
                                       "left join slozky s on s.id=f.idslozky order by f.id"));
        sql::proved(q);
        while (q.next()) {
            radky.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
            // Kilobytes become bytes, so 1.5 adds 1536. A null size adds 0 here, but the QVariant
            // keeps it null for vadaobsahu().
            celkem += qint64(q.value(3).toDouble() * 1024.0);
        }
    }

    Ukazatel ukazatel(QStringLiteral("verify"), celkem, radky.size());
    qint64 poskozenych = 0;
    for (const Radek& r : radky) {
        // Declared outside the try, so that the bytes received before a failed read still reach
        // souborhotov().
        Otiskzapisu obsah;
        QString co;
        try {
            spojeni.nactiobsah(r.id, obsah, [&](qint64 hotovo, qint64) { ukazatel.bajty(hotovo); });
            co = vadaobsahu(r.velikost, obsah.bajtu());
        } catch (const Chyba& e) {
            // A failed read becomes this file's finding and the loop goes on to the next file.
            co = QStringLiteral("content cannot be read: ") + e.zprava();
        }
        ukazatel.souborhotov(obsah.bajtu());
        if (!co.isEmpty()) {
            ++poskozenych;
            ukazatel.konec();
            vysledek({r.slozka, r.nazevsouboru, QString::number(r.id), co});
        }
    }
    ukazatel.konec();
    zprava(QStringLiteral("verify: %1 file(s) checked, %2 damaged.").arg(radky.size()).arg(poskozenych));
    // A content nothing refers to is space nobody can reach or give back through the program.
    qint64 opustenych = 0;
    if (Historie historie(spojeni); historie.dostupna()) {
        for (qint64 id : historie.opusteneobsahy()) {
            ++opustenych;
            vysledek({QStringLiteral("content"), QString::number(id),
                      QStringLiteral("belongs to no file, version or trash item")});
        }
        if (opustenych > 0)
            zprava(QStringLiteral("verify: %1 content(s) belong to nothing.").arg(opustenych));
    }
    // Orphaned contents alone also give poskozeno, even when every file read back well.
    return poskozenych > 0 || opustenych > 0 ? navrat::poskozeno : navrat::ok;
}
