#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/spojenisoubory.h"
#include "store/seznam.h"
#include "support/testfixture.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool obsahujezpravu(int n, int caption) {
    for (const auto& z : Hlaseni::zaznamy())
        if (z.text == message(n) && z.caption == message(caption))
            return true;
    return false;
}

QStringList tabulky(Connection1& c) {
    return c.db().tables();
}

// The connection string that a closed window left in "mssqlqvl.sdl".
QString ulozeny(const QString& slozka) {
    return bezkoncuradku(getconnectionstringfromudl(QDir(slozka).filePath("mssqlqvl.sdl"), true));
}

} // namespace

class TestStart : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    // The window of one run in the program folder, started up; null when start-up ended the program.
    std::unique_ptr<TForm1> spust(const QString& slozka, bool* zacal = nullptr) {
        auto okno = std::make_unique<TForm1>();
        okno->setProgramovaSlozka(slozka);
        const bool ok = okno->FormCreate();
        if (zacal)
            *zacal = ok;
        return okno;
    }

    void dropPg(const QString& nazev) {
        Connection1 c;
        c.open(testfixture::pgConnectionString());
        QSqlQuery q(c.db());
        q.exec("drop database if exists \"" + nazev + "\" with (force)");
    }

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    void prvnistartSqlite() {
        QTemporaryDir slozka;
        bool zacal = false;
        auto okno = spust(slozka.path(), &zacal);
        QVERIFY(zacal);
        QVERIFY(obsahujezpravu(49, 1));
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QVERIFY(QFile::exists(slozka.filePath("qvl.sqlite")));
        QCOMPARE(okno->connection().database(), QString("qvl"));
        for (const char* t : {"slozky", "soubory", "uzivatele"})
            QVERIFY2(tabulky(okno->connection()).contains(t), t);
        QCOMPARE(okno->slozkyq->pocetradku(), 0);
        QCOMPARE(okno->souboryq->pocetradku(), 0);
        QCOMPARE(okno->uquery->pocetradku(), 0);
        QVERIFY(okno->slozkyq->jeotevren() && okno->souboryq->jeotevren() && okno->uquery->jeotevren());

        okno->show();
        QCOMPARE(okno->windowTitle(),
                 "Quorvel v databázi, databáze qvl (" + QDir::toNativeSeparators(slozka.path()) + ")");
        QVERIFY(!QFile::exists(slozka.filePath("mssqlqvl.sdl")));
        okno->close();
        QVERIFY(QFile::exists(slozka.filePath("mssqlqvl.sdl")));

        Connection1 znovu;
        znovu.open(ulozeny(slozka.path()));
        QCOMPARE(znovu.database(), QString("qvl"));
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
