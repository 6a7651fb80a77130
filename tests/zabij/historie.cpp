// The versions and the trash under the fault driver: what each operation works on, made ready before every
// round, and the registry written out as lines that say what it holds without the ids an operation may
// change, so that what a kill left can be compared with the state before and the state after.
#include "zabij.h"

#include "db/Connection1.h"
#include "db/obsah.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace zabij {

// Puts the registry into the state an operation needs, writes it out as sorted tab-separated
// lines, and works out which lines a finished operation must give. The caller prepares first, then
// takes the lines, predicts the outcome from them, lets the operation run and takes the lines
// again. The prediction rewrites columns by position, so a change to the line format in snimek has
// to be followed in pooperaci. The caller keeps the digests between snapshots, and wrong content
// is counted in the findings while its line is still written.
bool jehistorie(const QString& operace) {
    return operace == QLatin1String("dokoseSouboru") || operace == QLatin1String("dokoseSlozky") ||
           operace == QLatin1String("obnoveni") || operace == QLatin1String("vysypani") ||
           operace == QLatin1String("vycisteni");
}

namespace {

// The user name for the store calls made here. The trash line that pooperaci drops for obnoveni
// has this name spelled out, so the two must stay the same.
const QString zabij = QStringLiteral("zabij");

// The whole result is fetched at once: the checks run statements while reading another one, which a result
// read row by row from PostgreSQL would not allow.
QSqlQuery dotaz(Connection1& spojeni, const QString& text, const QVariantMap& hodnoty = {}) {
    QSqlQuery q(spojeni.db());
    if (!q.prepare(text))
        throw Chyba(text + ": " + q.lastError().text());
    // The keys carry their leading colon, as the placeholders in the statements do.
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        throw Chyba(text + ": " + q.lastError().text());
    return q;
}

// The first column of the first row. No row and a NULL both give 0, which the callers read as "not
// there".
qint64 cislo(Connection1& spojeni, const QString& text, const QVariantMap& hodnoty = {}) {
    QSqlQuery q = dotaz(spojeni, text, hodnoty);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Sees live folders only: one in the trash has its row in kos_slozky and gives 0 here.
qint64 slozka(Connection1& spojeni, const QString& nazev) {
    return cislo(spojeni, QStringLiteral("select id from slozky where nazev=:pnazev"), {{":pnazev", nazev}});
}

// The id is read back by name, so the name must not be in use yet; the callers get here only after
// slozka gave 0.
qint64 novaslozka(Uloziste& u, const QString& nazev) {
    u.pridejslozku(nazev, zabij);
    return slozka(u.spojeni(), nazev);
}

// Gives 0 for a file that is in the trash as well as for one never stored.
qint64 zivy(Connection1& spojeni, qint64 idslozky, const QString& nazev) {
    return cislo(spojeni,
                 QStringLiteral("select id from soubory where idslozky=:pslozka and nazevsouboru=:pnazev"),
                 {{":pslozka", idslozky}, {":pnazev", nazev}});
}

// The trash item of the file deleted alone from the folder.
qint64 vkosi(Connection1& spojeni, qint64 idslozky, const QString& nazev) {
    // A file that went into the trash with its folder shares its idkose with a row of kos_slozky
    // and is passed over. Of several items with the name, the newest is taken, by the highest
    // idkose.
    return cislo(spojeni,
                 QStringLiteral("select k.idkose from kos_soubory k where k.idslozky=:pslozka and "
                                "k.nazevsouboru=:pnazev and not exists(select 1 from kos_slozky l where "
                                "l.idkose=k.idkose) order by k.idkose desc"),
                 {{":pslozka", idslozky}, {":pnazev", nazev}});
}

// The file of that stored name (the name of the first of cesty) in the folder, with at least verzi versions:
// stored and written back with the other files in turn when it is not there.
qint64 soubor(Uloziste& u, qint64 idslozky, const QStringList& cesty, int verzi) {
    // The last part of the path, "c1" for a path ending in "/c1". The lookup finds a file stored
    // earlier only because it was stored under that same name.
    const QString nazev = cesty.constFirst().section(u'/', -1);
    qint64 id = zivy(u.spojeni(), idslozky, nazev);
    if (id == 0)
        id = u.pridejsoubory(idslozky, {cesty.constFirst()}, zabij, std::nullopt).soubory.constFirst();
    // The versions are counted anew before each write, so a file that has enough is left alone.
    // With verzi 0 the body never runs, and only then may cesty hold a single path: the remainder
    // below would divide by zero.
    for (int i = 0; cislo(u.spojeni(), QStringLiteral("select count(*) from verze where idsouboru=") +
                                           QString::number(id)) < verzi;
         ++i) {
        Kopie k;
        if (!u.vytvorkopii(id, k))
            throw Chyba(QStringLiteral("file %1 cannot be copied").arg(id));
        // Goes round the paths after the first: with three paths, i = 0 takes the second, i = 1
        // the third, i = 2 the second again.
        k.cesta = cesty.at(1 + i % (cesty.size() - 1));
        const bool zapsano = u.zapiszpet(k, zabij, QDateTime::currentDateTime()).zapsano();
        smazkopii(k);
        if (!zapsano)
            throw Chyba(QStringLiteral("file %1 was not written back").arg(id));
    }
    return id;
}

} // namespace

// Returns what the child is to work on: a file id, a folder id or a trash item id, and an empty
// string for emptying and purging. It can start from an empty registry or from what the last round
// left, finished or not, so each branch looks before it creates. Needs six paths in c, whose last
// parts are c0 to c5, because the lookups and pooperaci use those names.
QString pripravhistorii(Uloziste& u, const QString& operace, const QStringList& c) {
    Connection1& s = u.spojeni();
    Historie h(s);
    if (operace == QLatin1String("dokoseSouboru")) {
        // A file with two versions in its folder; back from the trash when a round moved it there.
        qint64 f = slozka(s, QStringLiteral("historie"));
        if (f == 0)
            f = novaslozka(u, QStringLiteral("historie"));
        // Three cases: a live file is kept, a trashed one is restored, and when both lookups give
        // 0, as in the first round, soubor below stores it.
        if (zivy(s, f, QStringLiteral("c0")) == 0)
            if (const qint64 k = vkosi(s, f, QStringLiteral("c0")); k > 0)
                h.obnov(k);
        return QString::number(soubor(u, f, {c[0], c[1], c[2]}, 2));
    }
    if (operace == QLatin1String("dokoseSlozky")) {
        // A folder of two files, one with a version; back from the trash when a round moved it there.
        qint64 f = slozka(s, QStringLiteral("kosslozka"));
        // No live folder means trashed or never made; the lookup in kos_slozky tells the two
        // apart. The id is taken from what obnov returns, not remembered from an earlier round.
        if (f == 0) {
            const qint64 k = cislo(s,
                                   QStringLiteral("select idkose from kos_slozky where nazev=:pnazev order "
                                                  "by idkose desc"),
                                   {{":pnazev", QStringLiteral("kosslozka")}});
            f = k > 0 ? h.obnov(k).id : novaslozka(u, QStringLiteral("kosslozka"));
        }
        soubor(u, f, {c[3], c[4]}, 1);
        soubor(u, f, {c[5]}, 0);
        return QString::number(f);
    }
    if (operace == QLatin1String("obnoveni")) {
        // A file with a version in the trash; into it again when a round restored it.
        qint64 f = slozka(s, QStringLiteral("obnoveni"));
        if (f == 0)
            f = novaslozka(u, QStringLiteral("obnoveni"));
        qint64 k = vkosi(s, f, QStringLiteral("c1"));
        // Either the first round or one that restored the file. In the second case soubor finds it
        // live and adds a version only if it lacks one. Deleting makes a new trash item, so its id
        // is looked up again.
        if (k == 0) {
            h.dokosesouboru(soubor(u, f, {c[1], c[2]}, 1), zabij);
            k = vkosi(s, f, QStringLiteral("c1"));
        }
        return QString::number(k);
    }
    // Emptying and purging: a file in the trash with a version, and a file in its folder with two.
    qint64 f = slozka(s, QStringLiteral("vycisteni"));
    if (f == 0)
        f = novaslozka(u, QStringLiteral("vycisteni"));
    // A round of emptying leaves the versions of this file and nothing is written. After a purge
    // the count is 0, so c3 and then c4 are written back.
    soubor(u, f, {c[2], c[3], c[4]}, 2);
    if (vkosi(s, f, QStringLiteral("c4")) == 0)
        h.dokosesouboru(soubor(u, f, {c[4], c[5]}, 1), zabij);
    return {};
}

// The first column tells the kind: S folder, F file, K trash item, V version. In S, F and V lines
// the second is the state and the third the folder; F and V have the file name fourth. Names stand
// in for ids. Findings are added to nalez without clearing it, and otisky must belong to this one
// database, as its keys are content ids.
QStringList snimek(Connection1& spojeni, const QSet<QByteArray>& znameotisky, QHash<qint64, QString>& otisky,
                   Nalez& nalez) {
    // Each content by its digest: chunks whole and in order, as many bytes as it says, one of the known
    // files. A content's chunks never change once stored, so its digest is taken once; its chunks are
    // counted every time.
    auto obsah = [&](const QVariant& id) -> QString {
        // A live file with no row in soubory_obsahy comes here with NULL from the left join.
        if (id.isNull())
            return QStringLiteral("-");
        const qint64 idobsahu = id.toLongLong();
        QSqlQuery d = dotaz(spojeni,
                            QStringLiteral("select poradi,length(data) from obsahy_dily where idobsahu=:pid "
                                           "order by poradi"),
                            {{":pid", idobsahu}});
        qint64 poradi = 0, bajtu = 0;
        bool spatne = false, krat = false;
        while (d.next()) {
            // Tested before krat is set for this chunk, so krat still speaks of the one before:
            // only the last may differ from velikostdilu. Chunks numbered 0 and 2 fail at the
            // second, where 1 is expected.
            spatne = spatne || d.value(0).toLongLong() != poradi || krat;
            krat = d.value(1).toLongLong() != velikostdilu;
            bajtu += d.value(1).toLongLong();
            ++poradi;
        }
        const qint64 velikost =
            cislo(spojeni, QStringLiteral("select velikost from obsahy where id=:pid"), {{":pid", idobsahu}});
        // Skipped when the order is wrong, because the loop asks for the chunks by the numbers 0
        // to poradi - 1. They are read one by one, since dotaz would otherwise fetch the whole
        // content at once.
        if (!otisky.contains(idobsahu) && !spatne) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            for (qint64 i = 0; i < poradi; ++i) {
                QSqlQuery c = dotaz(spojeni,
                                    QStringLiteral("select data from obsahy_dily where idobsahu=:pid and "
                                                   "poradi=:pporadi"),
                                    {{":pid", idobsahu}, {":pporadi", i}});
                if (c.next())
                    h.addData(c.value(0).toByteArray());
            }
            const QByteArray otisk = h.result();
            // An unknown digest is remembered too, so the content is reported again in each later
            // snapshot. Sixteen hex digits are the first 8 bytes of the digest.
            otisky.insert(idobsahu, znameotisky.contains(otisk) ? QString::fromLatin1(otisk.toHex().left(16))
                                                                : QStringLiteral("unknown"));
        }
        // "broken" appears only when no digest was taken earlier. Otherwise the old one stays in
        // the line, and the fault shows in the findings.
        const QString otisk = otisky.value(idobsahu, QStringLiteral("broken"));
        // Runs for each row that refers to the content, so one bad content shared by a file and a
        // version counts twice.
        if (spatne || bajtu != velikost || otisk == QLatin1String("unknown") || poradi == 0) {
            ++nalez.obsah;
            nalez.popis << QStringLiteral("content %1: %2 bytes in %3 chunks, %4 recorded, %5")
                               .arg(idobsahu)
                               .arg(bajtu)
                               .arg(poradi)
                               .arg(velikost)
                               .arg(spatne ? QStringLiteral("chunks out of order") : otisk);
        }
        // The byte count is the one just added up, so a content that lost chunks changes its line
        // even under a remembered digest.
        return otisk + u'/' + QString::number(bajtu);
    };
    // NULL is written as a word to keep it apart from an empty string. SQLite gives dates as text
    // and PostgreSQL as date values; both come out in one ISO form with milliseconds.
    auto text = [](const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QString) {
            const QDateTime d = v.toDateTime();
            if (d.isValid())
                return d.toString(Qt::ISODateWithMs);
        }
        return v.toString();
    };
    // Columns from od up to but not including do_. A tab inside a value would shift the positions
    // pooperaci relies on.
    auto radek = [&](const QSqlQuery& q, int od, int do_) {
        QStringList pole;
        for (int i = od; i < do_; ++i)
            pole << text(q.value(i));
        return pole.join(u'\t');
    };

    QStringList radky;
    QHash<qint64, QString> nazvyslozek;
    QHash<qint64, QString> polozky; // trash item -> what it is ("slozka <name>" or "soubor")
    {
        // Trashed folders go in first and live ones after, so the live name wins for an id found
        // in both. A trashed file can thus be named whether its folder is live or in the trash.
        QSqlQuery q = dotaz(spojeni, QStringLiteral("select idslozky,nazev,idkose from kos_slozky"));
        while (q.next()) {
            nazvyslozek.insert(q.value(0).toLongLong(), q.value(1).toString());
            polozky.insert(q.value(2).toLongLong(), QStringLiteral("slozka ") + q.value(1).toString());
        }
        q = dotaz(spojeni, QStringLiteral("select id,nazev from slozky"));
        while (q.next())
            nazvyslozek.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    const QString sloupceslozky = QStringLiteral("nazev,popis,vytvoril,vytvoreno,prava,adrlog");
    QSqlQuery q = dotaz(spojeni, "select " + sloupceslozky + " from slozky");
    while (q.next())
        radky << QStringLiteral("S\tzivy\t") + radek(q, 0, 6);
    q = dotaz(spojeni, "select " + sloupceslozky + " from kos_slozky");
    while (q.next())
        radky << QStringLiteral("S\tkos\t") + radek(q, 0, 6);

    // The size comes last so that radek can stop before it: it is written apart with two decimals,
    // 12.5 as "12.50", whatever number type the engine returns.
    const QString sloupcesouboru =
        QStringLiteral("nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,prava,souborlog,velikost");
    QHash<qint64, QString> zive, vkosi;
    // The replacement puts "s." before each column but the first, which is why nazevsouboru must
    // not be a column of soubory_obsahy as well.
    q = dotaz(spojeni, "select s.id,s.idslozky,o.idobsahu," + QString(sloupcesouboru).replace(",", ",s.") +
                           " from soubory s left join soubory_obsahy o on o.idsouboru=s.id");
    while (q.next()) {
        const QString kde = nazvyslozek.value(q.value(1).toLongLong()) + u'\t' + q.value(3).toString();
        zive.insert(q.value(0).toLongLong(), kde);
        radky << QStringLiteral("F\tzivy\t%1\t%2\t%3\t%4")
                     .arg(nazvyslozek.value(q.value(1).toLongLong()), radek(q, 3, 11),
                          QString::number(q.value(11).toDouble(), 'f', 2), obsah(q.value(2)));
    }
    q = dotaz(spojeni, "select id,idkose,idslozky,idobsahu," + sloupcesouboru + " from kos_soubory");
    QHash<qint64, QStringList> souboryvkosi;
    while (q.next()) {
        const qint64 idkose = q.value(1).toLongLong();
        const QString slozkasouboru = nazvyslozek.value(q.value(2).toLongLong());
        vkosi.insert(q.value(0).toLongLong(), slozkasouboru + u'\t' + q.value(4).toString());
        souboryvkosi[idkose] << slozkasouboru + u'/' + q.value(4).toString();
        // The state names the kind of trash item: "kos:soubor" for a file deleted alone,
        // "kos:slozka kosslozka" for one that went with its folder.
        radky << QStringLiteral("F\tkos:%1\t%2\t%3\t%4\t%5")
                     .arg(polozky.value(idkose, QStringLiteral("soubor")), slozkasouboru, radek(q, 4, 12),
                          QString::number(q.value(12).toDouble(), 'f', 2), obsah(q.value(3)));
    }
    // Has to follow the reading of kos_soubory, which gathers the names for items that are not
    // folders, such as "soubor historie/c0".
    q = dotaz(spojeni, QStringLiteral("select id,smazal from kos"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        radky << QStringLiteral("K\t%1\t%2")
                     .arg(q.value(1).toString(),
                          polozky.value(id, QStringLiteral("soubor ") + souboryvkosi.value(id).join(u'|')));
    }
    q = dotaz(
        spojeni,
        QStringLiteral("select idsouboru,idkosesouboru,idobsahu,upravil,zmeneno,ulozil,ulozeno from verze"));
    while (q.next()) {
        QString kde;
        // A version belongs to exactly one side, a live file or a trashed one. One with both or
        // neither, or with an owner that is not found ("?"), gets a line that pooperaci never
        // makes.
        if (!q.value(0).isNull() && q.value(1).isNull())
            kde = QStringLiteral("zivy\t") + zive.value(q.value(0).toLongLong(), QStringLiteral("?\t?"));
        else if (q.value(0).isNull() && !q.value(1).isNull())
            kde = QStringLiteral("kos\t") + vkosi.value(q.value(1).toLongLong(), QStringLiteral("?\t?"));
        else
            kde = QStringLiteral("both or none\t") + radek(q, 0, 2);
        radky << QStringLiteral("V\t%1\t%2\t%3").arg(kde, obsah(q.value(2)), radek(q, 3, 7));
    }
    // The statements have no order of their own, and the lists are compared position by position.
    // Equal lines are kept, so a row stored twice shows as a difference.
    radky.sort();
    return radky;
}

// Works on the text alone, from lines taken after pripravhistorii. An operation it does not know
// gives an empty list.
QStringList pooperaci(const QString& operace, const QStringList& pred) {
    QStringList po;
    // Works on its own copy of the columns: column 1 of "F, zivy, historie, c0" set to
    // "kos:soubor" gives the line of the same file in the trash.
    const auto presun = [](QStringList pole, int sloupec, const QString& kam) {
        pole[sloupec] = kam;
        return pole.join(u'\t');
    };
    if (operace == QLatin1String("vysypani") || operace == QLatin1String("vycisteni")) {
        for (const QString& r : pred) {
            const QStringList p = r.split(u'\t');
            // K lines have the user, not a state, in the second column, so they are told by their
            // kind. The whole trash goes, whichever folder a file came from; vycisteni takes the V
            // lines of live files too.
            const bool kos = p[0] == QLatin1String("K") || p[1] != QLatin1String("zivy");
            const bool verze = p[0] == QLatin1String("V");
            if (!kos && !(verze && operace == QLatin1String("vycisteni")))
                po << r;
        }
    } else if (operace == QLatin1String("dokoseSouboru")) {
        po << QStringLiteral("K\tzabij\tsoubor historie/c0");
        for (const QString& r : pred) {
            const QStringList p = r.split(u'\t');
            // K lines have just three columns, so the size is tested before p[3] is read. An S
            // line can pass this test by its description, hence the test of the kind below.
            const bool tento = p.size() > 3 && p[1] == QLatin1String("zivy") &&
                               p[2] == QLatin1String("historie") && p[3] == QLatin1String("c0");
            if (tento && p[0] == QLatin1String("F"))
                po << presun(p, 1, QStringLiteral("kos:soubor"));
            else if (tento && p[0] == QLatin1String("V"))
                po << presun(p, 1, QStringLiteral("kos"));
            else
                po << r;
        }
    } else if (operace == QLatin1String("dokoseSlozky")) {
        po << QStringLiteral("K\tzabij\tslozka kosslozka");
        for (const QString& r : pred) {
            const QStringList p = r.split(u'\t');
            // The folder name is the third column in S, F and V lines alike, so one test finds the
            // folder, its files and their versions.
            const bool tato =
                p.size() > 2 && p[1] == QLatin1String("zivy") && p[2] == QLatin1String("kosslozka");
            if (tato && p[0] == QLatin1String("S"))
                po << presun(p, 1, QStringLiteral("kos"));
            else if (tato && p[0] == QLatin1String("F"))
                po << presun(p, 1, QStringLiteral("kos:slozka kosslozka"));
            else if (tato && p[0] == QLatin1String("V"))
                po << presun(p, 1, QStringLiteral("kos"));
            else
                po << r;
        }
    } else if (operace == QLatin1String("obnoveni")) {
        for (const QString& r : pred) {
            const QStringList p = r.split(u'\t');
            // The item disappears with the restore. pripravhistorii adds one only when there is
            // none, so a single such line is expected.
            if (r == QLatin1String("K\tzabij\tsoubor obnoveni/c1"))
                continue;
            const bool tento =
                p.size() > 3 && p[2] == QLatin1String("obnoveni") && p[3] == QLatin1String("c1");
            if (tento && p[0] == QLatin1String("F") && p[1] == QLatin1String("kos:soubor"))
                po << presun(p, 1, QStringLiteral("zivy"));
            else if (tento && p[0] == QLatin1String("V") && p[1] == QLatin1String("kos"))
                po << presun(p, 1, QStringLiteral("zivy"));
            else
                po << r;
        }
    }
    // A changed state moves a line to another place in the order, and the added K line was put
    // first; the result is compared with a sorted list.
    po.sort();
    return po;
}

} // namespace zabij
