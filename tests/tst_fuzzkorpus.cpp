// Every seed of the parsers' fuzz targets (fuzz/corpus/<target>) through the target's own entry function.
#include "fuzz/vstupy.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

// Turns each seed file into a test row of its own, named by target and file, and passes its bytes
// to the function registered for that target. A seed fails when that function returns false.
class TestFuzzKorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void korpus_data() {
        QTest::addColumn<QString>("cil");
        QTest::addColumn<QString>("soubor");
        for (const char* cil :
             {"spojenisoubor", "connectionstring", "sifra", "inisoubor", "lngsoubor", "rozlozeni"}) {
            const QDir slozka(QStringLiteral(QVL_FUZZ_KORPUS "/") + QLatin1String(cil));
            const QStringList soubory = slozka.entryList(QDir::Files, QDir::Name);
            // A missing folder also lists as empty, so a wrong path fails here instead of leaving
            // a target without rows.
            QVERIFY2(!soubory.isEmpty(), cil);
            for (const QString& s : soubory)
                QTest::addRow("%s/%s", cil, qPrintable(s)) << QString(cil) << slozka.filePath(s);
        }
    }
    void korpus() {
        QFETCH(QString, cil);
        QFETCH(QString, soubor);
        // The keys must cover the list in korpus_data: an unknown name yields an empty
        // std::function, and calling that throws.
        const QHash<QString, std::function<bool(const QByteArray&)>> vstupy = {
            {"spojenisoubor", fuzz::spojenisoubor},
            {"connectionstring", fuzz::connectionstring},
            {"sifra", fuzz::sifra},
            {"inisoubor", fuzz::inisoubor},
            {"lngsoubor", fuzz::lngsoubor},
            {"rozlozeni", fuzz::rozlozeni},
        };
        QFile f(soubor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(vstupy.value(cil)(f.readAll()));
    }
};

QTEST_GUILESS_MAIN(TestFuzzKorpus)
#include "tst_fuzzkorpus.moc"
