/*
 * Runs SQL expressions through the list containers on SQLite and PostgreSQL and compares the
 * values that come back with expected ones and, in several tests, with the driver's own reading of
 * the same statement. initTestCase() opens named connections and fills the table hodnoty, which
 * the later tests only read; cleanupTestCase() drops the database made for the run. The tests
 * cover rows packed from a query, rows streamed by Radkypg::nactiproudem() and whole lists in
 * Teditovatelnymodel. Two data functions are shared: a row added to hodnoty_data() also reaches
 * sqlitenaprimo(), and one added to hodnotypg_data() also reaches proudempg().
 */
#include "app/mrizky/editovatelnymodel.h"
#include "db/radky.h"
#include "db/radky_pg.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

#include <ctime>

// The packed rows of a list give back every value as the statement gave it: its type, its null, its text.
class TestRadky : public QObject {
    Q_OBJECT

    QString m_pgdatabaze;

    // Connections are looked up by name, so "sqlite" and "pg" from the test data select
    // radky_sqlite and radky_pg as initTestCase() registered them. Another suffix gives an invalid
    // connection.
    static QSqlDatabase spojeni(const QString& stroj) { return QSqlDatabase::database("radky_" + stroj); }

private Q_SLOTS:
    void initTestCase() {
        // Local time with a summer time, so that an hour that does not exist has a case of its own.
        qputenv("TZ", "Europe/Prague");
        // The C library reads TZ again only here, and this has to come before any local time is
        // computed, because the expected timestamps are local times in this zone.
        tzset();
        // An in-memory database lives only as long as its connection, so this one stays registered
        // and open for all tests. The SQLite expressions need no table.
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "radky_sqlite");
        lite.setDatabaseName(":memory:");
        QVERIFY(lite.open());
        if (!testfixture::pgServer().available())
            return;
        const auto pg = testfixture::pgServer();
        // The name doubles as the sign that a server was available: it stays empty after the early
        // return above, and cleanupTestCase() then has nothing to drop.
        m_pgdatabaze = testfixture::uniqueDatabaseName("radky");
        {
            // A new database can't be created from inside itself, so a second connection to the
            // standard postgres database does it. It stays registered after this block, because
            // cleanupTestCase() needs it again for the drop.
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
        QSqlQuery q(db);
        // The serial column numbers these rows 1 to 3, and other tests count on that: popis and
        // nahrano are read at id 2, max(id) must be 3 and count(*) must be 3. Row 1 has an empty
        // popis, row 2 an empty nazev, and row 3 is null in every column but its id, so that empty
        // text and null stand side by side.
        for (const char* prikaz : {"create table hodnoty(id serial primary key, nazev varchar(4000), popis "
                                   "text, nahrano timestamp, "
                                   "velikost numeric(18,2), hotovo boolean)",
                                   "insert into hodnoty(nazev,popis,nahrano,velikost,hotovo) values"
                                   " ('Účetní závěrka', '', '2026-12-13 09:20:17.123', 1024, true),"
                                   " ('', 'Příliš žluťoučký', '2026-02-28 23:05:00.25', -0.5, false),"
                                   " (null, null, null, null, null)"})
            QVERIFY2(q.exec(prikaz), qPrintable(q.lastError().text()));
    }

    void cleanupTestCase() {
        // The session on the test database is closed first, because PostgreSQL refuses to drop a
        // database that others are connected to. The force option below ends sessions that are
        // still left.
        QSqlDatabase::database("radky_pg").close();
        if (m_pgdatabaze.isEmpty())
            return;
        QSqlQuery q(QSqlDatabase::database("radky_sprava"));
        QVERIFY(q.exec("drop database if exists \"" + m_pgdatabaze + "\" with (force)"));
    }

    // Each row holds a connection suffix, an SQL expression and the exact QVariant expected for
    // it. The type counts as much as the value: SQLite's 1 must come back as qlonglong, while
    // PostgreSQL's 7::int4 must come back as int.
    void hodnoty_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("vyraz");
        QTest::addColumn<QVariant>("ocekavana");
        // Twelve characters repeated twenty times make a text of 240 characters, much longer than
        // the other values here.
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
        // The length 3 is given because the first byte is zero and would otherwise end the array.
        // The literal is split before A because A is a hexadecimal digit and would be taken into
        // the escape \xff.
        QTest::newRow("sqlite blob") << "sqlite"
                                     << "x'00ff41'"
                                     << QVariant(QByteArray("\x00\xff"
                                                            "A",
                                                            3));
        // SQLite has no date type, so a time written as text must stay a QString and not turn into
        // a QDateTime.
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
        // The radky_pg connection exists only when initTestCase() found a server, so this check
        // has to come before spojeni() is asked for it.
        if (stroj == "pg")
            QVL_REQUIRE_PG();
        QSqlQuery q(spojeni(stroj));
        // A forward-only query can't go back to an earlier row, so the loop below packs the row
        // and keeps the driver's values in the same step.
        q.setForwardOnly(true);
        // The value, a null of the same column, and the value again after the null.
        QVERIFY2(q.exec(QString("select %1, null, %1 union all select null, %1, %1").arg(vyraz)),
                 qPrintable(q.lastError().text()));
        Radky radky;
        QList<QVariantList> ovladac;
        while (q.next()) {
            // The row is taken from the query's current position, so this follows a successful
            // next(). The 3 is the number of columns in the statement.
            radky.pridej(q, 3);
            ovladac.append({q.value(0), q.value(1), q.value(2)});
        }
        // Called once after the last row is added and before the values are read back.
        radky.dokonci();
        QCOMPARE(radky.pocet(), 2);
        // The statement gives the rows (value, null, value) and (null, value, value). These four
        // pairs are the cells with a value; the loop after this one takes the two nulls, (0,1) and
        // (1,0).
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
        // Two rows and three columns end at row 1 and column 2, so both calls are one step
        // outside. The answer there is an invalid QVariant, which differs from a null that still
        // has a type.
        QVERIFY(!radky.hodnota(2, 0).isValid());
        QVERIFY(!radky.hodnota(0, 3).isValid());
    }

    // Rows on PostgreSQL are packed from the text the server sent; each value must come back as the
    // driver gives it from the whole result (what the grid showed before), type, null and all.
    void hodnotypg_data() {
        QTest::addColumn<QString>("vyraz");
        QTest::addColumn<QVariant>("ocekavana");
        QTest::addColumn<QString>("text");
        // Builds a local time, since a timestamp without time zone is read as local time.
        auto cas = [](int r, int m, int d, int h, int mi, int s, int ms) {
            return QVariant(QDateTime(QDate(r, m, d), QTime(h, mi, s, ms)));
        };
        // The parentheses matter in SQL: a cast binds tighter than the minus sign, so without them
        // 2147483648 would be cast first and be out of range for int4. In C++ the LL suffix
        // likewise lets the number exist before it is negated and narrowed to int.
        QTest::newRow("int4") << "(-2147483648)::int4" << QVariant(int(-2147483648LL)) << "-2147483648";
        QTest::newRow("int2") << "7::int2" << QVariant(int(7)) << "7";
        QTest::newRow("serial id") << "(select max(id) from hodnoty)" << QVariant(int(3)) << "3";
        QTest::newRow("numeric") << "12.34::numeric(18,2)" << QVariant(12.34) << "12.34";
        // The server sends 5.00 because of the scale of 2, but the value is a double, so its text
        // is 5.
        QTest::newRow("numeric whole") << "5::numeric(18,2)" << QVariant(5.0) << "5";
        QTest::newRow("numeric negative") << "-0.07::numeric(18,2)" << QVariant(-0.07) << "-0.07";
        // A double can't hold these eighteen digits: the nearest one is 10000000000000000, hence
        // the text 1e+16.
        QTest::newRow("numeric large")
            << "9999999999999999.99::numeric(18,2)" << QVariant(9999999999999999.99) << "1e+16";
        QTest::newRow("float8 exponent") << "1e300::float8" << QVariant(1e300) << "1e+300";
        // The expected value is the double nearest to 0.1, read from the server's text. Going
        // through a float first would give about 0.100000001 and fail.
        QTest::newRow("float4") << "0.1::float4" << QVariant(0.1) << "0.1";
        QTest::newRow("varchar Czech")
            << "'Žluťoučký kůň úpěl ďábelské ódy'::varchar(4000)"
            << QVariant(QString("Žluťoučký kůň úpěl ďábelské ódy")) << "Žluťoučký kůň úpěl ďábelské ódy";
        QTest::newRow("empty text") << "''::text" << QVariant(QString("")) << "";
        // char(4) pads with blanks, and the two added ones must survive packing.
        QTest::newRow("bpchar") << "'ab'::char(4)" << QVariant(QString("ab  ")) << "ab  ";
        QTest::newRow("text of a table") << "(select popis from hodnoty where id=2)"
                                         << QVariant(QString("Příliš žluťoučký")) << "Příliš žluťoučký";
        QTest::newRow("timestamp") << "timestamp '2026-12-13 09:20:17'" << cas(2026, 12, 13, 9, 20, 17, 0)
                                   << "13.12.2026 9:20:17.000";
        QTest::newRow("timestamp ms") << "timestamp '2026-12-13 09:20:17.123'"
                                      << cas(2026, 12, 13, 9, 20, 17, 123) << "13.12.2026 9:20:17.123";
        QTest::newRow("timestamp one digit") << "timestamp '2026-12-13 09:20:17.1'"
                                             << cas(2026, 12, 13, 9, 20, 17, 100) << "13.12.2026 9:20:17.100";
        // The server keeps microseconds and QTime only milliseconds, so the value is rounded to
        // the nearest one: .123449 becomes 123 ms, .1235 becomes 124 ms and .000501 becomes 1 ms.
        QTest::newRow("timestamp rounds down")
            << "timestamp '2026-12-13 09:20:17.123449'" << cas(2026, 12, 13, 9, 20, 17, 123)
            << "13.12.2026 9:20:17.123";
        QTest::newRow("timestamp rounds up") << "timestamp '2026-12-13 09:20:17.1235'"
                                             << cas(2026, 12, 13, 9, 20, 17, 124) << "13.12.2026 9:20:17.124";
        QTest::newRow("timestamp microseconds")
            << "timestamp '2026-12-13 09:20:17.000501'" << cas(2026, 12, 13, 9, 20, 17, 1)
            << "13.12.2026 9:20:17.001";
        // Rounding .9999 up gives a full second, which carries through minute, hour, day and month
        // into the next year.
        QTest::newRow("timestamp into the next day") << "timestamp '2026-12-31 23:59:59.9999'"
                                                     << cas(2027, 1, 1, 0, 0, 0, 0) << "1.1.2027 0:00:00.000";
        QTest::newRow("timestamp of a table") << "(select nahrano from hodnoty where id=2)"
                                              << cas(2026, 2, 28, 23, 5, 0, 250) << "28.2.2026 23:05:00.250";
        QTest::newRow("timestamp summer time")
            << "timestamp '2026-07-01 12:00:00'" << cas(2026, 7, 1, 12, 0, 0, 0) << "1.7.2026 12:00:00.000";
        // 2:30 on the last Sunday of March does not exist here: the driver gives no valid time for it.
        QTest::newRow("timestamp in the spring gap")
            << "timestamp '2026-03-29 02:30:00'" << QVariant(QDateTime()) << "";
        // A year below 100 must stay as it is: 0099 is the year 99, not 1999.
        QTest::newRow("timestamp early year")
            << "timestamp '0099-01-01 00:00:00'" << cas(99, 1, 1, 0, 0, 0, 0) << "1.1.0099 0:00:00.000";
        QTest::newRow("timestamp infinity") << "timestamp 'infinity'" << QVariant(QDateTime()) << "";
        QTest::newRow("timestamp BC") << "timestamp '2000-01-01 00:00:00 BC'" << QVariant(QDateTime()) << "";
        // The expected value is in UTC, but the text is compared in local time. Prague is an hour
        // ahead in December, so 9:20:17.5 becomes 10:20:17.500.
        QTest::newRow("timestamp with time zone")
            << "timestamptz '2026-12-13 09:20:17.5+00'"
            << QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 20, 17, 500), Qt::UTC))
            << "13.12.2026 10:20:17.500";
        QTest::newRow("boolean") << "false" << QVariant(false) << "false";
        QTest::newRow("int8") << "9000000000::int8" << QVariant(qulonglong(9000000000)) << "9000000000";
        QTest::newRow("date") << "date '2026-12-13'" << QVariant(QDate(2026, 12, 13)) << "13.12.2026";
        // The text column stays empty because hodnotypg() doesn't compare the text of a byte
        // array.
        QTest::newRow("bytea") << "'\\x00ff41'::bytea"
                               << QVariant(QByteArray("\x00\xff"
                                                      "A",
                                                      3))
                               << "";
    }
    void hodnotypg() {
        QFETCH(QString, vyraz);
        QFETCH(QVariant, ocekavana);
        QFETCH(QString, text);
        QVL_REQUIRE_PG();
        QSqlDatabase db = spojeni("pg");
        const QString prikaz = QString("select %1, null, %1 union all select null, %1, %1").arg(vyraz);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVERIFY2(q.exec(prikaz), qPrintable(q.lastError().text()));
        Radky radky;
        // One Radkypg serves all rows of the query, while the packed values go into the Radky
        // passed to it.
        Radkypg pg;
        while (q.next())
            pg.pridej(q, radky);
        // next() returns false both at the end of the rows and on an error, so only this check
        // tells a complete result from a broken one.
        QVERIFY(!q.lastError().isValid());
        radky.dokonci();
        // The driver's values from the whole result, as Qt's model read them.
        QSqlQuery cela(db);
        // The same statement runs a second time without the forward-only setting, so the
        // comparison comes from the driver's ordinary path and not from the query that was packed.
        QVERIFY2(cela.exec(prikaz), qPrintable(cela.lastError().text()));
        QList<QVariantList> ovladac;
        while (cela.next())
            ovladac.append({cela.value(0), cela.value(1), cela.value(2)});
        QCOMPARE(radky.pocet(), 2);
        QCOMPARE(ovladac.size(), 2);
        for (const auto& [radek, sloupec] :
             {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}}) {
            const QVariant v = radky.hodnota(radek, sloupec);
            const QVariant& o = ovladac[radek][sloupec];
            QCOMPARE(v.typeId(), ocekavana.typeId());
            QCOMPARE(v.typeId(), o.typeId());
            QCOMPARE(v.isNull(), o.isNull());
            QCOMPARE(v, o);
            // Equal QDateTime values can still differ in time spec, since equality compares the
            // moment. Spec and text are therefore checked separately, the text once in local time
            // against the expected one and once as it stands against the driver's.
            if (ocekavana.typeId() == QMetaType::QDateTime) {
                const QDateTime d = v.toDateTime();
                QCOMPARE(d.isValid(), ocekavana.toDateTime().isValid());
                QCOMPARE(d.timeSpec(), o.toDateTime().timeSpec());
                QCOMPARE(d.toLocalTime().toString("d.M.yyyy H:mm:ss.zzz"), text);
                QCOMPARE(d.toString("d.M.yyyy H:mm:ss.zzz"), o.toDateTime().toString("d.M.yyyy H:mm:ss.zzz"));
                // An invalid time has no moment to compare. For the spring gap, infinity and BC
                // rows, the validity check and the empty text above decide.
                if (d.isValid())
                    QCOMPARE(d, ocekavana.toDateTime());
            } else if (ocekavana.typeId() == QMetaType::QDate) {
                QCOMPARE(v.toDate().toString("d.M.yyyy"), text);
            } else {
                QCOMPARE(v, ocekavana);
                if (ocekavana.typeId() != QMetaType::QByteArray)
                    QCOMPARE(v.toString(), text);
            }
        }
        for (const auto& [radek, sloupec] : {std::pair{0, 1}, std::pair{1, 0}}) {
            QVERIFY(radky.hodnota(radek, sloupec).isNull());
            QCOMPARE(radky.hodnota(radek, sloupec).typeId(), ovladac[radek][sloupec].typeId());
        }
    }

    // A list read as the server makes its rows, with its parameter sent apart from the statement: each
    // value as the driver gives it; a field or a value only the driver reads leaves the whole list to it.
    void proudempg_data() { hodnotypg_data(); }
    void proudempg() {
        QFETCH(QString, vyraz);
        QFETCH(QVariant, ocekavana);
        QVL_REQUIRE_PG();
        QSqlDatabase db = spojeni("pg");
        // The columns need names because the statement becomes a subquery below. The expressions
        // bring casts such as ::int4 and quoted times such as 09:20:17, so the search for
        // placeholders has to pass over those colons too.
        const QString vnitrni =
            QString("select %1 as a, null as b, %1 as c union all select null, %1, %1").arg(vyraz);
        // The condition holds when the parameter is 1, so the rows are the same as those of the
        // inner statement, which the driver can run later without a parameter.
        const QString prikaz = "select * from (" + vnitrni + ") t where :jedna = 1";
        Radky radky;
        QSqlQuery zaznam;
        const bool proudem = Radkypg().nactiproudem(db, prikaz, {{":jedna", 1}}, radky, zaznam);
        // These are row names from hodnotypg_data(), and a row renamed there must be renamed here,
        // or it will be expected to stream. The first four fall back because of their column type.
        // The three timestamp rows fall back because of their value, since other rows of the same
        // type do stream.
        const QStringList ovladacem = {"int8",
                                       "date",
                                       "bytea",
                                       "timestamp with time zone",
                                       "timestamp infinity",
                                       "timestamp BC",
                                       "timestamp into the next day",
                                       "float8 exponent"};
        QCOMPARE(proudem, !ovladacem.contains(QTest::currentDataTag()));
        if (!proudem) {
            // After a refusal the list must be empty, so that the caller can fill it through the
            // driver without doubling rows.
            QCOMPARE(radky.pocet(), 0);
            return;
        }
        QCOMPARE(zaznam.record().count(), 3);
        // The returned query also describes the columns, and its field type must agree with the
        // type of the values.
        QCOMPARE(zaznam.record().field(0).metaType().id(), ocekavana.typeId());
        QSqlQuery cela(db);
        QVERIFY2(cela.exec(vnitrni), qPrintable(cela.lastError().text()));
        QList<QVariantList> ovladac;
        while (cela.next())
            ovladac.append({cela.value(0), cela.value(1), cela.value(2)});
        radky.dokonci();
        QCOMPARE(radky.pocet(), 2);
        QCOMPARE(ovladac.size(), 2);
        // All six cells are compared, nulls included, so a null must also have the type the driver
        // gives it.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const QVariant v = radky.hodnota(r, c);
                const QVariant& o = ovladac[r][c];
                QCOMPARE(v.typeId(), o.typeId());
                QCOMPARE(v.isNull(), o.isNull());
                QCOMPARE(v, o);
            }
        // The connection is free for the driver afterwards.
        QSqlQuery dalsi(db);
        QVERIFY2(dalsi.exec("select 1") && dalsi.next(), qPrintable(dalsi.lastError().text()));
    }

    // Placeholders become the protocol's parameters; a colon in a text, a quoted name or a cast is none.
    void proudemparametry() {
        QVL_REQUIRE_PG();
        QSqlDatabase db = spojeni("pg");
        Radky radky;
        QSqlQuery zaznam;
        // Each kind of colon appears once in a place where it is no placeholder: in the text
        // ':nic', in the column name "a:b" and in the cast after (:id). Both :id and :jmeno are
        // used twice with one value each. With 41 for :id the results are 41 + 1 = 42 and 41 * 2 =
        // 82.
        QVERIFY(Radkypg().nactiproudem(
            db, "select ':nic' as \"a:b\", (:id)::int4 + 1 as b, :jmeno || ':' || :jmeno as c, :id * 2 as d",
            {{":id", 41}, {":jmeno", QString("Žofie")}}, radky, zaznam));
        QCOMPARE(radky.pocet(), 1);
        QCOMPARE(zaznam.record().fieldName(0), QString("a:b"));
        QCOMPARE(radky.hodnota(0, 0), QVariant(QString(":nic")));
        QCOMPARE(radky.hodnota(0, 1), QVariant(42));
        QCOMPARE(radky.hodnota(0, 2), QVariant(QString("Žofie:Žofie")));
        QCOMPARE(radky.hodnota(0, 3), QVariant(82));
        // A text that would end the statement stays a value.
        Radky jine;
        // count(*) is an int8, which leaves the list to the driver, as proudempg() shows, so the
        // cast to int4 is what lets this statement stream. No row has that name, so the count is
        // 0.
        QVERIFY(Radkypg().nactiproudem(db, "select count(*)::int4 as n from hodnoty where nazev = :nazev",
                                       {{":nazev", QString("x'; drop table hodnoty; --")}}, jine, zaznam));
        QCOMPARE(jine.hodnota(0, 0), QVariant(0));
        // A placeholder without a value is the driver's to report.
        Radky zadne;
        // The answer is false rather than an exception, and no row is added.
        QVERIFY(!Radkypg().nactiproudem(db, "select :chybi as x", {}, zadne, zaznam));
        QCOMPARE(zadne.pocet(), 0);
    }

    // An error in the middle of the rows is the server's message, and the connection stays usable.
    void proudemchyba() {
        QVL_REQUIRE_PG();
        QSqlDatabase db = spojeni("pg");
        Radky radky;
        QSqlQuery zaznam;
        try {
            // With :n = 3 the series gives 10 / -2 = -5 and 10 / -1 = -10 before x = 3 divides by
            // zero, so the error comes after two rows that could be computed.
            Radkypg().nactiproudem(db, "select (10 / (x - :n))::int4 as podil from generate_series(1, 5) x",
                                   {{":n", 3}}, radky, zaznam);
            QFAIL("no error");
        } catch (const Chyba& e) {
            // The wording is PostgreSQL's own, so this expects a server that reports in English.
            QVERIFY2(e.zprava().contains("division by zero"), qPrintable(e.zprava()));
        }
        QSqlQuery dalsi(db);
        QVERIFY2(dalsi.exec("select count(*) from hodnoty") && dalsi.next(),
                 qPrintable(dalsi.lastError().text()));
        // Getting all three rows shows that the connection works through the driver after the
        // error; the streamed count below checks the other path on the same connection.
        QCOMPARE(dalsi.value(0).toInt(), 3);
        Radky znovu;
        QVERIFY(Radkypg().nactiproudem(db, "select count(*)::int4 as n from hodnoty where id > :od",
                                       {{":od", 0}}, znovu, zaznam));
        QCOMPARE(znovu.hodnota(0, 0), QVariant(3));
    }

    // A whole list in the model: the rows of a table of the program's column types, packed as they
    // arrive, against Qt's model over the driver's whole result.
    void seznampg() {
        QVL_REQUIRE_PG();
        QSqlDatabase db = spojeni("pg");
        const QString prikaz = "select id,nazev,popis,nahrano,velikost,hotovo from hodnoty order by id";
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVERIFY2(q.exec(prikaz), qPrintable(q.lastError().text()));
        Teditovatelnymodel model;
        // The model takes over a query that has already run but has not been stepped, and q must
        // not be used after the move.
        model.nacti(std::move(q));
        QSqlQuery cela(db);
        QVERIFY2(cela.exec(prikaz), qPrintable(cela.lastError().text()));
        QSqlQueryModel qt;
        qt.setQuery(std::move(cela));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(qt.rowCount(), 3);
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.record().fieldName(3), QString("nahrano"));
        // The type comes from the column, not from a value, and must be right although the last
        // row has a null there.
        QCOMPARE(model.record().field(3).metaType().id(), int(QMetaType::QDateTime));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c) {
                const QVariant v = model.data(model.index(r, c));
                const QVariant o = qt.data(qt.index(r, c));
                QCOMPARE(v.typeId(), o.typeId());
                QCOMPARE(v.isNull(), o.isNull());
                QCOMPARE(v, o);
                QCOMPARE(v.toString(), o.toString());
            }
        // The text of every cell, row by row. A numeric loses its trailing zeros as a double, so
        // 1024.00 reads 1024, and a time is written in ISO form with three decimals, so .25 reads
        // .250.
        const QStringList ocekavane[3] = {
            {"1", "Účetní závěrka", "", "2026-12-13T09:20:17.123", "1024", "true"},
            {"2", "", "Příliš žluťoučký", "2026-02-28T23:05:00.250", "-0.5", "false"},
            // Nulls of their columns' types: a number reads as 0, a boolean as false.
            {"3", "", "", "", "0", "false"},
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                QCOMPARE(model.data(model.index(r, c)).toString(), ocekavane[r][c]);
        // An empty text and a null both print as an empty string in the table above, so the
        // difference is checked apart: nazev is empty but not null in the second row, and every
        // column after id is null in the third.
        QVERIFY(model.data(model.index(1, 1)).toString().isEmpty() &&
                !model.data(model.index(1, 1)).isNull());
        for (int c = 1; c < 6; ++c)
            QVERIFY(model.data(model.index(2, c)).isNull());
    }

    // A list on SQLite reads its rows after the first from SQLite itself: every value comes back as the
    // driver gives it, a null as a null text.
    void sqlitenaprimo_data() { hodnoty_data(); }
    void sqlitenaprimo() {
        QFETCH(QString, stroj);
        QFETCH(QString, vyraz);
        QFETCH(QVariant, ocekavana);
        // The data is shared with hodnoty(), so its PostgreSQL rows are skipped here.
        if (stroj != "sqlite")
            QSKIP("SQLite only");
        QSqlQuery q(spojeni(stroj));
        q.setForwardOnly(true);
        // A third row is added to the pattern used in hodnoty(), so that more than one row comes
        // after the first. The null moves from column 1 to column 0 to column 2, which gives each
        // column one null among values.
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
                    // The type is QString even when the rest of the column holds integers or
                    // blobs. Here the expected type is fixed, whereas hodnoty() takes the type of
                    // a null from the driver.
                    QCOMPARE(v.typeId(), int(QMetaType::QString));
                    continue;
                }
                QCOMPARE(v.typeId(), ocekavana.typeId());
                QCOMPARE(v, ocekavana);
                // The value must be the same through hodnotaradku() and through data(), which
                // views use.
                QCOMPARE(model.data(model.index(radek, sloupec)), ocekavana);
            }
        // Rows and columns run from 0 to 2, so index 3 is the first one outside in each direction.
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.index(0, 3).isValid());
    }
};

// Provides a main() with a QCoreApplication only, so no display is needed, while the SQL driver
// plugins can still be loaded. The moc output is included below because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRadky)
#include "tst_radky.moc"
