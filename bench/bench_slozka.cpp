// A large folder in the real main window: its start on a folder of many files against a small one, a click
// on a column title of the file grid, and a keystroke in the file grid's filter; beside the engines' own
// tools (sqlite3, psql) listing the same rows.
//
//   bench_slozka [files]      default 100000; PostgreSQL from QVL_TEST_PG_HOST, QVL_TEST_PG_PORT and
//                             QVL_TEST_PG_USER (scripts/bench.sh starts one)
//
// Each engine gets two databases of 1,000 folders: in one the first folder holds the large number of files
// and every other folder 10, in the other the last folder holds the many and the first 10. The window
// starts on the first folder. Every case runs in a fresh process (this program again, with "--pripad"),
// so its memory is its own; the window runs on the offscreen platform.

#include "mereni.h"

#include "app/Hlaseni.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "util/chyba.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <utility>

namespace {

constexpr int pocetslozek = 1000;
constexpr int malaslozka = 10;

QString retezec(const QString& stroj, const QString& slozka, const QString& databaze = {}) {
    QString s;
    if (stroj == "pg") {
        const Pg pg = pgzprostredi();
        s = QString("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3")
                .arg(pg.host)
                .arg(pg.port)
                .arg(pg.uzivatel);
    } else {
        s = "Provider=SQLite;Data Source=" + slozka;
    }
    if (!databaze.isEmpty())
        s += ";Initial Catalog=" + databaze;
    return s;
}

void proved(Connection1& c, const QString& prikaz) {
    QSqlQuery q(c.db());
    if (!q.exec(prikaz))
        konec(prikaz.left(200) + ": " + q.lastError().text());
}

// Fills in the words {N} and the like of a statement (SQL's own "%" stays as it is).
QString sql(QString prikaz, const QMap<QString, QString>& slova) {
    for (auto it = slova.cbegin(); it != slova.cend(); ++it)
        prikaz.replace("{" + it.key() + "}", it.value());
    return prikaz;
}

// The program's tables in a new database, filled: folder `velka` holds `soubory` files, every other 10.
void naplndatabazi(const QString& stroj, const QString& slozka, const QString& databaze, int velka,
                   int soubory) {
    Connection1 c;
    c.open(retezec(stroj, slozka));
    vytvordb(c, databaze, slozka);
    const bool pg = stroj == "pg";
    proved(c, "begin");
    // Names and dates that are not in id order, so that sorting has work to do.
    const QString cisla =
        pg ? "select generate_series(1,{POCET}) as n"
           : "with recursive r(n) as (select 1 union all select n+1 from r where n<{POCET}) "
             "select n from r";
    const QString datum = pg ? "timestamp '2020-01-01' + ((n*7919)%100000) * interval '1 minute'"
                             : "strftime('%Y-%m-%dT%H:%M:%f', '2020-01-01', ((n*7919)%100000) || ' minutes')";
    proved(c, sql("insert into slozky(nazev,popis,vytvoril,vytvoreno,velikost,prava) select 'Složka ' || "
                  "((n*7907)%{SLOZEK}), 'popis složky ' || n, 'Novák', {DATUM}, (n*37)%1000 + 0.25, '' from "
                  "({CISLA}) t",
                  {{"SLOZEK", QString::number(pocetslozek)},
                   {"DATUM", datum},
                   {"CISLA", sql(cisla, {{"POCET", QString::number(pocetslozek)}})}}));
    auto vloz = [&](const QString& idslozky, int pocet) {
        proved(
            c,
            sql("insert into soubory(idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,"
                "souborlog) select {SLOZKA}, 'dokument ' || ((n*7919)%1000003) || '.pdf', 'popis č. ' || n, "
                "'Nováková', case when n%3=0 then 'Dvořák' end, {DATUM}, {DATUM}, ((n*131)%100000)/100.0, '' "
                "from ({CISLA}) t",
                {{"SLOZKA", idslozky},
                 {"DATUM", datum},
                 {"CISLA", sql(cisla, {{"POCET", QString::number(pocet)}})}}));
    };
    vloz(QString::number(velka), soubory);
    // 10 files in each other folder: the row's number over 10, the large folder skipped.
    vloz(sql("case when (n-1)/{M}+1 >= {V} then (n-1)/{M}+2 else (n-1)/{M}+1 end",
             {{"M", QString::number(malaslozka)}, {"V", QString::number(velka)}}),
         (pocetslozek - 1) * malaslozka);
    proved(c, "commit");
    proved(c, "analyze");
    if (!pg)
        proved(c, "PRAGMA wal_checkpoint(TRUNCATE)");
    c.close();
}

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// User and system time of this process so far, ms: on a busy machine a steadier figure than the clock.
double cpums() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// Lets the window handle what is queued and paint, as it would before the next input.
void dokonci(QWidget& okno) {
    QApplication::processEvents();
    okno.repaint();
    QApplication::processEvents();
}

// One start of the window in this process, then (when asked) title clicks and filter keystrokes on the
// file grid. Prints key=value pairs.
int pripad(const QStringList& a) {
    // --pripad <programfolder> <all|start>
    if (a.size() != 4)
        konec("--pripad <programfolder> <all|start>");
    Hlaseni::setTestovaciRezim(true);
    const qint64 klid = stav("VmRSS");
    if (!vynulujspicku())
        std::fprintf(stderr, "bench_slozka: VmHWM could not be reset\n");

    QElapsedTimer cas;
    cas.start();
    const double cpuzacatek = cpums();
    TForm1 form;
    form.setProgramovaSlozka(a[2]);
    if (!form.FormCreate()) {
        QStringList zpravy;
        for (const Hlaseni::Zaznam& z : Hlaseni::zaznamy())
            zpravy << z.text;
        konec("the window did not start: " + zpravy.join(" / "));
    }
    form.resize(1200, 800);
    form.show();
    dokonci(form);
    const double start = ms(cas);
    const double startcpu = cpums() - cpuzacatek;
    const qint64 spickastart = stav("VmHWM");
    const qint64 poststartu = stav("VmRSS");

    QTableView* grid = form.findChild<QTableView*>("souborygrid");
    Seznam* seznam = form.slozkypanel()->souboryq();
    if (!grid || !seznam)
        konec("no file grid");
    std::printf("start=%.3f startcpu=%.3f klid=%lld spickastart=%lld rssstart=%lld radku=%d", start, startcpu,
                klid, spickastart, poststartu, seznam->pocetradku());
    if (a[3] == "all") {
        QHeaderView* hlavicka = grid->horizontalHeader();
        auto klikni = [&](const QString& pole) {
            const int sloupec = seznam->model()->record().indexOf(pole);
            if (sloupec < 0)
                konec("no column " + pole);
            grid->scrollTo(grid->model()->index(qMax(0, grid->rowAt(0)), sloupec));
            const QPoint kde(hlavicka->sectionViewportPosition(sloupec) + hlavicka->sectionSize(sloupec) / 2,
                             hlavicka->viewport()->height() / 2);
            QElapsedTimer t;
            t.start();
            const double c = cpums();
            QTest::mouseClick(hlavicka->viewport(), Qt::LeftButton, {}, kde);
            dokonci(form);
            const double trvani = ms(t);
            if (hlavicka->sortIndicatorSection() != sloupec)
                konec("the click on the title of " + pole + " did not sort");
            return std::pair{trvani, cpums() - c};
        };
        // Every kind of column: text, date, number; the second click on a title reverses the order.
        int klik = 0;
        for (const char* pole : {"nazevsouboru", "nazevsouboru", "nahrano", "velikost", "upravil"}) {
            const auto [trvani, cpu] = klikni(pole);
            ++klik;
            std::printf(" razeni_%d=%.3f cpu_razeni_%d=%.3f", klik, trvani, klik, cpu);
        }

        auto* filtr = form.findChild<QLineEdit*>("souboryfiltr");
        if (!filtr)
            konec("no file filter");
        filtr->setFocus();
        // The key alone: QTest takes the key's text from it, and its fourth argument is a delay to sleep.
        auto stiskni = [&](Qt::Key klavesa) {
            QElapsedTimer t;
            t.start();
            const double c = cpums();
            QTest::keyClick(filtr, klavesa);
            dokonci(form);
            return std::pair{ms(t), cpums() - c};
        };
        // "7" leaves about a third of the rows, "73" a few percent; then the keystrokes are taken back.
        auto tiskni = [](int n, std::pair<double, double> x) {
            std::printf(" filtr_%d=%.3f cpu_filtr_%d=%.3f", n, x.first, n, x.second);
        };
        tiskni(1, stiskni(Qt::Key_7));
        tiskni(2, stiskni(Qt::Key_3));
        std::printf(" filtr_radku=%d", grid->model()->rowCount());
        tiskni(3, stiskni(Qt::Key_Backspace));
        tiskni(4, stiskni(Qt::Key_Backspace));
        std::printf(" spicka=%lld", stav("VmHWM"));

        // Every row selected (Ctrl+A), then the list refreshed: the current row and the selection come back.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        const qsizetype vybrano = grid->selectionModel()->selectedRows().size();
        auto* obnovit = form.findChild<QAction*>("aktualizovatsouborya");
        if (!obnovit)
            konec("no refresh action");
        QElapsedTimer t;
        t.start();
        const double c = cpums();
        obnovit->trigger();
        dokonci(form);
        const double obnova = ms(t), cpuobnova = cpums() - c;
        std::printf(" obnova=%.3f cpu_obnova=%.3f vybrano=%lld vybrano_po=%lld", obnova, cpuobnova,
                    qlonglong(vybrano), qlonglong(grid->selectionModel()->selectedRows().size()));
    }
    std::printf("\n");
    form.close();
    return 0;
}

QMap<QString, double> hodnoty(const QByteArray& vystup) {
    QMap<QString, double> h;
    for (const QByteArray& pole : vystup.simplified().split(' ')) {
        const QList<QByteArray> kv = pole.split('=');
        if (kv.size() == 2)
            h.insert(QString(kv[0]), kv[1].toDouble());
    }
    return h;
}

double median(QList<double> x) {
    std::sort(x.begin(), x.end());
    return x.isEmpty() ? -1 : x.size() % 2 ? x[x.size() / 2] : (x[x.size() / 2 - 1] + x[x.size() / 2]) / 2;
}

int hlavni(const QStringList& argumenty) {
    const int soubory = argumenty.value(1, "100000").toInt();
    const int opakovani = 3;
    if (soubory <= 0)
        konec("usage: bench_slozka [files]");
    const Pg pg = pgzprostredi();
    QStringList stroje = {"sqlite"};
    if (pg.port > 0)
        stroje << "pg";
    QTemporaryDir slozka(QDir::tempPath() + "/qvl-bench-XXXXXX");
    if (!slozka.isValid())
        konec("no temporary folder");
    // QVL_BENCH_KEEP=1 keeps the databases (files and PostgreSQL) for a closer look (a profiler on one
    // "--pripad" run); the PostgreSQL ones are then named in the folders' connection files.
    slozka.setAutoRemove(qEnvironmentVariableIntValue("QVL_BENCH_KEEP") == 0);
    const QString ja = QCoreApplication::applicationFilePath();
    const QString log = slozka.filePath("vystup.txt");

    QTextStream out(stdout);
    out << "# bench_slozka " << QDateTime::currentDateTime().toString(Qt::ISODate) << ", " << pocetslozek
        << " folders, " << soubory << " files in the large folder, " << malaslozka << " in each other, "
        << opakovani << " runs per case (best / median)\n# files in " << slozka.path() << "\n";
    out << "# " << QSysInfo::prettyProductName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, Qt "
        << qVersion() << "\n";
    QFile zatizeni("/proc/loadavg");
    if (zatizeni.open(QIODevice::ReadOnly))
        out << "# load average at start: " << QString(zatizeni.readAll()).section(' ', 0, 2) << "\n";
    out.flush();

    // The PostgreSQL databases are dropped however the run ends.
    QStringList pgdatabaze;
    struct Uklid {
        QStringList& databaze;
        ~Uklid() {
            if (databaze.isEmpty() || qEnvironmentVariableIntValue("QVL_BENCH_KEEP") != 0)
                return;
            try {
                Connection1 c;
                c.open(retezec("pg", {}));
                for (const QString& d : databaze) {
                    QSqlQuery q(c.db());
                    q.exec(QString("drop database if exists \"%1\" with (force)").arg(d));
                }
            } catch (const Chyba& e) {
                std::fprintf(stderr, "bench_slozka: %s\n", qPrintable(e.zprava()));
            }
        }
    } uklid{pgdatabaze};

    QStringList radky;
    for (const QString& stroj : stroje) {
        QMap<QString, QList<double>> vysledky[2];
        QString databaze[2];
        QString slozky[2];
        for (int velka = 0; velka < 2; ++velka) {
            slozky[velka] = slozka.filePath(stroj + (velka ? "-velka" : "-mala"));
            QDir().mkpath(slozky[velka]);
            databaze[velka] = stroj == "pg"
                                  ? QString("qvlbench_%1_%2")
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'))
                                        .arg(velka)
                                  : QString("qvl");
            if (stroj == "pg")
                pgdatabaze << databaze[velka];
            naplndatabazi(stroj, slozky[velka], databaze[velka], velka ? 1 : pocetslozek, soubory);
            if (!zapissdl(slozky[velka], retezec(stroj, slozky[velka], databaze[velka])))
                konec("the connection file could not be written");
            for (int i = 0; i < opakovani; ++i) {
                // Every run starts as the first start does: without the layout the last run saved.
                QFile::remove(QDir(slozky[velka]).filePath("pos.ini"));
                const Beh b = spust({ja, "--pripad", slozky[velka], velka ? "all" : "start"}, log, false,
                                    Chyby::nastranu);
                const auto h = hodnoty(b.vystup);
                for (auto it = h.cbegin(); it != h.cend(); ++it)
                    vysledky[velka][it.key()].append(it.value());
            }
        }
        const QString engine = stroj == "pg" ? "PostgreSQL" : "SQLite";
        auto nejmensi = [](const QList<double>& x) {
            return x.isEmpty() ? -1 : *std::min_element(x.begin(), x.end());
        };
        auto radek = [&](const QString& co, const QList<double>& x, const QString& jednotka, int mista = 0,
                         const QList<double>& cpu = {}) {
            radky << QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |")
                         .arg(engine.leftJustified(10), co.leftJustified(44), cislo(nejmensi(x), mista, 8),
                              cislo(median(x), mista, 8), cislo(nejmensi(cpu), mista, 8),
                              cislo(median(cpu), mista, 8), jednotka);
        };
        const auto& m = vysledky[0];
        const auto& v = vysledky[1];
        auto rozdil = [](const QList<double>& a, const QList<double>& b) {
            QList<double> d;
            for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                d << b[i] - a[i];
            return d;
        };
        auto mib = [](QList<double> x) {
            for (double& d : x)
                d /= 1024.0;
            return x;
        };
        radek(QString("start, small folder (%1 rows)").arg(m["radku"].value(0)), m["start"], "ms", 0,
              m["startcpu"]);
        radek(QString("start, large folder (%1 rows)").arg(v["radku"].value(0)), v["start"], "ms", 0,
              v["startcpu"]);
        radek("start, large over small", rozdil(m["start"], v["start"]), "ms", 0,
              rozdil(m["startcpu"], v["startcpu"]));
        radek("peak RSS at start, small folder", mib(m["spickastart"]), "MiB", 1);
        radek("peak RSS at start, large folder", mib(v["spickastart"]), "MiB", 1);
        radek("peak RSS at start, large over small", mib(rozdil(m["spickastart"], v["spickastart"])), "MiB",
              1);
        radek("RSS after start, large over small", mib(rozdil(m["rssstart"], v["rssstart"])), "MiB", 1);
        int klik = 0;
        for (const char* pole : {"nazevsouboru", "nazevsouboru", "nahrano", "velikost", "upravil"}) {
            ++klik;
            radek(QString("title click %1: %2%3").arg(klik).arg(pole, klik == 2 ? " (reversed)" : ""),
                  v[QString("razeni_%1").arg(klik)], "ms", 0, v[QString("cpu_razeni_%1").arg(klik)]);
        }
        radek(QString("filter keystroke \"7\""), v["filtr_1"], "ms", 0, v["cpu_filtr_1"]);
        radek(QString("filter keystroke \"73\" (%1 rows left)").arg(v["filtr_radku"].value(0)), v["filtr_2"],
              "ms", 0, v["cpu_filtr_2"]);
        radek("filter backspace to \"7\"", v["filtr_3"], "ms", 0, v["cpu_filtr_3"]);
        radek("filter backspace to \"\"", v["filtr_4"], "ms", 0, v["cpu_filtr_4"]);
        radek("peak RSS after sorting and filtering", mib(v["spicka"]), "MiB", 1);
        radek(QString("refresh, %1 rows selected (%2 after)")
                  .arg(v["vybrano"].value(0))
                  .arg(v["vybrano_po"].value(0)),
              v["obnova"], "ms", 0, v["cpu_obnova"]);

        // The engines' own tools listing the same rows of the large folder.
        const QString sloupce =
            "id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,souborlog";
        const QString vyber = QString("select %1 from soubory where idslozky=1").arg(sloupce);
        QList<double> cas, pamet, cpu;
        QString nastroj;
        for (int i = 0; i < opakovani; ++i) {
            Beh b;
            if (stroj == "pg") {
                nastroj = "psql";
                b = spust({"psql", "-X", "-q", "-A", "-t", "-h", pg.host, "-p", QString::number(pg.port),
                           "-U", pg.uzivatel, "-d", databaze[1], "-c", vyber},
                          log, true, Chyby::nastranu);
            } else {
                nastroj = "sqlite3";
                b = spust({"sqlite3", QDir(slozky[1]).filePath("qvl.sqlite"), vyber}, log, true,
                          Chyby::nastranu);
            }
            if (!b.chyba.isEmpty()) {
                radky << QString("| %1 | %2 | failed: %3 | | | | |").arg(engine, nastroj, b.chyba);
                break;
            }
            cas << b.sekundy * 1000;
            cpu << b.cpu * 1000;
            pamet << b.maxrss / 1024.0;
            if (i == 0)
                nastroj += QString(" listing the large folder (%1 lines)").arg(b.vystup.count('\n'));
        }
        if (!cas.isEmpty()) {
            radek(nastroj + ", whole process", cas, "ms", 0, cpu);
            radek(nastroj.section(' ', 0, 0) + ", peak RSS", pamet, "MiB", 1);
        }
    }

    out << "| engine     | case                                         |     best |   median | CPU best | "
           "CPU median | unit |\n";
    out << "|---|---|---:|---:|---:|---:|---|\n";
    for (const QString& r : radky)
        out << r << "\n";
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName("qvl");
    const QStringList argumenty = app.arguments();
    try {
        if (argumenty.value(1) == "--pripad")
            return pripad(argumenty);
        return hlavni(argumenty);
    } catch (const Konec& k) {
        std::fprintf(stderr, "bench_slozka: %s\n", qPrintable(k.zprava));
        return 1;
    } catch (const Chyba& e) {
        std::fprintf(stderr, "bench_slozka: %s\n", qPrintable(e.zprava()));
        return 1;
    }
}
