// Versions and the trash on a large file: restoring a version (which keeps the current content as a
// version), moving the file to the trash and restoring it move rows only, so their time does not grow with
// the content.
//
//   bench_historie [MiB]      one file of that size (default 1024) on SQLite, and on the PostgreSQL of
//                             QVL_TEST_PG_HOST, QVL_TEST_PG_PORT and QVL_TEST_PG_USER when it is set

#include "mereni.h"

#include "db/Connection1.h"
#include "db/schema.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/pridavani.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

void zapisvelky(const QString& cesta, qint64 bajtu, char znak) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        konec(f.errorString());
    QByteArray blok(1024 * 1024, znak);
    for (qint64 zapsano = 0; zapsano < bajtu; zapsano += blok.size()) {
        blok[0] = char(zapsano / blok.size());
        if (f.write(blok) != blok.size())
            konec(f.errorString());
    }
}

double cas(const std::function<void()>& prace) {
    QElapsedTimer t;
    t.start();
    prace();
    return t.nsecsElapsed() / 1e9;
}

void zmer(const QString& stroj, const QString& retezec, const QString& databaze, const QString& slozka,
          qint64 mib, QTextStream& out) {
    Connection1 c;
    c.open(retezec);
    c.sessionSetup();
    vytvordb(c, databaze, slozka);
    Uloziste u(c);
    Historie h(c);
    u.pridejslozku(QStringLiteral("Velké"), QStringLiteral("admin"));
    const QString cesta = slozka + "/velky.bin";
    zapisvelky(cesta, mib * 1024 * 1024, 'a');
    const qint64 id = u.pridejsoubory(1, {cesta}, QStringLiteral("admin"), std::nullopt).soubory.value(0);
    // A second content by a write-back, so that there is a version to restore.
    Kopie kopie;
    if (!u.vytvorkopii(id, kopie))
        konec(QStringLiteral("no copy"));
    zapisvelky(kopie.cesta, mib * 1024 * 1024, 'b');
    u.zapiszpet(kopie, QStringLiteral("Eva"), QDateTime::currentDateTime());
    smazkopii(kopie);
    const qint64 verze = h.verze(id).value(0).id;

    const double obnova = cas([&] { h.obnovverzi(verze, QStringLiteral("Jana")); });
    const double dokose = cas([&] { u.odstransoubor(id, QStringLiteral("Eva")); });
    const qint64 polozka = h.kos().value(0).id;
    const double zkose = cas([&] { h.obnov(polozka); });
    out << QStringLiteral("%1  %2 MiB  restore version %3 s  to the trash %4 s  restore %5 s\n")
               .arg(stroj, -10)
               .arg(mib)
               .arg(obnova, 0, 'f', 3)
               .arg(dokose, 0, 'f', 3)
               .arg(zkose, 0, 'f', 3);
    out.flush();
    if (stroj == QLatin1String("PostgreSQL")) {
        c.switchDatabase({});
        c.dialekt().zrusdatabazi(c.db(), databaze);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
        if (mib <= 0)
            konec(QStringLiteral("usage: bench_historie [MiB]"));
        QTemporaryDir slozka;
        zmer(QStringLiteral("SQLite"), "Provider=SQLite;Data Source=" + slozka.path(), QStringLiteral("qvl"),
             slozka.path(), mib, out);
        const Pg pg = pgzprostredi();
        if (pg.port > 0)
            zmer(QStringLiteral("PostgreSQL"),
                 QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3")
                     .arg(pg.host)
                     .arg(pg.port)
                     .arg(pg.uzivatel),
                 QStringLiteral("bench_historie"), slozka.path(), mib, out);
    } catch (const Konec& k) {
        QTextStream(stderr) << k.zprava << '\n';
        return 1;
    } catch (const Chyba& e) {
        QTextStream(stderr) << e.zprava() << '\n';
        return 1;
    }
    return 0;
}
