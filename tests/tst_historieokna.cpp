// Versions and the trash in the window, on SQLite and on PostgreSQL: the versions dialog of a written-back
// file and its restore, a delete that goes to the trash and the trash tab that puts it back (under a name
// that says so when its own is taken), the administrator's commands, the retention settings, and the texts
// in English.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/kospanel.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/modalniodpoved.h"
#include "support/obsluha.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testfixture::Okno;

namespace {

// The desktop handler of these tests lives in a private XDG data and configuration folder, set before GIO
// first looks (see main below); it notes there the paths it is given.
QTemporaryDir* prostredi = nullptr;

QString handlerslozka() {
    return slozkaobsluhy(prostredi->path());
}

const QString sqlite = QStringLiteral("SQLite");
const QString postgresql = QStringLiteral("PostgreSQL");

QByteArray obsah(char znak, int kib) {
    return QByteArray(kib * 1024, znak);
}

// A file stored into the folder as adding stores it, by the current user; its id, 0 when it failed.
qint64 vlozsoubor(Okno& o, qint64 idslozky, const QString& nazev, const QByteArray& data) {
    static int poradi = 0;
    const QString slozka = o.slozka() + "/vstupy/" + QString::number(++poradi);
    QFile f(slozka + '/' + nazev);
    if (!QDir().mkpath(slozka) || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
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

// A write-back of new content by kdo, as the editing of an opened copy ends.
bool zapis(Okno& o, qint64 id, const QByteArray& data, const QString& kdo) {
    try {
        Kopie k;
        if (!o.uloziste().vytvorkopii(id, k))
            return false;
        QFile f(k.cesta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
            return false;
        f.close();
        const Zmena z = o.uloziste().zapiszpet(k, kdo, QDateTime::currentDateTime(), false);
        smazkopii(k);
        return z.zapsano();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
}

// The program folder chooses the program's english.lng.
bool anglictina(const QString& slozka) {
    const QString lng = QStringLiteral(QVL_TEST_DATA "/../../resources/lng/english.lng");
    QFile ini(QDir(slozka).filePath(QStringLiteral("qvl.ini")));
    return QDir(slozka).mkpath(QStringLiteral("lng")) &&
           QFile::copy(lng, QDir(slozka).filePath(QStringLiteral("lng/english.lng"))) &&
           ini.open(QIODevice::WriteOnly) && ini.write("[setup]\njazyk=english.lng\n") > 0;
}

// The stored content of a file, read through a fresh copy.
QByteArray ulozeno(Okno& o, qint64 id) {
    Kopie k;
    if (!o.uloziste().vytvorkopii(id, k))
        return "<chybí>";
    QFile f(k.cesta);
    const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nečitelný>");
    f.close();
    smazkopii(k);
    return data;
}

// Every row of a list widget, its cells joined by "|"; columns in sloupce only.
QStringList radky(const QTableWidget* t, const QList<int>& sloupce) {
    QStringList vysledek;
    for (int r = 0; t && r < t->rowCount(); ++r) {
        QStringList bunky;
        for (int c : sloupce)
            bunky << (t->item(r, c) ? t->item(r, c)->text() : QString());
        vysledek << bunky.join(u'|');
    }
    return vysledek;
}

QStringList titulky(const QTableWidget* t) {
    QStringList vysledek;
    for (int c = 0; t && c < t->columnCount(); ++c)
        vysledek << t->horizontalHeaderItem(c)->text();
    return vysledek;
}

// The names of the files the file grid lists.
QStringList souboryvseznamu(Okno& o) {
    QStringList nazvy;
    Seznam* s = o.slozky().souboryq();
    for (int r = 0; r < s->pocetradku(); ++r)
        nazvy << s->hodnota(r, "nazevsouboru").toString();
    nazvy.sort();
    return nazvy;
}

QString aktualnisoubor(Okno& o) {
    QString nazev;
    o.slozky().aktualnisoubor(&nazev);
    return nazev;
}

bool povoleno(Okno& o, const char* nazev) {
    auto* b = o.najdi<QAbstractButton>(QLatin1String(nazev));
    return b && b->isEnabled();
}

// What the versions dialog showed when it opened and after its commands ran.
struct Dialog {
    QString titulek;
    QStringList sloupce;
    QStringList pred;
    QStringList po;
    QMap<QString, bool> tlacitka;
};

// Opens the versions dialog of the current file with the command verzea; prikaz runs inside it (the
// dialog given), then the dialog closes.
bool dialogverzi(Okno& o, Dialog& d, const std::function<void(QDialog*)>& prikaz) {
    ModalniOdpoved odpoved([&](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("verzegrid"));
        d.titulek = w->windowTitle();
        d.sloupce = titulky(grid);
        d.pred = radky(grid, {1, 2, 4});
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            d.tlacitka.insert(b->objectName(), b->isEnabled());
        if (prikaz && dialog)
            prikaz(dialog);
        d.po = radky(grid, {1, 2, 4});
        w->close();
    });
    if (!o.klikni(QStringLiteral("verzea"))) {
        qWarning() << o.chyba();
        return false;
    }
    if (!odpoved.ok())
        qWarning() << odpoved.chyba();
    return odpoved.ok();
}

void klikni(QWidget* w, const char* nazev) {
    if (auto* b = w->findChild<QAbstractButton*>(QLatin1String(nazev)))
        b->click();
}

} // namespace

class TestHistorieOkna : public QObject {
    Q_OBJECT

    Tdm m_dm;

    static void stroje() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << sqlite;
        QTest::newRow("PostgreSQL") << postgresql;
    }
    static void nastavspravce(Okno& o, bool ano) {
        aktualniuzivatel().typ = ano ? QStringLiteral("administrator") : QStringLiteral("uživatel");
        o->nastavakce();
    }

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        aktualniuzivatel() = vestavenyadministrator();
    }
    void cleanupTestCase() { testfixture::pgDropDatabase(QStringLiteral("qvl")); }

    // A written-back file lists the content it replaced, with who wrote it and who replaced it; restoring
    // it makes that content current again, keeps the replaced one as a version too, and the file grid shows
    // who restored it.
    void verze_data() { stroje(); }
    void verze() {
        QFETCH(QString, stroj);
        if (stroj == postgresql)
            QVL_REQUIRE_PG();
        Okno o(stroj, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("nájem.txt"), obsah('a', 2));
        QVERIFY(id > 0);
        QVERIFY(zapis(o, id, obsah('b', 3), QStringLiteral("Petr")));
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));
        QVERIFY(o.akce(QStringLiteral("verzea"))->isVisible());

        Dialog d;
        QVERIFY(dialogverzi(o, d, [](QDialog* dialog) {
            Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
            klikni(dialog, "obnovitverzib");
        }));
        QCOMPARE(d.titulek, QStringLiteral("Verze souboru \"nájem.txt\""));
        QCOMPARE(d.sloupce, (QStringList{"změněno", "upravil", "velikost [kB]", "nahrazeno", "nahradil"}));
        QCOMPARE(d.pred, QStringList{"Šárka|2.00|Petr"});
        // Newest first: the content Petr wrote, replaced by the restore, then the first one.
        QCOMPARE(d.po, (QStringList{"Petr|3.00|Šárka", "Šárka|2.00|Petr"}));
        QCOMPARE(d.tlacitka.value("obnovitverzib"), true);
        QCOMPARE(d.tlacitka.value("odstranitverzib"), true);
        const QList<Hlaseni::Zaznam> boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy.size(), 1);
        QVERIFY2(boxy.first().text.startsWith(QStringLiteral("Obnovit verzi ze dne ")),
                 qPrintable(boxy.first().text));
        QCOMPARE(boxy.first().druh, Hlaseni::Druh::otazka);
        QCOMPARE(o.texty.last(), QStringLiteral("Verze byla obnovena."));

        QCOMPARE(ulozeno(o, id), obsah('a', 2));
        Seznam* s = o.slozky().souboryq();
        const int radek = s->radeksid(id);
        QVERIFY(radek >= 0);
        QCOMPARE(s->hodnota(radek, "upravil").toString(), QStringLiteral("Šárka"));
        QCOMPARE(s->hodnota(radek, "velikost").toDouble(), 2.0);
        o.zavri();
    }

    // A version saves elsewhere through the window's save dialog (offered under the file's name), and an
    // administrator deletes it for good after a question.
    void ulozitaodstranit_data() { stroje(); }
    void ulozitaodstranit() {
        QFETCH(QString, stroj);
        if (stroj == postgresql)
            QVL_REQUIRE_PG();
        Okno o(stroj, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("nájem.txt"), obsah('a', 2));
        QVERIFY(zapis(o, id, obsah('b', 3), QStringLiteral("Petr")));
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));

        const QString cil = o.slozka() + QStringLiteral("/vystup/stará verze.txt");
        QVERIFY(QDir().mkpath(o.slozka() + QStringLiteral("/vystup")));
        QString nabizeny;
        bool ulozeni = false;
        Dialog d;
        QVERIFY(dialogverzi(o, d, [&](QDialog* dialog) {
            ModalniOdpoved ulozit([&](QWidget* w) {
                if (auto* radek = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    nabizeny = radek->text();
                ModalniOdpoved::vyberSoubory({cil})(w);
            });
            klikni(dialog, "ulozitverzijakob");
            ulozeni = ulozit.ok();
            Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
            klikni(dialog, "odstranitverzib");
        }));
        QVERIFY(ulozeni);
        QCOMPARE(nabizeny, QStringLiteral("nájem.txt"));
        QFile f(cil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), obsah('a', 2));
        QCOMPARE(d.pred, QStringList{"Šárka|2.00|Petr"});
        QCOMPARE(d.po, QStringList{});
        const QList<Hlaseni::Zaznam> boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy.size(), 1);
        QVERIFY2(boxy.first().text.startsWith(QStringLiteral("Odstranit verzi ze dne ")),
                 qPrintable(boxy.first().text));
        QVERIFY(boxy.first().text.endsWith(QStringLiteral(" natrvalo? Tato operace je nevratná.")));
        QCOMPARE(Historie(o.c()).verze(id).size(), 0);
        QCOMPARE(ulozeno(o, id), obsah('b', 3));
        o.zavri();
    }

    // A folder deleted with its files comes back with them, and the folder grid shows it current.
    void slozkazkose() {
        Okno o(sqlite, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        QVERIFY(o.novaslozka(QStringLiteral("Faktury")) > 0);
        const qint64 slozka = o.novaslozka(QStringLiteral("Staré nabídky"));
        QVERIFY(vlozsoubor(o, slozka, QStringLiteral("úklid.docx"), obsah('u', 1)) > 0);
        QVERIFY(vlozsoubor(o, slozka, QStringLiteral("ostraha.docx"), obsah('o', 2)) > 0);
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinaslozku(slozka));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni(QStringLiteral("odstranitslozkua")), qPrintable(o.chyba()));
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Opravdu odstranit složku a vše co obsahuje ?"));
        QCOMPARE(o.slozky().pocetslozek(), 1);

        auto* pc1 = o.najdi<QTabWidget>(QStringLiteral("pc1"));
        auto* kos = o.najdi<Tkospanel>(QStringLiteral("kosts"));
        QVERIFY(pc1 && kos);
        pc1->setCurrentWidget(kos);
        QCOMPARE(radky(o.najdi<QTableWidget>(QStringLiteral("kosgrid")), {0, 1, 2, 4}),
                 QStringList{"Staré nabídky|celá složka (souborů: 2)|Šárka|3.00"});
        o.najdi<QAbstractButton>(QStringLiteral("obnovitkosb"))->click();
        QCOMPARE(kos->pocetpolozek(), 0);
        QCOMPARE(pc1->currentWidget(), o.najdi(QStringLiteral("sasts")));
        QCOMPARE(o.slozky().pocetslozek(), 2);
        Seznam* slozky = o.slozky().slozkyq();
        QCOMPARE(slozky->hodnota(slozky->radeksid(o.slozky().idaktualnislozky()), "nazev").toString(),
                 QStringLiteral("Staré nabídky"));
        QCOMPARE(souboryvseznamu(o), (QStringList{"ostraha.docx", "úklid.docx"}));
        QCOMPARE(o.texty.last(), QStringLiteral("Obnoveno: Staré nabídky"));
        o.zavri();
    }

    // The window's start removes what has expired by the registry's retention: a trash item deleted more
    // days ago than the trash keeps goes, a newer one stays.
    void vyprseni() {
        Okno o(sqlite, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const QString slozka = o.slozka();
        const qint64 idslozky = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 stary = vlozsoubor(o, idslozky, QStringLiteral("starý.txt"), obsah('s', 1));
        const qint64 novy = vlozsoubor(o, idslozky, QStringLiteral("nový.txt"), obsah('n', 1));
        QVERIFY(stary > 0 && novy > 0);
        o.uloziste().odstransoubor(stary, QStringLiteral("Petr"));
        o.uloziste().odstransoubor(novy, QStringLiteral("Petr"));
        Historie(o.c()).nastavuchovani(Uchovani{10, 20, 180});
        QSqlQuery q(o.c().db());
        // A time written as the store writes its own.
        QVERIFY(
            q.prepare(QStringLiteral("update kos set smazano=:t where id in (select idkose from kos_soubory "
                                     "where nazevsouboru='starý.txt')")));
        q.bindValue(QStringLiteral(":t"), QDateTime::currentDateTime().addDays(-11));
        QVERIFY(q.exec());
        QCOMPARE(q.numRowsAffected(), 1);
        q.finish();
        o.zavri();

        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QStringList zbylo;
        for (const Polozkakose& p : Historie(druhe->connection()).kos())
            zbylo << p.nazevsouboru;
        QCOMPARE(zbylo, QStringList{"nový.txt"});
        druhe->close();
    }

    // A version opens in its desktop program as a copy the program cannot save over, and nothing of it is
    // ever written back: no question, no editing bar, the file and its versions as they were.
    void otevrit() {
        Okno o(sqlite, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("nájem.txt"), obsah('a', 2));
        QVERIFY(zapis(o, id, obsah('b', 3), QStringLiteral("Petr")));
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));
        QVERIFY(zapis(QDir(handlerslozka()).filePath(QStringLiteral("instrukce")), "pripojit"));
        QFile::remove(QDir(handlerslozka()).filePath(QStringLiteral("cesty")));

        Dialog d;
        QVERIFY(dialogverzi(o, d, [](QDialog* dialog) { klikni(dialog, "otevritverzib"); }));
        const QStringList cesty =
            QString::fromUtf8(precti(QDir(handlerslozka()).filePath(QStringLiteral("cesty"))))
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(cesty.size(), 1);
        QCOMPARE(QFileInfo(cesty.first()).fileName(), QStringLiteral("nájem.txt"));
        const QFile::Permissions prava = QFileInfo(cesty.first()).permissions();
        QVERIFY(!(prava & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(!o.najdi(QStringLiteral("editacebar")));
        QCOMPARE(ulozeno(o, id), obsah('b', 3));
        QCOMPARE(Historie(o.c()).verze(id).size(), 1);
        QCOMPARE(d.po, QStringList{"Šárka|2.00|Petr"});
        o.zavri();
    }

    // A normal user sees the versions and restores from the trash, but the commands that delete for good
    // are disabled for him; an administrator has them all.
    void prava_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("spravce");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s administrator", qPrintable(s)) << s << true;
            QTest::addRow("%s uzivatel", qPrintable(s)) << s << false;
        }
    }
    void prava() {
        QFETCH(QString, stroj);
        QFETCH(bool, spravce);
        if (stroj == postgresql)
            QVL_REQUIRE_PG();
        Okno o(stroj, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("a.txt"), obsah('a', 1));
        QVERIFY(vlozsoubor(o, slozka, QStringLiteral("b.txt"), obsah('b', 1)) > 0);
        QVERIFY(zapis(o, id, obsah('c', 1), QStringLiteral("Petr")));
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));
        nastavspravce(o, spravce);

        Dialog d;
        QVERIFY(dialogverzi(o, d, {}));
        QCOMPARE(d.pred.size(), 1);
        QCOMPARE(d.tlacitka.value("otevritverzib"), true);
        QCOMPARE(d.tlacitka.value("ulozitverzijakob"), true);
        QCOMPARE(d.tlacitka.value("obnovitverzib"), true);
        QCOMPARE(d.tlacitka.value("odstranitverzib"), spravce);

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni(QStringLiteral("odstranitsoubora")), qPrintable(o.chyba()));
        auto* pc1 = o.najdi<QTabWidget>(QStringLiteral("pc1"));
        auto* kos = o.najdi<Tkospanel>(QStringLiteral("kosts"));
        QVERIFY(pc1 && kos);
        QVERIFY(pc1->isTabVisible(pc1->indexOf(kos)));
        pc1->setCurrentWidget(kos);
        QCOMPARE(kos->pocetpolozek(), 1);
        QCOMPARE(povoleno(o, "obnovitkosb"), true);
        QCOMPARE(povoleno(o, "odstranitkosb"), spravce);
        QCOMPARE(povoleno(o, "vysypatkosb"), spravce);

        // The commands refuse a normal user even when called directly.
        Hlaseni::vycisti();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        kos->vysypat();
        QCOMPARE(kos->pocetpolozek(), spravce ? 0 : 1);
        if (spravce) {
            QCOMPARE(Hlaseni::zaznamy().size(), 1);
            QCOMPARE(
                Hlaseni::zaznamy().first().text,
                QStringLiteral("Vysypat koš? Vše, co obsahuje, bude odstraněno natrvalo. Tato operace je "
                               "nevratná."));
            QCOMPARE(o.texty.last(), QStringLiteral("Koš je prázdný."));
        } else {
            QVERIFY(Hlaseni::zaznamy().isEmpty());
        }
        o.zavri();
    }

    // Deleting a file moves it to the trash, which lists it; restoring puts it back in its folder with its
    // content, and the grids show it. A name taken meanwhile is never overwritten: the file comes back
    // under a name that says so, or stays in the trash when the user cancels.
    void kos_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("obsazeno");
        QTest::addColumn<int>("volba");
        QTest::addColumn<QStringList>("soubory");
        QTest::addColumn<int>("vkosi");
        for (const QString& s : {sqlite, postgresql}) {
            QTest::addRow("%s volny nazev", qPrintable(s))
                << s << false << -2 << QStringList{"a.txt", "b.txt"} << 0;
            QTest::addRow("%s obsazeny, jiny nazev", qPrintable(s))
                << s << true << 0 << QStringList{"a (obnoveno).txt", "a.txt", "b.txt"} << 0;
            QTest::addRow("%s obsazeny, zrusit", qPrintable(s))
                << s << true << 1 << QStringList{"a.txt", "b.txt"} << 1;
        }
    }
    void kos() {
        QFETCH(QString, stroj);
        QFETCH(bool, obsazeno);
        QFETCH(int, volba);
        QFETCH(QStringList, soubory);
        QFETCH(int, vkosi);
        if (stroj == postgresql)
            QVL_REQUIRE_PG();
        Okno o(stroj, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("a.txt"), obsah('a', 2));
        QVERIFY(vlozsoubor(o, slozka, QStringLiteral("b.txt"), obsah('b', 1)) > 0);
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni(QStringLiteral("odstranitsoubora")), qPrintable(o.chyba()));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Opravdu přesunout soubor \"a.txt\" do koše?"));
        QCOMPARE(souboryvseznamu(o), QStringList{"b.txt"});
        if (obsazeno)
            QVERIFY(vlozsoubor(o, slozka, QStringLiteral("a.txt"), obsah('n', 1)) > 0);

        auto* pc1 = o.najdi<QTabWidget>(QStringLiteral("pc1"));
        auto* kos = o.najdi<Tkospanel>(QStringLiteral("kosts"));
        QVERIFY(pc1 && kos);
        pc1->setCurrentWidget(kos);
        auto* kosgrid = o.najdi<QTableWidget>(QStringLiteral("kosgrid"));
        QCOMPARE(titulky(kosgrid), (QStringList{"složka", "soubor", "smazal", "smazáno", "velikost [kB]"}));
        QCOMPARE(radky(kosgrid, {0, 1, 2, 4}), QStringList{"Smlouvy|a.txt|Šárka|2.00"});

        Hlaseni::vycisti();
        if (volba >= 0)
            Hlaseni::pripravVolbu(volba);
        auto* obnovit = o.najdi<QAbstractButton>(QStringLiteral("obnovitkosb"));
        QVERIFY(obnovit && obnovit->isEnabled());
        obnovit->click();
        QCOMPARE(Hlaseni::zaznamy().size(), obsazeno ? 1 : 0);
        if (obsazeno)
            QCOMPARE(
                Hlaseni::zaznamy().first().text,
                QStringLiteral("Soubor \"a.txt\" se nemůže vrátit pod svým názvem, ve složce už je soubor "
                               "stejného názvu. Obnovit ho pod názvem, který to říká?"));
        QCOMPARE(kos->pocetpolozek(), vkosi);
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QCOMPARE(souboryvseznamu(o), soubory);
        if (vkosi == 0) {
            // The grids show what came back, on the folder tab.
            QCOMPARE(pc1->currentWidget(), o.najdi(QStringLiteral("sasts")));
            QCOMPARE(o.slozky().idaktualnislozky(), slozka);
            const QString nazev = obsazeno ? QStringLiteral("a (obnoveno).txt") : QStringLiteral("a.txt");
            QCOMPARE(aktualnisoubor(o), nazev);
            QCOMPARE(o.texty.last(), QStringLiteral("Obnoveno: ") + nazev);
            QCOMPARE(ulozeno(o, o.slozky().aktualnisoubor()), obsah('a', 2));
        } else {
            QCOMPARE(pc1->currentWidget(), kos);
        }
        o.zavri();
    }

    // The retention settings of the settings tab are the registry's: read when the tab is shown, written
    // by the button.
    void uchovani() {
        Okno o(sqlite, "historieokna");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        auto* pc1 = o.najdi<QTabWidget>(QStringLiteral("pc1"));
        QVERIFY(pc1);
        pc1->setCurrentWidget(o.najdi(QStringLiteral("nastavenits")));
        auto* gb = o.najdi<QGroupBox>(QStringLiteral("uchovanigb"));
        auto* dnykose = o.najdi<QSpinBox>(QStringLiteral("dnykosesb"));
        auto* pocetverzi = o.najdi<QSpinBox>(QStringLiteral("pocetverzisb"));
        auto* dnyverzi = o.najdi<QSpinBox>(QStringLiteral("dnyverzisb"));
        QVERIFY(gb && dnykose && pocetverzi && dnyverzi);
        QVERIFY(!gb->isHidden());
        QCOMPARE(dnykose->value(), 30);
        QCOMPARE(pocetverzi->value(), 20);
        QCOMPARE(dnyverzi->value(), 180);
        dnykose->setValue(7);
        pocetverzi->setValue(0);
        QCOMPARE(pocetverzi->text(), QStringLiteral("bez omezení"));
        dnyverzi->setValue(90);
        o.najdi<QAbstractButton>(QStringLiteral("ulozituchovanib"))->click();
        const Uchovani u = Historie(o.c()).uchovani();
        QCOMPARE(u.dnykose, 7);
        QCOMPARE(u.pocetverzi, 0);
        QCOMPARE(u.dnyverzi, 90);
        QCOMPARE(o.texty.last(), QStringLiteral("Nastavení uchování bylo uloženo."));
        o.zavri();
    }

    // With english.lng chosen, the trash tab, its buttons and columns, the delete question and the versions
    // dialog speak English.
    void anglicky() {
        Tdm dm;
        Okno::Volby volby;
        volby.slozka = anglictina;
        Okno o(sqlite, "historieokna", volby);
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        const qint64 slozka = o.novaslozka(QStringLiteral("Smlouvy"));
        const qint64 id = vlozsoubor(o, slozka, QStringLiteral("a.txt"), obsah('a', 1));
        QVERIFY(zapis(o, id, obsah('b', 1), QStringLiteral("Petr")));
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));
        QCOMPARE(o.akce(QStringLiteral("verzea"))->text(), QStringLiteral("&versions"));

        Dialog d;
        QVERIFY(dialogverzi(o, d, {}));
        QCOMPARE(d.titulek, QStringLiteral("Versions of \"a.txt\""));
        QCOMPARE(d.sloupce, (QStringList{"changed", "changed by", "size [kB]", "replaced", "replaced by"}));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(o.klikni(QStringLiteral("odstranitsoubora")), qPrintable(o.chyba()));
        QCOMPARE(Hlaseni::zaznamy().first().text,
                 QStringLiteral("Really move the file \"a.txt\" to the trash?"));

        auto* pc1 = o.najdi<QTabWidget>(QStringLiteral("pc1"));
        auto* kos = o.najdi<Tkospanel>(QStringLiteral("kosts"));
        QVERIFY(pc1 && kos);
        QCOMPARE(pc1->tabText(pc1->indexOf(kos)), QStringLiteral("trash"));
        pc1->setCurrentWidget(kos);
        QCOMPARE(titulky(o.najdi<QTableWidget>(QStringLiteral("kosgrid"))),
                 (QStringList{"folder", "file", "deleted by", "deleted", "size [kB]"}));
        QCOMPARE(o.najdi<QAbstractButton>(QStringLiteral("obnovitkosb"))->text(), QStringLiteral("restore"));
        QCOMPARE(o.najdi<QAbstractButton>(QStringLiteral("odstranitkosb"))->text(),
                 QStringLiteral("delete for good"));
        QCOMPARE(o.najdi<QAbstractButton>(QStringLiteral("vysypatkosb"))->text(),
                 QStringLiteral("empty the trash"));
        QCOMPARE(o.najdi<QGroupBox>(QStringLiteral("uchovanigb"))->title(),
                 QStringLiteral("Keeping versions and the trash"));
        o.zavri();
    }
};

int main(int argc, char** argv) {
    QTemporaryDir slozka;
    prostredi = &slozka;
    if (!pripravobsluhu(slozka.path()))
        return 2;
    QApplication app(argc, argv);
    TestHistorieOkna test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_historieokna.moc"
