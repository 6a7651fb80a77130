// Versions and the trash through the store, on SQLite and on PostgreSQL: a write-back keeps what it
// replaces, a restored version keeps what it replaced, deleted files and folders come back whole, emptying
// the trash leaves no chunk behind, a taken name is never overwritten, and what has expired goes.
#include "db/Connection1.h"
#include "db/schema.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/pridavani.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "support/dotazy.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sodium.h>

namespace {

QByteArray blake2b(const QByteArray& data) {
    QByteArray otisk(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(otisk.data()), 32,
                       reinterpret_cast<const unsigned char*>(data.constData()), data.size(), nullptr, 0);
    return otisk;
}

} // namespace

class TestHistorie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void zapisZpet_data();
    void zapisZpet();
    void obnovaVerze_data() { testfixture::stroje(); }
    void obnovaVerze();
    void slozkaDoKoseAZpet_data() { testfixture::stroje(); }
    void slozkaDoKoseAZpet();
    void souborDoSlozkyVKosi_data() { testfixture::stroje(); }
    void souborDoSlozkyVKosi();
    void vysypani_data() { testfixture::stroje(); }
    void vysypani();
    void obsazenyNazev_data();
    void obsazenyNazev();
    void uchovani_data();
    void uchovani();
    void zpravaOVelikosti_data() { testfixture::stroje(); }
    void zpravaOVelikosti();

private:
    bool pripoj();
    QVariant hodnota(const QString& dotaz);
    qint64 pocet(const QString& dotaz) { return hodnota(dotaz).toLongLong(); }
    bool proved(const QString& prikaz);
    // Every column of the rows the query gives but those named, as text, one line per row.
    QStringList radky(const QString& dotaz, const QStringList& bez = {});
    qint64 slozka(const QString& nazev);
    // A file stored from disk into the folder by nahral, with the rights string prava; its id.
    qint64 pridej(qint64 idslozky, const QString& nazev, const QByteArray& obsah,
                  const QString& nahral = QStringLiteral("admin"));
    // The file written back with obsah by upravil; whether it went in.
    bool zapis(qint64 id, const QByteArray& obsah, const QString& upravil, bool prepsat = false);
    QByteArray precti(qint64 id);
    // The versions as "who wrote|size|digest" lines, newest first.
    QStringList verze(qint64 id);

    QString m_stroj;
    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_spojeni;
    std::unique_ptr<Uloziste> m_uloziste;
    std::unique_ptr<Historie> m_historie;
    QString m_pgdatabaze;
    int m_souboru = 0;
};

void TestHistorie::init() {
    QVERIFY(QTest::currentDataTag());
    m_stroj = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0);
    if (m_stroj == QLatin1String("PostgreSQL"))
        QVL_REQUIRE_PG();
    QVERIFY(pripoj());
}

void TestHistorie::cleanup() {
    m_historie.reset();
    m_uloziste.reset();
    m_spojeni.reset();
    if (!m_pgdatabaze.isEmpty()) {
        testfixture::pgDropDatabase(m_pgdatabaze);
        m_pgdatabaze.clear();
    }
    m_slozka.reset();
}

bool TestHistorie::pripoj() {
    m_slozka = std::make_unique<QTemporaryDir>();
    const bool pg = m_stroj == QLatin1String("PostgreSQL");
    const QString nazev = pg ? testfixture::uniqueDatabaseName("historie") : QStringLiteral("qvl");
    if (pg)
        m_pgdatabaze = nazev;
    m_spojeni = std::make_unique<Connection1>();
    try {
        m_spojeni->open(pg ? testfixture::pgConnectionString()
                           : testfixture::sqliteConnectionString(m_slozka->path()));
        m_spojeni->sessionSetup();
        vytvordb(*m_spojeni, nazev, m_slozka->path());
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    m_uloziste = std::make_unique<Uloziste>(*m_spojeni);
    m_historie = std::make_unique<Historie>(*m_spojeni);
    return m_historie->dostupna();
}

QVariant TestHistorie::hodnota(const QString& dotaz) {
    return hodnotadotazu(m_spojeni->db(), dotaz);
}

bool TestHistorie::proved(const QString& prikaz) {
    return provedprikaz(m_spojeni->db(), prikaz);
}

QStringList TestHistorie::radky(const QString& dotaz, const QStringList& bez) {
    QStringList vysledek;
    QSqlQuery q(m_spojeni->db());
    q.setForwardOnly(true);
    if (!q.exec(dotaz)) {
        qWarning() << dotaz << q.lastError().text();
        return {QStringLiteral("<chyba>")};
    }
    while (q.next()) {
        QStringList hodnoty;
        for (int i = 0; i < q.record().count(); ++i)
            if (!bez.contains(q.record().fieldName(i)))
                hodnoty << q.record().fieldName(i) + '=' +
                               (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        vysledek << hodnoty.join(u'|');
    }
    return vysledek;
}

qint64 TestHistorie::slozka(const QString& nazev) {
    m_uloziste->pridejslozku(nazev, QStringLiteral("admin"));
    return pocet("select max(id) from slozky");
}

qint64 TestHistorie::pridej(qint64 idslozky, const QString& nazev, const QByteArray& obsah,
                            const QString& nahral) {
    const QString cesta = m_slozka->path() + "/vstup" + QString::number(++m_souboru) + '/' + nazev;
    if (!::zapis(cesta, obsah))
        return 0;
    try {
        const Zmena z = m_uloziste->pridejsoubory(idslozky, {cesta}, nahral, QStringLiteral("rw"));
        return z.soubory.size() == 1 ? z.soubory.first() : 0;
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return 0;
    }
}

bool TestHistorie::zapis(qint64 id, const QByteArray& obsah, const QString& upravil, bool prepsat) {
    Kopie kopie;
    try {
        if (!m_uloziste->vytvorkopii(id, kopie))
            return false;
        const bool zapsano =
            ::zapis(kopie.cesta, obsah) &&
            m_uloziste->zapiszpet(kopie, upravil, QDateTime::currentDateTime(), prepsat).zapsano();
        smazkopii(kopie);
        return zapsano;
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        smazkopii(kopie);
        return false;
    }
}

QByteArray TestHistorie::precti(qint64 id) {
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    try {
        m_spojeni->nactiobsah(id, b);
    } catch (const Chyba& e) {
        return "!" + e.zprava().toUtf8();
    }
    return data;
}

QStringList TestHistorie::verze(qint64 id) {
    QStringList vysledek;
    for (const Verze& v : m_historie->verze(id))
        vysledek << v.upravil + '|' + QString::number(v.velikost) + '|' + v.otisk.toHex().left(8);
    return vysledek;
}

// A write-back keeps the content it replaces as a version, written by who wrote it; "přepsat" over another
// workstation's write keeps that one too. A write-back refused because the file changed keeps nothing.
// No content is copied: the chunks are those of the distinct contents.
void TestHistorie::zapisZpet_data() {
    QTest::addColumn<bool>("prepsat");
    QTest::addColumn<QStringList>("ocekavane");
    const QByteArray a = "první obsah", c = "obsah druhého pracoviště";
    const QString va = "admin|" + QString::number(a.size()) + '|' + blake2b(a).toHex().left(8);
    const QString vc = "Petr|" + QString::number(c.size()) + '|' + blake2b(c).toHex().left(8);
    for (const char* stroj : {"SQLite", "PostgreSQL"}) {
        QTest::addRow("%s", stroj) << false << QStringList{va};
        QTest::addRow("%s přepsat", stroj) << true << QStringList{vc, va};
    }
}

void TestHistorie::zapisZpet() {
    QFETCH(bool, prepsat);
    QFETCH(QStringList, ocekavane);
    const qint64 s = slozka("Smlouvy");
    const QByteArray a = "první obsah", b = nahodna(velikostdilu + 7), c = "obsah druhého pracoviště";
    const qint64 id = pridej(s, "smlouva.odt", a);
    QVERIFY(id);
    Kopie moje;
    QVERIFY(m_uloziste->vytvorkopii(id, moje));
    QVERIFY(::zapis(moje.cesta, b));
    if (prepsat) {
        QVERIFY(zapis(id, c, "Petr"));
        QCOMPARE(m_uloziste->zapiszpet(moje, "Eva", QDateTime::currentDateTime()).zapis, Zapis::zmenen);
        QCOMPARE(m_historie->verze(id).size(), 1);
    }
    QVERIFY(m_uloziste->zapiszpet(moje, "Eva", QDateTime::currentDateTime(), prepsat).zapsano());
    smazkopii(moje);
    QVERIFY(precti(id) == b);
    QCOMPARE(verze(id), ocekavane);
    const QList<Verze> vsechny = m_historie->verze(id);
    QCOMPARE(vsechny.first().ulozil, QStringLiteral("Eva"));
    QCOMPARE(vsechny.last().zmeneno, hodnota("select nahrano from soubory").toDateTime());
    QCOMPARE(m_historie->jednaverze(vsechny.first().id).id, vsechny.first().id);
    QCOMPARE(pocet("select count(*) from obsahy"), ocekavane.size() + 1);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), ocekavane.size() + 2);
}

// Restoring a version makes its content current again; what the file held becomes a version, and the
// restored version stays. The stored size follows, the folder's too.
void TestHistorie::obnovaVerze() {
    const qint64 s = slozka("Výkresy");
    const QByteArray a = nahodna(3000), b = nahodna(2 * velikostdilu);
    const qint64 id = pridej(s, "výkres.dwg", a);
    QVERIFY(id);
    QVERIFY(zapis(id, b, "Eva"));
    QCOMPARE(hodnota("select velikost from slozky").toDouble(), 2.0);
    const QList<Verze> pred = m_historie->verze(id);
    QCOMPARE(pred.size(), 1);

    const Zmena z = m_historie->obnovverzi(pred.first().id, "Jana");
    QCOMPARE(z.idslozky, s);
    QCOMPARE(z.soubory, QList<qint64>{id});
    QVERIFY(precti(id) == a);
    QCOMPARE(hodnota("select upravil from soubory").toString(), QStringLiteral("Jana"));
    QCOMPARE(hodnota("select velikost from soubory").toDouble(), velikostkb(a.size()).toDouble());
    QCOMPARE(hodnota("select velikost from slozky").toDouble(), 0.0);
    const QList<Verze> po = m_historie->verze(id);
    QCOMPARE(po.size(), 2);
    QCOMPARE(po.first().upravil, QStringLiteral("Eva"));
    QCOMPARE(po.first().ulozil, QStringLiteral("Jana"));
    QCOMPARE(po.first().velikost, b.size());
    QCOMPARE(po.last().id, pred.first().id);
    // Two contents, no copy of either.
    QCOMPARE(pocet("select count(*) from obsahy"), 2);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), 3);

    // A version's content read out, as a file and as a read-only copy.
    const QString cil = m_slozka->path() + "/verze.dwg";
    m_historie->ulozverzijako(po.first().id, cil);
    QVERIFY(::precti(cil) == b);
    Kopie kopie;
    QVERIFY(m_historie->vytvorkopiiverze(po.first().id, kopie));
    QVERIFY(::precti(kopie.cesta) == b);
    QVERIFY(kopie.cesta.endsWith(QStringLiteral("výkres.dwg")));
    smazkopii(kopie);
    m_historie->odstranverzi(po.first().id);
    QCOMPARE(m_historie->verze(id).size(), 1);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), 1);
}

// A folder with its files and their versions goes to the trash as one item and comes back whole: the
// folder with its id, description and rights, each file with its description, stamps, rights and versions
// (under a new id from the counter), every content as it was; no chunk is copied on the way.
void TestHistorie::slozkaDoKoseAZpet() {
    const qint64 jina = slozka("Archiv");
    const qint64 s = slozka("Zakázky");
    QVERIFY(
        proved("update slozky set popis='rok 2026', prava='r', adrlog='log' where id=" + QString::number(s)));
    const QByteArray a = nahodna(velikostdilu + 1), b = nahodna(500), c = nahodna(900);
    const qint64 prvni = pridej(s, "nabídka.pdf", a, "Novák");
    const qint64 druhy = pridej(s, "rozpočet.ods", b);
    const qint64 zustava = pridej(jina, "zůstává.txt", "z");
    QVERIFY(prvni && druhy && zustava);
    QVERIFY(zapis(druhy, c, "Eva"));
    QVERIFY(
        proved("update soubory set popis='hlavní', souborlog='změny' where id=" + QString::number(prvni)));
    const QString dotazslozky = "select * from slozky where id=" + QString::number(s);
    const QString dotazsouboru =
        "select * from soubory where idslozky=" + QString::number(s) + " order by nazevsouboru";
    const QStringList slozkapred = radky(dotazslozky);
    const QStringList souborypred = radky(dotazsouboru, {"id"});
    QCOMPARE(souborypred.size(), 2);
    const QStringList verzepred = verze(druhy);
    QCOMPARE(verzepred.size(), 1);
    const qint64 dilu = pocet("select count(*) from obsahy_dily");

    const Zmena z = m_uloziste->odstranslozku(s, "Eva");
    QVERIFY(z.slozky);
    QCOMPARE(pocet("select count(*) from slozky where id=" + QString::number(s)), 0);
    QCOMPARE(pocet("select count(*) from soubory"), 1);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), dilu);
    const QList<Polozkakose> kos = m_historie->kos();
    QCOMPARE(kos.size(), 1);
    QVERIFY(kos.first().slozka);
    QCOMPARE(kos.first().nazevslozky, QStringLiteral("Zakázky"));
    QCOMPARE(kos.first().nazevsouboru, QString());
    QCOMPARE(kos.first().smazal, QStringLiteral("Eva"));
    QVERIFY(qAbs(kos.first().smazano.secsTo(QDateTime::currentDateTime())) < 300);
    QCOMPARE(kos.first().souboru, 2);
    QCOMPARE(kos.first().verzi, 1);
    QCOMPARE(kos.first().velikost, a.size() + b.size() + c.size());
    QCOMPARE(m_historie->velikost().bajtukose, a.size() + b.size() + c.size());

    const Obnoveno o = m_historie->obnov(kos.first().id);
    QVERIFY(o.slozka);
    QCOMPARE(o.id, s);
    QCOMPARE(o.nazev, QStringLiteral("Zakázky"));
    QCOMPARE(radky(dotazslozky), slozkapred);
    QCOMPARE(radky(dotazsouboru, {"id"}), souborypred);
    QVERIFY(m_historie->kos().isEmpty());
    QCOMPARE(pocet("select count(*) from kos_soubory"), 0);
    const qint64 novyprvni = pocet("select id from soubory where nazevsouboru='nabídka.pdf'");
    const qint64 novydruhy = pocet("select id from soubory where nazevsouboru='rozpočet.ods'");
    QVERIFY(precti(novyprvni) == a);
    QVERIFY(precti(novydruhy) == c);
    QCOMPARE(verze(novydruhy), verzepred);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), dilu);
    QVERIFY(m_historie->opusteneobsahy().isEmpty());
}

// A file deleted on its own, then its folder: restoring the file brings the folder (and its other files)
// back first.
void TestHistorie::souborDoSlozkyVKosi() {
    const qint64 s = slozka("Dopisy");
    const qint64 a = pridej(s, "a.txt", "a");
    const qint64 b = pridej(s, "b.txt", "b");
    QVERIFY(a && b);
    m_uloziste->odstransoubor(a, "Eva");
    m_uloziste->odstranslozku(s, "Petr");
    const QList<Polozkakose> kos = m_historie->kos();
    QCOMPARE(kos.size(), 2);
    const Polozkakose soubor = kos.first().slozka ? kos.last() : kos.first();
    QCOMPARE(soubor.nazevsouboru, QStringLiteral("a.txt"));
    QCOMPARE(soubor.nazevslozky, QStringLiteral("Dopisy"));
    QCOMPARE(soubor.souboru, 1);

    const Obnoveno o = m_historie->obnov(soubor.id);
    QVERIFY(!o.slozka);
    QVERIFY(o.obnovenaslozka);
    QCOMPARE(o.idslozky, s);
    QCOMPARE(o.nazev, QStringLiteral("a.txt"));
    QVERIFY(!o.prejmenovano);
    QVERIFY(m_historie->kos().isEmpty());
    QCOMPARE(radky("select nazevsouboru from soubory where idslozky=" + QString::number(s) +
                   " order by nazevsouboru"),
             (QStringList{"nazevsouboru=a.txt", "nazevsouboru=b.txt"}));
    QVERIFY(precti(o.id) == "a");
}

// Emptying the trash removes the rows, the versions and every chunk: the chunks are as many as before the
// files were added, and no content is left that nothing refers to. The key counter after a delete is as it
// always was: the next file takes the id after the highest left.
void TestHistorie::vysypani() {
    const qint64 s = slozka("Fotky");
    const qint64 jina = slozka("Jiná");
    const qint64 zustava = pridej(jina, "zůstává.jpg", nahodna(100));
    QVERIFY(zustava);
    const qint64 dilu = pocet("select count(*) from obsahy_dily");
    const qint64 a = pridej(s, "a.jpg", nahodna(2 * velikostdilu + 1));
    const qint64 b = pridej(s, "b.jpg", nahodna(700));
    const qint64 c = pridej(jina, "c.jpg", nahodna(800));
    QVERIFY(a && b && c);
    QVERIFY(zapis(a, nahodna(300), "Eva"));
    QVERIFY(zapis(c, nahodna(400), "Eva"));
    QVERIFY(pocet("select count(*) from obsahy_dily") > dilu);

    m_uloziste->odstransoubor(c, "Eva");
    QCOMPARE(pridej(jina, "d.jpg", "d"), c);
    QVERIFY(proved("delete from soubory where id=" + QString::number(c)));
    m_uloziste->resetujcitacsouboru();
    m_uloziste->odstranslozku(s, "Eva");
    QCOMPARE(m_historie->kos().size(), 2);
    const Velikosthistorie v = m_historie->velikost();
    QCOMPARE(v.polozekkose, 2);
    QCOMPARE(v.verzi, 2);

    const Vycisteno vycisteno = m_historie->vysypkos();
    QCOMPARE(vycisteno.polozekkose, 2);
    QCOMPARE(vycisteno.verzi, 2);
    QCOMPARE(vycisteno.bajtu, 2 * velikostdilu + 1 + 300 + 700 + 800 + 400);
    QCOMPARE(pocet("select count(*) from obsahy_dily"), dilu);
    QCOMPARE(pocet("select count(*) from kos") + pocet("select count(*) from kos_soubory") +
                 pocet("select count(*) from kos_slozky") + pocet("select count(*) from verze"),
             0);
    QVERIFY(m_historie->opusteneobsahy().isEmpty());
    QCOMPARE(pridej(jina, "nový.jpg", "n"), zustava + 1);
}

// The size report tells what the versions and the trash take: only what nothing current refers to.
void TestHistorie::zpravaOVelikosti() {
    const qint64 s = slozka("Zprávy");
    QCOMPARE(
        zpravaohistorii(*m_spojeni, QLocale::c()),
        QStringLiteral("versions: 0\r\nversions_size_mb: 0.00\r\ntrash_items: 0\r\ntrash_size_mb: 0.00\r\n"));
    const qint64 x = pridej(s, "x.doc", nahodna(velikostdilu));
    const qint64 y = pridej(s, "y.doc", nahodna(2 * velikostdilu));
    QVERIFY(x && y);
    QVERIFY(zapis(x, nahodna(512), "Eva"));
    m_uloziste->odstransoubor(y, "Eva");
    QCOMPARE(
        zpravaohistorii(*m_spojeni, QLocale::c()),
        QStringLiteral("versions: 1\r\nversions_size_mb: 1.00\r\ntrash_items: 1\r\ntrash_size_mb: 2.00\r\n"));
    QCOMPARE(
        zpravaohistorii(*m_spojeni, QLocale(QLocale::Czech)),
        QStringLiteral("versions: 1\r\nversions_size_mb: 1,00\r\ntrash_items: 1\r\ntrash_size_mb: 2,00\r\n"));
}

// A file restored where its name is taken gets a name that says so, never the other file's place.
void TestHistorie::obsazenyNazev_data() {
    QTest::addColumn<QString>("nazev");
    QTest::addColumn<QStringList>("dalsi"); // stored in the folder after the delete
    QTest::addColumn<QString>("novynazev");
    QTest::addColumn<QString>("ocekavany");
    for (const char* s : {"SQLite", "PostgreSQL"}) {
        // clang-format off
        QTest::addRow("%s volný", s)       << "zpráva.docx" << QStringList{}                                         << "" << "zpráva.docx";
        QTest::addRow("%s obsazený", s)    << "zpráva.docx" << QStringList{"zpráva.docx"}                            << "" << "zpráva (obnoveno).docx";
        QTest::addRow("%s dvakrát", s)     << "zpráva.docx" << QStringList{"zpráva.docx", "zpráva (obnoveno).docx"}  << "" << "zpráva (obnoveno 2).docx";
        QTest::addRow("%s bez přípony", s) << "README"      << QStringList{"README"}                                 << "" << "README (obnoveno)";
        QTest::addRow("%s nový název", s)  << "zpráva.docx" << QStringList{"zpráva.docx"}                            << "jiná.docx" << "jiná.docx";
        // clang-format on
    }
}

void TestHistorie::obsazenyNazev() {
    QFETCH(QString, nazev);
    QFETCH(QStringList, dalsi);
    QFETCH(QString, novynazev);
    QFETCH(QString, ocekavany);
    const qint64 s = slozka("Zprávy");
    const QByteArray obsah = nahodna(1000);
    const qint64 id = pridej(s, nazev, obsah);
    QVERIFY(id);
    m_uloziste->odstransoubor(id, "Eva");
    QList<qint64> ostatni;
    for (const QString& n : dalsi)
        ostatni << pridej(s, n, "jiný");
    const qint64 polozka = m_historie->kos().first().id;
    QCOMPARE(m_historie->obsazenynazev(polozka), dalsi.isEmpty() ? QString() : nazev);

    const Obnoveno o = m_historie->obnov(polozka, novynazev);
    QCOMPARE(o.nazev, ocekavany);
    QCOMPARE(o.prejmenovano, !dalsi.isEmpty());
    QCOMPARE(hodnota("select nazevsouboru from soubory where id=" + QString::number(o.id)).toString(),
             ocekavany);
    QVERIFY(precti(o.id) == obsah);
    for (qint64 jiny : ostatni)
        QVERIFY(precti(jiny) == "jiný");
    QCOMPARE(pocet("select count(*) from soubory"), dalsi.size() + 1);
}

// What has expired goes at vycisti: trash items older than the trash days, versions older than the
// version days and beyond the count per file (the newest stay). 0 keeps without limit.
void TestHistorie::uchovani_data() {
    QTest::addColumn<int>("dnykose");
    QTest::addColumn<int>("pocetverzi");
    QTest::addColumn<int>("dnyverzi");
    QTest::addColumn<bool>("vse");
    QTest::addColumn<QList<int>>("verzizbyva"); // ages in days of the versions left
    QTest::addColumn<QList<int>>("kosezbyva");  // ages in days of the trash items left
    for (const char* s : {"SQLite", "PostgreSQL"}) {
        // clang-format off
        QTest::addRow("%s výchozí", s)     << 30 << 20 << 180 << false << QList<int>{1, 10, 100} << QList<int>{5};
        QTest::addRow("%s počet", s)       << 30 << 2  << 180 << false << QList<int>{1, 10}      << QList<int>{5};
        QTest::addRow("%s dny", s)         << 50 << 20 << 5   << false << QList<int>{1}          << QList<int>{5, 40};
        QTest::addRow("%s bez omezení", s) << 0  << 0  << 0   << false << QList<int>{1, 10, 100, 200, 300} << QList<int>{5, 40};
        QTest::addRow("%s vše", s)         << 30 << 20 << 180 << true  << QList<int>{}           << QList<int>{};
        // clang-format on
    }
}

void TestHistorie::uchovani() {
    QFETCH(int, dnykose);
    QFETCH(int, pocetverzi);
    QFETCH(int, dnyverzi);
    QFETCH(bool, vse);
    QFETCH(QList<int>, verzizbyva);
    QFETCH(QList<int>, kosezbyva);
    const Uchovani vychozi = m_historie->uchovani();
    QCOMPARE(vychozi.dnykose, 30);
    QCOMPARE(vychozi.pocetverzi, 20);
    QCOMPARE(vychozi.dnyverzi, 180);
    m_historie->nastavuchovani({dnykose, pocetverzi, dnyverzi});
    const Uchovani u = m_historie->uchovani();
    QCOMPARE(u.dnykose, dnykose);
    QCOMPARE(u.pocetverzi, pocetverzi);
    QCOMPARE(u.dnyverzi, dnyverzi);

    const QDateTime ted = QDateTime::currentDateTime();
    const qint64 s = slozka("Stáří");
    const qint64 id = pridej(s, "soubor.txt", "0");
    QVERIFY(id);
    const QList<int> stari = {300, 200, 100, 10, 1};
    for (int i = 0; i < stari.size(); ++i)
        QVERIFY(zapis(id, QByteArray::number(i + 1), "Eva"));
    QSqlQuery q(m_spojeni->db());
    const QList<Verze> vsechny = m_historie->verze(id);
    QCOMPARE(vsechny.size(), stari.size());
    // Newest first: the newest version is a day old.
    for (int i = 0; i < vsechny.size(); ++i) {
        QVERIFY(q.prepare("update verze set ulozeno=? where id=?"));
        q.addBindValue(ted.addDays(-stari.at(stari.size() - 1 - i)));
        q.addBindValue(vsechny.at(i).id);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    for (int dny : {40, 5}) {
        const qint64 f = pridej(s, QStringLiteral("koš%1.txt").arg(dny), "k");
        m_uloziste->odstransoubor(f, "Eva");
        QVERIFY(q.prepare("update kos set smazano=? where id=(select max(id) from kos)"));
        q.addBindValue(ted.addDays(-dny));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    const Vycisteno v = m_historie->vycisti(ted, vse);
    QCOMPARE(v.verzi, stari.size() - verzizbyva.size());
    QCOMPARE(v.polozekkose, 2 - kosezbyva.size());
    QList<int> verzepo;
    for (const Verze& verze : m_historie->verze(id))
        verzepo << int(verze.ulozeno.daysTo(ted));
    QCOMPARE(verzepo, verzizbyva);
    QList<int> kospo;
    for (const Polozkakose& p : m_historie->kos())
        kospo << int(p.smazano.daysTo(ted));
    QCOMPARE(kospo, kosezbyva);
    QVERIFY(precti(id) == "5");
    QVERIFY(m_historie->opusteneobsahy().isEmpty());
}

QTEST_GUILESS_MAIN(TestHistorie)
#include "tst_historie.moc"
