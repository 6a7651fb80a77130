#include "support/soubory.h"
#include "util/chyba.h"
#include "util/primyzapis.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

// A file's content written from memory by the kernel's splicing: the bytes arrive whole and in their place
// between what the device wrote before and after, and a device that cannot take them is left to its own
// write.
class TestPrimyZapis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void obsah_data();
    void obsah();
    void plnysoubor();

private:
    QTemporaryDir m_slozka;
};

void TestPrimyZapis::obsah_data() {
    QTest::addColumn<QString>("zarizeni");
    QTest::addColumn<qint64>("delka");
    QTest::addColumn<qint64>("primo"); // bytes expected to go by splicing

    const qint64 mib = 1024 * 1024;
    QTest::newRow("file, one chunk") << "file" << mib << mib;
    QTest::newRow("file, 3 MiB + 1") << "file" << 3 * mib + 1 << 3 * mib + 1;
    QTest::newRow("file, below the pipe's worth") << "file" << qint64(1000) << qint64(0);
    QTest::newRow("save file") << "savefile" << 2 * mib + 7 << 2 * mib + 7;
    QTest::newRow("file opened to append") << "append" << mib << qint64(0);
    QTest::newRow("memory buffer") << "buffer" << mib << qint64(0);
}

void TestPrimyZapis::obsah() {
    QFETCH(QString, zarizeni);
    QFETCH(qint64, delka);
    QFETCH(qint64, primo);

    const QString cesta = m_slozka.filePath(zarizeni + QString::number(delka));
    const QByteArray pred = "hlava souboru ", data = nahodna(delka), po = " konec";
    std::unique_ptr<QIODevice> cil;
    QBuffer pamet;
    if (zarizeni == "savefile") {
        cil = std::make_unique<QSaveFile>(cesta);
    } else if (zarizeni == "append") {
        QVERIFY(zapis(cesta, {}));
        cil = std::make_unique<QFile>(cesta);
    } else if (zarizeni == "file")
        cil = std::make_unique<QFile>(cesta);
    QIODevice& zarizenicil = cil ? *cil : pamet;
    QVERIFY(zarizenicil.open(zarizeni == "append" ? QIODevice::Append : QIODevice::WriteOnly));

    // The opening bytes stay in the device's own buffer until the spliced ones need the file.
    QCOMPARE(zarizenicil.write(pred), qint64(pred.size()));
    const qint64 zapsano = zapisprimo(zarizenicil, data.constData(), data.size());
    QCOMPARE(zapsano, primo);
    QCOMPARE(zarizenicil.write(data.constData() + zapsano, delka - zapsano), delka - zapsano);
    QCOMPARE(zarizenicil.pos(), qint64(pred.size()) + delka);
    QCOMPARE(zarizenicil.write(po), qint64(po.size()));

    const QByteArray ocekavany = pred + data + po;
    if (zarizeni == "buffer") {
        QVERIFY(pamet.data() == ocekavany);
        return;
    }
    if (auto* ulozeni = qobject_cast<QSaveFile*>(cil.get()))
        QVERIFY(ulozeni->commit());
    else
        cil->close();
    QCOMPARE(QFileInfo(cesta).size(), qint64(ocekavany.size()));
    QVERIFY(precti(cesta) == ocekavany);
}

// A file that may not grow as far as the bytes need: the write fails with the system's message.
void TestPrimyZapis::plnysoubor() {
    const qint64 mib = 1024 * 1024;
    rlimit puvodni{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &puvodni), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit mez = puvodni;
    mez.rlim_cur = rlim_t(mib + mib / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &mez), 0);

    const QString cesta = m_slozka.filePath("omezeny");
    QFile cil(cesta);
    QVERIFY(cil.open(QIODevice::WriteOnly));
    const QByteArray data = nahodna(2 * mib);
    QString chyba;
    try {
        zapisprimo(cil, data.constData(), data.size());
    } catch (const Chyba& e) {
        chyba = e.zprava();
    }
    cil.close();
    setrlimit(RLIMIT_FSIZE, &puvodni);
    std::signal(SIGXFSZ, signal);

    QCOMPARE(chyba, QString("File too large"));
    QCOMPARE(QFileInfo(cesta).size(), mib + mib / 2);
    QVERIFY(precti(cesta) == data.left(mib + mib / 2));
}

QTEST_GUILESS_MAIN(TestPrimyZapis)
#include "tst_primyzapis.moc"
