#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "app/rozlozeni.h"
#include "db/Connection1.h"
#include "db/spojenisoubory.h"
#include "app/seznam.h"
#include "support/testfixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray obsahsouboru(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The column of a grid that shows a field.
int sloupec(QTableView* grid, const char* pole) {
    QAbstractItemModel* model = grid->model();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<QSqlQueryModel*>(model)->record().indexOf(pole);
}

// What a grid's header shows: the columns in their order with their widths, hidden ones left out.
QStringList sloupce(QTableView* grid) {
    QStringList vysledek;
    const QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            vysledek.append(QStringLiteral("%1:%2").arg(c).arg(h->sectionSize(c)));
    }
    return vysledek;
}

} // namespace

class TestRozlozeni : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    std::unique_ptr<TForm1> spust(const QString& slozka) {
        auto okno = std::make_unique<TForm1>();
        okno->setProgramovaSlozka(slozka);
        if (!okno->FormCreate())
            return nullptr;
        return okno;
    }

    // Two folders with three files each and an empty one; gives the folder ids.
    QList<qint64> naplnslozky(TForm1& okno) {
        QList<qint64> idy;
        QSqlQuery q(okno.connection().db());
        for (int s = 0; s < 3; ++s) {
            q.prepare("insert into slozky(nazev,popis) values(:pnazev,:ppopis)");
            q.bindValue(":pnazev", QStringLiteral("složka %1").arg(s));
            q.bindValue(":ppopis", QStringLiteral("popis %1").arg(s));
            if (!q.exec())
                return {};
            QSqlQuery id(okno.connection().db());
            if (!id.exec(okno.connection().dialekt().dotaznejvyssiid("slozky")) || !id.next())
                return {};
            idy.append(id.value(0).toLongLong());
            for (int f = 0; s < 2 && f < 3; ++f) {
                q.prepare(
                    "insert into soubory(idslozky,nazevsouboru,popis) values(:pidslozky,:pnazev,:ppopis)");
                q.bindValue(":pidslozky", idy.last());
                q.bindValue(":pnazev", QStringLiteral("soubor%1.txt").arg(f));
                q.bindValue(":ppopis", QStringLiteral("%1").arg(f));
                if (!q.exec())
                    return {};
            }
        }
        okno.obnovdotaz(okno.slozkyq);
        return idy;
    }

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    // Columns moved, resized and hidden, the sorting, the splitter and the window's geometry come back
    // at the next start; the file grid keeps its columns while the folder changes.
    void prezijerestart() {
        QTemporaryDir slozka;
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path())));
        auto okno = spust(slozka.path());
        QVERIFY(okno);
        const QList<qint64> idy = naplnslozky(*okno);
        QCOMPARE(idy.size(), 3);
        okno->setGeometry(QRect(30, 40, 700, 500));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));

        QHeaderView* soubory = okno->souborygrid->horizontalHeader();
        soubory->moveSection(soubory->visualIndex(sloupec(okno->souborygrid, "popis")), 0);
        soubory->resizeSection(sloupec(okno->souborygrid, "nazevsouboru"), 321);
        okno->souborygrid->setColumnHidden(sloupec(okno->souborygrid, "nahral"), true);
        QHeaderView* slozky = okno->slozkygrid->horizontalHeader();
        okno->slozkygrid->setColumnHidden(sloupec(okno->slozkygrid, "vytvoril"), true);
        slozky->resizeSection(sloupec(okno->slozkygrid, "nazev"), 234);
        okno->slozkygrid->sortByColumn(sloupec(okno->slozkygrid, "nazev"), Qt::DescendingOrder);
        QHeaderView* uzivatele = okno->ugrid->horizontalHeader();
        uzivatele->moveSection(uzivatele->visualIndex(sloupec(okno->ugrid, "email")), 0);
        okno->Splitter1->setSizes({160, okno->Splitter1->height() - 160 - okno->Splitter1->handleWidth()});
        auto* filtr = okno->findChild<QLineEdit*>("souboryfiltr_popis");
        QVERIFY(filtr);
        QTest::keyClicks(filtr, "1");
        QCOMPARE(okno->souborygrid->model()->rowCount(), 1);
        QTest::qWait(0);

        const QStringList ocekavaneSoubory = sloupce(okno->souborygrid);
        const QStringList ocekavaneSlozky = sloupce(okno->slozkygrid);
        const QStringList ocekavaniUzivatele = sloupce(okno->ugrid);
        const QList<int> splitter = okno->Splitter1->sizes();
        const QRect geometrie = okno->geometry();
        QCOMPARE(geometrie, QRect(30, 40, 700, 500));
        QCOMPARE(splitter.first(), 160);

        okno->close();
        // Written when the window goes, not before.
        QVERIFY(!QFile::exists(slozka.filePath("pos.ini")));
        okno.reset();
        QVERIFY(QFile::exists(slozka.filePath("pos.ini")));
        QCOMPARE(QFile::permissions(slozka.filePath("pos.ini")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        auto druhe = spust(slozka.path());
        QVERIFY(druhe);
        druhe->show();
        QVERIFY(QTest::qWaitForWindowExposed(druhe.get()));
        QCOMPARE(druhe->geometry(), geometrie);
        QCOMPARE(druhe->Splitter1->sizes(), splitter);
        QCOMPARE(sloupce(druhe->souborygrid), ocekavaneSoubory);
        QCOMPARE(sloupce(druhe->slozkygrid), ocekavaneSlozky);
        QCOMPARE(sloupce(druhe->ugrid), ocekavaniUzivatele);
        QCOMPARE(druhe->slozkyq->proxy()->sortColumn(), sloupec(druhe->slozkygrid, "nazev"));
        QCOMPARE(druhe->slozkyq->proxy()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(druhe->slozkyq->proxy()->index(0, sloupec(druhe->slozkygrid, "nazev")).data().toString(),
                 QStringLiteral("složka 2"));

        // The file list re-queries on every folder change, an empty folder included.
        for (qint64 id : {idy[1], idy[2], idy[0]}) {
            QVERIFY(druhe->prejdinaslozku(id));
            QCOMPARE(sloupce(druhe->souborygrid), ocekavaneSoubory);
        }
        QCOMPARE(druhe->souboryq->pocetradku(), 3);
        QCOMPARE(druhe->findChild<QLineEdit*>("souboryfiltr_popis")->text(), QString("1"));
        QCOMPARE(druhe->souborygrid->model()->rowCount(), 1);
    }

    // A window left outside every screen comes back inside the visible desktop.
    void mimoobrazovku() {
        QTemporaryDir slozka;
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path())));
        auto okno = spust(slozka.path());
        QVERIFY(okno);
        okno->setGeometry(QRect(9000, 7000, 400, 300));
        okno->close();
        okno.reset();

        auto druhe = spust(slozka.path());
        QVERIFY(druhe);
        druhe->show();
        QVERIFY(QTest::qWaitForWindowExposed(druhe.get()));
        const QRect plocha = QGuiApplication::primaryScreen()->availableVirtualGeometry();
        QVERIFY2(plocha.contains(druhe->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(druhe->x())
                                                                         .arg(druhe->y())
                                                                         .arg(druhe->width())
                                                                         .arg(druhe->height())));
        QCOMPARE(druhe->size(), QSize(400, 300));
    }

    // The user grid saved with a first column wider than 1000 pixels starts with every column at 150.
    void sirokyugrid() {
        QTemporaryDir slozka;
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path())));
        auto okno = spust(slozka.path());
        QVERIFY(okno);
        QHeaderView* h = okno->ugrid->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) {
                h->resizeSection(h->logicalIndex(v), 1200);
                break;
            }
        okno->close();
        okno.reset();

        auto druhe = spust(slozka.path());
        QVERIFY(druhe);
        QHeaderView* d = druhe->ugrid->horizontalHeader();
        QVERIFY(d->count() > 0);
        int viditelne = 0;
        for (int c = 0; c < d->count(); ++c) {
            if (d->isSectionHidden(c))
                continue;
            ++viditelne;
            QCOMPARE(d->sectionSize(c), 150);
        }
        QCOMPARE(viditelne, 4);
    }

    // A run whose start-up ends the program leaves "pos.ini" as it was.
    void neuspesnystart() {
        QTemporaryDir slozka;
        QVERIFY(::zapissdl(slozka.path(), testfixture::sqliteConnectionString(slozka.path())));
        auto okno = spust(slozka.path());
        QVERIFY(okno);
        okno->slozkygrid->setColumnHidden(sloupec(okno->slozkygrid, "popis"), true);
        okno->close();
        okno.reset();
        const QByteArray pred = obsahsouboru(slozka.filePath("pos.ini"));
        QVERIFY(!pred.isEmpty());

        QVERIFY(::zapissdl(slozka.path(), "Provider=Nic;Data Source=x"));
        auto selhane = std::make_unique<TForm1>();
        selhane->setProgramovaSlozka(slozka.path());
        QVERIFY(!selhane->FormCreate());
        selhane.reset();
        QCOMPARE(obsahsouboru(slozka.filePath("pos.ini")), pred);
    }

    // Values of the layout not taken from the window this run are written back as they were read; a
    // grid without columns keeps its saved state.
    void prenaseni() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("pos.ini");
        Trozlozeni r;
        r.nastavhodnotu("jineokno", "geometrie", QByteArray("\x01\x02\xFF", 3));
        r.nastavhodnotu("slozkygrid", "filtry", QVariantMap{{"nazev", "ab"}, {"popis", "č"}});
        r.nastavhodnotu("slozkygrid", "sloupce", QByteArray("stav"));
        r.zapis(cesta);

        Trozlozeni znovu;
        znovu.nacti(cesta);
        QTableView bezmodelu;
        bezmodelu.setObjectName("slozkygrid");
        znovu.ulozgrid(&bezmodelu);
        znovu.zapis(cesta);

        Trozlozeni treti;
        treti.nacti(cesta);
        QCOMPARE(treti.hodnota("jineokno", "geometrie").toByteArray(), QByteArray("\x01\x02\xFF", 3));
        QCOMPARE(treti.hodnota("slozkygrid", "filtry").toMap(),
                 (QVariantMap{{"nazev", "ab"}, {"popis", "č"}}));
        QCOMPARE(treti.hodnota("slozkygrid", "sloupce").toByteArray(), QByteArray("stav"));
    }
};

QTEST_MAIN(TestRozlozeni)
#include "tst_rozlozeni.moc"
