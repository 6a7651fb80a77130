// Deleting files and folders with the window's commands, on SQLite and on PostgreSQL: the rows go into the
// trash with their contents, which go for good when the trash is emptied; the folder sizes, the key counter
// of soubory, the shrink and the status texts on the way.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/dialekt.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <thread>

using testfixture::Okno;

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

// A stored size as the grids show it: two places, or an empty text for NULL.
QString velikost(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

// A file stored into the folder as adding stores it (through the store, from a file on disk, row and
// content as one unit), by the current user; its id, 0 when it failed.
qint64 vlozsoubor(Okno& o, qint64 idslozky, const QString& nazev, const QByteArray& obsah) {
    static int poradi = 0;
    const QString slozka = o.slozka() + "/vstupy/" + QString::number(++poradi);
    if (!QDir().mkpath(slozka))
        return 0;
    QFile f(slozka + '/' + nazev);
    if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
        return 0;
    f.close();
    try {
        const Zmena z =
            o.uloziste().pridejsoubory(idslozky, {f.fileName()}, aktualniuzivatel().jmeno, std::nullopt);
        return z.soubory.size() == 1 ? z.soubory.first() : 0;
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return 0;
    }
}

// Re-reads the lists and makes the folder current.
bool naslozce(Okno& o, qint64 idslozky) {
    o.slozky().obnovdotaz(o.slozky().slozkyq());
    return o.slozky().prejdinaslozku(idslozky);
}

// The chunks of a file's content: those it refers to, and any an older program left under its id.
qint64 dilu(Okno& o, qint64 idsouboru) {
    const QString id = QString::number(idsouboru);
    return pocet(o.c().db(), "select count(*) from soubory_obsah where idsouboru=" + id) +
           pocet(o.c().db(),
                 "select count(*) from obsahy_dily d join soubory_obsahy s on s.idobsahu=d.idobsahu "
                 "where s.idsouboru=" +
                     id);
}

// Chunks of contents that no file, version or trash item refers to any more: a delete leaves none behind.
qint64 opustenedily(Okno& o) {
    return pocet(o.c().db(), "select count(*) from obsahy_dily where idobsahu not in (select idobsahu from "
                             "soubory_obsahy) and idobsahu not in (select idobsahu from verze) and idobsahu "
                             "not in (select idobsahu from kos_soubory)");
}

qint64 vsechdilu(Okno& o) {
    return pocet(o.c().db(), "select count(*) from obsahy_dily");
}

// Empties the trash, as an administrator does; the chunks then are those of the files left.
bool vysyp(Okno& o) {
    try {
        Historie(o.c()).vysypkos();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    return true;
}

bool souborexistuje(Okno& o, qint64 id) {
    return pocet(o.c().db(), "select count(*) from soubory where id=" + QString::number(id)) == 1;
}

// The size of the folder as its row in the folder list shows it.
QString velikostvseznamu(Okno& o, qint64 idslozky) {
    Seznam* s = o.slozky().slozkyq();
    const int radek = s->radeksid(idslozky);
    return radek < 0 ? QStringLiteral("<chybí>") : velikost(s->hodnota(radek, "velikost"));
}

QString velikostvdb(Okno& o, qint64 idslozky) {
    return velikost(hodnota(o.c().db(), "select velikost from slozky where id=" + QString::number(idslozky)));
}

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
        testfixture::pgDropDatabase(QStringLiteral("qvl"));
    }

    // One file deleted by the command: only that row and its content go, the folder size is recomputed and
    // the folder list shows it, the counter is set to the highest id left, so the next file gets that + 1
    // (1 when none is left). The files have 256, 512 and 768 KiB: 0.25, 0.50 and 0.75 MB in the folder.
    void soubor_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QList<qint64>>("predem");
        QTest::addColumn<qint64>("smazat");
        QTest::addColumn<qint64>("dalsi");
        QTest::addColumn<QString>("velikostpo");
        for (const QString& s : {sqlite, postgresql}) {
            // clang-format off
            QTest::addRow("%s nejvyssi", qPrintable(s))   << s << QList<qint64>{}     << qint64(3) << qint64(3) << "0.75";
            QTest::addRow("%s prostredni", qPrintable(s)) << s << QList<qint64>{}     << qint64(2) << qint64(4) << "1.00";
            QTest::addRow("%s posledni", qPrintable(s))   << s << QList<qint64>{1, 2} << qint64(3) << qint64(1) << "";
            // clang-format on
        }
    }
    void soubor() {
        QFETCH(QString, stroj);
        QFETCH(QList<qint64>, predem);
        QFETCH(qint64, smazat);
        QFETCH(qint64, dalsi);
        QFETCH(QString, velikostpo);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Smlouvy");
        QVERIFY(slozka > 0);
        QList<qint64> ids;
        for (const char* nazev : {"zpráva.pdf", "čtvrtletí.xlsx", "řád.txt"})
            ids << vlozsoubor(o, slozka, nazev, nahodna(256 * 1024 * (ids.size() + 1)));
        QCOMPARE(ids, (QList<qint64>{1, 2, 3}));
        // Rows gone before, without the command: the counter stays where it was.
        for (qint64 id : predem)
            sql::provedprikaz(o.c().db(), "delete from soubory where id=" + QString::number(id));
        QVERIFY(naslozce(o, slozka));
        QCOMPARE(velikostvseznamu(o, slozka), QString("1.50"));
        QVERIFY(o.slozky().prejdinasoubor(smazat));
        Seznam* soubory = o.slozky().souboryq();
        const QString nazev = soubory->hodnota(soubory->radeksid(smazat), "nazevsouboru").toString();

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitsoubora"), qPrintable(o.chyba()));

        // The registry keeps a trash: the question says where the file goes.
        QVERIFY(bylaotazka(message(177).arg(nazev)));
        QCOMPARE(o.texty, (QStringList{message(16), shrinkbezi(), message(33), message(17)}));
        QVERIFY(!souborexistuje(o, smazat));
        QCOMPARE(dilu(o, smazat), 0);
        QCOMPARE(opustenedily(o), 0);
        // The trash keeps the content until it is emptied.
        QCOMPARE(
            pocet(o.c().db(), "select count(*) from kos_soubory where idsouboru=" + QString::number(smazat)),
            1);
        const qint64 dilupred = vsechdilu(o);
        QVERIFY(vysyp(o));
        QCOMPARE(vsechdilu(o), dilupred - 1);
        qint64 zbyva = 0;
        for (qint64 id : ids) {
            if (id == smazat || predem.contains(id))
                continue;
            ++zbyva;
            QVERIFY(souborexistuje(o, id));
            QCOMPARE(dilu(o, id), 1);
        }
        // The file list is read again and stands on its first row; the folder's stored size is new, and the
        // folder list, read again as well, shows it.
        soubory = o.slozky().souboryq();
        QCOMPARE(soubory->pocetradku(), zbyva);
        QCOMPARE(o.slozky().idaktualnihosouboru(), zbyva ? soubory->hodnota(0, "id").toLongLong() : 0);
        const QVariant ulozena =
            hodnota(o.c().db(), "select velikost from slozky where id=" + QString::number(slozka));
        QCOMPARE(ulozena.isNull(), zbyva == 0);
        QCOMPARE(velikostvdb(o, slozka), velikostpo);
        QCOMPARE(velikostvseznamu(o, slozka), velikostpo);
        QCOMPARE(o.slozky().idaktualnislozky(), slozka);

        QCOMPARE(vlozsoubor(o, slozka, "nový.txt", "obsah"), dalsi);
    }

    // Several rows selected in the grid: only the current one is deleted.
    void jenaktualni_data() { stroje(); }
    void jenaktualni() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Výkresy");
        for (const char* nazev : {"a.dwg", "b.dwg", "c.dwg"})
            QVERIFY(vlozsoubor(o, slozka, nazev, "x"));
        QVERIFY(naslozce(o, slozka));
        QVERIFY(o.slozky().prejdinasoubor(2));
        QTableView* grid = o.grid("souborygrid");
        QVERIFY(grid);
        grid->selectAll();
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);
        QCOMPARE(o.slozky().idaktualnihosouboru(), 2);
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitsoubora"), qPrintable(o.chyba()));
        QVERIFY(souborexistuje(o, 1));
        QVERIFY(!souborexistuje(o, 2));
        QVERIFY(souborexistuje(o, 3));
    }

    // All files of the current folder: the files of other folders stay, the counter follows them, the folder
    // list is read again and shows the folder without size.
    void vsechnysoubory_data() { stroje(); }
    void vsechnysoubory() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 jina = o.novaslozka("Archiv");
        const qint64 slozka = o.novaslozka("Faktury");
        const qint64 zustava = vlozsoubor(o, jina, "zůstává.doc", nahodna(5000));
        const qint64 prvni = vlozsoubor(o, slozka, "f1.pdf", nahodna(3000));
        const qint64 druhy = vlozsoubor(o, slozka, "f2.pdf", nahodna(4000));
        QVERIFY(zustava && prvni && druhy);
        QVERIFY(naslozce(o, slozka));
        QCOMPARE(o.slozky().souboryq()->pocetradku(), 2);
        QCOMPARE(velikostvseznamu(o, slozka), QString("0.01"));

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitsouborya"), qPrintable(o.chyba()));

        QVERIFY(bylaotazka(message(178)));
        QCOMPARE(o.texty, (QStringList{shrinkbezi(), message(33), message(17)}));
        QVERIFY(!souborexistuje(o, prvni) && !souborexistuje(o, druhy));
        QCOMPARE(dilu(o, prvni) + dilu(o, druhy), 0);
        QCOMPARE(opustenedily(o), 0);
        QCOMPARE(pocet(o.c().db(), "select count(*) from kos"), 2);
        QVERIFY(vysyp(o));
        QCOMPARE(vsechdilu(o), 1);
        QVERIFY(souborexistuje(o, zustava));
        QCOMPARE(dilu(o, zustava), 1);
        QCOMPARE(o.slozky().souboryq()->pocetradku(), 0);
        QCOMPARE(o.slozky().idaktualnislozky(), slozka);
        Seznam* slozky = o.slozky().slozkyq();
        const int radek = slozky->radeksid(slozka);
        QVERIFY(radek >= 0);
        QVERIFY(slozky->hodnota(radek, "velikost").isNull());
        QCOMPARE(vlozsoubor(o, slozka, "nový.pdf", "x"), zustava + 1);
    }

    // A folder: its files and their contents go with its row, in one transaction; the folder list lands on
    // its first row. A folder without files still has the counter reset and the database shrunk. The status
    // bar says "deleting", the shrink's two texts, then "done" once.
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
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 prvni = o.novaslozka("Účetnictví");
        const qint64 mazana = o.novaslozka("Chyby");
        const qint64 treti = o.novaslozka("Zakázky");
        QVERIFY(prvni && mazana && treti);
        const qint64 zustava = vlozsoubor(o, prvni, "kniha.ods", nahodna(2000));
        QVERIFY(zustava);
        QList<qint64> smazane;
        if (sesoubory) {
            smazane << vlozsoubor(o, mazana, "a.txt", nahodna(1500))
                    << vlozsoubor(o, mazana, "b.txt", nahodna(1500));
            QVERIFY(smazane[0] && smazane[1]);
        }
        QVERIFY(vlozsoubor(o, treti, "c.txt", "c"));
        // The counter stands above the highest id left when nothing resets it.
        sql::provedprikaz(o.c().db(), "delete from soubory where idslozky=" + QString::number(treti));
        QVERIFY(naslozce(o, mazana));

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitslozkua"), qPrintable(o.chyba()));

        QVERIFY(bylaotazka(message(14)));
        QCOMPARE(o.texty, (QStringList{message(16), shrinkbezi(), message(33), message(17)}));
        QCOMPARE(pocet(o.c().db(), "select count(*) from slozky where id=" + QString::number(mazana)), 0);
        QCOMPARE(pocet(o.c().db(), "select count(*) from soubory where idslozky=" + QString::number(mazana)),
                 0);
        for (qint64 id : smazane)
            QCOMPARE(dilu(o, id), 0);
        QCOMPARE(opustenedily(o), 0);
        QCOMPARE(
            pocet(o.c().db(), "select count(*) from kos_slozky where idslozky=" + QString::number(mazana)),
            1);
        QVERIFY(vysyp(o));
        QCOMPARE(vsechdilu(o), 1);
        QCOMPARE(dilu(o, zustava), 1);
        Seznam* slozky = o.slozky().slozkyq();
        QCOMPARE(slozky->pocetradku(), 2);
        QCOMPARE(o.slozky().idaktualnislozky(), slozky->hodnota(0, "id").toLongLong());
        QCOMPARE(o.slozky().souboryq()->pocetradku(),
                 pocet(o.c().db(), "select count(*) from soubory where idslozky=" +
                                       QString::number(o.slozky().idaktualnislozky())));
        QCOMPARE(vlozsoubor(o, treti, "d.txt", "d"), zustava + 1);
    }

    // A folder whose files cannot all be deleted stays whole: the folder and its files are one transaction.
    void slozkacela_data() { stroje(); }
    void slozkacela() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Nedotknutelná");
        const qint64 prvni = vlozsoubor(o, slozka, "a.txt", nahodna(1500));
        const qint64 druhy = vlozsoubor(o, slozka, "b.txt", nahodna(1500));
        QVERIFY(prvni && druhy);
        // The folder's row refuses to go once its files have gone.
        if (stroj == postgresql) {
            sql::provedprikaz(o.c().db(), "create function zakazslozky() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'složka zůstává'; end $$");
            sql::provedprikaz(o.c().db(), "create trigger zakazslozky before delete on slozky for each row "
                                          "execute function zakazslozky()");
        } else {
            sql::provedprikaz(o.c().db(), "create trigger zakazslozky before delete on slozky "
                                          "begin select raise(abort, 'složka zůstává'); end");
        }
        QVERIFY(naslozce(o, slozka));

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitslozkua"), qPrintable(o.chyba()));

        const auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 2);
        QCOMPARE(z[1].druh, Hlaseni::Druh::chyba);
        QVERIFY2(z[1].text.contains("složka zůstává"), qPrintable(z[1].text));
        QCOMPARE(o.texty, QStringList{message(16)});
        QCOMPARE(pocet(o.c().db(), "select count(*) from slozky where id=" + QString::number(slozka)), 1);
        QVERIFY(souborexistuje(o, prvni) && souborexistuje(o, druhy));
        QCOMPARE(dilu(o, prvni) + dilu(o, druhy), 2);
    }

    // No to the question deletes nothing and shows nothing in the status bar.
    void ne_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("akce");
        QTest::addColumn<int>("zprava");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s soubor", qPrintable(s)) << s << "odstranitsoubora" << 177;
            QTest::addRow("%s soubory", qPrintable(s)) << s << "odstranitsouborya" << 178;
            QTest::addRow("%s slozka", qPrintable(s)) << s << "odstranitslozkua" << 14;
        }
    }
    void ne() {
        QFETCH(QString, stroj);
        QFETCH(QString, akce);
        QFETCH(int, zprava);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Dopisy");
        const qint64 soubor = vlozsoubor(o, slozka, "dopis.odt", nahodna(3000));
        QVERIFY(soubor);
        QVERIFY(naslozce(o, slozka));

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        QVERIFY2(o.klikni(akce), qPrintable(o.chyba()));

        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy()[0].text,
                 zprava == 177 ? message(zprava).arg(QStringLiteral("dopis.odt")) : message(zprava));
        QVERIFY(o.texty.isEmpty());
        QVERIFY(souborexistuje(o, soubor));
        QCOMPARE(dilu(o, soubor), 1);
        QCOMPARE(pocet(o.c().db(), "select count(*) from slozky"), 1);
    }

    // On empty lists the commands are disabled; their handlers, run anyway, ask nothing and show nothing.
    void prazdne_data() { ne_data(); }
    void prazdne() {
        QFETCH(QString, stroj);
        QFETCH(QString, akce);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        if (akce != "odstranitslozkua") {
            // A folder without files.
            QVERIFY(naslozce(o, o.novaslozka("Prázdná")));
        }
        o.texty.clear();
        QVERIFY(o.akce(akce));
        QVERIFY(!o.akce(akce)->isEnabled());
        QVERIFY(!o.klikni(akce));
        QVERIFY(QMetaObject::invokeMethod(&o.form(), qPrintable(akce + "Execute"), Qt::DirectConnection));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(o.texty.isEmpty());
    }

    // A delete the database refuses is rolled back: the row and its content stay, the error is shown, and
    // no transaction is left open on the connection (what it writes next is seen by others at once).
    void rollback_data() { stroje(); }
    void rollback() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Zamčená");
        const qint64 soubor = vlozsoubor(o, slozka, "smlouva.pdf", nahodna(5000));
        QVERIFY(soubor);
        if (stroj == postgresql) {
            sql::provedprikaz(o.c().db(), "create function zakaz() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'mazání zakázáno'; end $$");
            sql::provedprikaz(o.c().db(), "create trigger zakaz before delete on soubory for each row "
                                          "execute function zakaz()");
        } else {
            sql::provedprikaz(o.c().db(), "create trigger zakaz before delete on soubory "
                                          "begin select raise(abort, 'mazání zakázáno'); end");
        }
        QVERIFY(naslozce(o, slozka));

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitsoubora"), qPrintable(o.chyba()));

        const auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 2);
        QCOMPARE(z[1].druh, Hlaseni::Druh::chyba);
        QVERIFY2(z[1].text.contains("mazání zakázáno"), qPrintable(z[1].text));
        QCOMPARE(o.texty, QStringList{message(16)});
        QVERIFY(souborexistuje(o, soubor));
        QCOMPARE(dilu(o, soubor), 1);

        const qint64 dalsi = o.novaslozka("Po chybě");
        QVERIFY2(dalsi, qPrintable(o.chyba()));
        Connection1 jina;
        jina.open(o.c().connectionString());
        QCOMPARE(pocet(jina.db(), "select count(*) from slozky where id=" + QString::number(dalsi)), 1);
    }

    // The shrink gives the space of deleted contents back once the trash lets them go: on SQLite the file
    // has fewer pages, also with a file list longer than one batch of the model; on PostgreSQL the tables
    // were vacuumed.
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
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Velké");
        const qint64 velky = vlozsoubor(o, slozka, "video.mp4", nahodna(8 * 1024 * 1024));
        QVERIFY(velky);
        for (int i = 0; i < malych; ++i)
            QVERIFY(vlozsoubor(o, slozka, QString("m%1.txt").arg(i), "m"));
        QVERIFY(naslozce(o, slozka));
        QVERIFY(o.slozky().prejdinasoubor(velky));
        qint64 stranekpred = 0;
        if (stroj == sqlite) {
            sql::provedprikaz(o.c().db(), "PRAGMA wal_checkpoint(TRUNCATE)");
            stranekpred = pocet(o.c().db(), "PRAGMA page_count");
        }

        o.texty.clear();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni("odstranitsoubora"), qPrintable(o.chyba()));

        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(!o.texty.isEmpty());
        QCOMPARE(o.texty.last(), message(17));
        QVERIFY(!souborexistuje(o, velky));
        QVERIFY(vysyp(o));
        if (stroj == postgresql) {
            QVERIFY(!hodnota(o.c().db(),
                             "select last_vacuum from pg_stat_user_tables where relname='soubory_obsah'")
                         .isNull());
        } else {
            const qint64 stranekpo = pocet(o.c().db(), "PRAGMA page_count");
            QVERIFY2(stranekpo < stranekpred,
                     qPrintable(QString("%1 -> %2").arg(stranekpred).arg(stranekpo)));
            QCOMPARE(pocet(o.c().db(), "PRAGMA freelist_count"), 0);
        }
    }

    // The menu command: its status texts for an administrator. Anybody else does not see the tools menu it
    // is in, and the command itself does nothing at all for them.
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
        Okno o(stroj, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().typ = typ;
        o->nastavakce();
        o.texty.clear();
        const bool spravce = typ == "administrator";
        QCOMPARE(o.akce("nastrojea")->isVisible(), spravce);
        if (spravce)
            QVERIFY2(o.klikni("shrinkdba"), qPrintable(o.chyba()));
        else
            o->shrinkdbaExecute();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QCOMPARE(o.texty, texty);
    }

    // Another workstation's insert still open while the counter is reset: the reset waits for it and sets
    // the counter to its id, so the next insert does not collide with it.
    void soubeh() {
        QVL_REQUIRE_PG();
        Okno o(postgresql, "mazani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 slozka = o.novaslozka("Sdílená");
        QCOMPARE(vlozsoubor(o, slozka, "a.txt", "a"), 1);
        QCOMPARE(vlozsoubor(o, slozka, "b.txt", "b"), 2);
        const QString retezec = o.c().connectionString();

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
        sql::provedprikaz(o.c().db(), "delete from soubory where id=2");

        QString chyba;
        std::thread vlakno([&] {
            try {
                Connection1 treti;
                treti.open(retezec);
                Uloziste(treti).resetujcitacsouboru();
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
        QCOMPARE(vlozsoubor(o, slozka, "d.txt", "d"), 4);
    }
};

QTEST_MAIN(TestMazani)
#include "tst_mazani.moc"
