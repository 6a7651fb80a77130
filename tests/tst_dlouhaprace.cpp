// Long transfers off the window's thread: a stop at any point leaves nothing half-stored and no temporary
// copy behind, the lists stay usable while a file moves, and closing the window meanwhile asks first.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "store/dlouhaprace.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"
#include "util/tempadresar.h"
#include "util/zruseno.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 mib = 1024 * 1024;
// Three whole chunks and a few bytes of a fourth.
constexpr qint64 delka = 3 * mib + 5;

// A content no two chunks of which are alike, so a chunk out of place shows.
QByteArray vzorek(qint64 delka, char zacatek) {
    QByteArray data(delka, Qt::Uninitialized);
    for (qint64 i = 0; i < delka; ++i)
        data[i] = char(zacatek + (i / 4093) + (i % 251));
    return data;
}

qint64 pocet(Connection1& c, const QString& prikaz) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.exec(prikaz) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QVariant pole(Connection1& c, qint64 id, const QString& nazev) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    q.prepare("select " + nazev + " from soubory where id=:pid");
    q.bindValue(":pid", id);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

// The stored size of a folder as text ("" for NULL).
QString velikost(Connection1& c, qint64 idslozky) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    q.prepare("select velikost from slozky where id=:pid");
    q.bindValue(":pid", idslozky);
    if (!q.exec() || !q.next())
        return QStringLiteral("?");
    return q.value(0).isNull() ? QString() : QString::number(q.value(0).toDouble(), 'f', 2);
}

QByteArray obsah(Connection1& c, qint64 id) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    c.nactiobsah(id, b);
    return b.data();
}

// What the private temporary folder holds (the folder is made when missing).
QStringList vtempadresari() {
    return QDir(gettempadresar()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList chyby() {
    QStringList texty;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.druh == Hlaseni::Druh::chyba)
            texty << z.text;
    return texty;
}

// The window of the tests on a database of its own, shown, with the folder "dokumenty" current.
class Okno : public testfixture::Okno {
public:
    explicit Okno(const QString& stroj) : testfixture::Okno(stroj, QStringLiteral("dlouhaprace")) {
        if (testfixture::Okno::pripraveno())
            idslozky = novaslozka("dokumenty");
    }
    bool pripraveno() const { return testfixture::Okno::pripraveno() && idslozky > 0; }

    Tdlouhaprace& prace() { return form().prace(); }

    // A file stored in the current folder through the window's own connection, made current.
    qint64 soubor(const QString& cesta) {
        try {
            const Zmena z = uloziste().pridejsoubory(slozky().idaktualnislozky(), {cesta},
                                                     QStringLiteral("admin"), std::nullopt);
            slozky().obnovdotaz(slozky().slozkyq());
            return z.soubory.value(0) > 0 && slozky().prejdinasoubor(z.soubory.value(0)) ? z.soubory.value(0)
                                                                                         : 0;
        } catch (const Chyba& e) {
            qWarning() << e.zprava();
            return 0;
        }
    }

    qint64 idslozky = 0;
};

} // namespace

class TestDlouhaprace : public QObject {
    Q_OBJECT
    Tdm m_dm;

#define OKNO(o)                                                                                              \
    QFETCH(QString, stroj);                                                                                  \
    if (stroj == "PostgreSQL")                                                                               \
        QVL_REQUIRE_PG();                                                                                    \
    Okno o(stroj);                                                                                           \
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));                                                         \
    o->show();                                                                                               \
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
    }

    // A stop before the first chunk, in the middle of the content and after its last chunk, by the button
    // or by Esc: adding leaves no row and no chunk and the folder's size as it was; a copy out leaves no
    // copy; saving a copy leaves neither the target nor a temporary file beside it; a write-back leaves the
    // stored file as it was and the user's copy as the user left it.
    void zastaveni_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("prace");
        QTest::addColumn<qint64>("bod");
        QTest::addColumn<bool>("esc");
        // clang-format off
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            for (const char* prace : {"pridani", "otevreni", "zapis", "ulozeni"}) {
                QTest::addRow("%s, %s, před prvním dílem", stroj, prace) << stroj << prace << qint64(0)        << false;
                QTest::addRow("%s, %s, uprostřed", stroj, prace)         << stroj << prace << qint64(2 * mib)  << false;
                QTest::addRow("%s, %s, po posledním dílu", stroj, prace) << stroj << prace << delka            << false;
            }
            QTest::addRow("%s, pridani, uprostřed, Esc", stroj)          << stroj << "pridani" << qint64(mib) << true;
        }
        // clang-format on
    }
    void zastaveni() {
        QFETCH(QString, prace);
        QFETCH(qint64, bod);
        QFETCH(bool, esc);
        OKNO(o);
        QTemporaryDir disk;
        const QByteArray puvodni = vzorek(delka, 'a');
        const QString zdroj = disk.filePath("velký soubor.bin");
        QVERIFY(zapis(zdroj, puvodni));
        qint64 id = 0;
        if (prace != "pridani") {
            id = o.soubor(zdroj);
            QVERIFY(id > 0);
        }
        const qint64 radku = pocet(o.c(), "select count(*) from soubory");
        const qint64 dilu = pocet(o.c(), "select count(*) from obsahy_dily");
        const QString velikostslozky = velikost(o.c(), o.idslozky);
        QVERIFY(vtempadresari().isEmpty());

        bool zastaveno = false;
        qint64 kde = -1;
        o.prace().zastavna(bod);
        QObject kontext;
        connect(&o.prace(), &Tdlouhaprace::zastaveno, &kontext, [&](qint64 hotovo, qint64) {
            zastaveno = true;
            kde = hotovo;
            if (esc) {
                // The file dialog was the active window last; the offscreen platform gives the window
                // back only when asked.
                QApplication::setActiveWindow(o.okno());
                QTest::keyClick(o.okno(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(o.najdi<QPushButton>("zrusitub"), Qt::LeftButton);
            }
            // Should the stop not have come through, the work ends and the checks below say so.
            o.prace().pokracuj();
        });

        const QString cil = disk.filePath("cil/uložený.bin");
        QVERIFY(QDir().mkpath(disk.filePath("cil")));
        if (prace == "pridani") {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({zdroj}));
            QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        } else if (prace == "otevreni") {
            QVERIFY2(o.klikni("otevritsoubora"), qPrintable(o.chyba()));
        } else if (prace == "ulozeni") {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({cil}));
            QVERIFY2(o.klikni("ulozitsouborjakoa"), qPrintable(o.chyba()));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        } else {
            // The user's copy, changed in full; written back as the editing bar does.
            Kopie k;
            QVERIFY(o.uloziste().vytvorkopii(id, k));
            QVERIFY(zapis(k.cesta, vzorek(delka, 'A')));
            bool zruseno = false;
            try {
                o->dlouhaprace(k.nazevsouboru, [k](Uloziste& u, const Prubeh& p) {
                    return u.zapiszpet(k, QStringLiteral("Šárka"), QDateTime::currentDateTime(), false, p);
                });
            } catch (const Zruseno&) {
                zruseno = true;
            }
            QVERIFY(zruseno);
            QCOMPARE(precti(k.cesta), vzorek(delka, 'A'));
            smazkopii(k);
        }

        QVERIFY(zastaveno);
        QCOMPARE(kde, bod);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().join('\n')));
        QVERIFY(!o.prace().bezi());
        if (prace != "zapis")
            QCOMPARE(o->status(), message(95));
        QCOMPARE(pocet(o.c(), "select count(*) from soubory"), radku);
        QCOMPARE(pocet(o.c(), "select count(*) from obsahy_dily"), dilu);
        QCOMPARE(velikost(o.c(), o.idslozky), velikostslozky);
        QVERIFY2(vtempadresari().isEmpty(), qPrintable(vtempadresari().join(", ")));
        QCOMPARE(QDir(disk.filePath("cil")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        if (id > 0) {
            QCOMPARE(obsah(o.c(), id), puvodni);
            QVERIFY(pole(o.c(), id, "upravil").isNull());
            QVERIFY(pole(o.c(), id, "zmeneno").isNull());
        }
        // The window is back as it was: no progress, the commands enabled again.
        QVERIFY(!o.najdi<QPushButton>("zrusitub")->isVisible());
        QVERIFY(!o.najdi<QLabel>("sb1prubeh")->isVisible());
        QVERIFY(o.akce("pridatsoubora")->isEnabled());

        // The next work runs on a fresh connection and stores the file whole.
        o.prace().zastavna(-1);
        const Zmena z = o->dlouhaprace(QStringLiteral("velký soubor.bin"), [&](Uloziste& u, const Prubeh& p) {
            return u.pridejsoubory(o.idslozky, {zdroj}, QStringLiteral("admin"), std::nullopt, {}, p);
        });
        QCOMPARE(z.soubory.size(), 1);
        QCOMPARE(obsah(o.c(), z.soubory.first()), puvodni);
    }

    // While a file is being added, the grids, their filters and the menus work: another folder becomes
    // current and shows its files, a filter narrows the list, a menu opens; commands that would write or
    // move files are disabled, and the progress shows the file, bytes done of the total and the stop
    // button. Once released, the file is stored whole in the folder it was added to.
    void seznamybehempridavani_data() {
        testfixture::stroje();
    }
    void seznamybehempridavani() {
        OKNO(o);
        QTemporaryDir disk;
        const qint64 prvni = o.idslozky;
        QVERIFY(o.soubor([&] {
            const QString c = disk.filePath("starý.txt");
            zapis(c, "starý obsah");
            return c;
        }()) > 0);
        const qint64 druha = o.novaslozka("faktury");
        QVERIFY(druha > 0);
        for (const char* nazev : {"leden.pdf", "únor.pdf", "březen.pdf"}) {
            const QString c = disk.filePath(QString::fromUtf8(nazev));
            QVERIFY(zapis(c, nazev));
            QVERIFY(o.soubor(c) > 0);
        }
        QVERIFY(o.slozky().prejdinaslozku(prvni));
        const QByteArray data = vzorek(delka, 'k');
        const QString zdroj = disk.filePath("velký.bin");
        QVERIFY(zapis(zdroj, data));

        // A user, stored through the editor, whom the grid's menu could delete.
        o.najdi<QLineEdit>("jmenoule")->setText(QStringLiteral("Jana"));
        o.najdi<QLineEdit>("hesloule")->setText(QStringLiteral("4821"));
        o.najdi<QComboBox>("typucb")->setEditText(QStringLiteral("user"));
        Hlaseni::pripravVstup(true, QStringLiteral("4821"));
        QTest::mouseClick(o.najdi<QPushButton>("pridatub"), Qt::LeftButton);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().join('\n')));
        QVERIFY(o.akce("odstranituivatele1")->isEnabled());

        bool zastaveno = false;
        QStringList behem;
        o.prace().zastavna(2 * mib);
        QObject kontext;
        connect(&o.prace(), &Tdlouhaprace::zastaveno, &kontext, [&] {
            zastaveno = true;
            // The progress of the chunk it halted at.
            behem << o.najdi<QLabel>("sb1prubeh")->text().section(", ", 0, 0);
            behem << QString::number(o.najdi<QProgressBar>("pb1")->value());
            behem << QString::number(o.najdi<QPushButton>("zrusitub")->isVisible());
            for (const char* akce : {"pridatsoubora", "odstranitsoubora", "otevritsoubora", "shrinkdba",
                                     "aktualizovatsouborya", "aktualizovatslozkya"})
                behem << QString::fromLatin1(akce) + '=' + QString::number(o.akce(akce)->isEnabled());
            // The users are written through the same database, which takes one writer at a time.
            behem << "pridatub=" + QString::number(o.najdi<QPushButton>("pridatub")->isEnabled());
            behem << "odstranituivatele1=" + QString::number(o.akce("odstranituivatele1")->isEnabled());

            // Another folder becomes current and the file list follows it.
            behem << QString::number(o.slozky().prejdinaslozku(druha) &&
                                     o.slozky().idaktualnislozky() == druha);
            behem << QString::number(o.grid("souborygrid")->model()->rowCount());
            // A filter on the file list.
            QLineEdit* filtr = o.najdi<QLineEdit>("souboryfiltr");
            filtr->setText(QStringLiteral("ú"));
            QTRY_COMPARE(o.grid("souborygrid")->model()->rowCount(), 1);
            const auto* proxy = o.slozky().souboryq()->proxy();
            behem << o.slozky()
                         .souboryq()
                         ->hodnota(proxy->mapToSource(proxy->index(0, 0)).row(), "nazevsouboru")
                         .toString();
            filtr->clear();
            QTRY_COMPARE(o.grid("souborygrid")->model()->rowCount(), 3);
            // A menu of the menu bar opens and closes.
            QMenu* menu = o.najdi<QMenu>("slozkymenu");
            menu->popup(o.okno()->mapToGlobal(QPoint(10, 10)));
            behem << QString::number(QTest::qWaitForWindowExposed(menu));
            menu->close();
            o.prace().pokracuj();
        });

        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({zdroj}));
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));

        QVERIFY(zastaveno);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().join('\n')));
        QCOMPARE(behem, QStringList({"velký.bin – 2 MB z 3 MB", "666", "1", "pridatsoubora=0",
                                     "odstranitsoubora=0", "otevritsoubora=0", "shrinkdba=0",
                                     "aktualizovatsouborya=1", "aktualizovatslozkya=1", "pridatub=0",
                                     "odstranituivatele1=0", "1", "3", "únor.pdf", "1"}));
        QSqlQuery q(o.c().db());
        QVERIFY(q.exec("select id,idslozky from soubory where nazevsouboru='velký.bin'"));
        QVERIFY(q.next());
        const qint64 id = q.value(0).toLongLong();
        QCOMPARE(q.value(1).toLongLong(), prvni);
        q.finish();
        QCOMPARE(obsah(o.c(), id), data);
        QCOMPARE(o.texty, QStringList({message(21), message(22)}));
        // The folder the user went to stays current; the commands are back.
        QCOMPARE(o.slozky().idaktualnislozky(), druha);
        QVERIFY(o.akce("pridatsoubora")->isEnabled());
        QVERIFY(o.najdi<QPushButton>("pridatub")->isEnabled());
        QVERIFY(!o.najdi<QPushButton>("zrusitub")->isVisible());
    }

    // Closing the window while a file is added asks first: No lets the work end and keeps the window;
    // Yes stops the work, stores nothing, and the window closes once the command has ended.
    void zavrenibehemprace_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("ano");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, ne", stroj) << stroj << false;
            QTest::addRow("%s, ano", stroj) << stroj << true;
        }
    }
    void zavrenibehemprace() {
        QFETCH(bool, ano);
        OKNO(o);
        QTemporaryDir disk;
        const QString zdroj = disk.filePath("zavírání.bin");
        QVERIFY(zapis(zdroj, vzorek(delka, 'z')));

        o.prace().zastavna(mib);
        QObject kontext;
        bool zavreno = true;
        connect(&o.prace(), &Tdlouhaprace::zastaveno, &kontext, [&] {
            Hlaseni::pripravOdpoved(ano ? Hlaseni::Odpoved::ano : Hlaseni::Odpoved::ne);
            zavreno = o->close();
            o.prace().pokracuj();
        });
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({zdroj}));
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));

        // The close waits for the command either way.
        QVERIFY(!zavreno);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text, message(96));
        QCOMPARE(Hlaseni::zaznamy().first().druh, Hlaseni::Druh::otazka);
        QCOMPARE(pocet(o.c(), "select count(*) from soubory"), ano ? 0 : 1);
        QCOMPARE(pocet(o.c(), "select count(*) from obsahy_dily"), ano ? 0 : 4);
        if (ano) {
            QTRY_VERIFY(!o.okno()->isVisible());
        } else {
            QCoreApplication::processEvents();
            QVERIFY(o.okno()->isVisible());
        }
    }
};

QTEST_MAIN(TestDlouhaprace)
#include "tst_dlouhaprace.moc"
