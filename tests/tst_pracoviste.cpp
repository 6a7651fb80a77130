// Workstations that see each other, on SQLite and on PostgreSQL: the window's lists follow what another
// workstation does on the same registry without a click, on the user's place (current rows, selection,
// order, filter, a description being typed); a lost server connection only delays that; and the edit
// leases: taken when a file opens, seen by the other workstation, its question with three answers, ended
// at write-back, "zahodit" and exit, by an administrator, and by itself after a program killed with -9.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/spojenisoubory.h"
#include "db/zmeny.h"
#include "store/uloziste.h"
#include "support/obsluha.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "users/upravy.h"
#include "util/chyba.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

using testfixture::Okno;

namespace {

QTemporaryDir* prostredi = nullptr;

const QString sqlite = QStringLiteral("SQLite");
const QString postgresql = QStringLiteral("PostgreSQL");

void instrukce(const QString& co) {
    const QString slozka = slozkaobsluhy(prostredi->path());
    QDir(slozka).removeRecursively();
    QDir().mkpath(slozka);
    zapis(QDir(slozka).filePath(QStringLiteral("instrukce")), co.toUtf8());
}

// Another workstation on the window's registry: a connection and a store of its own.
struct Pracoviste {
    Connection1 c;
    std::unique_ptr<Uloziste> u;

    explicit Pracoviste(const QString& retezec) {
        c.open(retezec);
        c.sessionSetup();
        u = std::make_unique<Uloziste>(c);
    }

    qint64 pridej(qint64 idslozky, const QString& nazev, const QString& slozka) {
        static int poradi = 0;
        const QString cesta = slozka + "/vstupy/" + QString::number(++poradi) + '/' + nazev;
        if (!zapis(cesta, nazev.toUtf8()))
            return 0;
        const Zmena z = u->pridejsoubory(idslozky, {cesta}, QStringLiteral("Jana"), std::nullopt);
        return z.soubory.size() == 1 ? z.soubory.first() : 0;
    }

    bool popis(qint64 id, const QString& text) {
        QSqlQuery q(c.db());
        return q.prepare(QStringLiteral("update soubory set popis=:p where id=:id")) &&
               (q.bindValue(QStringLiteral(":p"), text), q.bindValue(QStringLiteral(":id"), id), q.exec());
    }
};

int sloupec(Okno& o, const char* pole) {
    return o.slozky().souboryq()->model()->sloupec(QLatin1String(pole));
}

// The file grid as the user sees it, top to bottom: each row's stored name.
QStringList radky(Okno& o) {
    QStringList nazvy;
    QAbstractItemModel* m = o.grid(QStringLiteral("souborygrid"))->model();
    for (int r = 0; r < m->rowCount(); ++r)
        nazvy.append(m->index(r, sloupec(o, "nazevsouboru")).data().toString());
    return nazvy;
}

QString aktualni(Okno& o) {
    QTableView* g = o.grid(QStringLiteral("souborygrid"));
    return g->model()->index(g->currentIndex().row(), sloupec(o, "nazevsouboru")).data().toString();
}

QStringList vybrane(Okno& o) {
    QTableView* g = o.grid(QStringLiteral("souborygrid"));
    QStringList nazvy;
    for (const QModelIndex& i : g->selectionModel()->selectedRows(sloupec(o, "nazevsouboru")))
        nazvy.append(i.data().toString());
    nazvy.sort();
    return nazvy;
}

// A click on the row of that name in the file grid, with the modifiers given, as a person does.
bool klikninasoubor(Okno& o, const QString& nazev, Qt::KeyboardModifiers klavesy = {}) {
    QTableView* g = o.grid(QStringLiteral("souborygrid"));
    const int r = radky(o).indexOf(nazev);
    if (r < 0)
        return false;
    const QRect misto = g->visualRect(g->model()->index(r, sloupec(o, "nazevsouboru")));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, klavesy, misto.center());
    return true;
}

QVariant znacka(Okno& o, const QString& nazev, int role) {
    QAbstractItemModel* m = o.grid(QStringLiteral("souborygrid"))->model();
    const int r = radky(o).indexOf(nazev);
    return r < 0 ? QVariant() : m->index(r, sloupec(o, "nazevsouboru")).data(role);
}

// A window on a fresh registry whose folder "spolecna" holds the files named, current.
struct Start {
    std::unique_ptr<Okno> o;
    qint64 idslozky = 0;
    QHash<QString, qint64> id;
};

bool priprav(Start& s, const QString& stroj, const QString& tag, const QStringList& soubory) {
    Hlaseni::setTestovaciRezim(true);
    Hlaseni::vycisti();
    aktualniuzivatel() = vestavenyadministrator();
    s.o = std::make_unique<Okno>(stroj, tag);
    if (!s.o->pripraveno())
        return false;
    s.idslozky = s.o->novaslozka(QStringLiteral("spolecna"));
    Pracoviste p(s.o->connectionString());
    for (const QString& n : soubory)
        s.id.insert(n, p.pridej(s.idslozky, n, s.o->slozka()));
    s.o->slozky().ukaz(s.idslozky, 0);
    return s.idslozky > 0 && !s.id.values().contains(0);
}

} // namespace

class TestPracoviste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        aktualniuzivatel() = vestavenyadministrator();
    }

    void stroje_data() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << sqlite;
        if (testfixture::pgServer().available())
            QTest::newRow("PostgreSQL") << postgresql;
    }

    // Files added, described and deleted at another workstation appear in the grid by themselves, and the
    // user stays where they were: the current file, the selection, the order and the filter.
    void zmenyseznamu_data() { stroje_data(); }
    void zmenyseznamu() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("zmeny"), {"a.txt", "b.txt", "c.txt", "d.txt", "x.log"}));
        Okno& o = *s.o;
        QTableView* g = o.grid(QStringLiteral("souborygrid"));
        g->sortByColumn(sloupec(o, "nazevsouboru"), Qt::DescendingOrder);
        o.najdi<QLineEdit>(QStringLiteral("souboryfiltr"))->setText(QStringLiteral(".txt"));
        QTRY_COMPARE(radky(o), QStringList({"d.txt", "c.txt", "b.txt", "a.txt"}));
        // b.txt, then Shift+Up to c.txt above it.
        QVERIFY(klikninasoubor(o, QStringLiteral("b.txt")));
        QTest::keyClick(g, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(aktualni(o), QStringLiteral("c.txt"));
        QCOMPARE(vybrane(o), QStringList({"b.txt", "c.txt"}));

        Pracoviste jine(o.connectionString());
        QVERIFY(jine.pridej(s.idslozky, QStringLiteral("e.txt"), o.slozka()) > 0);
        QVERIFY(jine.pridej(s.idslozky, QStringLiteral("y.log"), o.slozka()) > 0);
        QVERIFY(jine.popis(s.id.value("a.txt"), QStringLiteral("z jiného pracoviště")));
        jine.u->odstransoubor(s.id.value("d.txt"), QStringLiteral("Jana"));

        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"e.txt", "c.txt", "b.txt", "a.txt"}), 5000);
        QTRY_COMPARE(znacka(o, QStringLiteral("a.txt"), Qt::DisplayRole).toString(), QStringLiteral("a.txt"));
        QAbstractItemModel* m = g->model();
        QTRY_COMPARE(m->index(3, sloupec(o, "popis")).data().toString(),
                     QStringLiteral("z jiného pracoviště"));
        QCOMPARE(aktualni(o), QStringLiteral("c.txt"));
        QCOMPARE(vybrane(o), QStringList({"b.txt", "c.txt"}));
        QCOMPARE(g->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(g->horizontalHeader()->sortIndicatorSection(), sloupec(o, "nazevsouboru"));
        QCOMPARE(o.najdi<QLineEdit>(QStringLiteral("souboryfiltr"))->text(), QStringLiteral(".txt"));
        // Nothing asked the user anything.
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        o.zavri();
    }

    // Another program, qvlctl in a process of its own, stores files into the folder the user is in: they
    // appear, and the user's file stays current.
    void jinyprogram_data() { stroje_data(); }
    void jinyprogram() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("program"), {"a.txt", "b.txt"}));
        Okno& o = *s.o;
        QVERIFY(klikninasoubor(o, QStringLiteral("b.txt")));
        QTemporaryDir zdroj;
        QVERIFY(zapis(zdroj.filePath(QStringLiteral("c.txt")), "c") &&
                zapis(zdroj.filePath(QStringLiteral("d.txt")), "d"));
        QProcess qvlctl;
        qvlctl.start(QStringLiteral(QVLCTL_PROGRAM),
                     {QStringLiteral("--folder"), o.slozka(), QStringLiteral("import"), zdroj.path(),
                      QStringLiteral("--into"), QStringLiteral("spolecna")});
        QVERIFY(qvlctl.waitForFinished(60000));
        QCOMPARE(qvlctl.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"a.txt", "b.txt", "c.txt", "d.txt"}), 5000);
        QCOMPARE(aktualni(o), QStringLiteral("b.txt"));
        o.zavri();
    }

    // A description being typed is neither replaced nor closed by a change elsewhere; the list follows
    // once the user has finished it.
    void rozepsanypopis_data() { stroje_data(); }
    void rozepsanypopis() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("popis"), {"a.txt", "b.txt"}));
        Okno& o = *s.o;
        QTableView* g = o.grid(QStringLiteral("souborygrid"));
        QVERIFY(klikninasoubor(o, QStringLiteral("b.txt")));
        const QModelIndex bunka = g->model()->index(g->currentIndex().row(), sloupec(o, "popis"));
        g->setCurrentIndex(bunka);
        g->edit(bunka);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = g->viewport()->findChild<QLineEdit*>()) != nullptr);
        QTest::keyClicks(editor, QStringLiteral("rozepsano"));

        Pracoviste jine(o.connectionString());
        QVERIFY(jine.pridej(s.idslozky, QStringLiteral("c.txt"), o.slozka()) > 0);
        QVERIFY(jine.popis(s.id.value("b.txt"), QStringLiteral("cizí")));
        // The change has come and waits for the editor.
        QTRY_VERIFY_WITH_TIMEOUT(o->cekajizmeny(), 5000);
        QTest::qWait(1000);
        QCOMPARE(radky(o), QStringList({"a.txt", "b.txt"}));
        QVERIFY(editor->isVisibleTo(g));
        QCOMPARE(editor->text(), QStringLiteral("rozepsano"));

        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"a.txt", "b.txt", "c.txt"}), 5000);
        // The user's value was written after the other one and is what the row holds.
        QCOMPARE(g->model()->index(1, sloupec(o, "popis")).data().toString(), QStringLiteral("rozepsano"));
        QCOMPARE(aktualni(o), QStringLiteral("b.txt"));
        o.zavri();
    }

    // The current file deleted elsewhere: the grid stands on the file that took its place, and the status
    // bar says why.
    void smazanyaktualni_data() { stroje_data(); }
    void smazanyaktualni() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("smazany"), {"a.txt", "b.txt", "c.txt"}));
        Okno& o = *s.o;
        QVERIFY(klikninasoubor(o, QStringLiteral("b.txt")));
        Pracoviste jine(o.connectionString());
        jine.u->odstransoubor(s.id.value("b.txt"), QStringLiteral("Jana"));
        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"a.txt", "c.txt"}), 5000);
        QCOMPARE(aktualni(o), QStringLiteral("c.txt"));
        QVERIFY(o.texty.contains(
            QStringLiteral("Soubor, na kterém jste byli, byl na jiném pracovišti odstraněn.")));
        o.zavri();
    }

    // The server ends the watching connection: once it can connect again, the lists follow again.
    void ztracenespojeni() {
        if (!testfixture::pgServer().available())
            QSKIP("no PostgreSQL server");
        Start s;
        QVERIFY(priprav(s, postgresql, QStringLiteral("ztracene"), {"a.txt"}));
        Okno& o = *s.o;
        QVERIFY(o->zmeny() && o->zmeny()->pripojeno());
        o->zmeny()->setIntervaly(250, 300);
        Connection1 spravce;
        spravce.open(testfixture::pgConnectionString());
        QSqlQuery q(spravce.db());
        QVERIFY(q.prepare(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                                         "datname=:d and pid<>pg_backend_pid() and query like 'LISTEN%'")));
        q.bindValue(QStringLiteral(":d"), o.databaze());
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QTRY_VERIFY_WITH_TIMEOUT(!o->zmeny()->pripojeno(), 5000);
        // Added while nobody listened: told by the re-reading that follows the reconnection.
        Pracoviste jine(o.connectionString());
        QVERIFY(jine.pridej(s.idslozky, QStringLiteral("b.txt"), o.slozka()) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(o->zmeny()->pripojeno(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"a.txt", "b.txt"}), 5000);
        // And later changes are told again.
        QVERIFY(jine.pridej(s.idslozky, QStringLiteral("c.txt"), o.slozka()) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(radky(o), QStringList({"a.txt", "b.txt", "c.txt"}), 5000);
        o.zavri();
    }

    // Opening a file takes its lease, which the other workstation sees; write-back, "zahodit" and exit end
    // it.
    void upravaokna_data() { stroje_data(); }
    void upravaokna() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("uprava"), {"a.txt", "b.txt", "c.txt"}));
        Okno& o = *s.o;
        Pracoviste jine(o.connectionString());
        Upravy jejich(jine.c, QStringLiteral("Jana"), QStringLiteral("PC-12"));
        const QString pocitac = QSysInfo::machineHostName();
        instrukce(QStringLiteral("predat"));
        for (const char* nazev : {"a.txt", "b.txt", "c.txt"}) {
            QVERIFY(klikninasoubor(o, QLatin1String(nazev)));
            QVERIFY2(o.klikni(QStringLiteral("otevritsoubora")), qPrintable(o.chyba()));
        }
        const std::optional<Uprava> a = jejich.drzitel(s.id.value("a.txt"));
        QVERIFY(a.has_value());
        QCOMPARE(a->uzivatel, QStringLiteral("admin"));
        QCOMPARE(a->pocitac, pocitac);
        QVERIFY(jejich.vezmi(s.id.value("a.txt")).has_value());
        // The window marks what it holds itself as well.
        QTRY_VERIFY(QRegularExpression(QStringLiteral("^upravuje admin \\(") +
                                       QRegularExpression::escape(pocitac) +
                                       QStringLiteral("\\) od \\d{1,2}:\\d\\d$"))
                        .match(znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).toString())
                        .hasMatch());
        QVERIFY(znacka(o, QStringLiteral("a.txt"), Qt::DecorationRole).isValid());

        // "hotovo" on an unchanged copy, "zahodit", and the end of the run.
        // The button of the editing bar's row of the file.
        auto tlacitko = [&](const QString& soubor, const QString& nazev) -> QAbstractButton* {
            for (QWidget* radek : o.okno()->findChildren<QWidget*>(QStringLiteral("editaceradek"))) {
                auto* popisek = radek->findChild<QLabel*>(QStringLiteral("editacenazev"));
                if (popisek && popisek->toolTip().contains(soubor))
                    return radek->findChild<QAbstractButton*>(nazev);
            }
            return nullptr;
        };
        QTRY_VERIFY(tlacitko(QStringLiteral("a.txt"), QStringLiteral("editacehotovob")));
        tlacitko(QStringLiteral("a.txt"), QStringLiteral("editacehotovob"))->click();
        QTRY_VERIFY(!jejich.drzitel(s.id.value("a.txt")).has_value());
        QVERIFY(jejich.drzitel(s.id.value("b.txt")).has_value());
        tlacitko(QStringLiteral("b.txt"), QStringLiteral("editacezahodb"))->click();
        QTRY_VERIFY(!jejich.drzitel(s.id.value("b.txt")).has_value());
        QVERIFY(jejich.drzitel(s.id.value("c.txt")).has_value());
        o.zavri();
        QVERIFY(!jejich.drzitel(s.id.value("c.txt")).has_value());
        QVERIFY(jejich.aktivni().isEmpty());
    }

    // A file another workstation is editing: the mark in the grid, and the question on opening it with its
    // three answers.
    void cizivuprave_data() { stroje_data(); }
    void cizivuprave() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("cizi"), {"a.txt", "b.txt"}));
        Okno& o = *s.o;
        Pracoviste jine(o.connectionString());
        Upravy jejich(jine.c, QStringLiteral("Jana"), QStringLiteral("PC-12"));
        const qint64 id = s.id.value("a.txt");
        QVERIFY(!jejich.vezmi(id).has_value());
        const QRegularExpression popis(QStringLiteral("^upravuje Jana \\(PC-12\\) od \\d{1,2}:\\d\\d$"));
        QTRY_VERIFY_WITH_TIMEOUT(
            popis.match(znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).toString()).hasMatch(), 5000);
        QVERIFY(!znacka(o, QStringLiteral("b.txt"), Qt::ToolTipRole).isValid());
        const QRegularExpression otazka(
            QStringLiteral("^Soubor \"a\\.txt\" právě upravuje Jana \\(PC-12\\) od \\d{1,2}:\\d\\d\\.$"));
        instrukce(QStringLiteral("predat"));
        auto cesty = [] {
            return QString::fromUtf8(precti(QDir(slozkaobsluhy(prostredi->path())).filePath("cesty")))
                .split(u'\n', Qt::SkipEmptyParts);
        };

        // "storno": nothing opens.
        QVERIFY(klikninasoubor(o, QStringLiteral("a.txt")));
        Hlaseni::pripravVolbu(2);
        QVERIFY(o.klikni(QStringLiteral("otevritsoubora")));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(otazka.match(Hlaseni::zaznamy().first().text).hasMatch());
        QCOMPARE(cesty().size(), 0);

        // A read-only copy: opened, never in the editing bar, the lease stays Jana's.
        Hlaseni::vycisti();
        Hlaseni::pripravVolbu(0);
        QVERIFY(o.klikni(QStringLiteral("otevritsoubora")));
        QTRY_COMPARE(cesty().size(), 1);
        QVERIFY(!(QFileInfo(cesty().first()).permissions() & QFile::WriteOwner));
        QVERIFY(o.okno()->findChildren<QAbstractButton*>(QStringLiteral("editacehotovob")).isEmpty());
        QCOMPARE(jejich.drzitel(id)->uzivatel, QStringLiteral("Jana"));
        QVERIFY(o.slozky().mojeupravy().isEmpty());

        // Open anyway: a copy for writing back, the lease still Jana's.
        Hlaseni::vycisti();
        Hlaseni::pripravVolbu(1);
        QVERIFY(o.klikni(QStringLiteral("otevritsoubora")));
        QTRY_COMPARE(cesty().size(), 2);
        QTRY_COMPARE(o.okno()->findChildren<QAbstractButton*>(QStringLiteral("editacehotovob")).size(), 1);
        QCOMPARE(jejich.drzitel(id)->uzivatel, QStringLiteral("Jana"));
        QVERIFY(o.slozky().mojeupravy().isEmpty());
        // Once Jana is done, the mark goes everywhere.
        jejich.uvolni(id);
        QTRY_VERIFY_WITH_TIMEOUT(!znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).isValid(), 5000);
        o.zavri();
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
    }

    // A lease that cannot be taken never keeps the file from opening: the status bar says why.
    void bezupravy_data() { stroje_data(); }
    void bezupravy() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("bezupravy"), {"a.txt"}));
        Okno& o = *s.o;
        Pracoviste jine(o.connectionString());
        QSqlQuery q(jine.c.db());
        QVERIFY(q.exec(QStringLiteral("drop table upravy")));
        instrukce(QStringLiteral("predat"));
        QVERIFY(klikninasoubor(o, QStringLiteral("a.txt")));
        QVERIFY2(o.klikni(QStringLiteral("otevritsoubora")), qPrintable(o.chyba()));
        QTRY_COMPARE(o.okno()->findChildren<QAbstractButton*>(QStringLiteral("editacehotovob")).size(), 1);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(std::any_of(o.texty.cbegin(), o.texty.cend(),
                            [](const QString& t) { return t.contains(QStringLiteral("upravy")); }));
        o.zavri();
    }

    // An administrator ends someone's lease from the window, after a question; a normal user has no such
    // command.
    void ukonceni_data() { stroje_data(); }
    void ukonceni() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("ukonceni"), {"a.txt"}));
        Okno& o = *s.o;
        Pracoviste jine(o.connectionString());
        Upravy jejich(jine.c, QStringLiteral("Jana"), QStringLiteral("PC-12"));
        const qint64 id = s.id.value("a.txt");
        QVERIFY(!jejich.vezmi(id).has_value());
        QTRY_VERIFY_WITH_TIMEOUT(znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).isValid(), 5000);

        aktualniuzivatel().jmeno = QStringLiteral("Šárka");
        aktualniuzivatel().typ = QStringLiteral("uživatel");
        o->nastavakce();
        QVERIFY(!o.klikni(QStringLiteral("ukoncitupravua")));
        QVERIFY(jejich.drzitel(id).has_value());

        aktualniuzivatel() = vestavenyadministrator();
        o->nastavakce();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        QVERIFY2(o.klikni(QStringLiteral("ukoncitupravua")), qPrintable(o.chyba()));
        QVERIFY(jejich.drzitel(id).has_value());
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY(o.klikni(QStringLiteral("ukoncitupravua")));
        QVERIFY(QRegularExpression(
                    QStringLiteral("^Ukončit úpravu souboru \"a\\.txt\", kterou má Jana \\(PC-12\\) od "
                                   "\\d{1,2}:\\d\\d\\? Jeho kopie se tím nezapíše zpět\\.$"))
                    .match(Hlaseni::zaznamy().last().text)
                    .hasMatch());
        QVERIFY(!jejich.drzitel(id).has_value());
        QVERIFY(o.texty.contains(QStringLiteral("Úprava souboru \"a.txt\" byla ukončena.")));
        QTRY_VERIFY(!znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).isValid());
        o.zavri();
    }

    // The lease time in the settings tab: shown as the registry holds it, saved by an administrator for every
    // workstation.
    void nastaveni_data() { stroje_data(); }
    void nastaveni() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("nastaveni"), {"a.txt"}));
        Okno& o = *s.o;
        Pracoviste jine(o.connectionString());
        Upravy jejich(jine.c, QStringLiteral("Jana"), QStringLiteral("PC-12"));
        jejich.setMinuty(7);
        o.najdi<QTabWidget>(QStringLiteral("pc1"))
            ->setCurrentWidget(o.najdi<QWidget>(QStringLiteral("nastavenits")));
        auto* pole = o.najdi<QSpinBox>(QStringLiteral("upravyminsb"));
        QVERIFY(pole);
        QCOMPARE(pole->value(), 7);
        pole->setValue(3);
        o.najdi<QAbstractButton>(QStringLiteral("ulozitupravyb"))->click();
        QCOMPARE(jejich.minuty(), 3);
        QVERIFY(o.texty.contains(QStringLiteral("Nastavení úprav bylo uloženo.")));
        QCOMPARE(o.najdi<QGroupBox>(QStringLiteral("upravygb"))->title(), QStringLiteral("Úpravy souborů"));
        o.zavri();
    }

    // A program killed with -9 while a file is open in its program: its lease is seen, stays while it would
    // still be renewed, and ends by itself once the lease time has passed without a heartbeat.
    void zabityprogram_data() { stroje_data(); }
    void zabityprogram() {
        QFETCH(QString, stroj);
        Start s;
        QVERIFY(priprav(s, stroj, QStringLiteral("zabity"), {"a.txt"}));
        Okno& o = *s.o;
        const qint64 id = s.id.value("a.txt");
        Pracoviste jine(o.connectionString());
        Upravy jejich(jine.c, QStringLiteral("Jana"), QStringLiteral("PC-12"));
        jejich.setMinuty(1);

        // The other program: a folder of its own with the built program and a connection file.
        QTemporaryDir slozka;
        const QString program = QDir(slozka.path()).filePath(QStringLiteral("qvl"));
        QVERIFY(QFile::copy(QStringLiteral(QVL_TESTOVACI_PROGRAM), program));
        QVERIFY(zapissdl(slozka.path(), o.connectionString()));
        instrukce(QStringLiteral("predat"));
        QProcess druhy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QVL_TEST_ODPOVEDI"), QStringLiteral("ne"));
        env.insert(QStringLiteral("QVL_TEST_OTEVRIT"), QStringLiteral("%1:%2").arg(s.idslozky).arg(id));
        druhy.setProcessEnvironment(env);
        druhy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        druhy.start(program, {});
        QVERIFY(druhy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(jejich.drzitel(id).has_value(), 20000);
        QCOMPARE(jejich.drzitel(id)->uzivatel, QStringLiteral("admin"));
        // Seen by this window too.
        QTRY_VERIFY_WITH_TIMEOUT(znacka(o, QStringLiteral("a.txt"), Qt::ToolTipRole).isValid(), 5000);
        // While it runs, its heartbeat renews the lease: set back to the edge of its end, it comes back.
        QSqlQuery q(jine.c.db());
        QVERIFY(q.exec(QStringLiteral("update upravy set obnoveno=obnoveno-55 where idsouboru=%1").arg(id)));
        auto obnoveno = [&] {
            QSqlQuery r(jine.c.db());
            return r.exec(QStringLiteral("select obnoveno from upravy where idsouboru=%1").arg(id)) &&
                           r.next()
                       ? r.value(0).toLongLong()
                       : 0;
        };
        const qint64 posunuto = obnoveno();
        QTRY_VERIFY_WITH_TIMEOUT(obnoveno() > posunuto + 30, 30000);

        ::kill(pid_t(druhy.processId()), SIGKILL);
        QVERIFY(druhy.waitForFinished());
        QCOMPARE(druhy.exitStatus(), QProcess::CrashExit);
        QVERIFY(jejich.drzitel(id).has_value());
        QVERIFY(jejich.vezmi(id).has_value());
        // A minute without a heartbeat (and the window's next reading of the leases) later, it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!jejich.drzitel(id).has_value(), 90000);
        QVERIFY(!jejich.vezmi(id).has_value());
        QCOMPARE(jejich.drzitel(id)->uzivatel, QStringLiteral("Jana"));
        o.zavri();
    }
};

int main(int argc, char** argv) {
    QTemporaryDir slozka;
    prostredi = &slozka;
    if (!pripravobsluhu(slozka.path()))
        return 2;
    QApplication app(argc, argv);
    TestPracoviste test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pracoviste.moc"
