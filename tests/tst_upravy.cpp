// The edit leases on SQLite and on PostgreSQL, two runs of the program on their own connections to one
// registry: a lease taken is seen by both, refused to the other run with its holder, renewed, released and
// ended by an administrator; a lease whose heartbeat stopped is neither listed nor in the way; a deleted file
// takes its lease along; two runs taking one file at the same moment get one lease between them.
#include "db/Connection1.h"
#include "db/kroky.h"
#include "db/schema.h"
#include "store/uloziste.h"
#include "support/dotazy.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "users/upravy.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <barrier>
#include <memory>
#include <thread>

namespace {

// A lease as one line: file, who, computer, run, and the folder and file names where seznam() gave them.
QString radek(const Uprava& u) {
    QString text = QString::number(u.idsouboru) + u'|' + u.uzivatel + u'|' + u.pocitac + u'|' + u.relace;
    if (!u.slozka.isEmpty() || !u.soubor.isEmpty())
        text += u'|' + u.slozka + u'|' + u.soubor;
    return text;
}

QString radek(const std::optional<Uprava>& u) {
    return u ? radek(*u) : QStringLiteral("none");
}

} // namespace

class TestUpravy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void vzetiAObnova_data() { testfixture::stroje(); }
    void vzetiAObnova();
    void seznamAUvolneni_data() { testfixture::stroje(); }
    void seznamAUvolneni();
    void mrtvaUprava_data() { testfixture::stroje(); }
    void mrtvaUprava();
    void smazanySoubor_data() { testfixture::stroje(); }
    void smazanySoubor();
    void soubeh_data() { testfixture::stroje(); }
    void soubeh();
    void minuty_data();
    void minuty();
    void bezKroku3_data() { testfixture::stroje(); }
    void bezKroku3();
    void intervalobnovy_data();
    void intervalobnovy();

private:
    // The registry's connection string (the database made by init()).
    QString retezec() const;
    // Another connection to the registry, as another workstation has it.
    std::unique_ptr<Connection1> dalsispojeni();
    qint64 slozka(const QString& nazev);
    // A file stored from disk into the folder; its id.
    qint64 soubor(qint64 idslozky, const QString& nazev);
    QVariant hodnota(const QString& dotaz);
    bool proved(const QString& prikaz);
    // The rows of upravy as "file|who|computer|run", ordered by file.
    QStringList tabulka();

    QString m_stroj;
    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_spojeni;
    std::unique_ptr<Uloziste> m_uloziste;
    QString m_databaze;
    int m_souboru = 0;
};

void TestUpravy::init() {
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0);
    if (tag != QLatin1String("SQLite") && tag != QLatin1String("PostgreSQL"))
        return;
    m_stroj = tag;
    const bool pg = m_stroj == QLatin1String("PostgreSQL");
    if (pg)
        QVL_REQUIRE_PG();
    m_slozka = std::make_unique<QTemporaryDir>();
    QVERIFY(m_slozka->isValid());
    m_databaze = pg ? testfixture::uniqueDatabaseName(QStringLiteral("upravy")) : QStringLiteral("qvl");
    m_spojeni = std::make_unique<Connection1>();
    try {
        m_spojeni->open(pg ? testfixture::pgConnectionString()
                           : testfixture::sqliteConnectionString(m_slozka->path()));
        m_spojeni->sessionSetup();
        vytvordb(*m_spojeni, m_databaze, m_slozka->path() + u'/');
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    m_uloziste = std::make_unique<Uloziste>(*m_spojeni);
}

void TestUpravy::cleanup() {
    m_uloziste.reset();
    m_spojeni.reset();
    if (m_stroj == QLatin1String("PostgreSQL") && !m_databaze.isEmpty())
        testfixture::pgDropDatabase(m_databaze);
    m_databaze.clear();
    m_stroj.clear();
    m_slozka.reset();
}

QString TestUpravy::retezec() const {
    return m_stroj == QLatin1String("PostgreSQL")
               ? testfixture::pgConnectionString(m_databaze)
               : testfixture::sqliteConnectionString(m_slozka->path(), m_databaze);
}

std::unique_ptr<Connection1> TestUpravy::dalsispojeni() {
    return otevrispojeni(retezec());
}

qint64 TestUpravy::slozka(const QString& nazev) {
    try {
        m_uloziste->pridejslozku(nazev, QStringLiteral("admin"));
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return 0;
    }
    return hodnota("select max(id) from slozky").toLongLong();
}

qint64 TestUpravy::soubor(qint64 idslozky, const QString& nazev) {
    const QString cesta = m_slozka->path() + "/vstup" + QString::number(++m_souboru) + '/' + nazev;
    if (!::zapis(cesta, nazev.toUtf8()))
        return 0;
    try {
        const Zmena z = m_uloziste->pridejsoubory(idslozky, {cesta}, QStringLiteral("admin"), {});
        return z.soubory.size() == 1 ? z.soubory.first() : 0;
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return 0;
    }
}

QVariant TestUpravy::hodnota(const QString& dotaz) {
    return hodnotadotazu(m_spojeni->db(), dotaz);
}

bool TestUpravy::proved(const QString& prikaz) {
    return provedprikaz(m_spojeni->db(), prikaz);
}

QStringList TestUpravy::tabulka() {
    QStringList vysledek;
    QSqlQuery q(m_spojeni->db());
    q.setForwardOnly(true);
    if (!q.exec("select idsouboru,uzivatel,pocitac,relace from upravy order by idsouboru")) {
        qWarning() << q.lastError().text();
        return {QStringLiteral("<chyba>")};
    }
    while (q.next())
        vysledek << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() +
                        u'|' + q.value(3).toString();
    return vysledek;
}

// A lease taken by one run is seen by the other, which is refused it and told who holds it since when; the
// holder's heartbeat and its taking the file again renew the lease and keep its start.
void TestUpravy::vzetiAObnova() {
    const qint64 id = soubor(slozka(QStringLiteral("Smlouvy")), QStringLiteral("a.txt"));
    QVERIFY(id > 0);
    auto druhe = dalsispojeni();
    QVERIFY(druhe);
    Upravy eva(*m_spojeni, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("relace-a"));
    Upravy petr(*druhe, QStringLiteral("Petr"), QStringLiteral("pc-petra"), QStringLiteral("relace-b"));
    QVERIFY(eva.dostupne());
    QVERIFY(petr.dostupne());
    QCOMPARE(radek(petr.drzitel(id)), QStringLiteral("none"));

    const qint64 pred = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(radek(eva.vezmi(id)), QStringLiteral("none"));
    const qint64 po = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(tabulka(), QStringList{QString::number(id) + "|Eva|pc-evy|relace-a"});
    const qint64 od = hodnota("select od from upravy").toLongLong();
    QCOMPARE(hodnota("select obnoveno from upravy").toLongLong(), od);
    // The database runs on this computer, so its clock is this one's.
    QVERIFY2(od >= pred - 1 && od <= po + 1, qPrintable(QString::number(od)));

    const std::optional<Uprava> odmitnuto = petr.vezmi(id);
    QCOMPARE(radek(odmitnuto), QString::number(id) + "|Eva|pc-evy|relace-a");
    QCOMPARE(odmitnuto->od.toSecsSinceEpoch(), od);
    QCOMPARE(odmitnuto->od.toString(Qt::ISODate), QDateTime::fromSecsSinceEpoch(od).toString(Qt::ISODate));
    QCOMPARE(radek(petr.drzitel(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    QCOMPARE(tabulka(), QStringList{QString::number(id) + "|Eva|pc-evy|relace-a"});

    // Ten minutes back: dead by the default of five, the heartbeat brings it back with its start kept.
    QVERIFY(proved("update upravy set od=od-600,obnoveno=obnoveno-600"));
    QCOMPARE(radek(petr.drzitel(id)), QStringLiteral("none"));
    eva.obnov();
    QCOMPARE(radek(petr.drzitel(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    QCOMPARE(hodnota("select od from upravy").toLongLong(), od - 600);
    QVERIFY(hodnota("select obnoveno from upravy").toLongLong() >= po);
    QVERIFY(proved("update upravy set obnoveno=obnoveno-600"));
    QCOMPARE(radek(eva.vezmi(id)), QStringLiteral("none"));
    QCOMPARE(hodnota("select od from upravy").toLongLong(), od - 600);
    QVERIFY(hodnota("select obnoveno from upravy").toLongLong() >= po);
    QCOMPARE(radek(petr.vezmi(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    // Another run of the same user on the same computer is another run.
    Upravy eva2(*druhe, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("relace-c"));
    QCOMPARE(radek(eva2.vezmi(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    // The heartbeat of one run renews its own leases only.
    QVERIFY(proved("update upravy set obnoveno=obnoveno-600"));
    petr.obnov();
    QCOMPARE(radek(eva.drzitel(id)), QStringLiteral("none"));
}

// Every live lease for the grid and, with the names, for the list; a run releases its own leases only and
// an administrator ends anybody's.
void TestUpravy::seznamAUvolneni() {
    const qint64 beta = slozka(QStringLiteral("Beta"));
    const qint64 alfa = slozka(QStringLiteral("Alfa"));
    const qint64 a = soubor(beta, QStringLiteral("a.txt"));
    const qint64 z = soubor(alfa, QStringLiteral("z.txt"));
    const qint64 b = soubor(alfa, QStringLiteral("b.txt"));
    const qint64 volny = soubor(alfa, QStringLiteral("volny.txt"));
    QVERIFY(a > 0 && z > 0 && b > 0 && volny > 0);
    auto druhe = dalsispojeni();
    QVERIFY(druhe);
    Upravy eva(*m_spojeni, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("relace-a"));
    Upravy petr(*druhe, QStringLiteral("Petr"), QStringLiteral("pc-petra"), QStringLiteral("relace-b"));
    QVERIFY(!eva.vezmi(a));
    QVERIFY(!eva.vezmi(z));
    QVERIFY(!petr.vezmi(b));

    QStringList seznam;
    for (const Uprava& u : petr.seznam())
        seznam << radek(u);
    QCOMPARE(seznam, (QStringList{QString::number(b) + "|Petr|pc-petra|relace-b|Alfa|b.txt",
                                  QString::number(z) + "|Eva|pc-evy|relace-a|Alfa|z.txt",
                                  QString::number(a) + "|Eva|pc-evy|relace-a|Beta|a.txt"}));
    const QHash<qint64, Uprava> aktivni = eva.aktivni();
    QStringList mrizka;
    for (qint64 id : {a, z, b, volny})
        mrizka << (aktivni.contains(id) ? radek(aktivni.value(id)) : QStringLiteral("none"));
    QCOMPARE(mrizka, (QStringList{QString::number(a) + "|Eva|pc-evy|relace-a",
                                  QString::number(z) + "|Eva|pc-evy|relace-a",
                                  QString::number(b) + "|Petr|pc-petra|relace-b", "none"}));
    QCOMPARE(aktivni.size(), 3);

    // Another run's lease stays where a run releases a file it does not hold.
    eva.uvolni(b);
    eva.uvolni(volny);
    QCOMPARE(tabulka().size(), 3);
    eva.uvolni(a);
    QCOMPARE(tabulka(), (QStringList{QString::number(z) + "|Eva|pc-evy|relace-a",
                                     QString::number(b) + "|Petr|pc-petra|relace-b"}));
    QVERIFY(!eva.vezmi(a));
    eva.uvolnivse();
    QCOMPARE(tabulka(), QStringList{QString::number(b) + "|Petr|pc-petra|relace-b"});

    // Ending the lease of another run frees the file for the next taker.
    QVERIFY(!eva.ukonci(volny));
    QVERIFY(eva.ukonci(b));
    QCOMPARE(tabulka(), QStringList());
    QVERIFY(!eva.ukonci(b));
    QVERIFY(!eva.vezmi(b));
    QCOMPARE(radek(petr.vezmi(b)), QString::number(b) + "|Eva|pc-evy|relace-a");
}

// A lease whose heartbeat stopped longer than the registry's lease time ago is neither listed nor in the
// way, an administrator cannot end it, and the next taker replaces it; a longer lease time brings it back.
void TestUpravy::mrtvaUprava() {
    const qint64 id = soubor(slozka(QStringLiteral("Smlouvy")), QStringLiteral("a.txt"));
    QVERIFY(id > 0);
    auto druhe = dalsispojeni();
    QVERIFY(druhe);
    Upravy eva(*m_spojeni, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("relace-a"));
    Upravy petr(*druhe, QStringLiteral("Petr"), QStringLiteral("pc-petra"), QStringLiteral("relace-b"));
    QVERIFY(!eva.vezmi(id));
    // Four minutes back: still live by the default of five.
    QVERIFY(proved("update upravy set od=od-240,obnoveno=obnoveno-240"));
    QCOMPARE(radek(petr.vezmi(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    // Ten minutes back.
    QVERIFY(proved("update upravy set od=od-360,obnoveno=obnoveno-360"));
    QCOMPARE(radek(petr.drzitel(id)), QStringLiteral("none"));
    QCOMPARE(petr.aktivni().size(), 0);
    QCOMPARE(petr.seznam().size(), 0);
    QVERIFY(!petr.ukonci(id));
    // Fifteen minutes make it live again.
    petr.setMinuty(15);
    QCOMPARE(eva.minuty(), 15);
    QCOMPARE(radek(petr.drzitel(id)), QString::number(id) + "|Eva|pc-evy|relace-a");
    QCOMPARE(petr.seznam().size(), 1);
    petr.setMinuty(5);

    const qint64 pred = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(radek(petr.vezmi(id)), QStringLiteral("none"));
    QCOMPARE(tabulka(), QStringList{QString::number(id) + "|Petr|pc-petra|relace-b"});
    // The start is the new taker's, not the dead lease's.
    QVERIFY(hodnota("select od from upravy").toLongLong() >= pred - 1);
    QCOMPARE(radek(eva.vezmi(id)), QString::number(id) + "|Petr|pc-petra|relace-b");
    // The dead run's heartbeat no longer reaches the lease it lost.
    eva.obnov();
    eva.uvolni(id);
    QCOMPARE(tabulka(), QStringList{QString::number(id) + "|Petr|pc-petra|relace-b"});
}

// No lease on a file that is not there; a file deleted, by the store or by a statement, takes its lease
// along, and a file that gets its id again has none.
void TestUpravy::smazanySoubor() {
    const qint64 idslozky = slozka(QStringLiteral("Smlouvy"));
    const qint64 a = soubor(idslozky, QStringLiteral("a.txt"));
    const qint64 b = soubor(idslozky, QStringLiteral("b.txt"));
    QVERIFY(a > 0 && b > a);
    Upravy eva(*m_spojeni, QStringLiteral("Eva"), QStringLiteral("pc-evy"), QStringLiteral("relace-a"));
    QCOMPARE(radek(eva.vezmi(b + 10)), QStringLiteral("none"));
    QCOMPARE(tabulka(), QStringList());

    QVERIFY(!eva.vezmi(a));
    QVERIFY(!eva.vezmi(b));
    try {
        m_uloziste->odstransoubor(b, QStringLiteral("Eva"));
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    QCOMPARE(tabulka(), QStringList{QString::number(a) + "|Eva|pc-evy|relace-a"});
    QCOMPARE(soubor(idslozky, QStringLiteral("c.txt")), b);
    QCOMPARE(radek(eva.drzitel(b)), QStringLiteral("none"));
    QVERIFY(proved("delete from soubory where id=" + QString::number(a)));
    QCOMPARE(tabulka(), QStringList());
    QCOMPARE(radek(eva.vezmi(a)), QStringLiteral("none"));
    QCOMPARE(tabulka(), QStringList());
}

// Two workstations take the same files at the same moment, each on its own connection: of each file one
// gets the lease and the other is told that one holds it.
void TestUpravy::soubeh() {
    const qint64 idslozky = slozka(QStringLiteral("Smlouvy"));
    QList<qint64> soubory;
    for (int i = 0; i < 20; ++i) {
        soubory << soubor(idslozky, QStringLiteral("s%1.txt").arg(i));
        QVERIFY(soubory.last() > 0);
    }
    struct Beh {
        QString relace;
        QList<std::optional<Uprava>> vysledky;
        QString chyba;
    };
    const QString cs = retezec();
    std::barrier spolu(2);
    auto spust = [&](Beh& beh) {
        Connection1 c;
        try {
            c.open(cs);
            c.sessionSetup();
        } catch (const Chyba& e) {
            beh.chyba = e.zprava();
        }
        Upravy upravy(c, beh.relace, QStringLiteral("pc"), beh.relace);
        for (qint64 id : std::as_const(soubory)) {
            spolu.arrive_and_wait();
            try {
                if (beh.chyba.isEmpty())
                    beh.vysledky << upravy.vezmi(id);
            } catch (const Chyba& e) {
                beh.chyba = e.zprava();
            }
        }
    };
    Beh a{QStringLiteral("relace-a"), {}, {}};
    Beh b{QStringLiteral("relace-b"), {}, {}};
    std::thread prvni([&] { spust(a); });
    std::thread druhy([&] { spust(b); });
    prvni.join();
    druhy.join();
    QVERIFY2(a.chyba.isEmpty(), qPrintable(a.chyba));
    QVERIFY2(b.chyba.isEmpty(), qPrintable(b.chyba));
    QCOMPARE(a.vysledky.size(), soubory.size());
    QCOMPARE(b.vysledky.size(), soubory.size());
    const QStringList radky = tabulka();
    QCOMPARE(radky.size(), soubory.size());
    for (int i = 0; i < soubory.size(); ++i) {
        // The one refused is told the holder the table names.
        const QString drzitel = radky.at(i).section(u'|', 3, 3);
        const std::optional<Uprava>& odmitnuty = drzitel == a.relace ? b.vysledky.at(i) : a.vysledky.at(i);
        const std::optional<Uprava>& vitez = drzitel == a.relace ? a.vysledky.at(i) : b.vysledky.at(i);
        QVERIFY2(!vitez, qPrintable(radky.at(i)));
        QVERIFY2(odmitnuty, qPrintable(radky.at(i)));
        QCOMPARE(odmitnuty->relace, drzitel);
        QCOMPARE(odmitnuty->idsouboru, soubory.at(i));
    }
}

void TestUpravy::minuty_data() {
    QTest::addColumn<QString>("ulozeno");
    QTest::addColumn<int>("minuty");
    for (const char* stroj : {"SQLite", "PostgreSQL"}) {
        // clang-format off
        QTest::addRow("%s none", stroj)     << QString()            << 5;
        QTest::addRow("%s 12", stroj)       << QStringLiteral("12") << 12;
        QTest::addRow("%s 1", stroj)        << QStringLiteral("1")  << 1;
        QTest::addRow("%s 0", stroj)        << QStringLiteral("0")  << 5;
        QTest::addRow("%s -3", stroj)       << QStringLiteral("-3") << 5;
        QTest::addRow("%s text", stroj)     << QStringLiteral("pět") << 5;
        QTest::addRow("%s empty", stroj)    << QStringLiteral("")   << 5;
        QTest::addRow("%s fraction", stroj) << QStringLiteral("2.5") << 5;
        // clang-format on
    }
}

// The lease time as the registry keeps it, its default for what is missing or no whole number of minutes
// above 0, and setting it.
void TestUpravy::minuty() {
    QFETCH(QString, ulozeno);
    QFETCH(int, minuty);
    if (!ulozeno.isNull()) {
        QSqlQuery q(m_spojeni->db());
        QVERIFY(q.prepare("insert into nastaveni_registru(klic,hodnota) values('upravy_minuty',?)"));
        q.addBindValue(ulozeno);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    Upravy upravy(*m_spojeni, QStringLiteral("Eva"));
    QCOMPARE(upravy.minuty(), minuty);
    upravy.setMinuty(7);
    QCOMPARE(upravy.minuty(), 7);
    upravy.setMinuty(9);
    QCOMPARE(upravy.minuty(), 9);
    QCOMPARE(hodnota("select count(*) from nastaveni_registru where klic='upravy_minuty'").toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(Chyba, upravy.setMinuty(0));
    QCOMPARE(upravy.minuty(), 9);
}

// A database before step 3 has no leases: nothing is taken, listed or ended, and its lease time is the
// default.
void TestUpravy::bezKroku3() {
    const QString stary = testfixture::uniqueDatabaseName(QStringLiteral("upravy2"));
    auto c = std::make_unique<Connection1>();
    try {
        c->open(m_stroj == QLatin1String("PostgreSQL")
                    ? testfixture::pgConnectionString()
                    : testfixture::sqliteConnectionString(m_slozka->path()));
        c->sessionSetup();
        const Dialekt& d = c->dialekt();
        d.vytvordatabazi(c->db(), stary, c->connectionString().toLower(), m_slozka->path() + u'/');
        c->switchDatabase(stary);
        for (const QString& prikaz : d.prikazynovedatabaze())
            sql::provedprikaz(c->db(), prikaz);
        d.vytvortabulky(c->db());
        QCOMPARE(kroky::aktualizuj(c->db(), c->stroj(), kroky::krokyprogramu(c->stroj()).mid(0, 2)), 2);
        sql::provedprikaz(c->db(), QStringLiteral("insert into slozky(nazev) values('s')"));
        sql::provedprikaz(c->db(),
                          QStringLiteral("insert into soubory(idslozky,nazevsouboru) values(1,'a')"));
    } catch (const Chyba& e) {
        if (m_stroj == QLatin1String("PostgreSQL"))
            testfixture::pgDropDatabase(stary);
        QFAIL(qPrintable(e.zprava()));
    }
    Upravy upravy(*c, QStringLiteral("Eva"));
    const bool dostupne = upravy.dostupne();
    const std::optional<Uprava> vzato = upravy.vezmi(1);
    const int pocet = upravy.seznam().size() + upravy.aktivni().size();
    const bool ukonceno = upravy.ukonci(1);
    const int minuty = upravy.minuty();
    upravy.obnov();
    upravy.uvolnivse();
    c.reset();
    if (m_stroj == QLatin1String("PostgreSQL"))
        testfixture::pgDropDatabase(stary);
    QVERIFY(!dostupne);
    QVERIFY(!vzato);
    QCOMPARE(pocet, 0);
    QVERIFY(!ukonceno);
    QCOMPARE(minuty, Upravy::vychoziminuty);
}

void TestUpravy::intervalobnovy_data() {
    QTest::addColumn<int>("minuty");
    QTest::addColumn<int>("sekund");
    // clang-format off
    QTest::newRow("interval 1")       << 1       << 20;
    QTest::newRow("interval 2")       << 2       << 40;
    QTest::newRow("interval 3")       << 3       << 60;
    QTest::newRow("interval 5")       << 5       << 60;
    QTest::newRow("interval 1440")    << 1440    << 60;
    QTest::newRow("interval huge")    << 2000000000 << 60;
    QTest::newRow("interval 0")       << 0       << 1;
    QTest::newRow("interval -4")      << -4      << 1;
    // clang-format on
}

// The heartbeat comes three times within the lease time, at least every minute.
void TestUpravy::intervalobnovy() {
    QFETCH(int, minuty);
    QFETCH(int, sekund);
    QCOMPARE(Upravy::intervalobnovy(minuty), sekund);
}

QTEST_GUILESS_MAIN(TestUpravy)
#include "tst_upravy.moc"
