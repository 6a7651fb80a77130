#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/schema.h"
#include "store/uloziste.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Types Czech text into the widget with focus, character by character (keyClicks aborts on non-ASCII).
void napis(QWidget* w, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The values of a field in the rows the grid of the list shows, top to bottom.
QStringList zobrazene(Seznam* seznam, const QString& pole) {
    QStringList hodnoty;
    Tfiltr* proxy = seznam->proxy();
    for (int r = 0; r < proxy->rowCount(); ++r)
        hodnoty.append(seznam->hodnota(proxy->mapToSource(proxy->index(r, 0)).row(), pole).toString());
    return hodnoty;
}

// The proxy index of the row of id in the grid's column of the field.
QModelIndex bunka(Seznam* seznam, qint64 id, const QString& pole) {
    const int radek = seznam->radeksid(id);
    const int sloupec = seznam->model()->record().indexOf(pole);
    if (radek < 0 || sloupec < 0)
        return {};
    return seznam->proxy()->mapFromSource(seznam->model()->index(radek, sloupec));
}

double zaokrouhleno(const QVariant& v) {
    return std::round(v.toDouble() * 100) / 100;
}

} // namespace

class TestSlozky : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;
    std::unique_ptr<testfixture::Okno> m_okno;
    // Start-up makes the database qvl on a server that lacks it; one this run made goes at the end.
    bool m_bezqvl = false;

    // A window on a fresh database of the engine, started up and shown.
    bool spust(const QString& stroj) {
        m_okno = std::make_unique<testfixture::Okno>(stroj, QStringLiteral("slozky"));
        if (!m_okno->pripraveno())
            return false;
        m_okno->form().show();
        return QTest::qWaitForWindowExposed(m_okno->okno());
    }
    QString proc() const { return m_okno ? m_okno->chyba() : QStringLiteral("no window"); }

    testfixture::Okno& okno() { return *m_okno; }
    Tslozkypanel& panel() { return m_okno->slozky(); }
    Seznam* slozkyq() { return panel().slozkyq(); }
    Seznam* souboryq() { return panel().souboryq(); }
    QTableView* slozkygrid() { return m_okno->grid("slozkygrid"); }
    QTableView* souborygrid() { return m_okno->grid("souborygrid"); }
    QLineEdit* slozkyfiltr() { return m_okno->najdi<QLineEdit>("slozkyfiltr"); }
    QLineEdit* souboryfiltr() { return m_okno->najdi<QLineEdit>("souboryfiltr"); }

    QSqlDatabase db() { return m_okno->c().db(); }

    qint64 vloz(const QString& prikaz, const QVariantMap& hodnoty, const QString& tabulka) {
        QSqlQuery q(db());
        if (!q.prepare(prikaz))
            return -1;
        for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
            q.bindValue(it.key(), it.value());
        if (!q.exec())
            return -1;
        QSqlQuery id(db());
        if (!id.exec(m_okno->c().dialekt().dotaznejvyssiid(tabulka)) || !id.next())
            return -1;
        return id.value(0).toLongLong();
    }

    qint64 vlozslozku(const QString& nazev, const QString& vytvoril = "admin",
                      const QDateTime& vytvoreno = QDateTime::currentDateTime(), double velikost = 0) {
        return vloz("insert into slozky(nazev,vytvoril,vytvoreno,velikost,prava) "
                    "values(:pnazev,:pvytvoril,:pvytvoreno,:pvelikost,:pprava)",
                    {{":pnazev", nazev},
                     {":pvytvoril", vytvoril},
                     {":pvytvoreno", vytvoreno},
                     {":pvelikost", velikost},
                     {":pprava", "drwxrwx---"}},
                    "slozky");
    }

    qint64 vlozsoubor(qint64 idslozky, const QString& nazev, double velikost,
                      const QString& nahral = "admin") {
        return vloz("insert into soubory(idslozky,nazevsouboru,nahral,nahrano,velikost) "
                    "values(:pidslozky,:pnazevsouboru,:pnahral,:pnahrano,:pvelikost)",
                    {{":pidslozky", idslozky},
                     {":pnazevsouboru", nazev},
                     {":pnahral", nahral},
                     {":pnahrano", QDateTime::currentDateTime()},
                     {":pvelikost", velikost}},
                    "soubory");
    }

    // One field of one row as the database has it now.
    QVariant ulozeno(const QString& tabulka, const QString& pole, qint64 id) {
        QSqlQuery q(db());
        q.prepare("select " + pole + " from " + tabulka + " where id=:pid");
        q.bindValue(":pid", id);
        if (!q.exec() || !q.next())
            return QVariant(QStringLiteral("<no row>"));
        return q.value(0);
    }

    int pocet(const QString& tabulka) {
        QSqlQuery q(db());
        return q.exec("select count(*) from " + tabulka) && q.next() ? q.value(0).toInt() : -1;
    }

    void stroje() { testfixture::stroje(); }

    // Edits a cell through the grid's own editor: typed and confirmed with Enter.
    bool upravbunku(QTableView* grid, const QModelIndex& index, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(index);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || editor == slozkyfiltr() || editor == souboryfiltr())
            return false;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        napis(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes its editor through a queued call.
        const QPointer<QLineEdit> otevreny(editor);
        return QTest::qWaitFor([&otevreny] { return !otevreny || !otevreny->isVisible(); });
    }

    void ulozsnimek(QWidget* w, const QString& nazev) {
        const QString slozka = qEnvironmentVariable("QVL_SNIMKY");
        QCoreApplication::processEvents();
        if (!slozka.isEmpty())
            w->grab().save(QDir(slozka).filePath(nazev + ".png"));
    }

#define QVL_PRIPRAV()                                                                                        \
    do {                                                                                                     \
        QFETCH(QString, stroj);                                                                              \
        if (stroj == "PostgreSQL")                                                                           \
            QVL_REQUIRE_PG();                                                                                \
        QVERIFY2(spust(stroj), qPrintable(proc()));                                                          \
    } while (false)

// Triggers the window's action as a user does; fails the test when it is missing, disabled or hidden.
#define KLIKNI(akce) QVERIFY2(m_okno->klikni(akce), qPrintable(m_okno->chyba()))

private Q_SLOTS:
    void initTestCase() {
        if (!testfixture::pgServer().available())
            return;
        Connection1 c;
        c.open(testfixture::pgConnectionString());
        m_bezqvl = !::databazeexistuje(c, "qvl");
    }

    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    void cleanup() {
        m_okno.reset();
    }

    void cleanupTestCase() {
        if (!m_bezqvl)
            return;
        QVERIFY(testfixture::pgDropDatabase(QStringLiteral("qvl")));
    }

    // The lists never carry the contents of files.
    void bezobsahu_data() {
        stroje();
    }
    void bezobsahu() {
        QVL_PRIPRAV();
        QVERIFY(vlozslozku("a") > 0);
        KLIKNI("aktualizovatslozkya");
        QVERIFY(slozkyq()->model()->record().indexOf("nazev") >= 0);
        QVERIFY(souboryq()->model()->record().indexOf("nazevsouboru") >= 0);
        QCOMPARE(souboryq()->model()->record().indexOf("datasouboru"), -1);
        QCOMPARE(slozkyq()->model()->record().indexOf("datasouboru"), -1);
    }

    // A new folder: the name as typed, the current user, now, size 0, the folder rights; the cursor on it.
    void pridatslozku_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("nazev");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: Czech", stroj) << stroj << QString("Nová složka Č");
            QTest::addRow("%s: spaces kept", stroj) << stroj << QString("  dvě mezery  ");
            QTest::addRow("%s: empty", stroj) << stroj << QString("");
        }
    }
    void pridatslozku() {
        QVL_PRIPRAV();
        QFETCH(QString, nazev);
        QVERIFY(vlozslozku("první") > 0);
        QVERIFY(vlozslozku("druhá") > 0);
        KLIKNI("aktualizovatslozkya");

        const QDateTime pred = QDateTime::currentDateTime().addSecs(-1);
        Hlaseni::pripravVstup(true, nazev);
        KLIKNI("pridatslozkua");
        const QDateTime po = QDateTime::currentDateTime().addSecs(1);

        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const Hlaseni::Zaznam z = Hlaseni::zaznamy().first();
        QVERIFY(z.jePrompt);
        QCOMPARE(z.caption, message(3));
        QCOMPARE(z.text, message(10));

        QCOMPARE(pocet("slozky"), 3);
        QSqlQuery q(db());
        QVERIFY(
            q.exec("select id,nazev,vytvoril,vytvoreno,velikost,prava,popis from slozky order by id desc"));
        QVERIFY(q.next());
        const qint64 id = q.value(0).toLongLong();
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(1).toString(), nazev);
        QCOMPARE(q.value(2).toString(), aktualniuzivatel().jmeno);
        const QDateTime vytvoreno = q.value(3).toDateTime();
        QVERIFY2(vytvoreno >= pred && vytvoreno <= po, qPrintable(q.value(3).toString()));
        QVERIFY(!q.value(4).isNull());
        QCOMPARE(q.value(4).toDouble(), 0.0);
        QCOMPARE(q.value(5).toString(), QString("drwxrwx---"));
        QVERIFY(q.value(6).isNull());

        QCOMPARE(panel().idaktualnislozky(), id);
        QCOMPARE(slozkyq()->pocetradku(), 3);
    }

    // Cancelling inserts nothing; the list is re-read and the cursor lands on the first row, unless a
    // folder's name is the empty text.
    void zrusit_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<bool>("prazdnynazev");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s", stroj) << stroj << false;
            QTest::addRow("%s: a folder named empty", stroj) << stroj << true;
        }
    }
    void zrusit() {
        QVL_PRIPRAV();
        QFETCH(bool, prazdnynazev);
        const qint64 prvni = vlozslozku("alfa");
        const qint64 prazdna = prazdnynazev ? vlozslozku("") : vlozslozku("beta");
        const qint64 treti = vlozslozku("gama");
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(treti));
        // Someone else's folder appears meanwhile: cancelling re-reads the list all the same.
        QVERIFY(vlozslozku("delta") > 0);

        Hlaseni::pripravVstup(false, "gama");
        KLIKNI("pridatslozkua");
        QCOMPARE(pocet("slozky"), 4);
        QCOMPARE(slozkyq()->pocetradku(), 4);
        QCOMPARE(panel().idaktualnislozky(), prazdnynazev ? prazdna : prvni);
    }

    // The same name in another letter case makes a second folder; the cursor lands on the first of the
    // two in list order.
    void stejnynazev_data() {
        stroje();
    }
    void stejnynazev() {
        QVL_PRIPRAV();
        QVERIFY(vlozslozku("alfa") > 0);
        const qint64 puvodni = vlozslozku("Šanon Účtů");
        QVERIFY(vlozslozku("Šanon") > 0);
        KLIKNI("aktualizovatslozkya");

        Hlaseni::pripravVstup(true, "šANON účtů");
        KLIKNI("pridatslozkua");
        QCOMPARE(pocet("slozky"), 4);
        QCOMPARE(panel().idaktualnislozky(), puvodni);

        // Accents count: a name that differs in one is a name of its own.
        Hlaseni::pripravVstup(true, "Sanon");
        KLIKNI("pridatslozkua");
        QCOMPARE(slozkyq()->hodnota(slozkyq()->radeksid(panel().idaktualnislozky()), "nazev").toString(),
                 QString("Sanon"));
    }

    // A new folder weighs 0, an empty one after a recomputation nothing (NULL), otherwise the sum of its
    // files' kilobytes in megabytes to two places, in decimal arithmetic.
    void prepocet_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QList<double>>("velikosti");
        QTest::addColumn<double>("mb");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: 1536 + 1.5 kB", stroj) << stroj << QList<double>{1536.00, 1.50} << 1.50;
            QTest::addRow("%s: 1536 + 512 kB", stroj) << stroj << QList<double>{1536.00, 512.00} << 2.00;
            QTest::addRow("%s: below a kilobyte of MB", stroj)
                << stroj << QList<double>{1023.99, 0.01} << 1.00;
            QTest::addRow("%s: 3 x 1.5 kB", stroj) << stroj << QList<double>{1.50, 1.50, 1.50} << 0.00;
            QTest::addRow("%s: 10240 kB", stroj) << stroj << QList<double>{10240.00} << 10.00;
        }
    }
    void prepocet() {
        QVL_PRIPRAV();
        QFETCH(QList<double>, velikosti);
        QFETCH(double, mb);
        Hlaseni::pripravVstup(true, "nová");
        KLIKNI("pridatslozkua");
        const qint64 id = panel().idaktualnislozky();
        QVERIFY(id > 0);
        QVERIFY(!ulozeno("slozky", "velikost", id).isNull());
        QCOMPARE(ulozeno("slozky", "velikost", id).toDouble(), 0.0);

        okno().uloziste().prepocitejslozku(id);
        QVERIFY(ulozeno("slozky", "velikost", id).isNull());

        const qint64 jina = vlozslozku("jiná");
        QVERIFY(vlozsoubor(jina, "cizí.txt", 4096.00) > 0);
        for (double v : velikosti)
            QVERIFY(vlozsoubor(id, "soubor.txt", v) > 0);
        okno().uloziste().prepocitejslozku(id);
        const QVariant vysledek = ulozeno("slozky", "velikost", id);
        QVERIFY(!vysledek.isNull());
        QCOMPARE(zaokrouhleno(vysledek), mb);
        // Stored to two places.
        QCOMPARE(vysledek.toDouble(), zaokrouhleno(vysledek));

        // The grid shows it after a refresh, in two places on every engine.
        KLIKNI("aktualizovatslozkya");
        QCOMPARE(panel().idaktualnislozky(), id);
        QCOMPARE(bunka(slozkyq(), id, "velikost").data().toString(), QLocale().toString(mb, 'f', 2));
    }

    // Folder names and descriptions edited in the grid go to their row by id; the cursor stays.
    void upravaslozky_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("pole");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: nazev", stroj) << stroj << QString("nazev");
            QTest::addRow("%s: popis", stroj) << stroj << QString("popis");
        }
    }
    void upravaslozky() {
        QVL_PRIPRAV();
        QFETCH(QString, pole);
        const qint64 a = vlozslozku("alfa");
        const qint64 b = vlozslozku("beta");
        const qint64 c = vlozslozku("gama");
        KLIKNI("aktualizovatslozkya");

        const QString text = QStringLiteral("Žluťoučký kůň ");
        QVERIFY(upravbunku(slozkygrid(), bunka(slozkyq(), b, pole), text));
        QCOMPARE(ulozeno("slozky", pole, b).toString(), text);
        QCOMPARE(ulozeno("slozky", "nazev", a).toString(), QString("alfa"));
        QCOMPARE(ulozeno("slozky", "nazev", c).toString(), QString("gama"));
        QCOMPARE(panel().idaktualnislozky(), b);
        QCOMPARE(bunka(slozkyq(), b, pole).data().toString(), text);
        QVERIFY(Hlaseni::zaznamy().isEmpty());

        // Leaving the row with the editor open posts the edit too.
        slozkygrid()->setCurrentIndex(bunka(slozkyq(), c, pole));
        QTest::keyClick(slozkygrid(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        napis(editor, "jiný");
        QTest::keyClick(editor, Qt::Key_Up);
        QTRY_COMPARE(ulozeno("slozky", pole, c).toString(), QString("jiný"));
        QCOMPARE(panel().idaktualnislozky(), b);

        // The other columns are not for editing.
        for (const char* jine : {"vytvoril", "vytvoreno", "velikost"})
            QVERIFY2(!(bunka(slozkyq(), a, jine).flags() & Qt::ItemIsEditable), jine);
    }

    // The file list keeps its current row after a refresh, after an edit posted in the grid and after
    // the folder list is refreshed.
    void soubory_data() {
        stroje();
    }
    void soubory() {
        QVL_PRIPRAV();
        const qint64 s1 = vlozslozku("první");
        const qint64 s2 = vlozslozku("druhá");
        QList<qint64> id;
        for (const QString n : {"a.txt", "b.txt", "č.txt", "d.txt"})
            id.append(vlozsoubor(s2, n, 1.5));
        QVERIFY(vlozsoubor(s1, "jinde.txt", 1.0) > 0);
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(s2));
        QCOMPARE(souboryq()->pocetradku(), 4);
        QVERIFY(panel().prejdinasoubor(id[2]));
        souborygrid()->selectionModel()->select(bunka(souboryq(), id[0], "nazevsouboru"),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);

        vlozsoubor(s2, "nový.txt", 2.0);
        KLIKNI("aktualizovatsouborya");
        QCOMPARE(souboryq()->pocetradku(), 5);
        QCOMPARE(panel().idaktualnihosouboru(), id[2]);
        QCOMPARE(souborygrid()->selectionModel()->selectedRows().size(), 2);

        // Only the description is editable, from the keyboard.
        QVERIFY(upravbunku(souborygrid(), bunka(souboryq(), id[2], "popis"), "smlouva č. 5"));
        QCOMPARE(ulozeno("soubory", "popis", id[2]).toString(), QString("smlouva č. 5"));
        QVERIFY(ulozeno("soubory", "popis", id[1]).isNull());
        QCOMPARE(panel().idaktualnihosouboru(), id[2]);
        for (const char* jine : {"nazevsouboru", "nahral", "upravil", "nahrano", "zmeneno", "velikost"})
            QVERIFY2(!(bunka(souboryq(), id[1], jine).flags() & Qt::ItemIsEditable), jine);

        KLIKNI("aktualizovatslozkya");
        QCOMPARE(panel().idaktualnislozky(), s2);
        QCOMPARE(panel().idaktualnihosouboru(), id[2]);
        QCOMPARE(bunka(souboryq(), id[2], "popis").data().toString(), QString("smlouva č. 5"));

        // A file that is gone leaves the cursor on the first row.
        QSqlQuery q(db());
        QVERIFY(q.exec("delete from soubory where id=" + QString::number(id[2])));
        KLIKNI("aktualizovatsouborya");
        QCOMPARE(souboryq()->pocetradku(), 4);
        QCOMPARE(panel().idaktualnihosouboru(), id[0]);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The refresh commands on empty lists do nothing visible.
    void prazdne_data() {
        stroje();
    }
    void prazdne() {
        QVL_PRIPRAV();
        KLIKNI("aktualizovatslozkya");
        KLIKNI("aktualizovatsouborya");
        QCOMPARE(slozkyq()->pocetradku(), 0);
        QCOMPARE(souboryq()->pocetradku(), 0);
        QCOMPARE(panel().idaktualnislozky(), 0);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // Filters narrow the rows ignoring letter case but not accents, combine, survive re-reading the list
    // and come back through filtry/setFiltry.
    void filtry_data() {
        stroje();
    }
    void filtry() {
        QVL_PRIPRAV();
        const qint64 ucty = vlozslozku("Účty 2024", "Novák");
        const qint64 ucetni = vlozslozku("podklady účetní", "černá");
        vlozslozku("Ucho", "Novák");
        vlozslozku("šanon", "Černá");
        for (const QString n : {"Smlouva.pdf", "faktura.pdf", "SMLOUVA-dodatek.docx"})
            vlozsoubor(ucty, n, 1.0, n.startsWith('S') ? "Čapek" : "Novák");
        KLIKNI("aktualizovatslozkya");
        QVERIFY(slozkyfiltr());
        // The name gives one field, the folder panel's.
        QCOMPARE(okno().okno()->findChildren<QLineEdit*>("slozkyfiltr").size(), 1);
        QVERIFY(panel().isAncestorOf(slozkyfiltr()));

        slozkyfiltr()->setText("ÚČ");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"Účty 2024", "podklady účetní"}));
        auto* vytvoril = okno().najdi<QLineEdit>("slozkyfiltr_vytvoril");
        QVERIFY(vytvoril);
        QVERIFY(vytvoril->isVisible());
        vytvoril->setText("ČERN");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"podklady účetní"}));
        QCOMPARE(panel().idaktualnislozky(), ucetni);
        ulozsnimek(okno().okno(), "filtry-slozky");

        // Re-reading, even re-opening through adding a folder, keeps the filters.
        KLIKNI("aktualizovatslozkya");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"podklady účetní"}));
        Hlaseni::pripravVstup(true, "účetní černé");
        KLIKNI("pridatslozkua");
        QCOMPARE(pocet("slozky"), 5);
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"podklady účetní"}));

        const QMap<QString, QString> ulozene = panel().filtry("slozkygrid");
        QCOMPARE(ulozene.value("slozkyfiltr"), QString("ÚČ"));
        QCOMPARE(ulozene.value("slozkyfiltr_vytvoril"), QString("ČERN"));
        QVERIFY(ulozene.contains("slozkyfiltr_nazev") && ulozene.contains("slozkyfiltr_popis"));
        panel().setFiltry("slozkygrid", {{"slozkyfiltr", ""}, {"slozkyfiltr_vytvoril", ""}});
        QCOMPARE(slozkyq()->proxy()->rowCount(), 5);
        panel().setFiltry("slozkygrid", ulozene);
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"podklady účetní"}));
        panel().setFiltry("slozkygrid", {{"slozkyfiltr_vytvoril", ""}, {"neznamy", "x"}});
        QCOMPARE(zobrazene(slozkyq(), "nazev"),
                 QStringList({"Účty 2024", "podklady účetní", "účetní černé"}));

        // The file grid, with a filter on the uploader.
        slozkyfiltr()->clear();
        QVERIFY(panel().prejdinaslozku(ucty));
        QCOMPARE(souboryq()->pocetradku(), 3);
        souboryfiltr()->setText("smlouva");
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), QStringList({"Smlouva.pdf", "SMLOUVA-dodatek.docx"}));
        auto* nahral = okno().najdi<QLineEdit>("souboryfiltr_nahral");
        QVERIFY(nahral);
        nahral->setText("čap");
        QCOMPARE(souboryq()->proxy()->rowCount(), 2);
        souboryfiltr()->setText("dodatek");
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), QStringList({"SMLOUVA-dodatek.docx"}));
        KLIKNI("aktualizovatsouborya");
        QCOMPARE(souboryq()->proxy()->rowCount(), 1);
        // The bar tells how many rows of how many it shows, and offers to drop every filter.
        auto* pocetl = okno().najdi<QLabel>("souboryfiltrpocet");
        QVERIFY(pocetl && pocetl->isVisible());
        QCOMPARE(pocetl->text(), QString("1 / 3"));
        QVERIFY(!okno().najdi<QLabel>("slozkyfiltrpocet")->isVisible());
        ulozsnimek(okno().okno(), "filtry-soubory");
        QCOMPARE(panel().filtry("souborygrid").value("souboryfiltr_nahral"), QString("čap"));
        // The user grid carries no filters.
        QVERIFY(panel().filtry("ugrid").isEmpty());
        QTableView* ugrid = okno().grid("ugrid");
        QVERIFY(ugrid);
        QVERIFY(ugrid->horizontalHeader()->findChildren<QLineEdit*>().isEmpty());
    }

    // A click on a title sorts: text in Czech order, numbers as numbers, dates as dates; a second click
    // turns the order round.
    void razeni_data() {
        stroje();
    }
    void razeni() {
        QVL_PRIPRAV();
        const QDateTime t = QDateTime::currentDateTime();
        vlozslozku("izba", "a", t.addDays(-1), 9);
        vlozslozku("Chata", "a", t.addDays(-30), 10);
        vlozslozku("hrad", "a", t.addDays(-400), 100);
        vlozslozku("cibule", "a", t, 2.5);
        vlozslozku("čaj", "a", t.addSecs(-60), 0.5);
        KLIKNI("aktualizovatslozkya");
        QTableView* g = slozkygrid();
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"izba", "Chata", "hrad", "cibule", "čaj"}));

        auto klikni = [&](const QString& pole) {
            const int sloupec = slozkyq()->model()->record().indexOf(pole);
            QHeaderView* h = g->horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(sloupec) + 10, h->viewport()->height() / 2));
        };
        klikni("nazev");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"cibule", "čaj", "hrad", "Chata", "izba"}));
        klikni("nazev");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"izba", "Chata", "hrad", "čaj", "cibule"}));
        klikni("velikost");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"čaj", "cibule", "izba", "Chata", "hrad"}));
        klikni("vytvoreno");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"hrad", "Chata", "izba", "čaj", "cibule"}));

        // The order holds through a refresh, and the current row stays the same folder.
        const qint64 id = panel().idaktualnislozky();
        KLIKNI("aktualizovatslozkya");
        QCOMPARE(zobrazene(slozkyq(), "nazev"), QStringList({"hrad", "Chata", "izba", "čaj", "cibule"}));
        QCOMPARE(panel().idaktualnislozky(), id);
    }

    // A filter keystroke hides and shows rows as removing and inserting them one by one would: equal
    // values keep the order an earlier sort gave them, rows that come back follow the equal ones, and a
    // current row that is hidden gives way to the nearest row above that stays, else below, else none.
    // The folder grid's current row brings its files along.
    void filtrradky_data() {
        stroje();
    }
    void filtrradky() {
        QVL_PRIPRAV();
        const qint64 alfa = vlozslozku("Alfa");
        const qint64 beta = vlozslozku("Beta");
        QVERIFY(vlozsoubor(alfa, "v alfě.txt", 1.0) > 0);
        QMap<QString, qint64> id;
        for (const auto& [nazev, nahral] :
             {std::pair{"a1.txt", "Petr"}, std::pair{"b2.txt", "Anna"}, std::pair{"c3.txt", "Petr"},
              std::pair{"d4.txt", "Anna"}, std::pair{"e5.txt", "Petr"}})
            id.insert(nazev, vlozsoubor(beta, nazev, 1.0, nahral));
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(beta));

        QTableView* g = souborygrid();
        auto klikni = [&](const QString& pole) {
            const int sloupec = souboryq()->model()->record().indexOf(pole);
            QHeaderView* h = g->horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(sloupec) + 10, h->viewport()->height() / 2));
        };
        klikni("nazevsouboru");
        klikni("nazevsouboru");
        klikni("nahral");
        const QStringList serazene = {"d4.txt", "b2.txt", "e5.txt", "c3.txt", "a1.txt"};
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), serazene);

        QVERIFY(panel().prejdinasoubor(id["c3.txt"]));
        souboryfiltr()->setFocus();
        napis(souboryfiltr(), "a");
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), QStringList({"d4.txt", "b2.txt", "a1.txt"}));
        QCOMPARE(panel().idaktualnihosouboru(), id["b2.txt"]);
        QTest::keyClick(souboryfiltr(), Qt::Key_Backspace);
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"),
                 QStringList({"d4.txt", "b2.txt", "a1.txt", "c3.txt", "e5.txt"}));
        QCOMPARE(panel().idaktualnihosouboru(), id["b2.txt"]);

        QVERIFY(panel().prejdinasoubor(id["d4.txt"]));
        napis(souboryfiltr(), "e");
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), QStringList({"a1.txt", "c3.txt", "e5.txt"}));
        QCOMPARE(panel().idaktualnihosouboru(), id["a1.txt"]);
        napis(souboryfiltr(), "zzz");
        QCOMPARE(souboryq()->proxy()->rowCount(), 0);
        QCOMPARE(panel().idaktualnihosouboru(), 0);
        souboryfiltr()->clear();
        QCOMPARE(souboryq()->proxy()->rowCount(), 5);

        // The folder Beta is hidden: Alfa above it becomes current, with its file.
        QVERIFY(panel().prejdinaslozku(beta));
        slozkyfiltr()->setFocus();
        napis(slozkyfiltr(), "alf");
        QCOMPARE(panel().idaktualnislozky(), alfa);
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"), QStringList({"v alfě.txt"}));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // A refresh keeps the current file and every selected one, a run of neighbours and rows apart, in the
    // order the grid shows; a selected file that is gone is left out.
    void vyberpoobnoveni_data() {
        stroje();
    }
    void vyberpoobnoveni() {
        QVL_PRIPRAV();
        const qint64 slozka = vlozslozku("Výběr");
        QMap<QString, qint64> id;
        for (const char* nazev : {"h.txt", "g.txt", "f.txt", "e.txt", "d.txt", "c.txt", "b.txt", "a.txt"})
            id.insert(nazev, vlozsoubor(slozka, nazev, 1.0));
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(slozka));
        QTableView* g = souborygrid();
        const int sloupec = souboryq()->model()->record().indexOf("nazevsouboru");
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(sloupec) + 10, h->viewport()->height() / 2));
        QCOMPARE(zobrazene(souboryq(), "nazevsouboru"),
                 QStringList({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt", "h.txt"}));

        QVERIFY(panel().prejdinasoubor(id["b.txt"]));
        for (const char* nazev : {"c.txt", "d.txt", "e.txt", "g.txt", "h.txt"})
            g->selectionModel()->select(bunka(souboryq(), id[nazev], "nazevsouboru"),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSqlQuery q(db());
        QVERIFY(q.exec(QString("delete from soubory where id=%1").arg(id["g.txt"])));
        KLIKNI("aktualizovatsouborya");

        QCOMPARE(panel().idaktualnihosouboru(), id["b.txt"]);
        QStringList vybrane;
        for (const QModelIndex& i : g->selectionModel()->selectedRows())
            vybrane
                << souboryq()->hodnota(souboryq()->proxy()->mapToSource(i).row(), "nazevsouboru").toString();
        vybrane.sort();
        QCOMPARE(vybrane, QStringList({"b.txt", "c.txt", "d.txt", "e.txt", "h.txt"}));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The filter ignores case as Qt folds it, in ASCII names and in the rest alike: the long s and the
    // Kelvin sign fold to ASCII letters.
    void filtrpismena_data() {
        stroje();
    }
    void filtrpismena() {
        QVL_PRIPRAV();
        const qint64 slozka = vlozslozku("Pismena");
        for (const char* nazev : {"Smlouva.PDF", "smlouva-stará.txt", "\u017Fmlouva.txt", "KRYCÍ list.doc",
                                  "teplota 300 \u212A.txt", "příloha 7.pdf"})
            QVERIFY(vlozsoubor(slozka, QString::fromUtf8(nazev), 1.0) > 0);
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(slozka));
        auto nalezene = [&](const QString& text) {
            souboryfiltr()->setText(text);
            QStringList n = zobrazene(souboryq(), "nazevsouboru");
            n.sort();
            return n;
        };
        QCOMPARE(nalezene("SML"), QStringList({"Smlouva.PDF", "smlouva-stará.txt", "\u017Fmlouva.txt"}));
        QCOMPARE(nalezene("pdf"), QStringList({"Smlouva.PDF", "příloha 7.pdf"}));
        QCOMPARE(nalezene("k"), QStringList({"KRYCÍ list.doc", "teplota 300 \u212A.txt"}));
        QCOMPARE(nalezene("ouva."), QStringList({"Smlouva.PDF", "\u017Fmlouva.txt"}));
        QCOMPARE(nalezene("STARÁ"), QStringList({"smlouva-stará.txt"}));
        QCOMPARE(nalezene("krycí LIST"), QStringList({"KRYCÍ list.doc"}));
        QCOMPARE(nalezene("a 7"), QStringList({"příloha 7.pdf"}));
        QCOMPARE(nalezene("txtx"), QStringList());
        QCOMPARE(nalezene(""),
                 QStringList({"KRYCÍ list.doc", "Smlouva.PDF", "příloha 7.pdf", "smlouva-stará.txt",
                              "teplota 300 \u212A.txt", "\u017Fmlouva.txt"}));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // A filter that shortens a scrolled list brings the grid within it at once: painted before the grid's
    // next layout, the row titles scrolled past the end would all be drawn.
    void filtrposuv_data() {
        stroje();
    }
    void filtrposuv() {
        QVL_PRIPRAV();
        const qint64 slozka = vlozslozku("Mnoho");
        for (int i = 0; i < 300; ++i)
            QVERIFY(vlozsoubor(slozka, QString("soubor %1.txt").arg(i, 3, 10, QChar('0')), 1.0) > 0);
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(slozka));
        QTableView* g = souborygrid();
        QApplication::processEvents();
        g->scrollToBottom();
        QApplication::processEvents();
        QVERIFY(g->verticalHeader()->offset() > 0);

        souboryfiltr()->setText("soubor 02");
        QCOMPARE(souboryq()->proxy()->rowCount(), 10);
        QVERIFY(g->verticalHeader()->visualIndexAt(0) >= 0);
        souboryfiltr()->setText("soubor 025");
        QCOMPARE(souboryq()->proxy()->rowCount(), 1);
        QCOMPARE(g->verticalScrollBar()->value(), 0);
        QCOMPARE(g->verticalHeader()->offset(), 0);
        QCOMPARE(g->verticalHeader()->visualIndexAt(0), 0);
    }

    // The column chooser hides, moves and sizes columns; cancelling changes nothing; key columns are
    // never offered.
    void vybersloupcu_data() {
        stroje();
    }
    void vybersloupcu() {
        QVL_PRIPRAV();
        vlozslozku("alfa");
        KLIKNI("aktualizovatslozkya");
        QTableView* g = slozkygrid();
        QHeaderView* h = g->horizontalHeader();
        auto sloupec = [&](const char* pole) {
            return slozkyq()->model()->record().indexOf(pole);
        };
        const int popis = sloupec("popis"), velikost = sloupec("velikost"), vytvoreno = sloupec("vytvoreno");
        QVERIFY(h->visualIndex(vytvoreno) < h->visualIndex(velikost));

        QStringList nabidnute;
        ModalniOdpoved zrus([&](QWidget* dialog) {
            auto* seznam = dialog->findChild<QListWidget*>("sloupcelb");
            for (int i = 0; seznam && i < seznam->count(); ++i)
                nabidnute.append(seznam->item(i)->text());
            if (seznam)
                seznam->item(1)->setCheckState(Qt::Unchecked);
            dialog->findChild<QPushButton*>("stornob")->click();
        });
        KLIKNI("vbrsloupc1");
        QVERIFY2(zrus.ok(), qPrintable(zrus.chyba()));
        QCOMPARE(nabidnute, QStringList({"název složky", "popis", "vytvořil", "vytvořeno", "velikost [MB]"}));
        QVERIFY(!h->isSectionHidden(popis));

        ModalniOdpoved ok([&](QWidget* dialog) {
            auto* seznam = dialog->findChild<QListWidget*>("sloupcelb");
            seznam->item(1)->setCheckState(Qt::Unchecked); // popis
            seznam->setCurrentRow(4);                      // velikost
            dialog->findChild<QPushButton*>("nahorub")->click();
            dialog->findChild<QSpinBox*>("sirkase")->setValue(123);
            dialog->findChild<QPushButton*>("okb")->click();
        });
        KLIKNI("vbrsloupc1");
        QVERIFY2(ok.ok(), qPrintable(ok.chyba()));
        QVERIFY(h->isSectionHidden(popis));
        QVERIFY(h->visualIndex(velikost) < h->visualIndex(vytvoreno));
        QCOMPARE(h->sectionSize(velikost), 123);
        QVERIFY(h->isSectionHidden(sloupec("id")));
        // The filter field of a hidden column hides with it.
        QVERIFY(!okno().najdi<QLineEdit>("slozkyfiltr_popis")->isVisible());
        QVERIFY(okno().najdi<QLineEdit>("slozkyfiltr_nazev")->isVisible());

        // The file grid offers its own columns.
        nabidnute.clear();
        ModalniOdpoved soubory([&](QWidget* dialog) {
            auto* seznam = dialog->findChild<QListWidget*>("sloupcelb");
            for (int i = 0; i < seznam->count(); ++i)
                nabidnute.append(seznam->item(i)->text());
            dialog->findChild<QPushButton*>("okb")->click();
        });
        KLIKNI("vbrsloupc2");
        QVERIFY2(soubory.ok(), qPrintable(soubory.chyba()));
        QCOMPARE(nabidnute.size(), 7);
        QVERIFY(!nabidnute.contains("id") && !nabidnute.contains("idslozky"));
    }

    // An edit the database refuses is reported in the error box, and the row keeps its stored value.
    void chybazapisu_data() {
        stroje();
    }
    void chybazapisu() {
        QVL_PRIPRAV();
        const qint64 id = vlozslozku("alfa");
        KLIKNI("aktualizovatslozkya");
        QSqlQuery q(db());
        QVERIFY(q.exec("drop table slozky"));
        QVERIFY(upravbunku(slozkygrid(), bunka(slozkyq(), id, "nazev"), "beta"));
        QTRY_COMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().caption, message(0));
        QCOMPARE(Hlaseni::zaznamy().first().druh, Hlaseni::Druh::chyba);
        QCOMPARE(bunka(slozkyq(), id, "nazev").data().toString(), QString("alfa"));
    }

    // The current row of the file grid is painted lime green through the sorting, filtering proxy.
    void snimky_data() {
        stroje();
    }
    void snimky() {
        QVL_PRIPRAV();
        const qint64 s = vlozslozku("Účetnictví 2024", "Jiří Černý");
        vlozslozku("Žádosti a smlouvy", "Řehoř Šťastný");
        vlozslozku("chalupa", "admin");
        for (const QString n : {"přehled účtů.xlsx", "Smlouva o dílo.pdf", "žádost.docx"})
            vlozsoubor(s, n, 153.25, "Jiří Černý");
        KLIKNI("aktualizovatslozkya");
        QVERIFY(panel().prejdinaslozku(s));
        const qint64 druhy = souboryq()->hodnota(1, "id").toLongLong();
        QVERIFY(panel().prejdinasoubor(druhy));
        QTableView* g = souborygrid();
        const QModelIndex i = g->currentIndex();
        const QImage obraz = g->viewport()->grab().toImage();
        const QRect r = g->visualRect(i.siblingAtColumn(g->horizontalHeader()->logicalIndexAt(5)));
        QCOMPARE(obraz.pixelColor(r.topLeft() + QPoint(3, 3)), QColor(0, 255, 0));
        // The rows beside it keep the base colour.
        const QRect jiny = g->visualRect(g->model()->index(0, i.column()));
        QVERIFY(obraz.pixelColor(jiny.topLeft() + QPoint(3, 3)) != QColor(0, 255, 0));
        ulozsnimek(okno().okno(), "slozky-a-soubory-" + QString(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestSlozky)
#include "tst_slozky.moc"
