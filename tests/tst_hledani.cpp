// Finding a file in all folders from the window: the search field, its list, and going to what it found;
// on SQLite and on PostgreSQL.
#include "app/Hlaseni.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "store/uloziste.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testfixture::Okno;

namespace {

// Letters one by one, as typed: keyClicks cannot send Czech letters on this Qt.
void napis(QWidget* kam, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, kam, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The list's rows as "folder / file".
QStringList radky(QTableWidget* list) {
    QStringList vysledek;
    for (int r = 0; r < list->rowCount(); ++r)
        vysledek << list->item(r, 0)->text() + " / " + list->item(r, 1)->text();
    return vysledek;
}

// The text of a grid's current row in the field's column.
QString aktualni(Okno& okno, const QString& grid, Seznam* seznam, const QString& pole) {
    const QModelIndex i = okno.grid(grid)->currentIndex();
    if (!i.isValid())
        return QStringLiteral("<žádný>");
    return seznam->hodnota(seznam->proxy()->mapToSource(i).row(), pole).toString();
}

} // namespace

class TestHledani : public QObject {
    Q_OBJECT

    QTemporaryDir m_vstupy;

    // Three folders with files of Czech names, the first folder current.
    bool naplnit(Okno& okno) {
        const QList<QPair<QString, QStringList>> obsah = {
            {"Smlouvy", {"Smlouva_A.pdf", "dodatek.docx"}},
            {"Účetnictví", {"Účet 2026.xlsx", "ucet_stary.xlsx", "smlouva o účtu.pdf"}},
            {"Výkresy", {"dílna.dwg"}},
        };
        QList<qint64> slozky;
        for (const auto& [slozka, soubory] : obsah) {
            const qint64 id = okno.novaslozka(slozka);
            if (id <= 0)
                return false;
            slozky << id;
            QStringList cesty;
            for (const QString& nazev : soubory) {
                QDir().mkpath(m_vstupy.filePath(slozka));
                cesty << m_vstupy.filePath(slozka + "/" + nazev);
                QFile f(cesty.last());
                if (!f.open(QIODevice::WriteOnly) || f.write("obsah") != 5)
                    return false;
            }
            okno.uloziste().pridejsoubory(id, cesty, aktualniuzivatel().jmeno, std::nullopt);
        }
        okno.slozky().obnovdotaz(okno.slozky().slozkyq());
        return okno.slozky().prejdinaslozku(slozky.first());
    }

    // Types the text into the search field and waits for the list to follow it.
    static bool hledej(Okno& okno, const QString& text) {
        auto* pole = okno.najdi<QLineEdit>("hledejle");
        auto* list = okno.najdi<QTableWidget>("nalezygrid");
        if (!pole || !list)
            return false;
        pole->clear();
        pole->setFocus();
        napis(pole, text);
        return QTest::qWaitFor([&] { return list->property("hledanytext").toString() == text; }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { Hlaseni::setTestovaciRezim(true); }

    // Letter case is ignored, accents are not; the name and the description are both looked in.
    void nalezy_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ocekavane");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            // clang-format off
            QTest::addRow("%s: case", stroj) << stroj << "SMLOUVA"
                << QStringList{"Smlouvy / Smlouva_A.pdf", "Účetnictví / smlouva o účtu.pdf"};
            QTest::addRow("%s: accent kept", stroj) << stroj << "účet"
                << QStringList{"Účetnictví / Účet 2026.xlsx"};
            QTest::addRow("%s: no accent", stroj) << stroj << "ucet"
                << QStringList{"Účetnictví / ucet_stary.xlsx"};
            QTest::addRow("%s: nothing", stroj) << stroj << "nic takového" << QStringList{};
            // clang-format on
        }
    }

    void nalezy() {
        QFETCH(QString, stroj);
        QFETCH(QString, text);
        QFETCH(QStringList, ocekavane);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "hledani");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno.form()));
        QVERIFY(naplnit(okno));
        QVERIFY(hledej(okno, text));
        auto* list = okno.najdi<QTableWidget>("nalezygrid");
        QCOMPARE(radky(list), ocekavane);
        QCOMPARE(list->isVisible(), !ocekavane.isEmpty());
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // Enter goes to the file found, in its folder, even past a filter that hid the folder; Ctrl+F comes
    // back to the field and Escape empties it.
    void prechod_data() { testfixture::stroje(); }
    void prechod() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "hledani");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno.form()));
        QApplication::setActiveWindow(&okno.form());
        QVERIFY(naplnit(okno));
        // The folder grid shows only "Smlouvy".
        okno.slozky().setFiltry("slozkygrid", {{"slozkyfiltr", "Smlouvy"}});
        QCOMPARE(okno.slozky().slozkyq()->proxy()->rowCount(), 1);

        QVERIFY(hledej(okno, "smlouva"));
        auto* pole = okno.najdi<QLineEdit>("hledejle");
        // The second entry: down once from the field, then Enter.
        QTest::keyClick(pole, Qt::Key_Down);
        QTest::keyClick(pole, Qt::Key_Return);
        Seznam* slozky = okno.slozky().slozkyq();
        Seznam* soubory = okno.slozky().souboryq();
        QCOMPARE(aktualni(okno, "slozkygrid", slozky, "nazev"), QStringLiteral("Účetnictví"));
        QCOMPARE(aktualni(okno, "souborygrid", soubory, "nazevsouboru"),
                 QStringLiteral("smlouva o účtu.pdf"));
        QCOMPARE(okno.slozky().filtry("slozkygrid").value("slozkyfiltr"), QString());

        // A double click on the first entry goes back to the other folder.
        auto* list = okno.najdi<QTableWidget>("nalezygrid");
        const QRect prvni = list->visualItemRect(list->item(0, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, prvni.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, prvni.center());
        QCOMPARE(aktualni(okno, "slozkygrid", slozky, "nazev"), QStringLiteral("Smlouvy"));
        QCOMPARE(aktualni(okno, "souborygrid", soubory, "nazevsouboru"), QStringLiteral("Smlouva_A.pdf"));

        QTest::keyClick(&okno.form(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(pole->hasFocus());
        QTest::keyClick(pole, Qt::Key_Escape);
        QCOMPARE(pole->text(), QString());
        QTRY_VERIFY(!list->isVisible());
    }
};

QTEST_MAIN(TestHledani)
#include "tst_hledani.moc"
