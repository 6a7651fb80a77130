// Deleting stored files and folders (into the trash where the database keeps one), and the housekeeping
// after every delete: the key counter of soubory set back to the highest id left, and the database shrunk.
#include "store/uloziste.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/historie.h"
#include "util/chyba.h"

#include <QSqlQuery>

namespace {

const QString soubory = QStringLiteral("soubory");

// The folder of the file, 0 when no row has that id.
qint64 slozkasouboru(Connection1& spojeni, qint64 idsouboru) {
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, "select idslozky from soubory where id=:pid");
    q.bindValue(":pid", idsouboru);
    sql::proved(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

// The deletes are plain statements: a prepared one would be released only after the rollback of a failed
// delete, in a transaction PostgreSQL has already aborted.

Zmena Uloziste::odstransoubor(qint64 idsouboru, const QString& smazal) {
    if (Historie historie(m_spojeni); historie.dostupna())
        return historie.dokosesouboru(idsouboru, smazal);
    Zmena z;
    z.idslozky = slozkasouboru(m_spojeni, idsouboru);
    {
        Transakce t(m_spojeni);
        sql::provedprikaz(m_spojeni.db(),
                          QStringLiteral("delete from soubory where id=") + QString::number(idsouboru));
        if (z.idslozky > 0)
            prepocitejslozku(z.idslozky);
        t.potvrd();
    }
    resetujcitacsouboru();
    return z;
}

Zmena Uloziste::odstransouboryslozky(qint64 idslozky, const QString& smazal) {
    if (Historie historie(m_spojeni); historie.dostupna())
        return historie.dokosesouboryslozky(idslozky, smazal);
    {
        Transakce t(m_spojeni);
        sql::provedprikaz(m_spojeni.db(),
                          QStringLiteral("delete from soubory where idslozky=") + QString::number(idslozky));
        prepocitejslozku(idslozky);
        t.potvrd();
    }
    resetujcitacsouboru();
    Zmena z;
    z.idslozky = idslozky;
    return z;
}

Zmena Uloziste::odstranslozku(qint64 idslozky, const QString& smazal) {
    if (Historie historie(m_spojeni); historie.dostupna())
        return historie.dokoseslozky(idslozky, smazal);
    {
        // The files and the folder go together or not at all: a failure half-way leaves the folder whole.
        Transakce t(m_spojeni);
        sql::provedprikaz(m_spojeni.db(),
                          QStringLiteral("delete from soubory where idslozky=") + QString::number(idslozky));
        sql::provedprikaz(m_spojeni.db(),
                          QStringLiteral("delete from slozky where id=") + QString::number(idslozky));
        t.potvrd();
    }
    resetujcitacsouboru();
    Zmena z;
    z.slozky = true;
    return z;
}

qint64 Uloziste::nejvyssiidsouboru() {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, m_spojeni.dialekt().dotaznejvyssiid(soubory));
    sql::proved(q);
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    // A half-read statement would keep SQLite from shrinking later.
    q.finish();
    return id;
}

qint64 Uloziste::resetujcitacsouboru() {
    const Dialekt& dialekt = m_spojeni.dialekt();
    const QString zamceni = dialekt.prikazzamceni(soubory);
    if (zamceni.isEmpty()) {
        const qint64 id = nejvyssiidsouboru();
        dialekt.reseed(m_spojeni.db(), soubory, id);
        return id;
    }
    // Another workstation's insert between the read and the reset would otherwise leave the counter
    // below its id, and a later insert would collide with it.
    Transakce t(m_spojeni);
    sql::provedprikaz(m_spojeni.db(), zamceni);
    const qint64 id = nejvyssiidsouboru();
    dialekt.reseed(m_spojeni.db(), soubory, id);
    t.potvrd();
    return id;
}

void Uloziste::shrink() {
    m_spojeni.dialekt().shrink(m_spojeni.db(), m_spojeni.database());
}
