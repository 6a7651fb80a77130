#include "store/mazani.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString soubory = QStringLiteral("soubory");

} // namespace

namespace mazani {

void odstransoubor(Connection1& spojeni, qint64 idsouboru) {
    // A plain statement: a prepared one would be released only after the rollback of a failed delete, in
    // a transaction PostgreSQL has already aborted.
    Transakce t(spojeni);
    sql::provedprikaz(spojeni.db(),
                      QStringLiteral("delete from soubory where id=") + QString::number(idsouboru));
    t.potvrd();
}

void odstransouboryslozky(Connection1& spojeni, qint64 idslozky) {
    Transakce t(spojeni);
    sql::provedprikaz(spojeni.db(),
                      QStringLiteral("delete from soubory where idslozky=") + QString::number(idslozky));
    t.potvrd();
}

void odstranslozku(Connection1& spojeni, qint64 idslozky) {
    // The files and the folder go together or not at all: a failure half-way leaves the folder whole.
    Transakce t(spojeni);
    sql::provedprikaz(spojeni.db(),
                      QStringLiteral("delete from soubory where idslozky=") + QString::number(idslozky));
    sql::provedprikaz(spojeni.db(),
                      QStringLiteral("delete from slozky where id=") + QString::number(idslozky));
    t.potvrd();
}

qint64 nejvyssiidsouboru(Connection1& spojeni) {
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, spojeni.dialekt().dotaznejvyssiid(soubory));
    sql::proved(q);
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    // A half-read statement would keep SQLite from shrinking later.
    q.finish();
    return id;
}

qint64 resetujcitacsouboru(Connection1& spojeni) {
    const Dialekt& dialekt = spojeni.dialekt();
    const QString zamceni = dialekt.prikazzamceni(soubory);
    if (zamceni.isEmpty()) {
        const qint64 id = nejvyssiidsouboru(spojeni);
        dialekt.reseed(spojeni.db(), soubory, id);
        return id;
    }
    // Another workstation's insert between the read and the reset would otherwise leave the counter
    // below its id, and a later insert would collide with it.
    Transakce t(spojeni);
    sql::provedprikaz(spojeni.db(), zamceni);
    const qint64 id = nejvyssiidsouboru(spojeni);
    dialekt.reseed(spojeni.db(), soubory, id);
    t.potvrd();
    return id;
}

void shrink(Connection1& spojeni) {
    spojeni.dialekt().shrink(spojeni.db(), spojeni.database());
}

} // namespace mazani
