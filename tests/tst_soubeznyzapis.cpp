// On SQLite, a store operation that reads before it writes is not refused when another workstation writes
// in between: its transaction holds the write lock from its start, so the other workstation waits (or,
// with no patience at all, gives up) instead of the operation failing with "database is locked" at its
// first write. Only SQLite: a PostgreSQL workstation writing the same rows in between would wait for the
// operation's row locks, and both run on this one thread.
#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/schema.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestSoubeznyZapis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void zapismezitim_data();
    void zapismezitim();
};

void TestSoubeznyZapis::cleanup() {
    sql::nastavsondu({});
}

void TestSoubeznyZapis::zapismezitim_data() {
    QTest::addColumn<QString>("operace");
    // Each reads the registry first inside its transaction.
    for (const char* operace : {"do kose", "slozka do kose", "obnovit z kose", "obnovit verzi"})
        QTest::newRow(operace) << operace;
}

void TestSoubeznyZapis::zapismezitim() {
    QFETCH(QString, operace);
    QTemporaryDir slozka;
    Connection1 a;
    a.open(testfixture::sqliteConnectionString(slozka.path()));
    a.sessionSetup();
    vytvordb(a, QStringLiteral("qvl"), slozka.path());
    Uloziste u(a);
    Historie h(a);
    u.pridejslozku(QStringLiteral("Společná"), QStringLiteral("Eva"));
    const QString cesta = slozka.filePath(QStringLiteral("zprava.txt"));
    QVERIFY(zapis(cesta, "první"));
    const qint64 id = u.pridejsoubory(1, {cesta}, QStringLiteral("Eva"), std::nullopt).soubory.value(0);
    QVERIFY(id > 0);
    if (operace == QLatin1String("obnovit z kose"))
        u.odstransoubor(id, QStringLiteral("Eva"));
    if (operace == QLatin1String("obnovit verzi")) {
        Kopie kopie;
        QVERIFY(u.vytvorkopii(id, kopie));
        QVERIFY(zapis(kopie.cesta, "druhá"));
        QVERIFY(u.zapiszpet(kopie, QStringLiteral("Eva"), QDateTime::currentDateTime()).zapsano());
        smazkopii(kopie);
    }

    // The other workstation, with no patience for a busy database, writes before every statement.
    Connection1 b;
    b.open(testfixture::sqliteConnectionString(slozka.path(), QStringLiteral("qvl")));
    b.sessionSetup();
    QSqlQuery nastav(b.db());
    QVERIFY(nastav.exec(QStringLiteral("PRAGMA busy_timeout=0")));
    int pokusu = 0;
    sql::nastavsondu([&] {
        ++pokusu;
        QSqlQuery q(b.db());
        q.exec(QStringLiteral("update slozky set popis='jinde' where id=1"));
    });
    try {
        if (operace == QLatin1String("do kose"))
            u.odstransoubor(id, QStringLiteral("Jana"));
        else if (operace == QLatin1String("slozka do kose"))
            u.odstranslozku(1, QStringLiteral("Jana"));
        else if (operace == QLatin1String("obnovit z kose"))
            h.obnov(h.kos().value(0).id);
        else
            h.obnovverzi(h.verze(id).value(0).id, QStringLiteral("Jana"));
    } catch (const Chyba& e) {
        QFAIL(qPrintable(e.zprava()));
    }
    sql::nastavsondu({});
    QVERIFY(pokusu > 1);

    QSqlQuery q(a.db());
    QVERIFY(q.exec(QStringLiteral("select (select count(*) from soubory),(select count(*) from kos)")) &&
            q.next());
    const bool vkosi = operace == QLatin1String("do kose") || operace == QLatin1String("slozka do kose");
    QCOMPARE(q.value(0).toInt(), vkosi ? 0 : 1);
    QCOMPARE(q.value(1).toInt(), vkosi ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestSoubeznyZapis)
#include "tst_soubeznyzapis.moc"
