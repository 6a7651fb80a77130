/*
 * Times what it costs to keep, restore, trash and bring back a large stored file, on SQLite and
 * optionally PostgreSQL. merhistorii prepares a new database with the source file in it and starts
 * the given program again for every step; pripadhistorie is the child's side and prints one line
 * of key=value fields that the parent parses. The steps build on one another through the database:
 * each restores or moves what an earlier one left there, so their order is fixed. At the end a
 * digest comparison checks that the content came through. Errors on either side end in konec,
 * which throws.
 */
#include "historie.h"

#include "db/Connection1.h"
#include "db/schema.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

// Reads the first column of the first row as a number. A failed query and an empty result both end
// the run, but max(id) or min(id) over an empty table still gives a row, whose null comes back as
// 0.
qint64 cislo(Connection1& c, const QString& dotaz) {
    QSqlQuery q(c.db());
    if (!q.exec(dotaz) || !q.next())
        konec(dotaz + " gave no row");
    return q.value(0).toLongLong();
}

} // namespace

int pripadhistorie(const QStringList& a) {
    // --historie <verze|obnovverze|dokose|obnov> <connection string> <id> [file]
    if (a.size() < 5)
        konec("--historie <verze|obnovverze|dokose|obnov> <connection string> <id> [file]");
    const QString operace = a[2];
    // What the id names depends on the operation: a file for verze and dokose, a version for
    // obnovverze, a trash item for obnov.
    const qint64 id = a[4].toLongLong();
    try {
        Connection1 spojeni;
        spojeni.open(a[3]);
        spojeni.sessionSetup();
        Uloziste uloziste(spojeni);
        Historie historie(spojeni);
        // A write-back of a one-byte file over the large one, as "přepsat" does it: what it costs beyond the
        // byte is keeping the large content as a version.
        Kopie k;
        // The file's row is read before the clock starts, so that the lookup is not counted as
        // part of the write-back.
        if (operace == "verze") {
            QSqlQuery q(spojeni.db());
            if (!q.exec("select idslozky,nazevsouboru,nahrano from soubory where id=" +
                        QString::number(id)) ||
                !q.next())
                konec("no file " + QString::number(id));
            k.id = id;
            k.idslozky = q.value(0).toLongLong();
            k.nazevsouboru = q.value(1).toString();
            k.nahrano = q.value(2);
            k.cesta = a.value(5);
        }
        // The resting memory is taken before the peak is reset. Opening the connection may have
        // pushed the peak higher, and without the reset that would be reported as the operation's
        // own.
        const qint64 klid = stav("VmRSS");
        const bool vynulovano = vynulujspicku();
        QElapsedTimer cas;
        cas.start();
        if (operace == "verze") {
            if (!uloziste.zapiszpet(k, "bench", QDateTime::currentDateTime(), true).zapsano())
                konec("the write-back was refused");
        } else if (operace == "obnovverze") {
            historie.obnovverzi(id, "bench");
        } else if (operace == "dokose") {
            uloziste.odstransoubor(id, "bench");
        } else if (operace == "obnov") {
            historie.obnov(id);
        } else {
            // An unknown operation shows up only here, after the database was opened. Konec is not
            // a Chyba, so it passes the catch below unchanged.
            konec("unknown operation " + operace);
        }
        // The time is read first, so neither the warning nor the later reading of /proc is counted
        // in it.
        const double sekundy = cas.nsecsElapsed() / 1e9;
        if (!vynulovano)
            std::fprintf(stderr, "bench_obsah: VmHWM could not be reset; the peak includes the start\n");
        // merhistorii splits this line at spaces and equals signs, so a renamed key or a space
        // inside a value has to be changed there too.
        std::printf("cas=%.6f klid=%lld spicka=%lld\n", sekundy, klid, stav("VmHWM"));
    } catch (const Chyba& e) {
        konec(e.zprava());
    }
    return 0;
}

// Adds four results per engine in the order of the steps: 4 with SQLite alone, 8 with PostgreSQL
// as well. A failing step throws, so the caller gets the full list or none.
QList<Krokhistorie> merhistorii(const QString& ja, const QString& zdroj, const QString& slozka, bool spg) {
    QList<Krokhistorie> vysledek;
    const QString bajt = QDir(slozka).filePath("bajt.bin");
    {
        // The inner scope closes the file, which writes out the buffered byte before a child opens
        // it.
        QFile f(bajt);
        if (!f.open(QIODevice::WriteOnly) || f.write("x", 1) != 1)
            konec(f.errorString());
    }
    const QString log = QDir(slozka).filePath("historie.txt");
    const Pg pg = pgzprostredi();
    QStringList stroje{"SQLite"};
    if (spg)
        stroje << "PostgreSQL";
    for (const QString& stroj : std::as_const(stroje)) {
        const bool jepg = stroj == "PostgreSQL";
        // This string names no database yet. It serves to create one and later to drop it; the
        // children get it with Initial Catalog added.
        const QString server = jepg ? QString("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3")
                                          .arg(pg.host)
                                          .arg(pg.port)
                                          .arg(pg.uzivatel)
                                    : QString("Provider=SQLite;Data Source=%1").arg(slozka);
        // A server may be shared, so the name there carries a random number of eight hex digits:
        // 0x1a2b gives qvlbench_h00001a2b. The SQLite database lies in the run's own folder and
        // can have a fixed name.
        const QString nazev =
            jepg ? QString("qvlbench_h%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'))
                 : QString("historie");
        QString retezec;
        try {
            {
                Connection1 c;
                c.open(server);
                c.sessionSetup();
                vytvordb(c, nazev, slozka);
            }
            retezec = server + ";Initial Catalog=" + nazev;
            Connection1 c;
            c.open(retezec);
            c.sessionSetup();
            Uloziste u(c);
            u.pridejslozku("bench", "bench");
            const qint64 idslozky = cislo(c, "select max(id) from slozky");
            const qint64 id = u.pridejsoubory(idslozky, {zdroj}, "bench", std::nullopt).soubory.constFirst();
            // The store's pages written out of the write-ahead file first, so that no step pays for that.
            if (jepg) {
                QSqlQuery q(c.db());
                q.exec("checkpoint");
            } else {
                u.shrink();
            }
            // Runs one step in a child and reads its figures back. From "cas=0.5 klid=20480
            // spicka=51200" it takes 0.5 s, 20 MiB and 50 MiB. A missing field leaves the default
            // -1, and a -1 from the child stays below 0 after the division, so it still counts as
            // not measured.
            auto krok = [&](const QString& operace, const QString& popis, qint64 cil, const QString& soubor) {
                QStringList argumenty{ja, "--historie", operace, retezec, QString::number(cil)};
                if (!soubor.isEmpty())
                    argumenty << soubor;
                Krokhistorie k;
                k.stroj = stroj;
                k.operace = popis;
                // Error output is kept out of the log, otherwise a warning of the child would mix
                // with the fields parsed below. The log is truncated by every step.
                k.beh = spust(argumenty, log, false, Chyby::nastranu);
                for (const QByteArray& pole : k.beh.vystup.simplified().split(' ')) {
                    const QList<QByteArray> kv = pole.split('=');
                    if (kv.value(0) == "cas")
                        k.voperaci = kv.value(1).toDouble();
                    else if (kv.value(0) == "klid")
                        k.klid = kv.value(1).toDouble() / 1024.0;
                    else if (kv.value(0) == "spicka")
                        k.spicka = kv.value(1).toDouble() / 1024.0;
                }
                vysledek << k;
            };
            krok("verze", "keep version (write-back of 1 byte)", id, bajt);
            // The query runs only now, after the first step has made the version. Asked for
            // earlier, it would find an empty table and give 0.
            krok("obnovverze", "restore version", cislo(c, "select min(id) from verze"), {});
            // The file holds the large content again at this point, so the trash step moves that
            // and not the single byte.
            krok("dokose", "move to trash", id, {});
            krok("obnov", "restore from trash", cislo(c, "select max(id) from kos"), {});
            // Every step kept the large content whole: the file refers to it again, by the same digest.
            const qint64 idnove = cislo(c, "select max(id) from soubory");
            if (otiskobsahu(c, idnove) != otisksouboru(zdroj))
                konec(stroj + ": the restored file's content differs from the source");
        } catch (const Chyba& e) {
            konec(stroj + ": " + e.zprava());
        }
        // PostgreSQL cannot drop the database a session is connected to, hence a connection
        // without a catalog, opened after the working one has left its scope.
        if (jepg) {
            Connection1 c;
            c.open(server);
            QSqlQuery q(c.db());
            q.exec("drop database if exists \"" + nazev + "\" with (force)");
        }
    }
    return vysledek;
}
