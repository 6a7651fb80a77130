/*
 * Creates folders, refreshes a folder's stored size and writes single fields edited in a grid.
 * pridejslozku() reports only that the folder list changed, not the new id. prepocitejslozku()
 * opens no transaction; pridejsoubor() calls it inside its own, before the commit. zapispole()
 * checks the field, updates it and reads it back.
 */
#include "store/slozky.h"

#include "db/Connection1.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Rights of every folder the program creates.
const QString pravaslozky = QStringLiteral("drwxrwx---");

bool upravitelne(const QString& tabulka, const QString& pole) {
    if (tabulka == QLatin1String("slozky"))
        return pole == QLatin1String("nazev") || pole == QLatin1String("popis");
    if (tabulka == QLatin1String("soubory"))
        return pole == QLatin1String("popis");
    return false;
}

} // namespace

Zmena Uloziste::pridejslozku(const QString& nazev, const QString& vytvoril) {
    QSqlQuery q(m_spojeni.db());
    sql::priprav(q, "insert into slozky(nazev,vytvoril,vytvoreno,velikost,prava) "
                    "values(:pnazev,:pvytvoril,:pvytvoreno,:pvelikost,:pprava)");
    // Qt binds a null QString as NULL, so a null name is swapped for an empty one that is not
    // null.
    q.bindValue(":pnazev", nazev.isNull() ? QStringLiteral("") : nazev);
    q.bindValue(":pvytvoril", vytvoril);
    q.bindValue(":pvytvoreno", QDateTime::currentDateTime());
    q.bindValue(":pvelikost", 0.0);
    q.bindValue(":pprava", pravaslozky);
    sql::proved(q);
    Zmena z;
    z.slozky = true;
    return z;
}

void Uloziste::prepocitejslozku(qint64 idslozky) {
    sql::provedprikaz(m_spojeni.db(), m_spojeni.dialekt().prikazprepocetslozky(int(idslozky)));
}

QVariant zapispole(Connection1& spojeni, const QString& tabulka, const QString& pole, qint64 id,
                   const QVariant& hodnota) {
    // Table and field names go into the statement's text, as only values can be bound, so they
    // must pass the fixed list first: soubory with nazevsouboru throws here, before any SQL is
    // built.
    if (!upravitelne(tabulka, pole))
        throw Chyba(QStringLiteral("%1: %2").arg(tabulka, pole));
    const Dialekt& dialekt = spojeni.dialekt();
    const QString parametr = ":p" + pole;
    QSqlQuery q(spojeni.db());
    sql::priprav(q, "update " + dialekt.uvoz(tabulka) + " set " + dialekt.uvoz(pole) + "=" + parametr +
                        " where id=:pid");
    q.bindValue(parametr, hodnota);
    q.bindValue(":pid", id);
    // An update that matches no row succeeds too; only the read below finds out that the row is
    // gone.
    sql::proved(q);
    q.finish();

    QSqlQuery cteni(spojeni.db());
    cteni.setForwardOnly(true);
    sql::priprav(cteni, "select " + dialekt.uvoz(pole) + " from " + dialekt.uvoz(tabulka) + " where id=:pid");
    cteni.bindValue(":pid", id);
    sql::proved(cteni);
    // A row another workstation deleted meanwhile keeps showing what was typed.
    const QVariant ulozena = cteni.next() ? cteni.value(0) : hodnota;
    cteni.finish();
    return ulozena;
}
