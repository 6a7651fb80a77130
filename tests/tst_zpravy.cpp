#include "app/Tdm.h"

#include <QTest>

class TestZpravy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabulka_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "chyba";
        QTest::newRow("9") << 9 << "Databáze neexistuje a nepodařilo se ji vytvořit automaticky.";
        QTest::newRow("24") << 24 << "Quorvel v databázi";
        QTest::newRow("35") << 35 << "Prosím čekejte.";
        QTest::newRow("54") << 54 << "stahování dokončeno";
        QTest::newRow("55 empty") << 55 << "";
        QTest::newRow("56 past the end") << 56 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void tabulka() {
        QFETCH(int, n);
        QFETCH(QString, text);
        Tdm dm;
        QCOMPARE(message(n), text);
    }
};

QTEST_GUILESS_MAIN(TestZpravy)
#include "tst_zpravy.moc"
