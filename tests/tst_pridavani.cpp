// Adding files to the current folder, through the open dialog and by dropping them on the file grid, on
// SQLite and on PostgreSQL, with the real window.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "store/pridavani.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "support/zaznamy.h"
#include "users/tuzivatel.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using testfixture::Okno;

namespace {

// A stored file as the tests look at it.
struct Radek {
    qint64 id = 0;
    qint64 idslozky = 0;
    QString nazevsouboru;
    QVariant popis;
    QString nahral;
    QVariant upravil;
    QDateTime nahrano;
    QString velikost;         // two decimal places
    QVariant ulozenavelikost; // as the database gives it
    QVariant prava;
};

QList<Radek> radky(Connection1& c) {
    QList<Radek> vysledek;
    QSqlQuery q(c.db());
    if (!q.exec("select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,velikost,prava from soubory "
                "order by id")) {
        qWarning() << q.lastError().text();
        return vysledek;
    }
    while (q.next()) {
        Radek r;
        r.id = q.value(0).toLongLong();
        r.idslozky = q.value(1).toLongLong();
        r.nazevsouboru = q.value(2).toString();
        r.popis = q.value(3);
        r.nahral = q.value(4).toString();
        r.upravil = q.value(5);
        r.nahrano = q.value(6).toDateTime();
        r.velikost = QString::number(q.value(7).toDouble(), 'f', 2);
        r.ulozenavelikost = q.value(7);
        r.prava = q.value(8);
        vysledek << r;
    }
    return vysledek;
}

QByteArray obsah(Connection1& c, qint64 id) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    c.nactiobsah(id, buffer);
    return data;
}

QVariant velikostslozky(Connection1& c, qint64 id) {
    QSqlQuery q(c.db());
    q.prepare("select velikost from slozky where id=:pid");
    q.bindValue(":pid", id);
    if (!q.exec() || !q.next())
        return QStringLiteral("<chybí>");
    return q.value(0);
}

int pocetzprav(int n, int caption, Hlaseni::Druh druh) {
    int pocet = 0;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.text == message(n) && z.caption == message(caption) && z.druh == druh)
            ++pocet;
    return pocet;
}

QString textsouboru(const QString& nazev) {
    return message(52) + ' ' + nazev + ' ' + message(35);
}

// A new folder with the rights string (a null value leaves none), the lists re-read and the folder made
// current; its id, 0 on failure.
qint64 novaslozka(Okno& o, const QString& nazev, const QVariant& prava) {
    const qint64 id = o.novaslozka(nazev);
    if (id <= 0)
        return 0;
    QSqlQuery q(o.c().db());
    q.prepare("update slozky set prava=:pprava where id=:pid");
    q.bindValue(":pprava", prava);
    q.bindValue(":pid", id);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return 0;
    }
    o.slozky().obnovdotaz(o.slozky().slozkyq());
    return o.slozky().prejdinaslozku(id) ? id : 0;
}

// Files on disk to add, in a folder of the test's own, with what was written into them.
class Vstupy {
public:
    // Files of the given sizes; paths in the order given.
    QStringList soubory(const QList<QPair<QString, qint64>>& seznam) {
        QStringList cesty;
        QDir().mkpath(m_slozka.filePath("vstup"));
        for (const auto& [nazev, delka] : seznam) {
            const QString cesta = m_slozka.filePath("vstup/" + nazev);
            const QByteArray data = nahodna(delka);
            if (!zapis(cesta, data))
                return {};
            m_obsahy.insert(nazev, data);
            cesty << cesta;
        }
        return cesty;
    }
    QByteArray obsah(const QString& nazev) const { return m_obsahy.value(nazev); }
    QString cesta(const QString& nazev) const { return m_slozka.filePath(nazev); }

private:
    QTemporaryDir m_slozka;
    QHash<QString, QByteArray> m_obsahy;
};

// Drops the urls on the file grid's viewport as another program would, offering the given actions. Gives
// whether the grid took the drop.
bool pust(QTableView* grid, const QList<QUrl>& urls, Qt::DropActions akce,
          Qt::DropAction* provedena = nullptr) {
    if (!grid)
        return false;
    QWidget* cil = grid->viewport();
    auto* data = new QMimeData;
    data->setUrls(urls);
    const QPointF bod(cil->width() / 2.0, cil->height() / 2.0);
    QDragEnterEvent vstup(bod.toPoint(), akce, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cil, &vstup);
    QDropEvent pusteni(bod, akce, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cil, &pusteni);
    if (provedena)
        *provedena = pusteni.dropAction();
    // The files are stored once the drop has been answered.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete data;
    return pusteni.isAccepted() && vstup.isAccepted();
}

QList<QUrl> urls(const QStringList& cesty) {
    QList<QUrl> vysledek;
    for (const QString& c : cesty)
        vysledek << QUrl::fromLocalFile(c);
    return vysledek;
}

} // namespace

class TestPridavani : public QObject {
    Q_OBJECT
    Tdm m_dm;

    void stroje() { testfixture::stroje(); }

// The window started on a fresh database of the engine and shown; no boxes or status texts recorded yet.
#define PROSTREDI(o)                                                                                         \
    QFETCH(QString, stroj);                                                                                  \
    if (stroj == "PostgreSQL")                                                                               \
        QVL_REQUIRE_PG();                                                                                    \
    Okno o(stroj, "pridavani");                                                                              \
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));                                                         \
    o.okno()->show();                                                                                        \
    QVERIFY(QTest::qWaitForWindowExposed(o.okno()));                                                         \
    Hlaseni::vycisti();                                                                                      \
    o.texty.clear()

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
    }
    void init() {
        Hlaseni::vycisti();
        aktualniuzivatel() = vestavenyadministrator();
    }

    // The dialog stores each chosen file whole, with the folder's rights less its "d", and recomputes the
    // folder's size.
    void dialog_data() {
        stroje();
    }
    void dialog() {
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Smlouvy", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty = v.soubory({{"nájem 2026.pdf", 1536}, {"Příloha.BIN", 1000}});
        QSqlQuery q(o.c().db());
        QVERIFY(q.exec("update slozky set velikost=7"));
        o.texty.clear();
        const QDateTime pred = QDateTime::currentDateTime().addSecs(-1);
        const tuzivatel puvodni = aktualniuzivatel();
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");

        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        const QDateTime po = QDateTime::currentDateTime().addSecs(1);
        aktualniuzivatel() = puvodni;

        QVERIFY(chyby().isEmpty());
        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), 2);
        const QStringList nazvy{"nájem 2026.pdf", "Příloha.BIN"};
        const QStringList velikosti{"1.50", "0.98"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r[i].idslozky, idslozky);
            QCOMPARE(r[i].nazevsouboru, nazvy[i]);
            QCOMPARE(r[i].popis.toString(), QString(""));
            QVERIFY(!r[i].popis.isNull());
            QCOMPARE(r[i].nahral, QString("Šárka"));
            QVERIFY(r[i].upravil.isNull());
            QVERIFY2(r[i].nahrano >= pred && r[i].nahrano <= po,
                     qPrintable(r[i].nahrano.toString(Qt::ISODate)));
            QCOMPARE(r[i].velikost, velikosti[i]);
            QCOMPARE(r[i].prava.toString(), QString("-rwxrwx---"));
            QCOMPARE(obsah(o.c(), r[i].id), v.obsah(nazvy[i]));
        }
        QCOMPARE(o.texty, QStringList({message(21), message(22)}));
        QVERIFY(o.grid("souborygrid")->isEnabled());
        QCOMPARE(o.slozky().souboryq()->pocetradku(), 2);
        QCOMPARE(o.slozky().idaktualnihosouboru(), r[1].id);
        QCOMPARE(o.slozky().idaktualnislozky(), idslozky);
        // The folder's size was recomputed from its files: 1.50 + 0.98 kB is 0.00 MB, no longer 7.
        QVERIFY(!velikostslozky(o.c(), idslozky).isNull());
        QCOMPARE(velikostslozky(o.c(), idslozky).toDouble(), 0.0);
    }

    // A folder with no rights string gives files an empty one; the same file twice gives two rows.
    void dialogBezPrav_data() {
        stroje();
    }
    void dialogBezPrav() {
        PROSTREDI(o);
        Vstupy v;
        QVERIFY(novaslozka(o, "Bez práv", QVariant(QMetaType(QMetaType::QString))) > 0);
        const QStringList cesty = v.soubory({{"prázdný.txt", 0}});
        for (int i = 0; i < 2; ++i) {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
            QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        }
        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), 2);
        for (const Radek& radek : r) {
            QCOMPARE(radek.nazevsouboru, QString("prázdný.txt"));
            QCOMPARE(radek.prava.toString(), QString(""));
            QCOMPARE(radek.velikost, QString("0.00"));
            QCOMPARE(obsah(o.c(), radek.id), QByteArray());
        }
    }

    // Cancelling inserts nothing and recomputes nothing; the status bar still ends with message 22 and
    // the file list stays on its row.
    void dialogZrusen_data() {
        stroje();
    }
    void dialogZrusen() {
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Faktury", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty = v.soubory({{"a.txt", 10}, {"b.txt", 20}});
        {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
            QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        }
        QCOMPARE(radky(o.c()).size(), 2);
        const qint64 prvni = radky(o.c()).first().id;
        QVERIFY(o.slozky().prejdinasoubor(prvni));
        QSqlQuery q(o.c().db());
        QVERIFY(q.exec("update slozky set velikost=7"));

        o.texty.clear();
        ModalniOdpoved odpoved(ModalniOdpoved::zrus());
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(radky(o.c()).size(), 2);
        QCOMPARE(velikostslozky(o.c(), idslozky).toDouble(), 7.0);
        QCOMPARE(o.texty, QStringList({message(22)}));
        QCOMPARE(o.slozky().idaktualnihosouboru(), prvni);
        QVERIFY(o.grid("souborygrid")->isEnabled());
    }

    // Two files and a folder dropped: message 34 once, both files stored without rights, the status
    // texts in their order.
    void pusteni_data() {
        stroje();
    }
    void pusteni() {
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Smlouvy", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty = v.soubory({{"velký.bin", 3 * 1024 * 1024 + 5}, {"malý.txt", 1536}});
        QDir().mkpath(v.cesta("složka"));
        o.texty.clear();

        Qt::DropAction provedena = Qt::IgnoreAction;
        QVERIFY(pust(o.grid("souborygrid"), urls({cesty[0], v.cesta("složka"), cesty[1]}),
                     Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &provedena));
        QCOMPARE(provedena, Qt::CopyAction);

        QCOMPARE(pocetzprav(34, 0, Hlaseni::Druh::varovani), 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].nazevsouboru, QString("velký.bin"));
        QCOMPARE(r[1].nazevsouboru, QString("malý.txt"));
        QCOMPARE(r[0].velikost, QString("3072.00"));
        QCOMPARE(r[1].velikost, QString("1.50"));
        for (const Radek& radek : r) {
            QVERIFY(radek.prava.isNull());
            QCOMPARE(radek.idslozky, idslozky);
            QCOMPARE(obsah(o.c(), radek.id), v.obsah(radek.nazevsouboru));
        }
        QCOMPARE(o.texty, QStringList({message(21), textsouboru("velký.bin"), textsouboru("malý.txt"),
                                       message(22), message(22)}));
        QVERIFY(o.grid("souborygrid")->isEnabled());
        QCOMPARE(o.slozky().souboryq()->pocetradku(), 2);
        QCOMPARE(o.slozky().idaktualnihosouboru(), r[1].id);
        // The sources are left as they were.
        QVERIFY(QFile::exists(cesty[0]) && QFile::exists(cesty[1]));
    }

    // Only folders: message 34 for each, then 21 and 22; nothing stored, the folder size still
    // recomputed (no files: NULL).
    void pusteniSlozek_data() {
        stroje();
    }
    void pusteniSlozek() {
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Prázdná", "drwxrwx---");
        QVERIFY(idslozky > 0);
        QDir().mkpath(v.cesta("a"));
        QDir().mkpath(v.cesta("b"));
        o.texty.clear();
        QVERIFY(pust(o.grid("souborygrid"), urls({v.cesta("a"), v.cesta("b")}), Qt::CopyAction));
        QCOMPARE(pocetzprav(34, 0, Hlaseni::Druh::varovani), 2);
        QCOMPARE(radky(o.c()).size(), 0);
        QCOMPARE(o.texty, QStringList({message(21), message(22)}));
        QVERIFY(velikostslozky(o.c(), idslozky).isNull());
    }

    // Only copy and link are taken: a drag that can only move is refused, the grid's own rows dropped
    // back on it are not new files.
    void akcePusteni_data() {
        QTest::addColumn<int>("akce");
        QTest::addColumn<bool>("prijato");
        QTest::addColumn<int>("provedena");
        // clang-format off
        QTest::newRow("kopie")             << int(Qt::CopyAction)                   << true  << int(Qt::CopyAction);
        QTest::newRow("odkaz")             << int(Qt::LinkAction)                   << true  << int(Qt::LinkAction);
        QTest::newRow("přesun nebo odkaz") << int(Qt::MoveAction | Qt::LinkAction) << true  << int(Qt::LinkAction);
        QTest::newRow("jen přesun")        << int(Qt::MoveAction)                   << false << int(Qt::IgnoreAction);
        // clang-format on
    }
    void akcePusteni() {
        QFETCH(int, akce);
        QFETCH(bool, prijato);
        QFETCH(int, provedena);
        Okno o("SQLite", "pridavani");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        o.okno()->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));
        Hlaseni::vycisti();
        Vstupy v;
        QVERIFY(novaslozka(o, "Smlouvy", "drwxrwx---") > 0);
        const QStringList cesty = v.soubory({{"a.txt", 3}});
        Qt::DropAction skutecna = Qt::IgnoreAction;
        QCOMPARE(pust(o.grid("souborygrid"), urls(cesty), Qt::DropActions(akce), &skutecna), prijato);
        if (prijato)
            QCOMPARE(int(skutecna), provedena);
        QCOMPARE(radky(o.c()).size(), prijato ? 1 : 0);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // With no folder selected both ways show message 15 and change nothing; no dialog opens.
    void bezSlozky_data() {
        stroje();
    }
    void bezSlozky() {
        PROSTREDI(o);
        Vstupy v;
        QCOMPARE(o.slozky().idaktualnislozky(), 0);
        const QStringList cesty = v.soubory({{"a.txt", 3}});
        {
            ModalniOdpoved odpoved(ModalniOdpoved::zrus(), 300);
            QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
            QVERIFY(!odpoved.dialog());
        }
        QVERIFY(pust(o.grid("souborygrid"), urls(cesty), Qt::CopyAction));
        QCOMPARE(pocetzprav(15, 2, Hlaseni::Druh::varovani), 2);
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(radky(o.c()).size(), 0);
        QVERIFY(o.texty.isEmpty());
        QVERIFY(o.grid("souborygrid")->isEnabled());
    }

    // A store that fails leaves no row of that file, the grid enabled and no "please wait" behind; the
    // files before it stay, the folder size is not recomputed.
    void selhani_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("zpusob");
        QTest::addColumn<int>("zbyva");
        for (const char* s : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: tabulka obsahu chybí", s) << s << "tabulka" << 0;
            QTest::addRow("%s: druhý soubor zmizel", s) << s << "zmizel" << 1;
        }
    }
    void selhani() {
        QFETCH(QString, zpusob);
        QFETCH(int, zbyva);
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Smlouvy", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty = v.soubory({{"a.txt", 2000}, {"b.txt", 3000}});
        if (zpusob == "tabulka") {
            QSqlQuery q(o.c().db());
            QVERIFY2(q.exec("drop table soubory_obsah"), qPrintable(q.lastError().text()));
        }
        // The second file goes away once the store has begun: by the drop when the first file is being
        // stored, by the dialog (which shows no text per file) when it starts.
        QString spoustec = textsouboru("a.txt");
        if (zpusob == "zmizel")
            connect(&o.form(), &TForm1::statusZmenen, &o.form(), [&](const QString& text) {
                if (text == spoustec)
                    QFile::remove(cesty[1]);
            });
        QVERIFY(pust(o.grid("souborygrid"), urls(cesty), Qt::CopyAction));
        QCOMPARE(chyby().size(), 1);
        if (zpusob == "zmizel")
            QVERIFY2(chyby().first().text.contains("b.txt"), qPrintable(chyby().first().text));
        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), zbyva);
        if (zbyva)
            QCOMPARE(obsah(o.c(), r[0].id), v.obsah("a.txt"));
        QVERIFY(o.grid("souborygrid")->isEnabled());
        QVERIFY(o->status().isEmpty());
        QCOMPARE(velikostslozky(o.c(), idslozky).toDouble(), 0.0);
        QVERIFY(!velikostslozky(o.c(), idslozky).isNull());

        // And the dialog the same way.
        Hlaseni::vycisti();
        if (zpusob == "zmizel")
            QVERIFY(zapis(cesty[1], "zpět"));
        spoustec = message(21);
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(chyby().size(), 1);
        QCOMPARE(radky(o.c()).size(), zbyva * 2);
        QVERIFY(o.grid("souborygrid")->isEnabled());
        QVERIFY(o->status().isEmpty());
    }

    // A file cut short or extended while it is read is not stored, by the store's add that the window's
    // dialog and drop both run: the file is named with message 98, its row and chunks go back with the
    // transaction, the file before it stays, the batch stops there, and the folder keeps the size of what
    // is stored. The file is changed for real, on disk, from the progress of its own read, once its first
    // chunk is in.
    void zmenaBehemCteni_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<qint64>("nanovo");
        QTest::addColumn<qint64>("precteno");
        for (const char* s : {"SQLite", "PostgreSQL"}) {
            // The file has 3 MiB and 5 bytes; -1 appends 10 bytes instead of cutting.
            // clang-format off
            QTest::addRow("%s: zkrácen uvnitř dílu", s)  << s << qint64(1572864) << qint64(1572864);
            QTest::addRow("%s: zkrácen na konec dílu", s) << s << qint64(2097152) << qint64(2097152);
            QTest::addRow("%s: zkrácen na nic", s)        << s << qint64(0)       << qint64(1048576);
            QTest::addRow("%s: o bajt kratší", s)         << s << qint64(3145732) << qint64(3145732);
            QTest::addRow("%s: prodloužen", s)            << s << qint64(-1)      << qint64(3145743);
            // clang-format on
        }
    }
    void zmenaBehemCteni() {
        QFETCH(qint64, nanovo);
        QFETCH(qint64, precteno);
        PROSTREDI(o);
        Vstupy v;
        const qint64 idslozky = novaslozka(o, "Smlouvy", "drwxrwx---");
        QVERIFY(idslozky > 0);
        const QStringList cesty =
            v.soubory({{"a.txt", 2000}, {"velký.bin", 3 * 1024 * 1024 + 5}, {"c.txt", 30}});
        QCOMPARE(cesty.size(), 3);

        QString aktualni;
        bool zmeneno = false;
        QString chyba;
        try {
            o.uloziste().pridejsoubory(
                idslozky, cesty, QStringLiteral("Šárka"), QStringLiteral("-rwxrwx---"),
                [&](const QString& cesta) { aktualni = cesta; },
                [&](qint64 hotovo, qint64) {
                    if (zmeneno || aktualni != cesty[1] || hotovo < 2000 + 1024 * 1024)
                        return;
                    zmeneno = true;
                    QFile f(cesty[1]);
                    if (nanovo >= 0) {
                        QVERIFY(f.resize(nanovo));
                    } else {
                        QVERIFY(f.open(QIODevice::Append));
                        QCOMPARE(f.write("0123456789"), qint64(10));
                    }
                });
        } catch (const Chybasouboru& e) {
            chyba = e.zprava();
            QCOMPARE(e.cesta(), cesty[1]);
            QVERIFY(e.zmenen());
        }
        QVERIFY(zmeneno);
        QCOMPARE(chyba,
                 QStringLiteral("Soubor %1 se během čtení změnil: při otevření měl 3145733 bajtů, přečteno "
                                "bylo %2. Soubor nebyl uložen.")
                     .arg(cesty[1])
                     .arg(precteno));

        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].nazevsouboru, QString("a.txt"));
        QCOMPARE(obsah(o.c(), r[0].id), v.obsah("a.txt"));
        QSqlQuery q(o.c().db());
        QVERIFY(q.exec("select count(*) from obsahy where id not in (select idobsahu from soubory_obsahy)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(velikostslozky(o.c(), idslozky).toDouble(), 0.0);
        QVERIFY(!velikostslozky(o.c(), idslozky).isNull());
    }

    // A file the system gives as 0 bytes and then reads longer, dropped on the window: the store refuses
    // it as above, and the window shows the message in its error box; nothing is stored.
    void zmenaBehemCteniOkno_data() {
        stroje();
    }
    void zmenaBehemCteniOkno() {
        PROSTREDI(o);
        QVERIFY(QFileInfo(QStringLiteral("/proc/self/status")).isFile());
        QTemporaryDir slozka;
        const QString odkaz = slozka.filePath(QStringLiteral("stav"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), odkaz));
        QVERIFY(novaslozka(o, "Smlouvy", "drwxrwx---") > 0);
        QVERIFY(pust(o.grid("souborygrid"), urls({odkaz}), Qt::CopyAction));
        QCOMPARE(chyby().size(), 1);
        const QString text = chyby().first().text;
        const QString zacatek =
            QStringLiteral("Soubor %1 se během čtení změnil: při otevření měl 0 bajtů, přečteno bylo ")
                .arg(odkaz);
        QVERIFY2(text.startsWith(zacatek) && text.endsWith(QStringLiteral(". Soubor nebyl uložen.")),
                 qPrintable(text));
        QCOMPARE(radky(o.c()).size(), 0);
        QVERIFY(o.grid("souborygrid")->isEnabled());
    }

    // A real file of 87 bytes is 0.0849609375 kB: 0.0850 to four places, so 0.09 is stored, whichever way
    // it is added.
    void velikost87_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("dialogem");
        for (const char* s : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: dialog", s) << s << true;
            QTest::addRow("%s: puštění", s) << s << false;
        }
    }
    void velikost87() {
        QFETCH(bool, dialogem);
        PROSTREDI(o);
        Vstupy v;
        QVERIFY(novaslozka(o, "Drobnosti", "drwxrwx---") > 0);
        const QStringList cesty = v.soubory({{"poznámka.txt", 87}});
        QCOMPARE(QFileInfo(cesty.value(0)).size(), 87);
        if (dialogem) {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
            QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        } else {
            QVERIFY(pust(o.grid("souborygrid"), urls(cesty), Qt::CopyAction));
        }
        QVERIFY(chyby().isEmpty());
        const QList<Radek> r = radky(o.c());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].velikost, QString("0.09"));
        QCOMPARE(r[0].ulozenavelikost.toDouble(), 0.09);
        QCOMPARE(obsah(o.c(), r[0].id), v.obsah("poznámka.txt"));
    }

    // Kilobytes with two places: divided by 1024 to a currency value of four places, then to two, both
    // half away from zero; counted in 64 bits.
    void velikost_data() {
        QTest::addColumn<qint64>("bajtu");
        QTest::addColumn<QString>("kb");
        QTest::addColumn<qint64>("setin");
        // clang-format off
        QTest::newRow("prázdný")              << qint64(0)                          << "0.00"             << qint64(0);
        QTest::newRow("1 bajt")               << qint64(1)                          << "0.00"             << qint64(0);
        QTest::newRow("5 bajtů")              << qint64(5)                          << "0.00"             << qint64(0);
        QTest::newRow("6 bajtů")              << qint64(6)                          << "0.01"             << qint64(1);
        // 0.0849609375 is 0.0850 to four places and so 0.09, not 0.08.
        QTest::newRow("87: přes čtyři místa") << qint64(87)                         << "0.09"             << qint64(9);
        QTest::newRow("1000")                 << qint64(1000)                       << "0.98"             << qint64(98);
        QTest::newRow("1024")                 << qint64(1024)                       << "1.00"             << qint64(100);
        QTest::newRow("1536")                 << qint64(1536)                       << "1.50"             << qint64(150);
        QTest::newRow("1546")                 << qint64(1546)                       << "1.51"             << qint64(151);
        QTest::newRow("2^31")                 << qint64(2147483648)                 << "2097152.00"       << qint64(209715200);
        QTest::newRow("5 GiB + 1000")         << qint64(5368710120)                 << "5242880.98"       << qint64(524288098);
        QTest::newRow("2^40")                 << qint64(1099511627776)              << "1073741824.00"    << qint64(107374182400);
        QTest::newRow("2^50")                 << qint64(1125899906842624)           << "1099511627776.00" << qint64(109951162777600);
        // clang-format on
    }
    void velikost() {
        QFETCH(qint64, bajtu);
        QFETCH(QString, kb);
        QFETCH(qint64, setin);
        QCOMPARE(velikostkb(bajtu), kb);
        QCOMPARE(velikostvsetinach(bajtu), setin);
    }

    void prava_data() {
        QTest::addColumn<QString>("slozky");
        QTest::addColumn<QString>("souboru");
        // clang-format off
        QTest::newRow("složka")          << "drwxrwx---" << "-rwxrwx---";
        QTest::newRow("prázdná")         << ""           << "";
        QTest::newRow("jen první d")     << "dd-d"       << "-d-d";
        QTest::newRow("velké D zůstává") << "Drwxd"      << "Drwx-";
        // clang-format on
    }
    void prava() {
        QFETCH(QString, slozky);
        QFETCH(QString, souboru);
        QCOMPARE(odvodprava(slozky), souboru);
    }
};

QTEST_MAIN(TestPridavani)
#include "tst_pridavani.moc"
