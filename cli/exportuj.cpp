#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/slozka.h"
#include "cli/ukazatel.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "store/uloziste.h"
#include "util/tempadresar.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace {

struct Radek {
    qint64 id = 0;
    QString nazevsouboru;
    QDateTime cas; // zmeneno, or nahrano when the file was never changed
};

// The name part before the extension and the extension with its dot; a name that only starts with a dot
// has no extension.
QPair<QString, QString> rozdel(const QString& nazev) {
    const qsizetype tecka = nazev.lastIndexOf(u'.');
    if (tecka <= 0)
        return {nazev, QString()};
    return {nazev.left(tecka), nazev.mid(tecka)};
}

// A name not yet used by this export: the safe stored name, else " (2)", " (3)" ... before the extension,
// shortening the name part so the whole stays within what a file name may hold.
QString volnynazev(const QString& nazevsouboru, QSet<QString>& pouzite) {
    const QString zaklad = bezpecnynazev(nazevsouboru);
    QString nazev = zaklad;
    for (int n = 2; pouzite.contains(nazev); ++n) {
        auto [jmeno, pripona] = rozdel(zaklad);
        const QString cislo = QStringLiteral(" (%1)").arg(n);
        while (!jmeno.isEmpty() && (jmeno + cislo + pripona).toUtf8().size() > 255)
            jmeno.chop(1);
        nazev = jmeno + cislo + pripona;
    }
    pouzite.insert(nazev);
    return nazev;
}

} // namespace

int exportuj(Connection1& spojeni, const QString& nazev, const QString& adresar) {
    const QList<Slozka> slozky = slozkyjmenem(spojeni, nazev);
    if (slozky.isEmpty())
        throw Chyba(QStringLiteral("There is no folder \"%1\".").arg(nazev));
    const Slozka& slozka = slozky.first();
    if (slozky.size() > 1)
        zprava(QStringLiteral("%1 folders are named \"%2\"; exporting the oldest (id %3).")
                   .arg(slozky.size())
                   .arg(nazev)
                   .arg(slozka.id));

    QList<Radek> radky;
    {
        QSqlQuery q(spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, QStringLiteral("select id,nazevsouboru,nahrano,zmeneno from soubory "
                                       "where idslozky=:pidslozky order by id"));
        q.bindValue(QStringLiteral(":pidslozky"), slozka.id);
        sql::proved(q);
        while (q.next()) {
            const QVariant zmeneno = q.value(3);
            radky.append({q.value(0).toLongLong(), q.value(1).toString(),
                          (zmeneno.isNull() ? q.value(2) : zmeneno).toDateTime()});
        }
    }
    qint64 celkem = 0;
    QList<qint64> velikosti;
    for (const Radek& r : radky) {
        velikosti.append(spojeni.dialekt().velikostobsahu(spojeni.db(), r.id));
        celkem += velikosti.last();
    }

    if (!QDir().mkpath(adresar))
        throw Chyba(
            QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(adresar)));
    const QDir cil(adresar);
    Uloziste uloziste(spojeni);
    Ukazatel ukazatel(QStringLiteral("export"), celkem, radky.size());
    QSet<QString> pouzite;
    for (qsizetype i = 0; i < radky.size(); ++i) {
        const Radek& r = radky.at(i);
        const QString cesta = cil.filePath(volnynazev(r.nazevsouboru, pouzite));
        uloziste.ulozjako(r.id, cesta, [&](qint64 hotovo, qint64) { ukazatel.bajty(hotovo); });
        if (r.cas.isValid()) {
            QFile f(cesta);
            if (!f.open(QIODevice::ReadOnly) || !f.setFileTime(r.cas, QFileDevice::FileModificationTime))
                throw Chyba(QDir::toNativeSeparators(cesta) + ": " + f.errorString());
        }
        ukazatel.souborhotov(velikosti.at(i));
    }
    ukazatel.konec();
    zprava(QStringLiteral("export: %1 file(s) (%2 bytes) of \"%3\" written to %4.")
               .arg(radky.size())
               .arg(celkem)
               .arg(slozka.nazev, QDir::toNativeSeparators(cil.absolutePath())));
    return navrat::ok;
}
