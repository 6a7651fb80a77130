// Two workstations open one stored file and write it back in every order, with a delete in between: no
// edit is lost without the user's choice. Each workstation is a connection of its own on one database.
#include "db/Connection1.h"
#include "db/schema.h"
#include "store/pridavani.h"
#include "store/uloziste.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The strings match the vysledky column of poradi_data. A value outside the three cases gives "?",
// which no row expects, so it shows up as a failed comparison.
const char* nazevzapisu(Zapis z) {
    switch (z) {
    case Zapis::zapsano:
        return "zapsano";
    case Zapis::nahrazen:
        return "nahrazen";
    case Zapis::zmenen:
        return "zmenen";
    }
    return "?";
}

} // namespace

// Each row of poradi_data is one run of poradi on a database created for it. The steps are
// replayed in order, the outcome of every write-back or failed opening is collected, and at the
// end both that list and the stored contents are compared. The two connections share nothing but
// the database, so one side learns of the other's write only through it.
class TestDvePracoviste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void poradi_data();
    void poradi();

private:
    bool pripoj(const QString& stroj);
    QString obsahslozky();

    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_a, m_b;
    // Empty when there is no PostgreSQL database to drop.
    QString m_pgdatabaze;
};

// Qt Test runs this after every row, a failed one too. The order matters: PostgreSQL does not
// normally drop a database that still has sessions, and on SQLite the database lives in the folder
// that goes last.
void TestDvePracoviste::cleanup() {
    m_a.reset();
    m_b.reset();
    if (!m_pgdatabaze.isEmpty()) {
        testfixture::pgDropDatabase(m_pgdatabaze);
        m_pgdatabaze.clear();
    }
    m_slozka.reset();
}

// Creates the database through a first connection, then opens both workstations on it with the
// same connection string. A Chyba on the way is logged and gives false; whatever was already
// opened is left to cleanup.
bool TestDvePracoviste::pripoj(const QString& stroj) {
    m_slozka = std::make_unique<QTemporaryDir>();
    const bool pg = stroj == QLatin1String("PostgreSQL");
    // SQLite can use a fixed name because every run has a temporary folder of its own; databases
    // on a PostgreSQL server share one namespace.
    const QString nazev = pg ? testfixture::uniqueDatabaseName("dvepracoviste") : QStringLiteral("qvl");
    try {
        Connection1 c;
        c.open(pg ? testfixture::pgConnectionString()
                  : testfixture::sqliteConnectionString(m_slozka->path()));
        c.sessionSetup();
        vytvordb(c, nazev, m_slozka->path());
        if (pg)
            m_pgdatabaze = nazev;
        const QString retezec = pg ? testfixture::pgConnectionString(nazev)
                                   : testfixture::sqliteConnectionString(m_slozka->path(), nazev);
        for (auto* s : {&m_a, &m_b}) {
            *s = std::make_unique<Connection1>();
            (*s)->open(retezec);
            (*s)->sessionSetup();
        }
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    return true;
}

// The files of the folder as "name=content", by name.
QString TestDvePracoviste::obsahslozky() {
    QSqlQuery q(m_a->db());
    // A failed query returns its error text instead of the listing, so the comparison in poradi
    // fails and shows the reason. An empty folder gives an empty string, as the rows with a delete
    // expect.
    if (!q.exec("select id,nazevsouboru from soubory order by nazevsouboru"))
        return q.lastError().text();
    QStringList radky;
    while (q.next()) {
        QTemporaryDir d;
        QFile f(d.filePath("obsah"));
        if (!f.open(QIODevice::ReadWrite))
            return f.errorString();
        m_a->nactiobsah(q.value(0).toLongLong(), f);
        // Writing the content left the position at its end; without the rewind readAll would
        // return nothing.
        f.seek(0);
        radky << q.value(1).toString() + u'=' + QString::fromUtf8(f.readAll());
    }
    return radky.join(u' ');
}

// Steps: oA/oB a workstation opens the file (its copy then holds its own edit), wA/wB writes it back, d
// deletes it (a third workstation). A write-back that finds the file written by the other since asks,
// and the answer (obe: keep both, prepsat: overwrite, zahodit: discard) is carried out.
void TestDvePracoviste::poradi_data() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QString>("kroky");
    QTest::addColumn<QString>("volba");
    QTest::addColumn<QString>("vysledky");
    QTest::addColumn<QString>("slozka");
    struct Radek {
        const char* kroky;
        // Empty in the rows where no write-back is expected to ask.
        const char* volba;
        const char* vysledky;
        const char* slozka;
    };
    // clang-format off
    const Radek radky[] = {
        {"oA wA oB wB", "",        "A:zapsano B:zapsano", "zprava.txt=B"},
        {"oB wB oA wA", "",        "B:zapsano A:zapsano", "zprava.txt=A"},
        {"oA oB wA wB", "obe",     "A:zapsano B:zmenen",  "zprava (kopie).txt=B zprava.txt=A"},
        {"oA oB wA wB", "prepsat", "A:zapsano B:zmenen",  "zprava.txt=B"},
        {"oA oB wA wB", "zahodit", "A:zapsano B:zmenen",  "zprava.txt=A"},
        {"oA oB wB wA", "obe",     "B:zapsano A:zmenen",  "zprava (kopie).txt=A zprava.txt=B"},
        {"oB oA wA wB", "prepsat", "A:zapsano B:zmenen",  "zprava.txt=B"},
        {"oB oA wB wA", "zahodit", "B:zapsano A:zmenen",  "zprava.txt=B"},
        {"oA oB d wA wB", "",      "A:nahrazen B:nahrazen", ""},
        {"oA d wA", "",            "A:nahrazen",          ""},
        {"oA wA d oB", "",         "A:zapsano B:chybi",   ""},
        {"oA oB wA d wB", "",      "A:zapsano B:nahrazen", ""},
    };
    // clang-format on
    for (const char* stroj : {"SQLite", "PostgreSQL"})
        for (const Radek& r : radky)
            QTest::addRow("%s %s %s", stroj, r.kroky, r.volba)
                << stroj << r.kroky << r.volba << r.vysledky << r.slozka;
}

void TestDvePracoviste::poradi() {
    QFETCH(QString, stroj);
    QFETCH(QString, kroky);
    QFETCH(QString, volba);
    QFETCH(QString, vysledky);
    QFETCH(QString, slozka);
    if (stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj(stroj));

    Uloziste a(*m_a), b(*m_b);
    a.pridejslozku("dokumenty", "admin");
    const QString puvodni = m_slozka->filePath("zprava.txt");
    QVERIFY(zapis(puvodni, "puvodni"));
    // The folder id 1 relies on "dokumenty" being the first folder added to a new database.
    const Zmena pridani = a.pridejsoubory(1, {puvodni}, "admin", std::nullopt);
    QCOMPARE(pridani.soubory.size(), 1);
    const qint64 id = pridani.soubory.constFirst();

    // The copy from the opening step is kept per workstation, since the later write-back must
    // present the state its owner opened.
    QMap<QChar, Kopie> kopie;
    QStringList zjisteno;
    for (const QString& krok : kroky.split(u' ')) {
        // A delete adds nothing to zjisteno, so it has no entry in vysledky.
        if (krok == QLatin1String("d")) {
            Connection1 c;
            c.open(m_a->connectionString());
            c.sessionSetup();
            Uloziste(c).odstransoubor(id);
            continue;
        }
        const QChar kdo = krok.at(1);
        Uloziste& u = kdo == u'A' ? a : b;
        if (krok.at(0) == u'o') {
            Kopie k;
            const bool otevreno = u.vytvorkopii(id, k);
            // The file is already gone: "oA wA d oB" ends with B:chybi and no copy is kept for B.
            if (!otevreno) {
                zjisteno << QString(kdo) + ":chybi";
                continue;
            }
            // The edit: the workstation's own letter.
            QVERIFY(zapis(k.cesta, QString(kdo).toUtf8()));
            kopie.insert(kdo, k);
            continue;
        }
        const Kopie k = kopie.value(kdo);
        const Zmena z = u.zapiszpet(k, QString(kdo), QDateTime::currentDateTime());
        // Recorded before the answer is carried out, so a forced second write does not appear in
        // vysledky.
        zjisteno << QString(kdo) + u':' + nazevzapisu(z.zapis);
        // In "oA oB wA wB" A's write goes in and B, whose copy is older, gets zmenen. With obe B's
        // text is added under the copy name, with prepsat it is written again with the last
        // argument true. With zahodit no branch runs, and A's text stays.
        if (z.zapis == Zapis::zmenen) {
            if (volba == QLatin1String("obe"))
                u.pridejvedle(k, nazevkopie(k.nazevsouboru, "kopie"), QString(kdo));
            else if (volba == QLatin1String("prepsat"))
                QCOMPARE(u.zapiszpet(k, QString(kdo), QDateTime::currentDateTime(), true).zapis,
                         Zapis::zapsano);
        }
    }
    QCOMPARE(zjisteno.join(u' '), vysledky);
    QCOMPARE(obsahslozky(), slozka);
}

QTEST_GUILESS_MAIN(TestDvePracoviste)
#include "tst_dvepracoviste.moc"
