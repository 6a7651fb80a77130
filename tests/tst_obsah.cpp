/*
 * Stores, measures and reads back file contents through the Dialekt objects of SQLite and
 * PostgreSQL, then checks the tables, the bytes and the state left on the connection. initTestCase
 * opens two connections per engine, with the tables made once through the first, and the data rows
 * of a slot choose the engine. A slot that stores content first inserts its own soubory row, so
 * the shared tables carry no content from one slot into another. Random source files and their
 * SHA-256 prove that what comes back is what went in. The second connection shows what has really
 * been committed, while bezTransakce and pouzitelne show that nothing was left open.
 */
#include "db/dialekt.h"
#include "db/obsah.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>

// Runs a content operation; a Chyba fails the test with its message instead of ending the program.
#define BEZCHYBY(...)                                                                                        \
    do {                                                                                                     \
        try {                                                                                                \
            __VA_ARGS__;                                                                                     \
        } catch (const Chyba& e) {                                                                           \
            QFAIL(qPrintable(e.zprava()));                                                                   \
        }                                                                                                    \
    } while (false)

// Contents go in chunks through Qt on SQLite and through libpq on PostgreSQL: every case runs on both.
class TestObsah : public QObject {
    Q_OBJECT

    QTemporaryDir m_slozka;
    // Stays empty when there is no PostgreSQL server; cleanupTestCase drops a database only when a
    // name is set here.
    QString m_pgdatabaze;
    // Shared by nahodnysoubor and cilovacesta and raised before use, so no two paths in m_slozka
    // coincide, even within one slot that loops over several sizes.
    int m_soubor = 0;

    // Set-up, lookup and removal of connections all build the name here, for example "obsah_pg_2",
    // and would miss each other if one of them used another form.
    static QString jmeno(const QString& stroj, int n) { return QString("obsah_%1_%2").arg(stroj).arg(n); }
    // The dialect of the engine, which moves its contents.
    static const Dialekt& stroj(const QString& nazev) {
        // Both dialects are built on the first call and live until the process ends, so the
        // returned reference stays valid across slots. Any name other than "pg" gives SQLite.
        static const auto pg = vytvordialekt(Stroj::PostgreSQL, {});
        static const auto lite = vytvordialekt(Stroj::SQLite, {});
        return nazev == "pg" ? *pg : *lite;
    }
    // The default empty Prubeh serves the slots that do not look at progress.
    static void ulozobsah(QSqlDatabase& db, const Dialekt& d, qint64 id, QIODevice& zdroj,
                          const Prubeh& p = {}) {
        d.ulozobsah(db, id, zdroj, p);
    }
    static void nactiobsah(QSqlDatabase& db, const Dialekt& d, qint64 id, QIODevice& cil,
                           const Prubeh& p = {}) {
        d.nactiobsah(db, id, cil, p);
    }
    static qint64 velikostobsahu(QSqlDatabase& db, const Dialekt& d, qint64 id) {
        return d.velikostobsahu(db, id);
    }

    // Connection n of an engine (two per engine, to see what another workstation sees).
    QSqlDatabase spojeni(const QString& nazev, int n = 1) { return QSqlDatabase::database(jmeno(nazev, n)); }

    // The statement and the driver's error go to the log, because the QVERIFY around the call
    // would only show that the result was false. The connection is taken by value, which copies
    // just the handle: both copies speak to the same session.
    static bool proved(QSqlDatabase db, const QString& prikaz) {
        QSqlQuery q(db);
        if (!q.exec(prikaz)) {
            qWarning() << prikaz << q.lastError().text();
            return false;
        }
        return true;
    }

    // The statement must hold the placeholder :pid and give a single number. A failure, or a
    // result without a row, gives -1, which no count can equal.
    static qint64 cislo(QSqlDatabase db, const QString& prikaz, qint64 id) {
        QSqlQuery q(db);
        q.prepare(prikaz);
        q.bindValue(":pid", id);
        if (!q.exec() || !q.next()) {
            qWarning() << prikaz << q.lastError().text();
            return -1;
        }
        return q.value(0).toLongLong();
    }

    // Content of zero bytes has no row at all, so 0 is a valid answer here and not a sign of
    // failure.
    static qint64 pocetdilu(QSqlDatabase db, qint64 id) {
        return cislo(db, "select count(*) from soubory_obsah where idsouboru=:pid", id);
    }

    // "returning id" works on both engines, so the new key comes from the insert itself and no
    // second query is needed. It gives -1 on failure, and the row has no content until ulozobsah
    // runs.
    static qint64 novysoubor(QSqlDatabase db) {
        QSqlQuery q(db);
        q.prepare("insert into soubory(nazevsouboru) values(:pnazevsouboru) returning id");
        q.bindValue(":pnazevsouboru", "a.bin");
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return -1;
        }
        return q.value(0).toLongLong();
    }

    // The connection still answers through Qt, whatever the last libpq call left behind.
    // velikostobsahu, -2 on a Chyba
    static qint64 velikost_(QSqlDatabase db, const Dialekt& s, qint64 id) {
        // Turning the exception into a number lets the call stand inside QCOMPARE, where an
        // escaping Chyba would leave the slot. A real size is never negative, so -2 cannot pass
        // for one.
        try {
            return velikostobsahu(db, s, id);
        } catch (const Chyba& e) {
            qWarning() << e.zprava();
            return -2;
        }
    }

    // A plain query through Qt is enough as a probe: PostgreSQL refuses it while the session sits
    // in a failed transaction, and a closed connection refuses it too.
    static bool pouzitelne(QSqlDatabase db) {
        QSqlQuery q(db);
        return q.exec("select count(*) from soubory") && q.next();
    }

    // Asks libpq itself about the session, so a transaction begun outside Qt's own transaction()
    // is noticed as well. Both an open and a failed transaction differ from PQTRANS_IDLE.
    static bool bezTransakce(QSqlDatabase db) {
        const QVariant h = db.driver()->handle();
        // The type name of the handle tells the driver, and either spelling of the libpq type is
        // accepted. With SQLite the answer is true without a check, so on that engine the evidence
        // comes from the second connection and from pouzitelne.
        if (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
            return true;
        return PQtransactionStatus(*static_cast<PGconn* const*>(h.constData())) == PQTRANS_IDLE;
    }

    // A file of random bytes; its SHA-256 into otisk.
    QString nahodnysoubor(qint64 velikost, QByteArray& otisk) {
        // Gives an empty path, with otisk untouched, if the file cannot be created; the caller's
        // own open then fails. A size of 0 skips the loop and gives an empty file with the hash of
        // empty input.
        const QString cesta = m_slozka.filePath(QString("zdroj%1.bin").arg(++m_soubor));
        QFile f(cesta);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        QCryptographicHash h(QCryptographicHash::Sha256);
        QByteArray kus(velikostdilu, Qt::Uninitialized);
        for (qint64 zbyva = velikost; zbyva > 0;) {
            // The last piece may be shorter: 5 * velikostdilu + 7 takes five full rounds and a
            // sixth of 7 bytes.
            const qint64 n = qMin<qint64>(zbyva, kus.size());
            // The whole buffer is refilled in each round, so no two chunks are alike and a swapped
            // or repeated chunk changes the hash. fillRange counts 32-bit words, hence the
            // division by 4.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(kus.data()), kus.size() / 4);
            f.write(kus.constData(), n);
            h.addData(QByteArrayView(kus.constData(), n));
            zbyva -= n;
        }
        otisk = h.result();
        return cesta;
    }

    // Reads the file by its path, so a writer must close its QFile first or buffered bytes would
    // be missing from the hash. If the file cannot be opened, the empty result equals no SHA-256.
    static QByteArray otisksouboru(const QString& cesta) {
        QFile f(cesta);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        return h.result();
    }

    // Only makes up a path; the file appears when the caller opens it for writing.
    QString cilovacesta() { return m_slozka.filePath(QString("cil%1.bin").arg(++m_soubor)); }

    // Progress calls rise and the last one reaches the total.
    static bool prubehsedi(const QList<QPair<qint64, qint64>>& volani, qint64 celkem,
                           qint64 ocekavanecelkem) {
        // Starting from 0 with a strict comparison means that a first call with nothing done, or
        // two calls with the same count, fail the check.
        qint64 predtim = 0;
        for (const auto& [hotovo, c] : volani) {
            if (hotovo <= predtim || c != ocekavanecelkem)
                return false;
            predtim = hotovo;
        }
        // No call at all is right only for empty content. Otherwise the last count must equal
        // celkem, which is passed apart from ocekavanecelkem because a pipe moves all its bytes
        // while announcing -1 as the total.
        return volani.isEmpty() ? celkem == 0 : volani.last().first == celkem;
    }

    // Both variants give the same columns and the same cascade. The key over idsouboru and poradi
    // makes the database refuse a second chunk at the same position, so leftovers of an older
    // content would collide with a new one.
    void tabulky(QSqlDatabase db, bool pg) {
        if (pg) {
            QVERIFY(proved(
                db, "create table soubory(id serial primary key, nazevsouboru text, datasouboru bytea)"));
            QVERIFY(proved(db,
                           "create table soubory_obsah(idsouboru integer not null references soubory(id) on "
                           "delete cascade, poradi integer not null, data bytea not null, primary "
                           "key(idsouboru, poradi))"));
        } else {
            // With autoincrement SQLite does not hand out the id of a deleted row again, so a file
            // made later cannot meet the chunks of an earlier one.
            QVERIFY(proved(db,
                           "create table soubory(id integer primary key autoincrement, nazevsouboru text, "
                           "datasouboru BLOB)"));
            QVERIFY(proved(db,
                           "create table soubory_obsah(idsouboru INTEGER NOT NULL REFERENCES soubory(id) ON "
                           "DELETE CASCADE, poradi INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY "
                           "KEY(idsouboru, poradi)) WITHOUT ROWID"));
        }
    }

    // Returns the connection even when opening failed and logs why; the caller has to look at
    // isOpen().
    static QSqlDatabase otevripg(const QString& nazev, const QString& databaze) {
        const auto s = testfixture::pgServer();
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", nazev);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(databaze);
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }

    // The rows of a test that needs nothing but the engine.
    static void stroje() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("pg") << "pg";
    }

private Q_SLOTS:
    // Everything made here lasts for all the slots. Two connections per engine are needed because
    // uncommitted rows are visible only on the connection that wrote them.
    void initTestCase() {
        QVERIFY(m_slozka.isValid());
        for (int n : {1, 2}) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", jmeno("sqlite", n));
            // A database in a file, unlike one in memory, is shared by both connections.
            db.setDatabaseName(m_slozka.filePath("obsah.sqlite"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            // The session set-up of every SQLite connection of the program.
            QVERIFY(proved(db, "PRAGMA foreign_keys=ON"));
            // With a write-ahead log the second connection can read while the first holds an open
            // write transaction, which transakce depends on.
            QVERIFY(proved(db, "PRAGMA journal_mode=WAL"));
            QVERIFY(proved(db, "PRAGMA busy_timeout=5000"));
        }
        tabulky(spojeni("sqlite"), false);

        // Without a server the PostgreSQL connections are never added, and init() has to keep the
        // rows that need them from running.
        if (testfixture::pgServer().available()) {
            m_pgdatabaze = testfixture::uniqueDatabaseName("obsah");
            // A database is created and dropped from a session connected to another one, so this
            // connection to "postgres" stays registered until cleanupTestCase.
            QSqlDatabase sprava = otevripg("obsah_pg_sprava", "postgres");
            QVERIFY(sprava.isOpen());
            QVERIFY(proved(sprava, QString("create database \"%1\"").arg(m_pgdatabaze)));
            for (int n : {1, 2})
                QVERIFY(otevripg(jmeno("pg", n), m_pgdatabaze).isOpen());
            tabulky(spojeni("pg"), true);
        }
    }

    void cleanupTestCase() {
        // The test connections go first so that they do not hold the database that is about to be
        // dropped. Removing a name that was never added does nothing, which covers a run without
        // PostgreSQL.
        for (const char* s : {"sqlite", "pg"})
            for (int n : {1, 2})
                QSqlDatabase::removeDatabase(jmeno(s, n));
        if (!m_pgdatabaze.isEmpty()) {
            // The handle lives only in this block: QSqlDatabase::removeDatabase below must not
            // find a copy still in use.
            QSqlDatabase sprava = QSqlDatabase::database("obsah_pg_sprava");
            QVERIFY(proved(sprava, QString("drop database \"%1\" with (force)").arg(m_pgdatabaze)));
            sprava.close();
        }
        QSqlDatabase::removeDatabase("obsah_pg_sprava");
    }

    // Runs before every data row and knows the engine only by the tag. The tag of each PostgreSQL
    // row therefore has to begin with "pg", as it does in all the data functions here.
    void init() {
        if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).startsWith("pg"))
            QVL_REQUIRE_PG();
    }

    void okruh_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<qint64>("velikost");
        // The sizes sit on both sides of a chunk boundary. The chunks expected are 0, 1, 1, 1, 2
        // and 6, in the order of the list.
        const QList<QPair<const char*, qint64>> velikosti = {{"0", 0},
                                                             {"1", 1},
                                                             {"1 MiB - 1", velikostdilu - 1},
                                                             {"1 MiB", velikostdilu},
                                                             {"1 MiB + 1", velikostdilu + 1},
                                                             {"5 MiB + 7", 5 * velikostdilu + 7}};
        for (const char* s : {"sqlite", "pg"})
            for (const auto& [nazev, velikost] : velikosti)
                QTest::addRow("%s %s", s, nazev) << QString(s) << velikost;
    }
    void okruh() {
        QFETCH(QString, stroj);
        QFETCH(qint64, velikost);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        QVERIFY(id > 0);
        QByteArray otisk;
        QFile zdroj(nahodnysoubor(velikost, otisk));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));

        QList<QPair<qint64, qint64>> ukladani;
        // The local variable stroj hides the function of that name, hence this->. BEZCHYBY takes
        // variable arguments, so the commas in the call and in the lambda do not split it.
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj, [&](qint64 h, qint64 c) {
            ukladani.append({h, c});
        }));
        QVERIFY(pouzitelne(db));
        // There is no outer transaction here, so whatever ulozobsah began it must also have ended.
        QVERIFY(bezTransakce(db));
        QVERIFY(prubehsedi(ukladani, velikost, velikost));
        // Committed: another connection sees it all.
        QCOMPARE(pocetdilu(spojeni(stroj, 2), id), (velikost + velikostdilu - 1) / velikostdilu);
        QCOMPARE(velikost_(db, this->stroj(stroj), id), velikost);

        QFile cil(cilovacesta());
        QVERIFY(cil.open(QIODevice::WriteOnly));
        QList<QPair<qint64, qint64>> cteni;
        BEZCHYBY(nactiobsah(db, this->stroj(stroj), id, cil, [&](qint64 h, qint64 c) {
            cteni.append({h, c});
        }));
        // Closing writes out what QFile still buffers; size and hash below are read from the
        // finished file.
        cil.close();
        QVERIFY(pouzitelne(db));
        QVERIFY(prubehsedi(cteni, velikost, velikost));
        QCOMPARE(cil.size(), velikost);
        QCOMPARE(otisksouboru(cil.fileName()), otisk);
    }
    // A pipe tells no total: progress says -1 and the content still arrives whole.
    void rourou() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        const qint64 velikost = 3 * velikostdilu + 11;
        QByteArray otisk;
        const QString cesta = nahodnysoubor(velikost, otisk);
        QProcess cat;
        // A QProcess is a sequential device: its size is not known in advance and its bytes arrive
        // in pieces that need not match the chunks.
        cat.start("cat", {cesta});
        QVERIFY(cat.waitForStarted());
        QList<QPair<qint64, qint64>> ukladani;
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, cat, [&](qint64 h, qint64 c) {
            ukladani.append({h, c});
        }));
        // The process may already be over when the storing returns, and waitForFinished() gives
        // false for a process that is not running, so the state is asked first.
        QVERIFY(cat.state() == QProcess::NotRunning || cat.waitForFinished());
        QCOMPARE(cat.exitCode(), 0);
        QVERIFY(prubehsedi(ukladani, velikost, -1));

        QFile cil(cilovacesta());
        QVERIFY(cil.open(QIODevice::WriteOnly));
        BEZCHYBY(nactiobsah(db, this->stroj(stroj), id, cil));
        cil.close();
        QCOMPARE(otisksouboru(cil.fileName()), otisk);
    }
    // Qt Test looks for the rows under the slot's name with _data added, so each slot needs its
    // own function even where the rows are the shared ones.
    void rourou_data() { stroje(); }

    // Storing again replaces the content: a shorter one leaves no chunk of the longer behind.
    void nahrazeni() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        // The sizes go down so that each round would uncover rows left from the one before, and
        // the last leaves none. qint64(0) gives the braced list a single element type.
        for (const qint64 velikost : {5 * velikostdilu + 7, velikostdilu + 1, qint64(0)}) {
            QByteArray otisk;
            QFile zdroj(nahodnysoubor(velikost, otisk));
            QVERIFY(zdroj.open(QIODevice::ReadOnly));
            BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));
            // The division rounds up: the three sizes give 6, 2 and 0 chunks. A chunk that
            // outlived the replacement would raise the count.
            QCOMPARE(pocetdilu(db, id), (velikost + velikostdilu - 1) / velikostdilu);
            QCOMPARE(velikost_(db, this->stroj(stroj), id), velikost);
            QFile cil(cilovacesta());
            QVERIFY(cil.open(QIODevice::WriteOnly));
            BEZCHYBY(nactiobsah(db, this->stroj(stroj), id, cil));
            cil.close();
            QCOMPARE(otisksouboru(cil.fileName()), otisk);
        }
    }
    void nahrazeni_data() { stroje(); }

    // Contents of two files never mix.
    void dvasoubory() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 a = novysoubor(db), b = novysoubor(db);
        QByteArray otiska, otiskb;
        // The lengths differ, so content taken from the wrong file shows in the size as well as in
        // the hash.
        QFile za(nahodnysoubor(2 * velikostdilu + 3, otiska)), zb(nahodnysoubor(velikostdilu + 5, otiskb));
        QVERIFY(za.open(QIODevice::ReadOnly) && zb.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), a, za));
        // The second file is stored before the first is read back; a delete or insert that reached
        // beyond its own id would spoil the first one's hash.
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), b, zb));
        QFile cil(cilovacesta());
        QVERIFY(cil.open(QIODevice::WriteOnly));
        BEZCHYBY(nactiobsah(db, this->stroj(stroj), a, cil));
        cil.close();
        QCOMPARE(otisksouboru(cil.fileName()), otiska);
        QCOMPARE(velikost_(db, this->stroj(stroj), b), velikostdilu + 5);
    }
    void dvasoubory_data() { stroje(); }

    // Deleting the file's row takes its chunks with it.
    void kaskada() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        QByteArray otisk;
        QFile zdroj(nahodnysoubor(2 * velikostdilu + 1, otisk));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));
        QCOMPARE(pocetdilu(db, id), 3);
        // Only the soubory row is deleted here. On SQLite the chunks follow because foreign_keys
        // was switched on for this connection, as the setting belongs to each connection and not
        // to the file.
        QVERIFY(proved(db, QString("delete from soubory where id=%1").arg(id)));
        QCOMPARE(pocetdilu(db, id), 0);
    }
    void kaskada_data() { stroje(); }

    // Inside the caller's transaction the content shares its fate; alone it commits by itself.
    void transakce() {
        QFETCH(QString, stroj);
        QFETCH(int, vnejsi); // 0 none, 1 rolled back, 2 committed
        QSqlDatabase db = spojeni(stroj);
        if (vnejsi)
            QVERIFY(db.transaction());
        // With an outer transaction the file's row is created inside it too, so after a rollback
        // both the row and its chunks must be gone.
        const qint64 id = novysoubor(db);
        QByteArray otisk;
        QFile zdroj(nahodnysoubor(2 * velikostdilu + 9, otisk));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));
        QCOMPARE(pocetdilu(db, id), 3);
        // Nobody else sees it before the caller commits.
        QCOMPARE(pocetdilu(spojeni(stroj, 2), id), vnejsi ? 0 : 3);
        // If ulozobsah had committed the caller's transaction, this rollback would come too late
        // and the other connection would still count 3 chunks.
        if (vnejsi == 1)
            QVERIFY(db.rollback());
        if (vnejsi == 2)
            QVERIFY(db.commit());
        QVERIFY(bezTransakce(db));
        // The source of 2 * velikostdilu + 9 bytes makes three chunks; only the rolled back case
        // ends with none.
        const qint64 zustava = vnejsi == 1 ? 0 : 3;
        QCOMPARE(pocetdilu(spojeni(stroj, 2), id), zustava);
        QCOMPARE(cislo(spojeni(stroj, 2), "select count(*) from soubory where id=:pid", id),
                 vnejsi == 1 ? 0 : 1);
        QVERIFY(pouzitelne(db));
    }
    void transakce_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<int>("vnejsi");
        for (const char* s : {"sqlite", "pg"}) {
            QTest::addRow("%s alone", s) << QString(s) << 0;
            QTest::addRow("%s outer rolled back", s) << QString(s) << 1;
            QTest::addRow("%s outer committed", s) << QString(s) << 2;
        }
    }

    // A source that fails to read leaves the old content as it was: the delete is undone too.
    void chybnyzdroj() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        QByteArray otisk;
        const QString cesta = nahodnysoubor(2 * velikostdilu + 5, otisk);
        QFile zdroj(cesta);
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));

        QFile nelzecist(m_slozka.filePath("jenzapis.bin"));
        // The device is open but cannot be read. The file is also empty, so if the failure were
        // taken for the end of the data, the old content would be replaced by nothing.
        QVERIFY(nelzecist.open(QIODevice::WriteOnly));
        // The expected warning has to be announced before the call that causes it; the test also
        // fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WriteOnly device"));
        QVERIFY_THROWS_EXCEPTION(Chyba, ulozobsah(db, this->stroj(stroj), id, nelzecist));
        QVERIFY(bezTransakce(db));
        QVERIFY(pouzitelne(db));
        QCOMPARE(velikost_(db, this->stroj(stroj), id), 2 * velikostdilu + 5);
    }
    void chybnyzdroj_data() { stroje(); }

    // A target that refuses to be written stops the read with its message; the connection stays usable.
    void chybnycil() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        QByteArray otisk;
        // Five chunks leave most of the content unread when the first write is refused, so the
        // read has to be broken off in the middle.
        QFile zdroj(nahodnysoubor(5 * velikostdilu, otisk));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));

        QFile nelzepsat(zdroj.fileName());
        QVERIFY(nelzepsat.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ReadOnly device"));
        // Written out instead of using QVERIFY_THROWS_EXCEPTION because the message itself is
        // checked. QFAIL leaves the slot, so the checks after the block run only when a Chyba
        // came.
        try {
            nactiobsah(db, this->stroj(stroj), id, nelzepsat);
            QFAIL("writing to a read-only device did not fail");
        } catch (const Chyba& e) {
            QVERIFY(!e.zprava().isEmpty());
        }
        QVERIFY(bezTransakce(db));
        QVERIFY(pouzitelne(db));
        QCOMPARE(velikost_(db, this->stroj(stroj), id), 5 * velikostdilu);
    }
    void chybnycil_data() { stroje(); }

    // Without the table each operation fails with the database's own message.
    void chybidatabaze() {
        QFETCH(QString, stroj);
        QFETCH(int, operace);
        QSqlDatabase db = spojeni(stroj);
        // The table is renamed and not dropped, so that contents and definition come back
        // unchanged for the slots that follow.
        QVERIFY(proved(db, "alter table soubory_obsah rename to soubory_obsah_jinde"));
        QFile soubor(m_slozka.filePath("prazdny.bin"));
        // Opened for both directions, as the same file is the source of one operation and the
        // target of another. The seek to the start lets the source be read from its first byte.
        QVERIFY(soubor.open(QIODevice::ReadWrite));
        soubor.write("abc");
        soubor.seek(0);
        QString zprava;
        try {
            if (operace == 0)
                ulozobsah(db, this->stroj(stroj), 1, soubor);
            else if (operace == 1)
                nactiobsah(db, this->stroj(stroj), 1, soubor);
            else
                velikostobsahu(db, this->stroj(stroj), 1);
        } catch (const Chyba& e) {
            zprava = e.zprava();
        }
        // The name is put back before the outcome is judged: a failing check leaves the slot at
        // once, and every later slot would then run without the table.
        QVERIFY(proved(db, "alter table soubory_obsah_jinde rename to soubory_obsah"));
        // Also catches an operation that did not fail at all, since zprava is then still empty.
        QVERIFY2(zprava.contains("soubory_obsah"), qPrintable(zprava));
        QVERIFY(bezTransakce(db));
        QVERIFY(pouzitelne(db));
    }
    void chybidatabaze_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<int>("operace");
        for (const char* s : {"sqlite", "pg"}) {
            QTest::addRow("%s ulozobsah", s) << QString(s) << 0;
            QTest::addRow("%s nactiobsah", s) << QString(s) << 1;
            QTest::addRow("%s velikostobsahu", s) << QString(s) << 2;
        }
    }
    // A forward-only Qt statement left half read does not block the content; the connection goes on.
    void rozectenydotaz() {
        QFETCH(QString, stroj);
        QSqlDatabase db = spojeni(stroj);
        const qint64 id = novysoubor(db);
        // With the file above there are at least three rows, so the list cannot be exhausted by
        // the single next() below.
        QVERIFY(novysoubor(db) > 0 && novysoubor(db) > 0);
        QSqlQuery seznam(db);
        // Forward-only lets the driver fetch rows as they are asked for, so part of the result can
        // still be waiting on the connection when the content operations begin.
        seznam.setForwardOnly(true);
        QVERIFY(seznam.exec("select id from soubory order by id"));
        QVERIFY(seznam.next());

        QByteArray otisk;
        QFile zdroj(nahodnysoubor(velikostdilu + 3, otisk));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        BEZCHYBY(ulozobsah(db, this->stroj(stroj), id, zdroj));
        QFile cil(cilovacesta());
        QVERIFY(cil.open(QIODevice::WriteOnly));
        BEZCHYBY(nactiobsah(db, this->stroj(stroj), id, cil));
        cil.close();
        QCOMPARE(otisksouboru(cil.fileName()), otisk);
        // Gives up the rest of the list before the state of the connection is checked, so that an
        // unfinished query is not mistaken for an open transaction.
        seznam.finish();
        QVERIFY(bezTransakce(db));
        QVERIFY(pouzitelne(db));
    }
    void rozectenydotaz_data() { stroje(); }
};

// Gives the test a QCoreApplication without a display, which the SQL driver plugins and QProcess
// need.
QTEST_GUILESS_MAIN(TestObsah)
#include "tst_obsah.moc"
