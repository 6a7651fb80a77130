// The main window as built: menus, context menus, grid columns over real list statements, the standard
// error display, and closing through signals.
#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/filtrhlavicka.h"
#include "app/Tdm.h"
#include "app/ukonceni.h"
#include "qvl_config.h"
#include "util/chyba.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <stdexcept>

namespace {

// A window that counts its closing steps and can be told to fail in them.
class TOkno : public TForm1 {
public:
    int formclose = 0;
    bool selhat = false;

protected:
    void FormClose() override {
        ++formclose;
        if (selhat)
            throw Chyba("zápis nastavení selhal");
    }
};

QStringList nazvy(const QList<QAction*>& akce) {
    QStringList vysledek;
    for (QAction* a : akce)
        vysledek << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return vysledek;
}

QStringList popisky(const QList<QAction*>& akce) {
    QStringList vysledek;
    for (QAction* a : akce)
        vysledek << (a->isSeparator() ? QStringLiteral("-") : a->iconText());
    return vysledek;
}

bool spust(QSqlDatabase db, const QString& prikaz) {
    QSqlQuery q(db);
    if (q.exec(prikaz))
        return true;
    qWarning() << prikaz << q.lastError().text();
    return false;
}

} // namespace

class TestOkno : public QObject {
    Q_OBJECT

    Tdm m_dm;
    QSqlDatabase m_db;
    QList<QUrl> m_otevrene;

    // The three lists over their real statements, the file list for folder 1.
    void nastavmodely(TForm1& form, bool proxy = false) {
        auto* slozky = new QSqlQueryModel(&form);
        slozky->setQuery("select * from slozky", m_db);
        auto* soubory = new QSqlQueryModel(&form);
        QSqlQuery q(m_db);
        q.prepare("select id,idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost,souborlog "
                  "from soubory where idslozky=:id");
        q.bindValue(":id", 1);
        q.exec();
        soubory->setQuery(std::move(q));
        auto* uzivatele = new QSqlQueryModel(&form);
        uzivatele->setQuery("select * from uzivatele order by jmeno", m_db);
        if (proxy) {
            auto* p = new QSortFilterProxyModel(&form);
            p->setSourceModel(slozky);
            form.slozkygrid->setModel(p);
        } else {
            form.slozkygrid->setModel(slozky);
        }
        form.souborygrid->setModel(soubory);
        form.ugrid->setModel(uzivatele);
        form.nastavsloupceslozek();
        form.nastavsloupcesouboru();
        form.nastavsloupceuzivatelu();
    }

public Q_SLOTS:
    void otevriUrl(const QUrl& url) { m_otevrene << url; }

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
        m_db = QSqlDatabase::addDatabase("QSQLITE", "okno");
        m_db.setDatabaseName(":memory:");
        QVERIFY(m_db.open());
        QVERIFY(spust(m_db,
                      "create table slozky(id integer primary key autoincrement, nazev text, popis text, "
                      "vytvoril text, vytvoreno text, velikost numeric, prava text, adrlog text)"));
        QVERIFY(spust(m_db,
                      "create table soubory(id integer primary key autoincrement, idslozky integer, "
                      "nazevsouboru text, popis text, nahral text, upravil text, nahrano text, zmeneno text, "
                      "velikost numeric, prava text, souborlog text, datasouboru blob)"));
        QVERIFY(spust(m_db,
                      "create table uzivatele(id integer primary key autoincrement, jmeno text, pin text, "
                      "typ text, telefon text, email text, poznamka text)"));
        QVERIFY(spust(m_db,
                      "insert into slozky(nazev,popis,vytvoril,vytvoreno,velikost,prava) values "
                      "('Smlouvy','nájemní a servisní','Šárka','2026-03-02 09:15:00',1.25,'drwxrwx---'),"
                      "('Faktury',null,'Petr','2026-03-04 14:02:00',0,'drwxrwx---')"));
        QVERIFY(spust(
            m_db, "insert into soubory(idslozky,nazevsouboru,popis,nahral,upravil,nahrano,zmeneno,velikost)"
                  " values (1,'nájem 2026.pdf','podepsaná','Šárka','Šárka','2026-03-02 09:20:00',"
                  "'2026-03-02 09:20:00',812.5),(1,'servis.docx',null,'Petr','Šárka',"
                  "'2026-03-03 10:00:00','2026-03-05 08:30:00',44),(1,'příloha.xlsx',null,'Petr',null,"
                  "'2026-03-06 11:11:00',null,12.75),(2,'jinde.txt',null,'Petr',null,null,null,1)"));
        QVERIFY(spust(m_db, "insert into uzivatele(jmeno,pin,typ,telefon,email,poznamka) values "
                            "('Šárka','A','administrator','601 000 111','sarka@example.cz','vytvořeno'),"
                            "('Petr','B','user','','petr@example.cz','vytvořeno')"));
    }
    void init() { Hlaseni::vycisti(); }

    void okno() {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("qvl - Quorvel v databázi"));
        QCOMPARE(form.font().pixelSize(), 13);
        QCOMPARE(form.ammb->font().pixelSize(), 12);
        QCOMPARE(form.menuBar(), form.ammb);
        QCOMPARE(form.statusBar(), form.sb1);
        QCOMPARE(form.pc1->count(), 3);
        QCOMPARE(form.pc1->tabText(0), QStringLiteral("složky a soubory"));
        QCOMPARE(form.pc1->tabText(1), QStringLiteral("uživatelé"));
        QCOMPARE(form.pc1->tabText(2), QStringLiteral("nastavení"));
        QCOMPARE(form.pc1->currentWidget(), form.sasts);
        QCOMPARE(form.Splitter1->orientation(), Qt::Vertical);
        QCOMPARE(form.Splitter1->handleWidth(), 3);
        QCOMPARE(form.Splitter1->widget(0), form.slozkygrid);
        QCOMPARE(form.Splitter1->widget(1), form.souborygrid);
        QCOMPARE(form.pb1->height(), 8);
        QVERIFY(!form.pb1->isTextVisible());
        QCOMPARE(form.hesloule->echoMode(), QLineEdit::Password);
        QVERIFY(form.typucb->isEditable());
        QCOMPARE(form.typucb->itemText(0), QStringLiteral("administrator"));
        QCOMPARE(form.typucb->itemText(1), QStringLiteral("user"));
        QVERIFY(form.typucb->currentText().isEmpty());
        QVERIFY(form.uzidl->isHidden());

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(851, 474));
        // The designed 97 pixels, and the room of the filters in the grid's head on top.
        const auto* hlavicka = qobject_cast<const Tfiltrhlavicka*>(form.slozkygrid->horizontalHeader());
        QVERIFY(hlavicka);
        QVERIFY(hlavicka->vyskafiltru() > 0);
        QCOMPARE(form.slozkygrid->height(), 97 + hlavicka->vyskafiltru());
        QVERIFY(form.souborygrid->height() > form.slozkygrid->height());
        QCOMPARE(form.pb1->geometry().bottom() + 1, form.centralWidget()->height());
        form.pc1->setCurrentWidget(form.uzivatelets);
        QCOMPARE(form.upanel->height(), 70);
        QCOMPARE(form.jmenoule->geometry(), QRect(5, 31, 130, 24));
        QCOMPARE(form.pridatub->geometry(), QRect(572, 31, 80, 25));
        // Every label shows its whole text in the window's font.
        for (QLabel* popis : form.upanel->findChildren<QLabel*>()) {
            QCOMPARE(popis->font(), form.font());
            QVERIFY2(popis->width() >= popis->sizeHint().width(), qPrintable(popis->text()));
        }
    }

    void stavovyRadek() {
        TForm1 form;
        QVERIFY(form.status().isEmpty());
        form.setStatus(QStringLiteral("Probíhá mazání, prosím čekejte."));
        QCOMPARE(form.status(), QStringLiteral("Probíhá mazání, prosím čekejte."));
        auto* text = form.sb1->findChild<QLabel*>();
        QVERIFY(text);
        QCOMPARE(text->text(), form.status());
        QVERIFY(text->font().bold());
        QCOMPARE(text->font().pixelSize(), 13);
        form.setStatus({});
        QVERIFY(form.status().isEmpty());
    }

    void hlavniMenu() {
        TForm1 form;
        const QList<QAction*> horni = form.ammb->actions();
        QCOMPARE(nazvy(horni), QStringList({"slozkya", "souborya", "nastrojea", "webstrankaa"}));
        QCOMPARE(horni.last()->text(), QStringLiteral(QVL_WEB_ADDRESS));
        QVERIFY(!horni.last()->menu());
        QVERIFY(form.slozkya->menu());
        QCOMPARE(nazvy(form.slozkya->menu()->actions()),
                 QStringList({"pridatslozkua", "odstranitslozkua", "aktualizovatslozkya"}));
        QCOMPARE(nazvy(form.souborya->menu()->actions()),
                 QStringList({"otevritsoubora", "ulozitsouborjakoa", "pridatsoubora", "odstranitsoubora",
                              "odstranitsouborya", "aktualizovatsouborya"}));
        QCOMPARE(nazvy(form.nastrojea->menu()->actions()), QStringList({"databazea"}));
        QCOMPARE(nazvy(form.databazea->menu()->actions()),
                 QStringList({"odatabazia", "osqlserverua", "pripojenia", "novadba", "shrinkdba"}));
    }

    void kontextoveMenu_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("polozky");
        QTest::newRow("slozkypopup") << "slozkypopup"
                                     << "slozkygrid"
                                     << QStringList{u"přidat složku"_qs, u"odstranit složku"_qs, "-",
                                                    u"aktualizovat složky"_qs, u"výběr sloupců"_qs};
        QTest::newRow("souborypopup") << "souborypopup"
                                      << "souborygrid"
                                      << QStringList{u"otevřít/spustit"_qs,
                                                     "-",
                                                     u"přidat soubor"_qs,
                                                     u"odstranit soubor"_qs,
                                                     u"odstranit všechny soubory"_qs,
                                                     u"uložit soubor jako"_qs,
                                                     "-",
                                                     u"aktualizovat soubory"_qs,
                                                     u"výběr sloupců"_qs};
        QTest::newRow("upopup") << "upopup"
                                << "ugrid" << QStringList{u"odstranit uživatele"_qs};
    }
    void kontextoveMenu() {
        QFETCH(QString, menu);
        QFETCH(QString, grid);
        QFETCH(QStringList, polozky);
        TForm1 form;
        auto* m = form.findChild<QMenu*>(menu);
        QVERIFY(m);
        QCOMPARE(popisky(m->actions()), polozky);

        // The menu opens on a right click in its grid.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.pc1->setCurrentWidget(grid == "ugrid" ? form.uzivatelets : form.sasts);
        auto* g = form.findChild<QTableView*>(grid);
        QVERIFY(!m->isVisible());
        Q_EMIT g->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(m->isVisible());
        m->close();
    }

    void vyberSloupcu() {
        TForm1 form;
        QCOMPARE(form.vbrsloupc1->iconText(), QStringLiteral("výběr sloupců"));
        QVERIFY(form.slozkypopup->actions().contains(form.vbrsloupc1));
        QVERIFY(form.souborypopup->actions().contains(form.vbrsloupc2));
        QVERIFY(form.upopup->actions().contains(form.odstranituivatele1));
    }

    void sloupce_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("titulek"); // empty: hidden
        QTest::addColumn<int>("sirka");
        QTest::addColumn<int>("poradi");
        auto radek = [](const char* grid, const char* pole, const QString& titulek = {}, int sirka = 0,
                        int poradi = -1) {
            QTest::addRow("%s.%s", grid, pole)
                << QString::fromLatin1(grid) << QString::fromLatin1(pole) << titulek << sirka << poradi;
        };
        radek("slozkygrid", "id");
        radek("slozkygrid", "nazev", u"název složky"_qs, 150, 0);
        radek("slozkygrid", "popis", u"popis"_qs, 200, 1);
        radek("slozkygrid", "vytvoril", u"vytvořil"_qs, 100, 2);
        radek("slozkygrid", "vytvoreno", u"vytvořeno"_qs, 100, 3);
        radek("slozkygrid", "velikost", u"velikost [MB]"_qs, 80, 4);
        radek("slozkygrid", "prava");
        radek("slozkygrid", "adrlog");
        radek("souborygrid", "id");
        radek("souborygrid", "idslozky");
        radek("souborygrid", "nazevsouboru", u"název souboru"_qs, 150, 0);
        radek("souborygrid", "popis", u"popis"_qs, 200, 1);
        radek("souborygrid", "nahral", u"nahrál"_qs, 120, 2);
        radek("souborygrid", "upravil", u"upravil"_qs, 120, 3);
        radek("souborygrid", "nahrano", u"nahráno"_qs, 100, 4);
        radek("souborygrid", "zmeneno", u"změněno"_qs, 100, 5);
        radek("souborygrid", "velikost", u"velikost [kB]"_qs, 70, 6);
        radek("souborygrid", "souborlog");
        radek("ugrid", "id");
        radek("ugrid", "jmeno", u"jmeno"_qs, -1, 0);
        radek("ugrid", "pin");
        radek("ugrid", "typ", u"typ"_qs, -1, 1);
        radek("ugrid", "telefon", u"telefon"_qs, -1, 2);
        radek("ugrid", "email", u"email"_qs, -1, 3);
        radek("ugrid", "poznamka");
    }
    void sloupce() {
        QFETCH(QString, grid);
        QFETCH(QString, pole);
        QFETCH(QString, titulek);
        QFETCH(int, sirka);
        QFETCH(int, poradi);

        // Once as set up, once after the lists were re-run, as every command re-reads them; the folder grid
        // also behind a sorting proxy.
        for (int kolo = 0; kolo < 3; ++kolo) {
            TForm1 form;
            nastavmodely(form, kolo == 2);
            auto* g = form.findChild<QTableView*>(grid);
            QVERIFY(g);
            if (kolo == 1) {
                for (QTableView* v : {form.slozkygrid, form.souborygrid, form.ugrid}) {
                    auto* m = qobject_cast<QSqlQueryModel*>(v->model());
                    QSqlQuery znovu(m->query());
                    znovu.exec();
                    m->setQuery(std::move(znovu));
                }
            }
            QAbstractItemModel* m = g->model();
            QSqlQueryModel* sql = qobject_cast<QSqlQueryModel*>(m);
            if (!sql)
                sql = qobject_cast<QSqlQueryModel*>(qobject_cast<QSortFilterProxyModel*>(m)->sourceModel());
            const int c = sql->record().indexOf(pole);
            QVERIFY2(c >= 0, qPrintable(pole));
            if (titulek.isEmpty()) {
                QVERIFY2(g->isColumnHidden(c), qPrintable(pole));
                continue;
            }
            QVERIFY(!g->isColumnHidden(c));
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titulek);
            QCOMPARE(g->horizontalHeader()->visualIndex(c), poradi);
            // The design width, or wider where the title would not fit in this font.
            const int navrh = sirka > 0 ? sirka : g->horizontalHeader()->defaultSectionSize();
            QCOMPARE(g->columnWidth(c), qMax(navrh, g->horizontalHeader()->sectionSizeHint(c)));
            QVERIFY(g->columnWidth(c) >= g->horizontalHeader()->sectionSizeHint(c));
        }
    }

    void vyberRadku() {
        TForm1 form;
        nastavmodely(form);
        QCOMPARE(form.slozkygrid->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(form.souborygrid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(form.souborygrid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(form.ugrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The current row of the file grid is lime green, the other rows are not.
    void aktualniRadekZelene() {
        TForm1 form;
        nastavmodely(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableView* g = form.souborygrid;
        const int sloupec = qobject_cast<QSqlQueryModel*>(g->model())->record().indexOf("popis");
        for (int radek : {1, 2}) {
            g->setCurrentIndex(g->model()->index(radek, sloupec));
            QApplication::processEvents();
            const QImage obraz = g->viewport()->grab().toImage();
            for (int r = 0; r < 3; ++r) {
                const QRect bunka = g->visualRect(g->model()->index(r, sloupec));
                const QColor barva = obraz.pixelColor(bunka.right() - 3, bunka.center().y());
                QCOMPARE(barva == QColor(0, 255, 0), r == radek);
            }
        }
    }

    void nastavsirkysloupcu() {
        TForm1 form;
        nastavmodely(form);
        form.nastavsirkysloupcu(form.ugrid, 150);
        // A hidden column keeps its width for when it is shown again.
        for (int c = 0; c < form.ugrid->model()->columnCount(); ++c) {
            form.ugrid->setColumnHidden(c, false);
            QCOMPARE(form.ugrid->columnWidth(c), 150);
        }
    }

    // Hiding the heading action takes the whole menu with it off the menu bar.
    void skrytiNastroju() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.ammb->actionGeometry(form.nastrojea).isEmpty());
        const QRect web = form.ammb->actionGeometry(form.webstrankaa);
        form.nastrojea->setVisible(false);
        QApplication::processEvents();
        QVERIFY(form.ammb->actionGeometry(form.nastrojea).isEmpty());
        QVERIFY(form.ammb->actionGeometry(form.webstrankaa).left() < web.left());
        QVERIFY(!form.nastrojea->menu()->menuAction()->isVisible());
        form.nastrojea->setVisible(true);
        QApplication::processEvents();
        QVERIFY(!form.ammb->actionGeometry(form.nastrojea).isEmpty());
    }

    // Opening a menu runs its heading action once.
    void nadpisMenu() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy spy(form.souborya, &QAction::triggered);
        QTest::mouseClick(form.ammb, Qt::LeftButton, {}, form.ammb->actionGeometry(form.souborya).center());
        QTRY_VERIFY(form.souborya->menu()->isVisible());
        QCOMPARE(spy.count(), 1);
        form.souborya->menu()->close();
    }

    void zkratka() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QSignalSpy spy(form.pridatslozkua, &QAction::triggered);
        QTest::keyClick(&form, Qt::Key_F7);
        QCOMPARE(spy.count(), 1);
    }

    void webovaStranka() {
        const QUrl adresa(QStringLiteral(QVL_WEB_ADDRESS));
        QDesktopServices::setUrlHandler(adresa.scheme(), this, "otevriUrl");
        m_otevrene.clear();
        TForm1 form;
        form.webstrankaa->trigger();
        QDesktopServices::unsetUrlHandler(adresa.scheme());
        QCOMPARE(m_otevrene, QList<QUrl>{adresa});
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    void chyba_data() {
        QTest::addColumn<int>("druh");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chyba") << 0 << u"Tabulka slozky neexistuje."_qs;
        QTest::newRow("std::exception") << 1 << u"Soubor nelze číst."_qs;
    }
    void chyba() {
        QFETCH(int, druh);
        QFETCH(QString, text);
        TForm1 form;
        bool dalsi = false;
        form.proved([&] {
            if (druh == 0)
                throw Chyba(text);
            throw std::runtime_error(text.toStdString());
        });
        form.proved([&] { dalsi = true; });
        QVERIFY(dalsi);
        const QList<Hlaseni::Zaznam> z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z.first().text, text);
        QCOMPARE(z.first().caption, message(0));
        QCOMPARE(z.first().druh, Hlaseni::Druh::chyba);
    }

    void bezChybyNicNeukaze() {
        TForm1 form;
        int probehlo = 0;
        form.proved([&] { ++probehlo; });
        QCOMPARE(probehlo, 1);
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The closing steps run once however often the window is closed, and their failure is shown, not thrown.
    void zavreni() {
        TOkno form;
        form.selhat = true;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.formclose, 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text, QStringLiteral("zápis nastavení selhal"));
        form.show();
        form.close();
        QCOMPARE(form.formclose, 1);
    }

    void signal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signal() {
        QFETCH(int, signal);
        TOkno form;
        Tukonceni ukonceni(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(::raise(signal), 0);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.formclose, 1);
        QCOMPARE(::raise(signal), 0);
        QTest::qWait(50);
        QCOMPARE(form.formclose, 1);
    }

    // With QVL_SNIMEK=<folder>, pictures of the window for a look by eye.
    void snimek() {
        const QString slozka = qEnvironmentVariable("QVL_SNIMEK");
        if (slozka.isEmpty())
            QSKIP("QVL_SNIMEK not set");
        TForm1 form;
        nastavmodely(form);
        form.setStatus(u"Soubory se nahrávají, prosím čekejte. Prosím čekejte."_qs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.souborygrid->setCurrentIndex(form.souborygrid->model()->index(1, 3));
        for (int i = 0; i < form.pc1->count(); ++i) {
            form.pc1->setCurrentIndex(i);
            QApplication::processEvents();
            QVERIFY(form.grab().save(QString("%1/okno%2.png").arg(slozka).arg(i)));
        }
        form.pc1->setCurrentIndex(0);
        for (QMenu* m :
             {form.souborya->menu(), form.nastrojea->menu(), form.databazea->menu(), form.souborypopup}) {
            m->popup(form.mapToGlobal(QPoint(20, 40)));
            QApplication::processEvents();
            QVERIFY(m->grab().save(QString("%1/%2.png").arg(slozka, m->objectName())));
            m->close();
        }
    }
};

QTEST_MAIN(TestOkno)
#include "tst_okno.moc"
