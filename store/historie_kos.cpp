// The trash: files and folders moved into it with their versions, listed and put back.
#include "store/historie.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/transakce.h"
#include "store/historie_p.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QHash>
#include <QSqlQuery>

using namespace historie;

namespace {

// One list serves the way into the trash and the way back, so both copy the same columns.
// vratsoubor reads them by position, nazevsouboru at 0 to souborlog at 8, with idobsahu appended
// at 9. No space may follow a comma, because presunsoubory puts the table alias in by replacing
// the commas.
const QString sloupcesouboru =
    QStringLiteral("nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,prava,souborlog");

// Moves the files that podminka picks from soubory (with their versions) into the trash item idkose and
// deletes their rows; their contents stay, the trash refers to them now.
void presunsoubory(QSqlDatabase& db, qint64 idkose, const QString& podminka) {
    // podminka has to be one comparison starting with a column name, such as "id=5" or
    // "idslozky=7". It is used bare here and in the delete, and with "s." put before it in the
    // insert, where a second column would stay without the alias. The ids are gathered first, so
    // this query is finished before the loop below uses the connection.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, "select id from soubory where " + podminka);
    sql::proved(q);
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    q.finish();
    // Chunks an older program left under a file's own id become a content the trash can refer to.
    for (qint64 id : std::as_const(ids))
        obsahsouboru(db, id);
    const QString kos = QString::number(idkose);
    // The replace turns "nazevsouboru,popis" into "nazevsouboru,s.popis", and the "s." written
    // before it covers the first name. The join takes only files that have a row in
    // soubory_obsahy; the loop above has to run first, or a file without one would be deleted
    // below with no copy in the trash.
    prikaz(db, "insert into kos_soubory(idkose,idsouboru,idslozky," + sloupcesouboru + ",idobsahu) select " +
                   kos + ",s.id,s.idslozky,s." + QString(sloupcesouboru).replace(",", ",s.") +
                   ",o.idobsahu from soubory s join soubory_obsahy o on o.idsouboru=s.id where s." +
                   podminka);
    // Each version moves from the file to the file's new row in the trash, found by item and
    // former file id. This needs the rows inserted above and comes before the delete, so that no
    // version still refers to a file row when it goes.
    prikaz(db, "update verze set idkosesouboru=(select k.id from kos_soubory k where k.idkose=" + kos +
                   " and k.idsouboru=verze.idsouboru),idsouboru=null where idsouboru in (select idsouboru "
                   "from kos_soubory where idkose=" +
                   kos + ")");
    prikaz(db, "delete from soubory where " + podminka);
}

// The item's row holds only who deleted and when. What was deleted hangs on the returned id: files
// in kos_soubory and, for a folder, its own row in kos_slozky. That is how a folder item is told
// from a file item later.
qint64 novapolozka(QSqlDatabase& db, const QString& smazal) {
    return cislo(db, "insert into kos(smazal,smazano) values(:psmazal,:psmazano) returning id",
                 {{":psmazal", smazal}, {":psmazano", QDateTime::currentDateTime()}});
}

bool jeslozka(QSqlDatabase& db, qint64 idslozky) {
    return cislo(db, "select count(*) from slozky where id=" + QString::number(idslozky)) > 0;
}

bool obsazeno(QSqlDatabase& db, qint64 idslozky, const QString& nazev) {
    return cislo(db, "select count(*) from soubory where idslozky=:pidslozky and nazevsouboru=:pnazev",
                 {{":pidslozky", idslozky}, {":pnazev", nazev}}) > 0;
}

// The name with pripona before its extension ("zpráva (obnoveno).docx"), numbered from 2 on
// ("zpráva (obnoveno 2).docx") until the folder has no file of that name.
QString volnynazev(QSqlDatabase& db, qint64 idslozky, const QString& nazev, const QString& pripona) {
    const qsizetype tecka = nazev.lastIndexOf(u'.');
    // A dot in first place starts the name, not an extension: ".profile" becomes ".profile
    // (obnoveno)". Only the last dot counts, so "a.tar.gz" becomes "a.tar (obnoveno).gz".
    const bool spriponou = tecka > 0;
    const QString zaklad = spriponou ? nazev.left(tecka) : nazev;
    const QString konec = spriponou ? nazev.mid(tecka) : QString();
    for (int n = 1;; ++n) {
        QString dodatek = pripona;
        if (n > 1) {
            // The number goes inside a closing bracket, " (obnoveno)" giving " (obnoveno 2)", and
            // otherwise at the end, "-copy" giving "-copy 2". Each round starts again from
            // pripona, so numbers do not pile up.
            if (dodatek.endsWith(u')'))
                dodatek.insert(dodatek.size() - 1, u' ' + QString::number(n));
            else
                dodatek += u' ' + QString::number(n);
        }
        const QString kandidat = zaklad + dodatek + konec;
        if (!obsazeno(db, idslozky, kandidat))
            return kandidat;
    }
}

// id is the row in kos_soubory, not the id the file had in soubory. idslozky is the folder it
// belongs to, which obnov rewrites when that folder comes back under another id.
struct Souborvkosi {
    qint64 id = 0;
    qint64 idslozky = 0;
    QString nazev;
};

// Returns a finished list, so callers can delete rows of kos_soubory while they go through it.
QList<Souborvkosi> souboryvkosi(QSqlDatabase& db, qint64 idkose) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    sql::priprav(q, "select id,idslozky,nazevsouboru from kos_soubory where idkose=:pid order by id");
    q.bindValue(":pid", idkose);
    sql::proved(q);
    QList<Souborvkosi> vysledek;
    while (q.next())
        vysledek.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    return vysledek;
}

// Puts one file of the trash back into the folder idslozky under nazev, with a new id from the counter, and
// its versions with it; its row in the trash goes (the content stays: the file refers to it again).
qint64 vratsoubor(Connection1& spojeni, qint64 idkosesouboru, qint64 idslozky, const QString& nazev) {
    // Has to run inside the caller's transaction, since it takes four writes to move the file. The
    // caller also chooses nazev and sees to it that the name is free; nothing here checks it.
    QSqlDatabase& db = spojeni.db();
    QSqlQuery r(db);
    r.setForwardOnly(true);
    sql::priprav(r, "select " + sloupcesouboru + ",idobsahu from kos_soubory where id=:pid");
    r.bindValue(":pid", idkosesouboru);
    sql::proved(r);
    if (!r.next())
        throw Chyba(QStringLiteral("Trash file %1 is not in the database.").arg(idkosesouboru));
    // Column 0, the stored name, is left out on purpose: nazev takes its place and may differ
    // after a collision.
    QVariantMap hodnoty{
        {":pidslozky", idslozky},    {":pnazevsouboru", nazev},        {":ppopis", r.value(1)},
        {":pnahral", r.value(2)},    {":pupravil", r.value(3)},        {":pnahrano", r.value(4)},
        {":pzmeneno", r.value(5)},   {":pvelikost", r.value(6)},       {":pprava", r.value(7)},
        {":psouborlog", r.value(8)}, {":pdatasouboru", QByteArray("")}};
    const qint64 idobsahu = r.value(9).toLongLong();
    r.finish();
    const qint64 id =
        cislo(db,
              "insert into soubory(idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,prava,"
              "souborlog,datasouboru) values(:pidslozky,:pnazevsouboru,:ppopis,:pnahral,:pupravil,:pnahrano,"
              ":pzmeneno,:pvelikost,:pprava,:psouborlog,:pdatasouboru) returning id",
              hodnoty);
    if (id <= 0)
        throw Chyba(QStringLiteral("The file cannot be put back."));
    const QString soubor = QString::number(id);
    // The file refers to the content before the trash row is deleted below. In the other order the
    // content could be left for a moment with nothing referring to it, and such contents are
    // removed with their chunks.
    prikaz(db, "insert into soubory_obsahy(idsouboru,idobsahu) values(" + soubor + "," +
                   QString::number(idobsahu) + ")");
    // The reverse of the step in presunsoubory: versions go to the file's new id, before the trash
    // row they point to is deleted.
    prikaz(db, "update verze set idsouboru=" + soubor +
                   ",idkosesouboru=null where idkosesouboru=" + QString::number(idkosesouboru));
    prikaz(db, "delete from kos_soubory where id=" + QString::number(idkosesouboru));
    return id;
}

} // namespace

Zmena Historie::dokosesouboru(qint64 idsouboru, const QString& smazal) {
    QSqlDatabase& db = m_spojeni.db();
    Zmena z;
    {
        Transakce t(m_spojeni);
        const QVariant slozka =
            hodnota(db, "select idslozky from soubory where id=" + QString::number(idsouboru));
        // When the file is already gone, no trash item is made and the result names no folder.
        if (slozka.isValid()) {
            z.idslozky = slozka.toLongLong();
            // The item is created while the arguments are evaluated, so its row exists before the
            // file is moved into it. The folder's size is counted after the file has left.
            presunsoubory(db, novapolozka(db, smazal), "id=" + QString::number(idsouboru));
            Uloziste(m_spojeni).prepocitejslozku(z.idslozky);
        }
        t.potvrd();
    }
    // The inner block has ended the transaction by now, so the counter is set back only after the
    // move is committed.
    Uloziste(m_spojeni).resetujcitacsouboru();
    return z;
}

Zmena Historie::dokoseslozky(qint64 idslozky, const QString& smazal) {
    QSqlDatabase& db = m_spojeni.db();
    {
        Transakce t(m_spojeni);
        const QString slozka = QString::number(idslozky);
        if (jeslozka(db, idslozky)) {
            // One item takes the folder's row and all its files, so they come back together.
            const qint64 kos = novapolozka(db, smazal);
            prikaz(db, "insert into kos_slozky(idkose,idslozky,nazev,popis,vytvoril,vytvoreno,velikost,prava,"
                       "adrlog) select " +
                           QString::number(kos) +
                           ",id,nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog from slozky where id=" +
                           slozka);
            // The files have to leave soubory before the folder's row is deleted below; by then
            // the folder is empty and the trash holds everything.
            presunsoubory(db, kos, "idslozky=" + slozka);
        }
        prikaz(db, "delete from slozky where id=" + slozka);
        t.potvrd();
    }
    Uloziste(m_spojeni).resetujcitacsouboru();
    Zmena z;
    // Set even when the folder was already gone, so the caller reloads its list of folders in that
    // case too.
    z.slozky = true;
    return z;
}

Zmena Historie::dokosesouboryslozky(qint64 idslozky, const QString& smazal) {
    QSqlDatabase& db = m_spojeni.db();
    {
        // One item per file: each comes back, or goes for good, on its own.
        Transakce t(m_spojeni);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        sql::priprav(q, "select id from soubory where idslozky=:pid order by id");
        q.bindValue(":pid", idslozky);
        sql::proved(q);
        QList<qint64> ids;
        while (q.next())
            ids.append(q.value(0).toLongLong());
        q.finish();
        // Three files make three items, each with its own row in kos. The folder itself stays and
        // is only recounted.
        for (qint64 id : std::as_const(ids))
            presunsoubory(db, novapolozka(db, smazal), "id=" + QString::number(id));
        Uloziste(m_spojeni).prepocitejslozku(idslozky);
        t.potvrd();
    }
    Uloziste(m_spojeni).resetujcitacsouboru();
    Zmena z;
    z.idslozky = idslozky;
    return z;
}

// Builds the list in several passes: the items in their final order, then folder names, file
// counts, version counts and sizes. Each later pass finds its item through poradi, so the order of
// vysledek must not change after the first pass.
QList<Polozkakose> Historie::kos() {
    QSqlDatabase& db = m_spojeni.db();
    QList<Polozkakose> vysledek;
    QHash<qint64, qsizetype> poradi;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        sql::priprav(q,
                     "select k.id,k.smazal,k.smazano,l.idkose,l.nazev from kos k left join kos_slozky l on "
                     "l.idkose=k.id order by k.smazano desc,k.id desc");
        sql::proved(q);
        while (q.next()) {
            Polozkakose p;
            p.id = q.value(0).toLongLong();
            p.smazal = q.value(1).toString();
            p.smazano = q.value(2).toDateTime();
            // Only a folder item has a row in kos_slozky; for a file item the left join gives null
            // here.
            p.slozka = !q.value(3).isNull();
            p.nazevslozky = q.value(4).toString();
            // The size before the append is the index the item is about to get.
            poradi.insert(p.id, vysledek.size());
            vysledek.append(p);
        }
    }
    // The folder a file item was in: as it is now, or as the trash keeps it.
    QHash<qint64, QString> slozky;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Later inserts overwrite earlier ones, so the order decides the name. If folder 7 went to
        // the trash as "A" in item 3 and as "B" in item 9, "B" wins; if a folder 7 exists now as
        // "C", the second query replaces that with "C".
        sql::priprav(q, "select idslozky,nazev from kos_slozky order by idkose");
        sql::proved(q);
        while (q.next())
            slozky.insert(q.value(0).toLongLong(), q.value(1).toString());
        sql::priprav(q, "select id,nazev from slozky");
        sql::proved(q);
        while (q.next())
            slozky.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A file item holds one file, so min() simply gives that file's name and folder. For a
        // folder item only the count is used.
        sql::priprav(
            q, "select idkose,count(*),min(nazevsouboru),min(idslozky) from kos_soubory group by idkose");
        sql::proved(q);
        while (q.next()) {
            const auto it = poradi.constFind(q.value(0).toLongLong());
            if (it == poradi.cend())
                continue;
            Polozkakose& p = vysledek[*it];
            p.souboru = q.value(1).toInt();
            if (!p.slozka) {
                p.nazevsouboru = q.value(2).toString();
                // A folder found neither in the registry nor in the trash leaves the name empty.
                p.nazevslozky = slozky.value(q.value(3).toLongLong());
            }
        }
        sql::priprav(q, "select k.idkose,count(*) from verze v join kos_soubory k on k.id=v.idkosesouboru "
                        "group by k.idkose");
        sql::proved(q);
        while (q.next()) {
            const auto it = poradi.constFind(q.value(0).toLongLong());
            if (it != poradi.cend())
                vysledek[*it].verzi = q.value(1).toInt();
        }
        // A content counted once per item, whether a file or several versions refer to it.
        sql::priprav(q, "select x.idkose,coalesce(sum(o.velikost),0) from (select idkose,idobsahu from "
                        "kos_soubory union select k.idkose,v.idobsahu from verze v join kos_soubory k on "
                        "k.id=v.idkosesouboru) x join obsahy o on o.id=x.idobsahu group by x.idkose");
        // The union drops repeated pairs of item and content: a content of 500 bytes held by a
        // file and two of its versions adds 500, not 1500. Items without a row in the result keep
        // size 0.
        sql::proved(q);
        while (q.next()) {
            const auto it = poradi.constFind(q.value(0).toLongLong());
            if (it != poradi.cend())
                vysledek[*it].velikost = q.value(1).toLongLong();
        }
    }
    return vysledek;
}

QString Historie::obsazenynazev(qint64 idkose) {
    QSqlDatabase& db = m_spojeni.db();
    // A folder comes back as a folder of its own, so its files have nothing to collide with.
    if (cislo(db, "select count(*) from kos_slozky where idkose=" + QString::number(idkose)) > 0)
        return {};
    // A file whose folder is itself in the trash gives no collision here, as soubory has no rows
    // for that folder yet. obnov checks again once the folder is back.
    for (const Souborvkosi& s : souboryvkosi(db, idkose))
        if (obsazeno(db, s.idslozky, s.nazev))
            return s.nazev;
    return {};
}

// Restores a folder item or a file item in one transaction; a row in kos_slozky decides which. For
// a file whose folder is missing it calls itself on the folder's item. That inner call takes the
// folder branch, which does not call obnov again, so the recursion is one level deep.
Obnoveno Historie::obnov(qint64 idkose, const QString& novynazev, const QString& pripona) {
    QSqlDatabase& db = m_spojeni.db();
    Obnoveno o;
    Transakce t(m_spojeni);
    const QString kos = QString::number(idkose);
    if (cislo(db, "select count(*) from kos where id=" + kos) == 0)
        throw Chyba(QStringLiteral("Trash item %1 is not in the database.").arg(idkose));
    const QVariant staraslozka = hodnota(db, "select idslozky from kos_slozky where idkose=" + kos);
    if (staraslozka.isValid()) {
        // The folder keeps its id when it is free, so that items of its files deleted one by one still find
        // it; otherwise they follow it to its new id.
        const qint64 stare = staraslozka.toLongLong();
        o.slozka = true;
        if (!jeslozka(db, stare)) {
            prikaz(db, "insert into slozky(id,nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog) select "
                       "idslozky,nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog from kos_slozky where "
                       "idkose=" +
                           kos);
            o.id = stare;
        } else {
            o.id =
                cislo(db, "insert into slozky(nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog) select "
                          "nazev,popis,vytvoril,vytvoreno,velikost,prava,adrlog from kos_slozky where "
                          "idkose=" +
                              kos + " returning id");
            // If folder 5 has to come back as 12, files of other items that wait for folder 5 now
            // wait for 12. This item's own files are left out, because the loop below hands them
            // the new id directly.
            prikaz(db, "update kos_soubory set idslozky=" + QString::number(o.id) +
                           " where idslozky=" + QString::number(stare) + " and idkose<>" + kos);
        }
        o.nazev = hodnota(db, "select nazev from kos_slozky where idkose=" + kos).toString();
        o.idslozky = o.id;
        // The folder's row was created just above, so its files return under their stored names
        // without a check.
        for (const Souborvkosi& s : souboryvkosi(db, idkose))
            vratsoubor(m_spojeni, s.id, o.id, s.nazev);
        // The size copied from the trash is replaced by one counted from the files that are back.
        Uloziste(m_spojeni).prepocitejslozku(o.id);
    } else {
        const QList<Souborvkosi> soubory = souboryvkosi(db, idkose);
        for (const Souborvkosi& s : soubory) {
            qint64 idslozky = s.idslozky;
            if (!jeslozka(db, idslozky)) {
                // The same folder id can be in the trash more than once; the highest item number,
                // the latest deletion, is taken.
                const qint64 polozka =
                    cislo(db, "select idkose from kos_slozky where idslozky=" + QString::number(idslozky) +
                                  " order by idkose desc limit 1");
                if (polozka == 0)
                    throw Chyba(QStringLiteral("The folder of the file is no longer in the database."));
                // This brings back the whole folder with the files deleted along with it, and
                // removes its item from the trash.
                idslozky = obnov(polozka).id;
                o.obnovenaslozka = true;
            }
            QString nazev = s.nazev;
            // Has to come after the folder's return, since a file that came back with it may hold
            // the name.
            if (obsazeno(db, idslozky, nazev)) {
                o.prejmenovano = true;
                // novynazev counts only when the stored name is taken. If it is taken as well, the
                // search starts from it: with "a.txt" and "b.txt" both in the folder, asking for
                // "b.txt" gives "b (obnoveno).txt".
                if (!novynazev.isEmpty() && !obsazeno(db, idslozky, novynazev))
                    nazev = novynazev;
                else
                    nazev = volnynazev(db, idslozky, novynazev.isEmpty() ? nazev : novynazev, pripona);
            }
            o.id = vratsoubor(m_spojeni, s.id, idslozky, nazev);
            o.nazev = nazev;
            o.idslozky = idslozky;
            Uloziste(m_spojeni).prepocitejslozku(idslozky);
        }
    }
    // The item goes last, after its files have left it, and in the same transaction, so a failure
    // on the way leaves it in the trash.
    prikaz(db, "delete from kos where id=" + kos);
    t.potvrd();
    return o;
}
