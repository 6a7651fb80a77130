#include "app/editovatelnymodel.h"
#include "app/radky.h"
#include "support/testfixture.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The packed rows of a list give back every value as the statement gave it: its type, its null, its text.
class TestRadky : public QObject {
    Q_OBJECT

    QString m_pgdatabaze;

    static QSqlDatabase spojeni(const QString& stroj) { return QSqlDatabase::database("radky_" + stroj); }

private Q_SLOTS:
    void initTestCase() {
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "radky_sqlite");
        lite.setDatabaseName(":memory:");
        QVERIFY(lite.open());
        if (!testfixture::pgServer().available())
            return;
        const auto pg = testfixture::pgServer();
        m_pgdatabaze = testfixture::uniqueDatabaseName("radky");
        {
            QSqlDatabase sprava = QSqlDatabase::addDatabase("QPSQL", "radky_sprava");
            sprava.setHostName(pg.host);
            sprava.setPort(pg.port);
            sprava.setUserName(pg.user);
            sprava.setDatabaseName("postgres");
            QVERIFY2(sprava.open(), qPrintable(sprava.lastError().text()));
            QSqlQuery q(sprava);
            QVERIFY2(q.exec("create database \"" + m_pgdatabaze + "\""), qPrintable(q.lastError().text()));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "radky_pg");
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.user);
        db.setDatabaseName(m_pgdatabaze);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }

    void cleanupTestCase() {
        QSqlDatabase::database("radky_pg").close();
        if (m_pgdatabaze.isEmpty())
            return;
        QSqlQuery q(QSqlDatabase::database("radky_sprava"));
        QVERIFY(q.exec("drop database if exists \"" + m_pgdatabaze + "\" with (force)"));
    }

    void hodnoty_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("vyraz");
        QTest::addColumn<QVariant>("ocekavana");
        const QString dlouhy = QString("dlouhý text ").repeated(20);
        QTest::newRow("sqlite integer") << "sqlite"
                                        << "1" << QVariant(qlonglong(1));
        QTest::newRow("sqlite large integer") << "sqlite"
                                              << "9000000000" << QVariant(qlonglong(9000000000));
        QTest::newRow("sqlite negative") << "sqlite"
                                         << "-7" << QVariant(qlonglong(-7));
        QTest::newRow("sqlite real") << "sqlite"
                                     << "2.5" << QVariant(2.5);
        QTest::newRow("sqlite text") << "sqlite"
                                     << "'Žluťoučký kůň'" << QVariant(QString("Žluťoučký kůň"));
        QTest::newRow("sqlite empty text") << "sqlite"
                                           << "''" << QVariant(QString(""));
        QTest::newRow("sqlite long text") << "sqlite"
                                          << "'" + dlouhy + "'" << QVariant(dlouhy);
        QTest::newRow("sqlite blob") << "sqlite"
                                     << "x'00ff41'"
                                     << QVariant(QByteArray("\x00\xff"
                                                            "A",
                                                            3));
        QTest::newRow("sqlite date text")
            << "sqlite"
            << "'2026-12-13T09:20:17.123'" << QVariant(QString("2026-12-13T09:20:17.123"));
        QTest::newRow("pg int4") << "pg"
                                 << "7::int4" << QVariant(int(7));
        // The driver gives a bigint as unsigned unless it is negative.
        QTest::newRow("pg int8") << "pg"
                                 << "9000000000::int8" << QVariant(qulonglong(9000000000));
        QTest::newRow("pg negative int8") << "pg"
                                          << "-9000000000::int8" << QVariant(qlonglong(-9000000000));
        QTest::newRow("pg float8") << "pg"
                                   << "2.5::float8" << QVariant(2.5);
        QTest::newRow("pg numeric") << "pg"
                                    << "12.34::numeric(18,2)" << QVariant(12.34);
        QTest::newRow("pg text") << "pg"
                                 << "'Žluťoučký kůň'::text" << QVariant(QString("Žluťoučký kůň"));
        QTest::newRow("pg bytea") << "pg"
                                  << "'\\x00ff41'::bytea"
                                  << QVariant(QByteArray("\x00\xff"
                                                         "A",
                                                         3));
        QTest::newRow("pg timestamp") << "pg"
                                      << "timestamp '2026-12-13 09:20:17.123'"
                                      << QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 20, 17, 123)));
        QTest::newRow("pg date") << "pg"
                                 << "date '2026-12-13'" << QVariant(QDate(2026, 12, 13));
        QTest::newRow("pg boolean") << "pg"
                                    << "true" << QVariant(true);
    }
    void hodnoty() {
        QFETCH(QString, stroj);
        QFETCH(QString, vyraz);
        QFETCH(QVariant, ocekavana);
        if (stroj == "pg")
            QVL_REQUIRE_PG();
        QSqlQuery q(spojeni(stroj));
        q.setForwardOnly(true);
        // The value, a null of the same column, and the value again after the null.
        QVERIFY2(q.exec(QString("select %1, null, %1 union all select null, %1, %1").arg(vyraz)),
                 qPrintable(q.lastError().text()));
        Radky radky;
        QList<QVariantList> ovladac;
        while (q.next()) {
            radky.pridej(q, 3);
            ovladac.append({q.value(0), q.value(1), q.value(2)});
        }
        radky.dokonci();
        QCOMPARE(radky.pocet(), 2);
        for (const auto& [radek, sloupec] :
             {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}}) {
            const QVariant v = radky.hodnota(radek, sloupec);
            QCOMPARE(v.typeId(), ocekavana.typeId());
            QCOMPARE(v, ocekavana);
            QVERIFY(!v.isNull());
        }
        // A null keeps the type the driver gave it.
        for (const auto& [radek, sloupec] : {std::pair{0, 1}, std::pair{1, 0}}) {
            QVERIFY(radky.hodnota(radek, sloupec).isNull());
            QCOMPARE(radky.hodnota(radek, sloupec).typeId(), ovladac[radek][sloupec].typeId());
        }
        QVERIFY(!radky.hodnota(2, 0).isValid());
        QVERIFY(!radky.hodnota(0, 3).isValid());
    }

    // A list on SQLite reads its rows after the first from SQLite itself: every value comes back as the
    // driver gives it, a null as a null text.
    void sqlitenaprimo_data() { hodnoty_data(); }
    void sqlitenaprimo() {
        QFETCH(QString, stroj);
        QFETCH(QString, vyraz);
        QFETCH(QVariant, ocekavana);
        if (stroj != "sqlite")
            QSKIP("SQLite only");
        QSqlQuery q(spojeni(stroj));
        q.setForwardOnly(true);
        QVERIFY2(
            q.exec(QString("select %1, null, %1 union all select null, %1, %1 union all select %1, %1, null")
                       .arg(vyraz)),
            qPrintable(q.lastError().text()));
        Teditovatelnymodel model;
        model.nacti(std::move(q));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        for (int radek = 0; radek < 3; ++radek)
            for (int sloupec = 0; sloupec < 3; ++sloupec) {
                const QVariant v = model.hodnotaradku(radek, sloupec);
                if ((radek == 0 && sloupec == 1) || (radek == 1 && sloupec == 0) ||
                    (radek == 2 && sloupec == 2)) {
                    QVERIFY(v.isNull());
                    QCOMPARE(v.typeId(), int(QMetaType::QString));
                    continue;
                }
                QCOMPARE(v.typeId(), ocekavana.typeId());
                QCOMPARE(v, ocekavana);
                QCOMPARE(model.data(model.index(radek, sloupec)), ocekavana);
            }
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.index(0, 3).isValid());
    }
};

QTEST_GUILESS_MAIN(TestRadky)
#include "tst_radky.moc"
