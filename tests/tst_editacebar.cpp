// The editing bar in the main window: long names and many rows leave its buttons and the file grid in reach.
#include "app/Tdm.h"
#include "app/dialogy/editacebar.h"
#include "app/okno/TForm1.h"
#include "support/okno.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using testfixture::Okno;

class TestEditacebar : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

private Q_SLOTS:
    void dlouhenazvyamnohoradku() {
        Okno okno("SQLite", "editacebar");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        TForm1& form = okno.form();
        const QRect obrazovka = form.screen()->availableGeometry();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        const int sirka = form.width();
        auto* bar = new Teditacebar(&form);
        form.vlozlistu(bar);
        const QString dlouhy = QString(116, u'ž') + QStringLiteral(".txt");
        for (int klic = 1; klic <= 14; ++klic)
            bar->pridej(klic, QString::number(klic) + dlouhy);
        QCoreApplication::processEvents();

        // The window stays as wide as it was, with every button of a shown row inside it.
        // The bar takes the window's width as it is; it does not widen it.
        QCOMPARE(form.width(), sirka);
        QVERIFY(form.minimumSizeHint().width() <= obrazovka.width());
        auto* svitek = bar->findChild<QScrollArea*>("editacesvitek");
        QVERIFY(svitek);
        QTRY_VERIFY(svitek->verticalScrollBar()->maximum() > 0);
        QVERIFY(bar->height() < 14 * 20);
        auto* grid = form.findChild<QTableView*>("souborygrid");
        QVERIFY(grid && grid->height() > 50);

        // The last row scrolled into view and clicked as a person does.
        const QList<QWidget*> radky = bar->findChildren<QWidget*>("editaceradek");
        QCOMPARE(radky.size(), 14);
        QWidget* posledni = nullptr;
        for (QWidget* r : radky)
            if (r->property("klic").toInt() == 14)
                posledni = r;
        QVERIFY(posledni);
        svitek->ensureWidgetVisible(posledni);
        QCoreApplication::processEvents();
        auto* hotovo = posledni->findChild<QPushButton*>("editacehotovob");
        const QRect vokne(hotovo->mapTo(&form, QPoint(0, 0)), hotovo->size());
        QVERIFY(form.rect().contains(vokne));
        QSignalSpy spy(bar, &Teditacebar::hotovo);
        QTest::mouseClick(hotovo, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), 14);

        // The name is shortened in the middle; the tool tip keeps it whole.
        auto* nazev = posledni->findChild<QLabel*>("editacenazev");
        QVERIFY(nazev->text().contains(u'…'));
        QVERIFY(nazev->text().endsWith(QStringLiteral(".txt")));
        QVERIFY(nazev->toolTip().contains(QStringLiteral("14") + dlouhy));
    }
};

QTEST_MAIN(TestEditacebar)
#include "tst_editacebar.moc"
