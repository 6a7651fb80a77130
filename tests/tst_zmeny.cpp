// The watcher of a registry's lists on SQLite and on PostgreSQL: which lists another connection's changes
// name, changes close together coming as one, an older database that has nothing to watch, and on
// PostgreSQL a lost connection that comes back with every list.
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/zmeny.h"
#include "store/uloziste.h"
#include "support/dotazy.h"
#include "support/soubory.h"
#include "support/testfixture.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString sqlite = QStringLiteral("SQLite");
const QString postgresql = QStringLiteral("PostgreSQL");

// The lists of every signal so far, joined.
Zmeneneseznamy vsechny(const QSignalSpy& spy) {
    Zmeneneseznamy z;
    for (const QList<QVariant>& s : spy)
        z.pridej(s.at(0).value<Zmeneneseznamy>());
    return z;
}

QString popis(const Zmeneneseznamy& z) {
    QStringList casti;
    if (z.vse)
        casti << QStringLiteral("vse");
    if (z.slozky)
        casti << QStringLiteral("slozky");
    QList<qint64> s = z.soubory.values();
    std::sort(s.begin(), s.end());
    for (const qint64 id : s)
        casti << QStringLiteral("soubory %1").arg(id);
    if (z.kos)
        casti << QStringLiteral("kos");
    if (z.uzivatele)
        casti << QStringLiteral("uzivatele");
    if (z.upravy)
        casti << QStringLiteral("upravy");
    return casti.join(u',');
}

} // namespace

class TestZmeny : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<Zmeneneseznamy>(); }

    void cleanup() {
        m_spy.reset();
        m_z.reset();
        m_b.reset();
        if (!m_pgdatabaze.isEmpty()) {
            testfixture::pgDropDatabase(m_pgdatabaze);
            m_pgdatabaze.clear();
        }
        m_slozka.reset();
    }

    void seznamy_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("prikaz");
        QTest::addColumn<QString>("ocekavane");
        for (const QString& stroj : {sqlite, postgresql}) {
            const auto radek = [&](const char* nazev, const char* prikaz, const char* ocekavane) {
                QTest::addRow("%s %s", qPrintable(stroj), nazev) << stroj << prikaz << ocekavane;
            };
            radek("nova slozka", "insert into slozky(nazev) values('b')", "slozky");
            radek("popis slozky", "update slozky set popis='x' where id=1", "slozky");
            radek("novy soubor", "insert into soubory(idslozky,nazevsouboru) values(1,'n.txt')", "soubory 1");
            radek("presun souboru", "update soubory set idslozky=2 where id=1", "soubory 1,soubory 2");
            radek("smazany soubor", "delete from soubory where id=1", "soubory 1");
            radek("kos", "insert into kos(smazal,smazano) values('Jana',current_timestamp)", "kos");
            radek("uzivatel", "insert into uzivatele(jmeno) values('Jana')", "uzivatele");
            radek("uprava",
                  "insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) "
                  "values(1,'Jana','PC','r',1,1)",
                  "upravy");
        }
    }
    // Each change by another connection names exactly the lists it changed.
    void seznamy() {
        QFETCH(QString, stroj);
        QFETCH(QString, prikaz);
        QFETCH(QString, ocekavane);
        if (!priprav(stroj))
            return;
        QVERIFY(sleduj());
        QTest::qWait(200);
        QSqlQuery q(m_b->db());
        QVERIFY2(q.exec(prikaz), qPrintable(prikaz));
        QCOMPARE(reklo(), ocekavane);
    }

    // A change right after the watching starts, before its first question, is told too.
    void hnedposledovani_data() { obnovaupravy_data(); }
    void hnedposledovani() {
        QFETCH(QString, stroj);
        if (!priprav(stroj))
            return;
        QVERIFY(sleduj());
        QSqlQuery q(m_b->db());
        QVERIFY(q.exec("insert into soubory(idslozky,nazevsouboru) values(2,'hned.txt')"));
        QCOMPARE(reklo(), QStringLiteral("soubory 2"));
    }

    // A lease taken and taken over is told; a heartbeat tells nobody: renewing a lease changes no list.
    void obnovaupravy_data() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << sqlite;
        QTest::newRow("PostgreSQL") << postgresql;
    }
    void obnovaupravy() {
        QFETCH(QString, stroj);
        if (!priprav(stroj))
            return;
        QVERIFY(sleduj());
        QSqlQuery q(m_b->db());
        QVERIFY(q.exec(
            "insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) values(1,'J','P','r',1,1)"));
        QCOMPARE(reklo(), QStringLiteral("upravy"));
        // Another run takes it over by an upsert, as taking a dead lease does.
        QVERIFY2(
            q.exec("insert into upravy(idsouboru,uzivatel,pocitac,relace,od,obnoveno) values(1,'K','Q','s',"
                   "2,2) on conflict(idsouboru) do update set uzivatel=excluded.uzivatel,"
                   "relace=excluded.relace"),
            qPrintable(q.lastError().text()));
        QCOMPARE(reklo(), QStringLiteral("upravy"));
        QVERIFY(q.exec("update upravy set obnoveno=3 where idsouboru=1"));
        QVERIFY(q.exec("insert into slozky(nazev) values('znacka')"));
        QCOMPARE(reklo(), QStringLiteral("slozky"));
    }

    // Many changes close together come as few signals, together naming every list.
    void spojeni_data() { obnovaupravy_data(); }
    void spojeni() {
        QFETCH(QString, stroj);
        if (!priprav(stroj))
            return;
        QVERIFY(sleduj());
        QTest::qWait(200);
        Uloziste u(*m_b);
        for (int i = 0; i < 20; ++i)
            u.pridejslozku(QStringLiteral("s%1").arg(i), QStringLiteral("Jana"));
        int signalu = 0;
        QCOMPARE(reklo(&signalu), QStringLiteral("slozky"));
        QVERIFY2(signalu < 10, qPrintable(QString::number(signalu)));
    }

    // A database made before the lists had their triggers has nothing to watch.
    void bezkroku_data() { obnovaupravy_data(); }
    void bezkroku() {
        QFETCH(QString, stroj);
        if (!priprav(stroj))
            return;
        QSqlQuery q(m_b->db());
        QVERIFY(q.exec("delete from verze_schematu where krok=3"));
        Zmeny z;
        QVERIFY(!z.sleduj(m_retezec));
        QVERIFY(!z.sleduje());
    }

    // The server ends the watching connection; it is tried again, and when it is back every list is said to
    // have changed, then single changes are told again.
    void ztracene() {
        if (!priprav(postgresql))
            return;
        QVERIFY(sleduj());
        QSignalSpy stav(m_z.get(), &Zmeny::spojeni);
        QSqlQuery q(m_b->db());
        QVERIFY(
            q.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname='%1' "
                                  "and pid<>pg_backend_pid()")
                       .arg(m_pgdatabaze)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_z->pripojeno(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_z->pripojeno(), 5000);
        QCOMPARE(stav.size(), 2);
        QCOMPARE(reklo(), QStringLiteral("vse"));
        QVERIFY(q.exec("insert into slozky(nazev) values('po')"));
        QCOMPARE(reklo(), QStringLiteral("slozky"));
    }

private:
    // Starts watching the registry, asking often, with a spy on what it says.
    bool sleduj() {
        m_z = std::make_unique<Zmeny>();
        m_z->setIntervaly(50, 200);
        if (!m_z->sleduj(m_retezec))
            return false;
        m_spy = std::make_unique<QSignalSpy>(m_z.get(), &Zmeny::zmeneno);
        return true;
    }
    // What the watcher said from its first word on, once it has said something and changes close behind
    // have had a moment to come too; "(nic)" when it said nothing within 5 s. The spy starts empty again.
    QString reklo(int* signalu = nullptr) {
        if (!QTest::qWaitFor([this] { return !m_spy->isEmpty(); }, 5000))
            return QStringLiteral("(nic)");
        QTest::qWait(300);
        if (signalu)
            *signalu = int(m_spy->size());
        const QString r = popis(vsechny(*m_spy));
        m_spy->clear();
        return r;
    }

    // A registry with the folders 1 and 2 and the file 1 in folder 1, and a second connection m_b on it.
    bool priprav(const QString& stroj) {
        const bool pg = stroj == postgresql;
        if (pg && !testfixture::pgServer().available()) {
            QTest::qSkip("no PostgreSQL server", __FILE__, __LINE__);
            return false;
        }
        m_slozka = std::make_unique<QTemporaryDir>();
        const QString nazev = pg ? testfixture::uniqueDatabaseName("zmeny") : QStringLiteral("qvl");
        Connection1 c;
        c.open(pg ? testfixture::pgConnectionString()
                  : testfixture::sqliteConnectionString(m_slozka->path()));
        c.sessionSetup();
        vytvordb(c, nazev, m_slozka->path());
        if (pg)
            m_pgdatabaze = nazev;
        m_retezec = pg ? testfixture::pgConnectionString(nazev)
                       : testfixture::sqliteConnectionString(m_slozka->path(), nazev);
        m_b = otevrispojeni(m_retezec);
        if (!m_b)
            return false;
        QSqlQuery q(m_b->db());
        return q.exec("insert into slozky(nazev) values('a')") &&
               q.exec("insert into slozky(nazev) values('b')") &&
               q.exec("insert into soubory(idslozky,nazevsouboru) values(1,'a.txt')");
    }

    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_b;
    std::unique_ptr<Zmeny> m_z;
    std::unique_ptr<QSignalSpy> m_spy;
    QString m_retezec;
    QString m_pgdatabaze;
};

QTEST_GUILESS_MAIN(TestZmeny)
#include "tst_zmeny.moc"
