#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/mazani.h"
#include "app/seznam.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

namespace {

const QString sqlite = QStringLiteral("SQLite");
const QString postgresql = QStringLiteral("PostgreSQL");

QString shrinkbezi() {
    return message(18) + ' ' + message(35);
}

QByteArray nahodna(qint64 delka) {
    QByteArray data(delka, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (qint64 i = 0; i < delka; ++i)
        data[i] = char(gen.bounded(256));
    return data;
}

// One value of the first row of a statement, or an invalid value when there is no row or it fails.
QVariant hodnota(QSqlDatabase& db, const QString& prikaz) {
    QSqlQuery q(db);
    if (!q.exec(prikaz) || !q.next())
        return {};
    const QVariant v = q.value(0);
    q.finish();
    return v;
}

qint64 pocet(QSqlDatabase& db, const QString& prikaz) {
    return hodnota(db, prikaz).toLongLong();
}

// The main window of one run, started on its own database: a file of a temporary program folder on
// SQLite, a database of its own on PostgreSQL (dropped at the end).
class Okno {
public:
    explicit Okno(const QString& stroj) {
        if (stroj == postgresql) {
            m_pgdb = testfixture::uniqueDatabaseName("mazani");
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            m_ok = ::vytvordb(c, m_pgdb, m_slozka.path());
            m_ok = m_ok && ::zapissdl(m_slozka.path(), testfixture::pgConnectionString(m_pgdb));
        } else {
            m_ok = ::zapissdl(m_slozka.path(), testfixture::sqliteConnectionString(m_slozka.path()));
        }
        if (!m_ok)
            return;
        okno = std::make_unique<TForm1>();
        okno->setProgramovaSlozka(m_slozka.path());
        m_ok = okno->FormCreate();
        QObject::connect(okno.get(), &TForm1::statusZmenen, okno.get(),
                         [this](const QString& text) { texty << text; });
    }
    ~Okno() {
        okno.reset();
        if (!m_pgdb.isEmpty()) {
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            QSqlQuery q(c.db());
            q.exec("drop database if exists \"" + m_pgdb + "\" with (force)");
        }
    }
    Okno(const Okno&) = delete;
    Okno& operator=(const Okno&) = delete;

    bool ok() const { return m_ok; }
    QString slozka() const { return m_slozka.path(); }
    QSqlDatabase& db() { return okno->connection().db(); }

    qint64 vlozslozku(const QString& nazev) {
        QSqlQuery q(db());
        q.prepare("insert into slozky(nazev,vytvoril,vytvoreno,velikost) "
                  "values(:pnazev,:pvytvoril,:pvytvoreno,0) returning id");
        q.bindValue(":pnazev", nazev);
        q.bindValue(":pvytvoril", aktualniuzivatel().jmeno);
        q.bindValue(":pvytvoreno", QDateTime::currentDateTime());
        if (!q.exec() || !q.next())
            return 0;
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        return id;
    }

    // A file row with its content, as adding makes it: the row, then the content in chunks, in one
    // transaction. velikost is in kilobytes.
    qint64 vlozsoubor(qint64 idslozky, const QString& nazev, const QByteArray& obsah) {
        if (!db().transaction())
            return 0;
        QSqlQuery q(db());
        q.prepare("insert into soubory(idslozky,nazevsouboru,nahral,nahrano,velikost) "
                  "values(:pidslozky,:pnazevsouboru,:pnahral,:pnahrano,:pvelikost) returning id");
        q.bindValue(":pidslozky", idslozky);
        q.bindValue(":pnazevsouboru", nazev);
        q.bindValue(":pnahral", aktualniuzivatel().jmeno);
        q.bindValue(":pnahrano", QDateTime::currentDateTime());
        q.bindValue(":pvelikost", obsah.size() / 1024.0);
        if (!q.exec() || !q.next()) {
            db().rollback();
            return 0;
        }
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        QBuffer zdroj;
        zdroj.setData(obsah);
        zdroj.open(QIODevice::ReadOnly);
        okno->connection().ulozobsah(id, zdroj);
        return db().commit() ? id : 0;
    }

    // Re-reads the lists and makes the folder current.
    bool naslozce(qint64 idslozky) {
        okno->obnovdotaz(okno->slozkyq);
        return okno->prejdinaslozku(idslozky);
    }

    qint64 dilu(qint64 idsouboru) {
        return pocet(db(),
                     "select count(*) from soubory_obsah where idsouboru=" + QString::number(idsouboru));
    }
    bool souborexistuje(qint64 id) {
        return pocet(db(), "select count(*) from soubory where id=" + QString::number(id)) == 1;
    }

    std::unique_ptr<TForm1> okno;
    QStringList texty;

private:
    QTemporaryDir m_slozka;
    QString m_pgdb;
    bool m_ok = false;
};

bool bylaotazka(const QString& text) {
    const auto z = Hlaseni::zaznamy();
    return z.size() == 1 && z[0].text == text && z[0].caption == message(3) &&
           z[0].druh == Hlaseni::Druh::otazka;
}

} // namespace

class TestMazani : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    void stroje() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << sqlite;
        QTest::newRow("PostgreSQL") << postgresql;
    }

    static void vyzadujstroj(const QString& stroj) {
        if (stroj == postgresql)
            QVL_REQUIRE_PG();
    }

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        aktualniuzivatel() = vestavenyadministrator();
    }

    void cleanupTestCase() {
        // Start-up makes the default database on the server as well.
        if (!testfixture::pgServer().available())
            return;
        Connection1 c;
        c.open(testfixture::pgConnectionString());
        QSqlQuery q(c.db());
        q.exec("drop database if exists qvl with (force)");
    }

    // One file deleted by the command: only that row and its content go, the folder size is recomputed, the
    // counter is set to the highest id left, so the next file gets that + 1 (1 when none is left).
    void soubor_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QList<qint64>>("predem");
        QTest::addColumn<qint64>("smazat");
        QTest::addColumn<qint64>("dalsi");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s nejvyssi", qPrintable(s)) << s << QList<qint64>{} << qint64(3) << qint64(3);
            QTest::addRow("%s prostredni", qPrintable(s)) << s << QList<qint64>{} << qint64(2) << qint64(4);
            QTest::addRow("%s posledni", qPrintable(s)) << s << QList<qint64>{1, 2} << qint64(3) << qint64(1);
        }
    }
    void soubor() {
        QFETCH(QString, stroj);
        QFETCH(QList<qint64>, predem);
        QFETCH(qint64, smazat);
        QFETCH(qint64, dalsi);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Smlouvy");
        QList<qint64> ids;
        for (const char* nazev : {"zpráva.pdf", "čtvrtletí.xlsx", "řád.txt"})
            ids << o.vlozsoubor(slozka, nazev, nahodna(2048 + 100 * ids.size()));
        QCOMPARE(ids, (QList<qint64>{1, 2, 3}));
        // Rows gone before, without the command: the counter stays where it was.
        for (qint64 id : predem)
            sql::provedprikaz(o.db(), "delete from soubory where id=" + QString::number(id));
        QVERIFY(o.naslozce(slozka));
        QVERIFY(o.okno->prejdinasoubor(smazat));
        const QString nazev =
            o.okno->souboryq->hodnota(o.okno->souboryq->radeksid(smazat), "nazevsouboru").toString();

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitsoubora->trigger();

        QVERIFY(bylaotazka(message(11) + '"' + nazev + '"'));
        QCOMPARE(o.texty, (QStringList{message(16), shrinkbezi(), message(33), message(17)}));
        QVERIFY(!o.souborexistuje(smazat));
        QCOMPARE(o.dilu(smazat), 0);
        qint64 zbyva = 0;
        for (qint64 id : ids) {
            if (id == smazat || predem.contains(id))
                continue;
            ++zbyva;
            QVERIFY(o.souborexistuje(id));
            QCOMPARE(o.dilu(id), 1);
        }
        // The file list is read again and stands on its first row; the folder's stored size is new.
        QCOMPARE(o.okno->souboryq->pocetradku(), zbyva);
        QCOMPARE(o.okno->idaktualnihosouboru(), zbyva ? o.okno->souboryq->hodnota(0, "id").toLongLong() : 0);
        const QVariant velikost =
            hodnota(o.db(), "select velikost from slozky where id=" + QString::number(slozka));
        QCOMPARE(velikost.isNull(), zbyva == 0);

        QCOMPARE(o.vlozsoubor(slozka, "nový.txt", "obsah"), dalsi);
    }

    // Several rows selected in the grid: only the current one is deleted.
    void jenaktualni_data() { stroje(); }
    void jenaktualni() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Výkresy");
        for (const char* nazev : {"a.dwg", "b.dwg", "c.dwg"})
            QVERIFY(o.vlozsoubor(slozka, nazev, "x"));
        QVERIFY(o.naslozce(slozka));
        QVERIFY(o.okno->prejdinasoubor(2));
        o.okno->souborygrid->selectAll();
        QCOMPARE(o.okno->idaktualnihosouboru(), 2);
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitsoubora->trigger();
        QVERIFY(o.souborexistuje(1));
        QVERIFY(!o.souborexistuje(2));
        QVERIFY(o.souborexistuje(3));
    }

    // All files of the current folder: the files of other folders stay, the counter follows them, the folder
    // list is read again and shows the folder without size.
    void vsechnysoubory_data() { stroje(); }
    void vsechnysoubory() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 jina = o.vlozslozku("Archiv");
        const qint64 slozka = o.vlozslozku("Faktury");
        const qint64 zustava = o.vlozsoubor(jina, "zůstává.doc", nahodna(5000));
        const qint64 prvni = o.vlozsoubor(slozka, "f1.pdf", nahodna(3000));
        const qint64 druhy = o.vlozsoubor(slozka, "f2.pdf", nahodna(4000));
        QVERIFY(zustava && prvni && druhy);
        QVERIFY(o.naslozce(slozka));
        QCOMPARE(o.okno->souboryq->pocetradku(), 2);

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitsouborya->trigger();

        QVERIFY(bylaotazka(message(12)));
        QCOMPARE(o.texty, (QStringList{shrinkbezi(), message(33), message(17)}));
        QVERIFY(!o.souborexistuje(prvni) && !o.souborexistuje(druhy));
        QCOMPARE(o.dilu(prvni) + o.dilu(druhy), 0);
        QVERIFY(o.souborexistuje(zustava));
        QCOMPARE(o.dilu(zustava), 1);
        QCOMPARE(o.okno->souboryq->pocetradku(), 0);
        QCOMPARE(o.okno->idaktualnislozky(), slozka);
        const int radek = o.okno->slozkyq->radeksid(slozka);
        QVERIFY(o.okno->slozkyq->hodnota(radek, "velikost").isNull());
        QCOMPARE(o.vlozsoubor(slozka, "nový.pdf", "x"), zustava + 1);
    }

    // A folder: its files and their contents go, then its row; the folder list lands on its first row. A
    // folder without files still has the counter reset and the database shrunk.
    void slozka_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("sesoubory");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s se soubory", qPrintable(s)) << s << true;
            QTest::addRow("%s prázdná", qPrintable(s)) << s << false;
        }
    }
    void slozka() {
        QFETCH(QString, stroj);
        QFETCH(bool, sesoubory);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 prvni = o.vlozslozku("Účetnictví");
        const qint64 mazana = o.vlozslozku("Chyby");
        const qint64 treti = o.vlozslozku("Zakázky");
        const qint64 zustava = o.vlozsoubor(prvni, "kniha.ods", nahodna(2000));
        QList<qint64> smazane;
        if (sesoubory) {
            smazane << o.vlozsoubor(mazana, "a.txt", nahodna(1500))
                    << o.vlozsoubor(mazana, "b.txt", nahodna(1500));
            QVERIFY(smazane[0] && smazane[1]);
        }
        QVERIFY(o.vlozsoubor(treti, "c.txt", "c"));
        // The counter stands above the highest id left when nothing resets it.
        sql::provedprikaz(o.db(), "delete from soubory where idslozky=" + QString::number(treti));
        QVERIFY(o.naslozce(mazana));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitslozkua->trigger();

        QVERIFY(bylaotazka(message(14)));
        QCOMPARE(o.texty, (QStringList{message(16), shrinkbezi(), message(33), message(17), message(17)}));
        QCOMPARE(pocet(o.db(), "select count(*) from slozky where id=" + QString::number(mazana)), 0);
        QCOMPARE(pocet(o.db(), "select count(*) from soubory where idslozky=" + QString::number(mazana)), 0);
        for (qint64 id : smazane)
            QCOMPARE(o.dilu(id), 0);
        QCOMPARE(o.dilu(zustava), 1);
        QCOMPARE(o.okno->slozkyq->pocetradku(), 2);
        QCOMPARE(o.okno->idaktualnislozky(), o.okno->slozkyq->hodnota(0, "id").toLongLong());
        QCOMPARE(o.okno->souboryq->pocetradku(),
                 pocet(o.db(), "select count(*) from soubory where idslozky=" +
                                   QString::number(o.okno->idaktualnislozky())));
        QCOMPARE(o.vlozsoubor(treti, "d.txt", "d"), zustava + 1);
    }

    // No to the question deletes nothing and shows nothing in the status bar.
    void ne_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("akce");
        QTest::addColumn<int>("zprava");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s soubor", qPrintable(s)) << s << "odstranitsoubora" << 11;
            QTest::addRow("%s soubory", qPrintable(s)) << s << "odstranitsouborya" << 12;
            QTest::addRow("%s slozka", qPrintable(s)) << s << "odstranitslozkua" << 14;
        }
    }
    void ne() {
        QFETCH(QString, stroj);
        QFETCH(QString, akce);
        QFETCH(int, zprava);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Dopisy");
        const qint64 soubor = o.vlozsoubor(slozka, "dopis.odt", nahodna(3000));
        QVERIFY(o.naslozce(slozka));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        auto* a = o.okno->findChild<QAction*>(akce);
        QVERIFY(a);
        a->trigger();

        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(Hlaseni::zaznamy()[0].text.startsWith(message(zprava)));
        QVERIFY(o.texty.isEmpty());
        QVERIFY(o.souborexistuje(soubor));
        QCOMPARE(o.dilu(soubor), 1);
        QCOMPARE(pocet(o.db(), "select count(*) from slozky"), 1);
    }

    // On empty lists no command asks anything.
    void prazdne_data() { ne_data(); }
    void prazdne() {
        QFETCH(QString, stroj);
        QFETCH(QString, akce);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        if (akce != "odstranitslozkua") {
            // A folder without files.
            QVERIFY(o.naslozce(o.vlozslozku("Prázdná")));
        }
        o.okno->findChild<QAction*>(akce)->trigger();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(o.texty.isEmpty());
    }

    // A delete the database refuses is rolled back: the row and its content stay, the error is shown, and
    // no transaction is left open on the connection (what it writes next is seen by others at once).
    void rollback_data() { stroje(); }
    void rollback() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Zamčená");
        const qint64 soubor = o.vlozsoubor(slozka, "smlouva.pdf", nahodna(5000));
        if (stroj == postgresql) {
            sql::provedprikaz(o.db(), "create function zakaz() returns trigger language plpgsql as "
                                      "$$ begin raise exception 'mazání zakázáno'; end $$");
            sql::provedprikaz(o.db(), "create trigger zakaz before delete on soubory for each row "
                                      "execute function zakaz()");
        } else {
            sql::provedprikaz(o.db(), "create trigger zakaz before delete on soubory "
                                      "begin select raise(abort, 'mazání zakázáno'); end");
        }
        QVERIFY(o.naslozce(slozka));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitsoubora->trigger();

        const auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 2);
        QCOMPARE(z[1].druh, Hlaseni::Druh::chyba);
        QVERIFY2(z[1].text.contains("mazání zakázáno"), qPrintable(z[1].text));
        QCOMPARE(o.texty, QStringList{message(16)});
        QVERIFY(o.souborexistuje(soubor));
        QCOMPARE(o.dilu(soubor), 1);

        const qint64 dalsi = o.vlozslozku("Po chybě");
        QVERIFY(dalsi);
        Connection1 jina;
        jina.open(o.okno->connection().connectionString());
        QCOMPARE(pocet(jina.db(), "select count(*) from slozky where id=" + QString::number(dalsi)), 1);
    }

    // The shrink gives the space of deleted contents back: on SQLite the file has fewer pages, also with a
    // file list longer than one batch of the model; on PostgreSQL the tables were vacuumed.
    void shrink_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<int>("malych");
        QTest::newRow("SQLite") << sqlite << 0;
        QTest::newRow("SQLite dlouhý seznam") << sqlite << 300;
        QTest::newRow("PostgreSQL") << postgresql << 0;
    }
    void shrink() {
        QFETCH(QString, stroj);
        QFETCH(int, malych);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Velké");
        const qint64 velky = o.vlozsoubor(slozka, "video.mp4", nahodna(8 * 1024 * 1024));
        QVERIFY(velky);
        for (int i = 0; i < malych; ++i)
            QVERIFY(o.vlozsoubor(slozka, QString("m%1.txt").arg(i), "m"));
        QVERIFY(o.naslozce(slozka));
        QVERIFY(o.okno->prejdinasoubor(velky));
        qint64 stranekpred = 0;
        if (stroj == sqlite) {
            sql::provedprikaz(o.db(), "PRAGMA wal_checkpoint(TRUNCATE)");
            stranekpred = pocet(o.db(), "PRAGMA page_count");
        }

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.okno->odstranitsoubora->trigger();

        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(o.texty.last(), message(17));
        QVERIFY(!o.souborexistuje(velky));
        if (stroj == postgresql) {
            QVERIFY(
                !hodnota(o.db(), "select last_vacuum from pg_stat_user_tables where relname='soubory_obsah'")
                     .isNull());
        } else {
            const qint64 stranekpo = pocet(o.db(), "PRAGMA page_count");
            QVERIFY2(stranekpo < stranekpred,
                     qPrintable(QString("%1 -> %2").arg(stranekpred).arg(stranekpo)));
            QCOMPARE(pocet(o.db(), "PRAGMA freelist_count"), 0);
        }
    }

    // The menu command: its status texts for an administrator; nothing at all for anybody else.
    void shrinkdba_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("texty");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s administrator", qPrintable(s))
                << s << "administrator" << QStringList{shrinkbezi(), message(33)};
            QTest::addRow("%s uzivatel", qPrintable(s)) << s << "uživatel" << QStringList{};
        }
    }
    void shrinkdba() {
        QFETCH(QString, stroj);
        QFETCH(QString, typ);
        QFETCH(QStringList, texty);
        vyzadujstroj(stroj);
        Okno o(stroj);
        QVERIFY(o.ok());
        aktualniuzivatel().typ = typ;
        o.okno->shrinkdba->trigger();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(o.texty, texty);
    }

    // Another workstation's insert still open while the counter is reset: the reset waits for it and sets
    // the counter to its id, so the next insert does not collide with it.
    void soubeh() {
        QVL_REQUIRE_PG();
        Okno o(postgresql);
        QVERIFY(o.ok());
        const qint64 slozka = o.vlozslozku("Sdílená");
        QCOMPARE(o.vlozsoubor(slozka, "a.txt", "a"), 1);
        QCOMPARE(o.vlozsoubor(slozka, "b.txt", "b"), 2);
        const QString retezec = o.okno->connection().connectionString();

        Connection1 druha;
        druha.open(retezec);
        QVERIFY(druha.db().transaction());
        QSqlQuery q(druha.db());
        QVERIFY(q.exec("insert into soubory(idslozky,nazevsouboru) values(" + QString::number(slozka) +
                       ",'c.txt') returning id"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 3);
        q.finish();
        // Rows deleted earlier: the reset would set the counter to 2 without seeing the open insert.
        sql::provedprikaz(o.db(), "delete from soubory where id=2");

        QString chyba;
        std::thread vlakno([&] {
            try {
                Connection1 treti;
                treti.open(retezec);
                mazani::resetujcitacsouboru(treti);
            } catch (const Chyba& e) {
                chyba = e.zprava();
            }
        });
        // Commit once the reset waits for the lock (or after a while, when it takes none).
        for (int i = 0; i < 100; ++i) {
            if (pocet(druha.db(), "select count(*) from pg_locks l join pg_class c on c.oid=l.relation "
                                  "where c.relname='soubory' and not l.granted") > 0)
                break;
            QTest::qWait(50);
        }
        QVERIFY(druha.db().commit());
        vlakno.join();
        QVERIFY2(chyba.isEmpty(), qPrintable(chyba));
        QCOMPARE(o.vlozsoubor(slozka, "d.txt", "d"), 4);
    }
};

QTEST_MAIN(TestMazani)
#include "tst_mazani.moc"
