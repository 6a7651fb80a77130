// What a killed operation may leave: only the old or the new state, never a mix, a cut or an orphan.
#include "zabij.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/spojenisoubory.h"
#include "store/seznamy.h"
#include "store/velikost.h"
#include "users/nastaveni.h"
#include "util/chyba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zabij {

// Checks what a kill left, in the database or in the settings and connection files, and adds each
// fault to the caller's findings. A failed statement or an unreadable file is itself a finding, so
// one fault does not keep the later checks from running. The database is read the way a start
// would read it, then content by content against the digests of the known files. The settings and
// connection files must each read as one of the complete versions given here, or not exist.
bool jensoubory(const QString& operace) {
    return operace == QLatin1String("nastaveni") || operace == QLatin1String("spojeni");
}

QStringList verzenastaveni() {
    // The second version is long, so that a cut one cannot pass for either.
    QString dlouha = QStringLiteral("[setup]\r\nidslozky=2\r\nidsouboru=7\r\nuchb=0\r\n\r\n[vlastni]\r\n");
    for (int i = 0; i < 400; ++i)
        dlouha += QStringLiteral("klic%1=hodnota číslo %1 se znaky ěščřžýáíé\r\n").arg(i);
    dlouha += QStringLiteral("\r\n");
    return {QStringLiteral("[setup]\r\nidslozky=1\r\nidsouboru=3\r\nuchb=1\r\n\r\n"), dlouha};
}

QStringList verzespojeni() {
    return {QStringLiteral("Provider=SQLite;Data Source=/stara/slozka;Initial Catalog=qvl"),
            QStringLiteral("Provider=PostgreSQL;Data Source=server.example:5433;User ID=qvl;"
                           "Password=tajne heslo se znaky ěščř;Initial Catalog=dokumenty_nove_databaze")};
}

namespace {

// Drops whatever q held and starts a new query in it. The result can be read once, forwards, and
// only when true is returned.
bool dotaz(Connection1& spojeni, QSqlQuery& q, const QString& prikaz, Nalez& nalez) {
    q = QSqlQuery(spojeni.db());
    q.setForwardOnly(true);
    if (q.exec(prikaz))
        return true;
    ++nalez.integrita;
    nalez.popis << prikaz + ": " + q.lastError().text();
    return false;
}

} // namespace

// Expects a connection opened after the child has ended.
void zkontrolujdatabazi(Connection1& spojeni, const QSet<QByteArray>& znameotisky, Nalez& nalez) {
    QSqlQuery q;
    if (spojeni.stroj() == Stroj::SQLite) {
        if (dotaz(spojeni, q, QStringLiteral("pragma integrity_check"), nalez)) {
            QStringList vysledek;
            while (q.next())
                vysledek << q.value(0).toString();
            // A sound database answers with the single row "ok"; otherwise there is a row for each
            // problem. No rows at all counts as a failure too.
            if (vysledek != QStringList{QStringLiteral("ok")}) {
                ++nalez.integrita;
                nalez.popis << QStringLiteral("integrity_check: ") + vysledek.join(u'|');
            }
        }
        // One row comes back per broken reference; however many there are, they make one finding.
        if (dotaz(spojeni, q, QStringLiteral("pragma foreign_key_check"), nalez) && q.next()) {
            ++nalez.integrita;
            nalez.popis << QStringLiteral("foreign_key_check finds rows");
        }
    }

    // The lists of the next start.
    QList<qint64> slozky;
    // The ids are gathered first, so that this result is read to its end before the file lists are
    // run.
    if (dotaz(spojeni, q, prikazslozky(), nalez))
        while (q.next())
            slozky << q.value(QStringLiteral("id")).toLongLong();
    for (const qint64 id : std::as_const(slozky)) {
        QSqlQuery s(spojeni.db());
        s.setForwardOnly(true);
        // The comma binds the id only after a successful prepare and leaves the outcome of exec as
        // the value. That the list runs is enough; its rows are not read.
        if (!s.prepare(prikazsoubory()) || (s.bindValue(QStringLiteral(":id"), id), !s.exec())) {
            ++nalez.integrita;
            nalez.popis << QStringLiteral("file list: ") + s.lastError().text();
        }
    }
    dotaz(spojeni, q, prikazuzivatele(), nalez);

    // Every row's content: whole chunks in order, one of the known files, the size column agreeing.
    struct Radek {
        qint64 id;
        QString velikost;
    };
    QList<Radek> radky;
    // The size is kept as text with two decimals, 3.5 as "3.50", to be compared with the text
    // velikostkb gives instead of as a floating-point number.
    if (dotaz(spojeni, q, QStringLiteral("select id,velikost from soubory order by id"), nalez))
        while (q.next())
            radky.append({q.value(0).toLongLong(), QString::number(q.value(1).toDouble(), 'f', 2)});
    for (const Radek& r : std::as_const(radky)) {
        QSqlQuery d(spojeni.db());
        d.setForwardOnly(true);
        d.prepare(QStringLiteral(
            "select poradi,length(data) from obsahy_dily where idobsahu=(select idobsahu from soubory_obsahy "
            "where idsouboru=:pid) order by poradi"));
        d.bindValue(QStringLiteral(":pid"), r.id);
        if (!d.exec()) {
            ++nalez.integrita;
            nalez.popis << d.lastError().text();
            continue;
        }
        qint64 cekane = 0;
        bool krat = false;
        bool chybi = false;
        while (d.next()) {
            // krat is still that of the previous chunk here. Full, full, short passes; full,
            // short, full sets chybi at the third.
            if (d.value(0).toLongLong() != cekane || krat)
                chybi = true;
            krat = d.value(1).toLongLong() != velikostdilu;
            ++cekane;
        }
        Otisk otisk;
        // An error while reading one content is counted, and the loop goes on with the next row.
        try {
            otisk = otiskobsahu(spojeni, r.id);
        } catch (const Chyba& e) {
            ++nalez.integrita;
            nalez.popis << e.zprava();
            continue;
        }
        // Any of the three faults makes one finding for the row, not one each.
        if (chybi || !znameotisky.contains(otisk.sha256) || velikostkb(otisk.velikost) != r.velikost) {
            ++nalez.obsah;
            nalez.popis << QStringLiteral("row %1: %2 bytes in %3 chunks, size column %4, %5")
                               .arg(r.id)
                               .arg(otisk.velikost)
                               .arg(cekane)
                               .arg(r.velikost,
                                    znameotisky.contains(otisk.sha256) ? "known content" : "unknown content");
        }
    }
    // Content held only by a version or a trash item still has an owner. The rest is one finding,
    // with the number in its text.
    if (dotaz(spojeni, q,
              QStringLiteral("select count(*) from obsahy where id not in (select idobsahu from "
                             "soubory_obsahy) and id not in (select idobsahu from verze) and id not in "
                             "(select idobsahu from kos_soubory)"),
              nalez) &&
        q.next() && q.value(0).toLongLong() > 0) {
        ++nalez.osirele;
        nalez.popis << QStringLiteral("%1 chunks without their row").arg(q.value(0).toLongLong());
    }
}

void zkontrolujnastaveni(const QString& slozka, const QStringList& verze, Nalez& nalez) {
    QFile f(QDir(slozka).filePath(snisoubor));
    // A kill before the first save ever finished leaves no file, which is a valid old state.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        ++nalez.useknute;
        nalez.popis << f.errorString();
        return;
    }
    const QString text = zsnidat(f.readAll()).text();
    QStringList cekane;
    // The expected texts pass through Tinisoubor as well, so that both sides are compared in the
    // form it writes.
    for (const QString& v : verze)
        cekane << Tinisoubor(v).text();
    if (!cekane.contains(text)) {
        ++nalez.useknute;
        nalez.popis << QStringLiteral("qvl.sni holds %1 characters of neither version").arg(text.size());
    }
}

void zkontrolujspojeni(const QString& slozka, const QStringList& verze, Nalez& nalez) {
    // The flag tells the reader whether the file is encrypted; both must give the same connection
    // strings. They are checked apart, so one may hold the old version and the other the new.
    for (const auto& [nazev, sifrovane] : {std::pair{sdlsoubor, true}, std::pair{udlsoubor, false}}) {
        const QString cesta = QDir(slozka).filePath(nazev);
        if (!QFileInfo::exists(cesta))
            continue;
        QString s;
        try {
            s = bezkoncuradku(getconnectionstringfromudl(cesta, sifrovane));
        } catch (const Chyba& e) {
            // The error text in angle brackets equals neither version, so an unreadable file is
            // counted below with its reason.
            s = QStringLiteral("<") + e.zprava() + u'>';
        }
        if (!verze.contains(s)) {
            ++nalez.useknute;
            nalez.popis << QStringLiteral("%1 reads \"%2\"").arg(nazev, s.left(80));
        }
    }
}

} // namespace zabij
