// The program folder of the embedded database on a small file system that fills up: every operation ends
// with a clear error, stores nothing half, leaves the old settings and connection files whole, gives the
// space it took back, and the program goes on working once there is room again. Emptying the trash and
// purging work on the full disk and give the space back.
#include "db/Connection1.h"
#include "db/registr.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/testfixture.h"
#include "users/nastaveni.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool zapis(const QString& cesta, qint64 velikost, quint32 semeno) {
    QByteArray b(velikost, Qt::Uninitialized);
    QRandomGenerator g(semeno);
    for (char& c : b)
        c = char(g.bounded(256));
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size() && f.flush();
}

// Takes every free byte of the file system with one file.
bool zaplndisk(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const qint64 blok : {qint64(1024 * 1024), qint64(4096), qint64(1)}) {
        const QByteArray data(blok, 'x');
        while (f.write(data) == blok && f.flush()) {
        }
        f.unsetError();
    }
    return true;
}

const QString stare = QStringLiteral("[setup]\r\nidslozky=1\r\nidsouboru=1\r\nuchb=1\r\n\r\n");
const QString nove = QStringLiteral("[setup]\r\nidslozky=2\r\nidsouboru=5\r\nuchb=0\r\n\r\n");
const QString starespojeni = QStringLiteral("Provider=SQLite;Data Source=/stara;Initial Catalog=qvl");
const QString novespojeni = QStringLiteral("Provider=PostgreSQL;Data Source=server:5432;Initial Catalog=qvl");

} // namespace

class TestPlnyDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void operace_data();
    void operace();
    void vycisteni_data();
    void vycisteni();

private:
    QString nastaveni() const { return zsnidat(cti(QDir(m_program).filePath(snisoubor))).text(); }
    static QByteArray cti(const QString& cesta) {
        QFile f(cesta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QVariant hodnota(const QString& prikaz) {
        QSqlQuery q(m_spojeni->db());
        if (!q.exec(prikaz) || !q.next())
            return q.lastError().text();
        return q.value(0);
    }

    QTemporaryDir m_koren;
    QString m_mala;
    bool m_pripojeno = false;
    QString m_program;
    std::unique_ptr<Connection1> m_spojeni;
};

void TestPlnyDisk::initTestCase() {
    QVERIFY(m_koren.isValid());
    m_mala = m_koren.filePath("mala");
    QVERIFY(QDir().mkpath(m_mala));
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", "size=8m", "tmpfs", m_mala});
    if (!mount.waitForFinished(20000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("mounting a small file system (tmpfs) is not permitted here: run the tests as root");
    m_pripojeno = true;
}

void TestPlnyDisk::cleanupTestCase() {
    if (m_pripojeno)
        QProcess::execute("umount", {m_mala});
}

void TestPlnyDisk::cleanup() {
    m_spojeni.reset();
    if (!m_mala.isEmpty())
        QFile::remove(QDir(m_mala).filePath("vypln"));
    if (!m_program.isEmpty())
        QDir(m_program).removeRecursively();
    m_program.clear();
}

void TestPlnyDisk::operace_data() {
    QTest::addColumn<QString>("operace");
    QTest::newRow("adding a file larger than the free space") << "pridani";
    QTest::newRow("writing back a copy larger than the free space") << "zapiszpet";
    QTest::newRow("saving the settings on a full disk") << "nastaveni";
    QTest::newRow("writing mssqlqvl.sdl on a full disk") << "sdl";
    QTest::newRow("writing mssqlqvl.udl on a full disk") << "udl";
}

void TestPlnyDisk::operace() {
    QFETCH(QString, operace);
    m_program = QDir(m_mala).filePath("program");
    QVERIFY(QDir().mkpath(m_program));
    const QString databaze = QDir(m_program).filePath("qvl.sqlite");

    // The installation as it was before: its database with one small file, its settings and connection.
    m_spojeni = std::make_unique<Connection1>();
    m_spojeni->open(testfixture::sqliteConnectionString(m_program));
    m_spojeni->sessionSetup();
    vytvordb(*m_spojeni, "qvl", m_program);
    Uloziste u(*m_spojeni);
    u.pridejslozku("dokumenty", "admin");
    const QString maly = m_koren.filePath("maly.bin");
    QVERIFY(zapis(maly, 100 * 1024, 1));
    const qint64 id = u.pridejsoubory(1, {maly}, "admin", std::nullopt).soubory.constFirst();
    const Otisk otiskmaly = otisksouboru(maly);
    ulozinastaveni(m_program, Tinisoubor(stare));
    QVERIFY(zapissdl(m_program, starespojeni));
    QVERIFY(zapisudl(m_program, starespojeni));
    const QString velky = m_koren.filePath("velky.bin");
    QVERIFY(zapis(velky, 16 * 1024 * 1024, 2));
    const QString vypln = QDir(m_mala).filePath("vypln");

    QString chyba;
    if (operace == QLatin1String("pridani")) {
        try {
            u.pridejsoubory(1, {velky}, "admin", std::nullopt);
        } catch (const Chyba& e) {
            chyba = e.zprava();
        }
    } else if (operace == QLatin1String("zapiszpet")) {
        Kopie k;
        QVERIFY(u.vytvorkopii(id, k));
        k.cesta = velky;
        try {
            u.zapiszpet(k, "admin", QDateTime::currentDateTime());
        } catch (const Chyba& e) {
            chyba = e.zprava();
        }
        smazkopii(k);
    } else {
        QVERIFY(zaplndisk(vypln));
        if (operace == QLatin1String("nastaveni")) {
            try {
                ulozinastaveni(m_program, Tinisoubor(nove));
            } catch (const Chyba& e) {
                chyba = e.zprava();
            }
        } else if (operace == QLatin1String("sdl")) {
            if (!zapissdl(m_program, novespojeni))
                chyba = "false";
        } else if (!zapisudl(m_program, novespojeni)) {
            chyba = "false";
        }
    }
    // A clear error: the system's or the database's words about the full disk.
    QVERIFY2(!chyba.isEmpty(), "the operation reported success");
    if (chyba != QLatin1String("false"))
        QVERIFY2(chyba.contains("full") || chyba.contains("space"), qPrintable(chyba));

    // Nothing half-stored: the database whole, its one file as it was, no content without its row.
    QCOMPARE(hodnota("pragma integrity_check").toString(), QString("ok"));
    QCOMPARE(hodnota("select count(*) from soubory").toInt(), 1);
    QCOMPARE(hodnota("select count(*) from obsahy_dily where idobsahu not in (select idobsahu from "
                     "soubory_obsahy where idsouboru=" +
                     QString::number(id) + ")")
                 .toInt(),
             0);
    QVERIFY(otiskobsahu(*m_spojeni, id) == otiskmaly);
    // The old settings and connection files, whole; no temporary file left beside them.
    QCOMPARE(nastaveni(), stare);
    QCOMPARE(bezkoncuradku(getconnectionstringfromudl(QDir(m_program).filePath(sdlsoubor), true)),
             starespojeni);
    QCOMPARE(getconnectionstringfromudl(QDir(m_program).filePath(udlsoubor), false), starespojeni);
    QCOMPARE(QDir(m_program).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")),
             QStringList());
    // The space a failed store took is given back at once, not at the end of the run.
    if (!QFileInfo::exists(vypln))
        QCOMPARE(QFileInfo(databaze + "-wal").size(), 0);

    // Room again: everything works.
    QFile::remove(vypln);
    ulozinastaveni(m_program, Tinisoubor(nove));
    QCOMPARE(nastaveni(), nove);
    QVERIFY(zapissdl(m_program, novespojeni));
    QVERIFY(zapisudl(m_program, novespojeni));
    QCOMPARE(bezkoncuradku(getconnectionstringfromudl(QDir(m_program).filePath(sdlsoubor), true)),
             novespojeni);
    const QString stredni = m_koren.filePath("stredni.bin");
    QVERIFY(zapis(stredni, 1024 * 1024, 3));
    const qint64 dalsi = u.pridejsoubory(1, {stredni}, "admin", std::nullopt).soubory.constFirst();
    QVERIFY(otiskobsahu(*m_spojeni, dalsi) == otisksouboru(stredni));
    QCOMPARE(hodnota("pragma integrity_check").toString(), QString("ok"));
}

void TestPlnyDisk::vycisteni_data() {
    QTest::addColumn<bool>("vse");
    QTest::newRow("emptying the trash on a full disk") << false;
    QTest::newRow("purging the trash and the versions on a full disk") << true;
}

void TestPlnyDisk::vycisteni() {
    QFETCH(bool, vse);
    m_program = QDir(m_mala).filePath("program");
    QVERIFY(QDir().mkpath(m_program));
    const QString databaze = QDir(m_program).filePath("qvl.sqlite");
    m_spojeni = std::make_unique<Connection1>();
    m_spojeni->open(testfixture::sqliteConnectionString(m_program));
    m_spojeni->sessionSetup();
    vytvordb(*m_spojeni, "qvl", m_program);
    // Opened as the program opens its registry: the schema's steps, and the room kept for a full disk.
    QVERIFY(pripravregistr(*m_spojeni, true).isEmpty());
    QCOMPARE(QFileInfo(databaze + "-rezerva").size(), 2 * 1024 * 1024);
    Uloziste u(*m_spojeni);
    u.pridejslozku("dokumenty", "admin");

    // Two files, each written back once (a version each), and a third one in the trash; each content a
    // quarter MiB, so that all of it with the journal and the room kept beside it fits the small file system.
    const qint64 kus = 256 * 1024;
    QStringList cesty;
    for (int i = 0; i < 5; ++i) {
        cesty << m_koren.filePath(QString("soubor%1.bin").arg(i));
        QVERIFY(zapis(cesty.last(), kus, 10 + i));
    }
    const QList<qint64> ids =
        u.pridejsoubory(1, {cesty[0], cesty[1], cesty[2]}, "admin", std::nullopt).soubory;
    for (int i = 0; i < 2; ++i) {
        Kopie k;
        QVERIFY(u.vytvorkopii(ids[i], k));
        k.cesta = cesty[3 + i];
        QVERIFY(u.zapiszpet(k, "admin", QDateTime::currentDateTime()).zapsano());
        smazkopii(k);
    }
    u.odstransoubor(ids[2], "admin");
    u.shrink();
    Historie h(*m_spojeni);
    QCOMPARE(hodnota("select count(*) from kos").toInt(), 1);
    QCOMPARE(hodnota("select count(*) from verze").toInt(), 2);
    auto velikost = [&] {
        return QFileInfo(databaze).size() + QFileInfo(databaze + "-wal").size();
    };
    const qint64 pred = velikost();

    // The disk full to the last byte.
    const QString vypln = QDir(m_mala).filePath("vypln");
    QVERIFY(zaplndisk(vypln));
    const qint64 volnopred = QStorageInfo(m_mala).bytesFree();

    QString chyba;
    try {
        if (vse)
            h.vycisti(QDateTime::currentDateTime(), true);
        else
            h.vysypkos();
    } catch (const Chyba& e) {
        chyba = e.zprava();
    }
    QVERIFY2(chyba.isEmpty(), qPrintable(chyba));

    // The trash (and with purging every version) gone with its contents, the files as they were.
    QCOMPARE(hodnota("select count(*) from kos").toInt(), 0);
    QCOMPARE(hodnota("select count(*) from verze").toInt(), vse ? 0 : 2);
    QCOMPARE(hodnota("select count(*) from obsahy").toInt(), vse ? 2 : 4);
    QVERIFY(h.opusteneobsahy().isEmpty());
    QCOMPARE(hodnota("pragma integrity_check").toString(), QString("ok"));
    QVERIFY(otiskobsahu(*m_spojeni, ids[0]) == otisksouboru(cesty[3]));
    QVERIFY(otiskobsahu(*m_spojeni, ids[1]) == otisksouboru(cesty[4]));
    // The space given back: the database smaller by the contents that went, the file system that much freer.
    // The room kept for a full disk is not taken from so little.
    QVERIFY(!QFileInfo::exists(databaze + "-rezerva"));
    const qint64 uvolneno = (vse ? 3 : 1) * kus;
    QVERIFY2(velikost() <= pred - uvolneno,
             qPrintable(QString("%1 bytes before, %2 after").arg(pred).arg(velikost())));
    QVERIFY2(
        QStorageInfo(m_mala).bytesFree() >= volnopred + uvolneno,
        qPrintable(
            QString("%1 bytes free before, %2 after").arg(volnopred).arg(QStorageInfo(m_mala).bytesFree())));

    // The program works on: a file added into the space given back, read back whole.
    const QString novy = m_koren.filePath("novy.bin");
    QVERIFY(zapis(novy, kus / 4, 30));
    const qint64 id = u.pridejsoubory(1, {novy}, "admin", std::nullopt).soubory.constFirst();
    QVERIFY(otiskobsahu(*m_spojeni, id) == otisksouboru(novy));
    QFile::remove(vypln);
    QCOMPARE(hodnota("pragma integrity_check").toString(), QString("ok"));
    // With room again, the next opening takes the room for the next full disk.
    QVERIFY(pripravregistr(*m_spojeni, true).isEmpty());
    QCOMPARE(QFileInfo(databaze + "-rezerva").size(), 2 * 1024 * 1024);
}

QTEST_GUILESS_MAIN(TestPlnyDisk)
#include "tst_plnydisk.moc"
