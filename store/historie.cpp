// The versions of a file: kept at every write-back, listed, restored, read and removed.
#include "store/historie.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/kroky.h"
#include "db/obsah_p.h"
#include "db/transakce.h"
#include "store/historie_p.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "util/chyba.h"
#include "util/tempadresar.h"
#include "util/zpravy.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

using namespace historie;

namespace {

// verzez reads these columns by position, so a change of their order has to be made in both
// places. The trailing space lets the callers append their where clause directly.
const QString sloupceverze = QStringLiteral(
    "select v.id,v.idsouboru,v.upravil,v.zmeneno,v.ulozil,v.ulozeno,o.velikost,o.otisk from verze v join "
    "obsahy o on o.id=v.idobsahu ");

Verze verzez(const QSqlQuery& q) {
    Verze v;
    v.id = q.value(0).toLongLong();
    v.idsouboru = q.value(1).toLongLong();
    v.upravil = q.value(2).toString();
    v.zmeneno = q.value(3).toDateTime();
    v.ulozil = q.value(4).toString();
    v.ulozeno = q.value(5).toDateTime();
    v.velikost = q.value(6).toLongLong();
    v.otisk = q.value(7).toByteArray();
    return v;
}

// The version's content and the stored name of its file (in its folder or in the trash).
struct Obsahverze {
    qint64 idobsahu = 0;
    qint64 velikost = 0;
    QString nazev;
};

// A version row points either to a file in its folder or to a file in the trash. Both are
// left-joined and coalesce takes the name from whichever side has a row.
Obsahverze obsahverze(QSqlDatabase& db, qint64 idverze) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, "select v.idobsahu,o.velikost,coalesce(s.nazevsouboru,k.nazevsouboru) from verze v join "
                    "obsahy o on o.id=v.idobsahu left join soubory s on s.id=v.idsouboru left join "
                    "kos_soubory k on k.id=v.idkosesouboru where v.id=:pid");
    q.bindValue(":pid", idverze);
    sql::proved(q);
    if (!q.next())
        throw Chyba(QStringLiteral("Version %1 is not in the database.").arg(idverze));
    Obsahverze o{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
    q.finish();
    return o;
}

// Writes the content's chunks to cil one at a time, each read on its own, so memory holds one chunk.
void nactiobsah(QSqlDatabase& db, const Obsahverze& o, QIODevice& cil, const Prubeh& prubeh) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, "select data from obsahy_dily where idobsahu=:pid and poradi=:pporadi");
    qint64 hotovo = 0;
    // Chunks are numbered from 0 and the first number without a row ends the content, so a content
    // of three chunks takes four queries. The loop counts on there being no gap in the numbers.
    for (qint64 poradi = 0;; ++poradi) {
        q.bindValue(":pid", o.idobsahu);
        q.bindValue(":pporadi", poradi);
        sql::proved(q);
        if (!q.next())
            break;
        const QByteArray dil = q.value(0).toByteArray();
        q.finish();
        obsah::zapisdil(cil, dil.constData(), dil.size());
        hotovo += dil.size();
        // The call may throw to stop the work. The exception passes through here, and the caller
        // deals with the partly written target.
        if (prubeh)
            prubeh(hotovo, o.velikost);
    }
}

} // namespace

// SQL Server is ruled out before the schema number is looked at; the other engines need schema 2
// or later.
bool Historie::dostupna() {
    const Stroj stroj = m_spojeni.stroj();
    if (stroj == Stroj::SQLServer)
        return false;
    return verzeschematu(m_spojeni) >= 2;
}

QList<Verze> Historie::verze(qint64 idsouboru) {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    // Versions stored at the same moment are ordered by id, so the later one still comes first.
    sql::priprav(q, sloupceverze + "where v.idsouboru=:pid order by v.ulozeno desc,v.id desc");
    q.bindValue(":pid", idsouboru);
    sql::proved(q);
    QList<Verze> vysledek;
    while (q.next())
        vysledek.append(verzez(q));
    return vysledek;
}

Verze Historie::jednaverze(qint64 idverze) {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, sloupceverze + "where v.id=:pid");
    q.bindValue(":pid", idverze);
    sql::proved(q);
    if (!q.next())
        return {};
    const Verze v = verzez(q);
    q.finish();
    return v;
}

Zmena Historie::obnovverzi(qint64 idverze, const QString& ulozil) {
    QSqlDatabase& db = m_spojeni.db();
    Zmena z;
    Transakce t(m_spojeni);
    // Only a version tied to a file in its folder can be restored. Moving a file to the trash sets
    // idsouboru of its versions to null, so such a file has to come back first.
    const qint64 idsouboru = cislo(db, "select idsouboru from verze where id=" + QString::number(idverze));
    if (idsouboru == 0)
        throw Chyba(QStringLiteral("Version %1 belongs to no file in its folder.").arg(idverze));
    const QString soubor = QString::number(idsouboru);
    // Locks the row against a write-back of another workstation until the restore is done.
    prikaz(db, "update soubory set upravil=upravil where id=" + soubor);
    const QDateTime ted = QDateTime::currentDateTime();
    // This has to run before the content link and the file's stamps change below, because it
    // records the state that is being replaced.
    ulozverzi(db, idsouboru, ulozil, ted);
    const qint64 idobsahu = cislo(db, "select idobsahu from verze where id=" + QString::number(idverze));
    // The file is pointed at the content the version already refers to. The version's row is not
    // deleted here, so both may share that content and no chunk is copied.
    obsah::odkaz(db, idsouboru, idobsahu);
    const qint64 velikost = cislo(db, "select velikost from obsahy where id=" + QString::number(idobsahu));
    // obsahy holds the size in bytes, while the file's row takes the value velikostkb makes of it.
    prikaz(db,
           "update soubory set upravil=:pupravil,zmeneno=:pzmeneno,velikost=:pvelikost where id=" + soubor,
           {{":pupravil", ulozil}, {":pzmeneno", ted}, {":pvelikost", velikostkb(velikost)}});
    z.idslozky = cislo(db, "select idslozky from soubory where id=" + soubor);
    // Comes after the file's new size is written, since the folder's size depends on it, and
    // before the commit, so both sizes change together.
    Uloziste(m_spojeni).prepocitejslozku(z.idslozky);
    t.potvrd();
    z.soubory.append(idsouboru);
    return z;
}

void Historie::odstranverzi(qint64 idverze) {
    Transakce t(m_spojeni);
    // An id without a row deletes nothing and raises no error.
    prikaz(m_spojeni.db(), "delete from verze where id=" + QString::number(idverze));
    t.potvrd();
}

bool Historie::vytvorkopiiverze(qint64 idverze, Kopie& kopie, const Prubeh& prubeh) {
    // A version that no longer exists gives false here, where obsahverze would throw. From this
    // point on a failure is an exception.
    if (jednaverze(idverze).id == 0)
        return false;
    const Obsahverze o = obsahverze(m_spojeni.db(), idverze);
    Kopie nova;
    nova.nazevsouboru = o.nazev;
    nova.slozka = novapodslozkakopie();
    nova.cesta = nova.slozka + bezpecnynazev(nova.nazevsouboru);
    try {
        QFile soubor(nova.cesta);
        // NewOnly makes the open fail if the file already exists, and the permissions keep the
        // copy readable by its owner alone.
        if (!soubor.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Chyba(soubor.errorString() + " (" + nova.cesta + ")");
        if (prubeh)
            prubeh(0, o.velikost);
        nactiobsah(m_spojeni.db(), o, soubor, prubeh);
        // Buffered data is written out here so that a full disk shows as an error before the
        // digest is taken.
        if (!soubor.flush())
            throw Chyba(soubor.errorString() + " (" + nova.cesta + ")");
        soubor.close();
        // Read-only: the copy of a version is never written back.
        soubor.setPermissions(QFileDevice::ReadOwner);
        nova.otisk = otisksouboru(nova.cesta);
    } catch (...) {
        smazpodslozkukopie(nova.slozka);
        throw;
    }
    // kopie is assigned only after everything has succeeded; on false or an exception the caller's
    // value stays as it was.
    kopie = nova;
    return true;
}

void Historie::ulozverzijako(qint64 idverze, const QString& cil, const Prubeh& prubeh) {
    // Refuses a target that is one of the open database's own files, before anything is opened for
    // writing.
    if (m_spojeni.jesouboremdatabaze(cil))
        throw Chyba(zprava(130).arg(cil));
    const Obsahverze o = obsahverze(m_spojeni.db(), idverze);
    // QSaveFile writes to a temporary file and puts it in place of cil in commit(), so a stop or
    // an error before that leaves an existing file at cil unchanged.
    QSaveFile soubor(cil);
    if (!soubor.open(QIODevice::WriteOnly))
        throw Chyba(soubor.errorString() + " (" + cil + ")");
    if (prubeh)
        prubeh(0, o.velikost);
    nactiobsah(m_spojeni.db(), o, soubor, prubeh);
    if (!soubor.commit())
        throw Chyba(soubor.errorString() + " (" + cil + ")");
}
