#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/inisoubor.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"
#include "util/lngsoubor.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray obsahsouboru(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool zapissoubor(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(obsah) == obsah.size();
}

// The settings a program folder holds in "qvl.sni".
Tinisoubor ulozene(const QString& slozka) {
    return zsnidat(obsahsouboru(QDir(slozka).filePath("qvl.sni")));
}

const QString anglictina = QStringLiteral(QVL_TEST_DATA "/../../resources/lng/english.lng");

using testfixture::Okno;

// A window whose program folder gets "qvl.ini" with that text before the start.
Okno::Volby sini(const QByteArray& ini) {
    Okno::Volby volby;
    volby.slozka = [ini](const QString& slozka) {
        return zapissoubor(QDir(slozka).filePath("qvl.ini"), ini);
    };
    return volby;
}

// The text of a field in the current row of a grid.
QString aktualni(QWidget* okno, const char* grid, const char* pole) {
    auto* g = okno->findChild<QTableView*>(grid);
    if (!g || !g->currentIndex().isValid())
        return {};
    QAbstractItemModel* model = g->model();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    const int sloupec = qobject_cast<QSqlQueryModel*>(model)->record().indexOf(pole);
    return g->currentIndex().siblingAtColumn(sloupec).data().toString();
}

QCheckBox* uchb(QWidget* okno) {
    return okno->findChild<QCheckBox*>("uchb");
}

} // namespace

class TestNastaveni : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;
    bool m_vytvorenqvl = false;

    void stroje() { testfixture::stroje(); }

    static qint64 vloz(Connection1& c, const QString& prikaz, const QVariantMap& hodnoty) {
        QSqlQuery q(c.db());
        if (!q.prepare(prikaz))
            return -1;
        for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
            q.bindValue(it.key(), it.value());
        if (!q.exec())
            return -1;
        QSqlQuery id(c.db());
        if (!id.exec(c.dialekt().dotaznejvyssiid(prikaz.contains("slozky(") ? "slozky" : "soubory")) ||
            !id.next())
            return -1;
        return id.value(0).toLongLong();
    }

private Q_SLOTS:
    void initTestCase() { m_vytvorenqvl = testfixture::pgEnsureQvl(); }

    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        m_dm.nastavDesignJazyk();
    }

    void cleanupTestCase() {
        if (!m_vytvorenqvl)
            return;
        QVERIFY(testfixture::pgDropDatabase(QStringLiteral("qvl")));
    }

    // The text form: sections and keys in the order read, CR LF after every line, an empty line after
    // each section; trimmed lines, comments, a section named twice, a key without value.
    void textovaforma_data() {
        QTest::addColumn<QString>("vstup");
        QTest::addColumn<QString>("vystup");
        QTest::newRow("plain") << "[setup]\nidslozky=3\nuchb=1\n"
                               << "[setup]\r\nidslozky=3\r\nuchb=1\r\n\r\n";
        QTest::newRow("trimmed") << "  [setup] \r\n  idslozky = 3 \r\n\tuchb=\t1\r\n"
                                 << "[setup]\r\nidslozky=3\r\nuchb=1\r\n\r\n";
        QTest::newRow("comments and empty lines") << "; comment\n\n[setup]\n;uchb=0\n\nuchb=1\n"
                                                  << "[setup]\r\nuchb=1\r\n\r\n";
        QTest::newRow("before the first section") << "uchb=0\n[setup]\nuchb=1"
                                                  << "[setup]\r\nuchb=1\r\n\r\n";
        QTest::newRow("section twice") << "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n"
                                       << "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n\r\n";
        QTest::newRow("key without value") << "[a]\nsamotny\nprazdny=\n"
                                           << "[a]\r\nsamotny=\r\nprazdny=\r\n\r\n";
        QTest::newRow("equals in the value") << "[a]\nk = a=b \n"
                                             << "[a]\r\nk=a=b\r\n\r\n";
        QTest::newRow("czech text") << "[nastavení]\nklíč=žluťoučký kůň\n"
                                    << "[nastavení]\r\nklíč=žluťoučký kůň\r\n\r\n";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textovaforma() {
        QFETCH(QString, vstup);
        QFETCH(QString, vystup);
        const Tinisoubor ini(vstup);
        QCOMPARE(ini.text(), vystup);
        QCOMPARE(Tinisoubor(ini.text()).text(), vystup);
    }

    // Integers and booleans: a value that is not an integer counts as absent.
    void cteni_data() {
        QTest::addColumn<QString>("hodnota");
        QTest::addColumn<bool>("ano");     // ctibool with default true
        QTest::addColumn<bool>("ne");      // ctibool with default false
        QTest::addColumn<qint64>("cislo"); // ctiint with default -7
        QTest::newRow("1") << "1" << true << true << qint64(1);
        QTest::newRow("0") << "0" << false << false << qint64(0);
        QTest::newRow("2") << "2" << true << true << qint64(2);
        QTest::newRow("-1") << "-1" << true << true << qint64(-1);
        QTest::newRow("true") << "true" << true << false << qint64(-7);
        QTest::newRow("false") << "false" << true << false << qint64(-7);
        QTest::newRow("empty") << "" << true << false << qint64(-7);
        QTest::newRow("1.5") << "1.5" << true << false << qint64(-7);
        QTest::newRow("12abc") << "12abc" << true << false << qint64(-7);
        QTest::newRow("large") << "9000000000" << true << true << qint64(9000000000);
    }
    void cteni() {
        QFETCH(QString, hodnota);
        QFETCH(bool, ano);
        QFETCH(bool, ne);
        QFETCH(qint64, cislo);
        const Tinisoubor ini("[Setup]\nUCHB=" + hodnota + "\n");
        QCOMPARE(ini.ctibool("setup", "uchb", true), ano);
        QCOMPARE(ini.ctibool("setup", "uchb", false), ne);
        QCOMPARE(ini.ctiint("SETUP", "Uchb", -7), cislo);
        QCOMPARE(ini.ctiint("setup", "chybi", 5), qint64(5));
        QCOMPARE(ini.ctibool("jina", "uchb", true), true);
    }

    // Writing a key replaces it where it stands and keeps the spelling first given; a new key or section
    // goes at the end.
    void zapis() {
        Tinisoubor ini("[Setup]\nIdSlozky=1\njiny=x\n[dalsi]\na=b\n");
        ini.zapisint("setup", "idslozky", 42);
        ini.zapisbool("setup", "uchb", false);
        ini.zapistext("treti", "k", "v");
        QCOMPARE(ini.text(),
                 QString("[Setup]\r\nIdSlozky=42\r\njiny=x\r\nuchb=0\r\n\r\n[dalsi]\r\na=b\r\n\r\n"
                         "[treti]\r\nk=v\r\n\r\n"));
    }

    // "qvl.sni": a byte-order mark, then the INI text ciphered as a whole, UTF-8, the lines in place and
    // each ending with CR LF.
    void snibajty() {
        Tinisoubor ini;
        ini.zapisint("setup", "idslozky", 12);
        ini.zapisint("setup", "idsouboru", 345);
        ini.zapisbool("setup", "uchb", true);
        ini.zapistext("jine", "poznámka", "čeština ~ zůstane");
        const QString plain = ini.text();
        const QByteArray data = snidata(ini);

        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(data.mid(3), sifruj(plain, klicovytext(), true).toUtf8());
        QVERIFY(data.endsWith("\r\n"));
        const QList<QByteArray> radky = data.mid(3).split('\n');
        const QStringList plainradky = plain.split('\n');
        QCOMPARE(radky.size(), plainradky.size());
        for (qsizetype i = 0; i + 1 < radky.size(); ++i) {
            QVERIFY(radky[i].endsWith('\r'));
            QCOMPARE(radky[i].size() > 1, plainradky[i].size() > 1);
            if (plainradky[i].size() > 1)
                QVERIFY2(QString::fromUtf8(radky[i]) != plainradky[i], radky[i].constData());
        }
        QVERIFY(!data.contains("setup") && !data.contains("idslozky"));
        QVERIFY(data.contains("\xC4\x8D")); // "č" is outside the cipher's alphabet and stays
        QCOMPARE(zsnidat(data).text(), plain);
    }

    // First run with no files: the box is ticked but no login is asked; the exit writes "qvl.sni"
    // (owner-only) with uchb 1, and the second run asks.
    void prvnibeh_data() { stroje(); }
    void prvnibeh() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "nastaveni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString slozka = okno.slozka();
        QVERIFY(uchb(okno.okno())->isChecked());
        QVERIFY(okno->nastavenipanel()->spravauzivatelu());
        // The login step reads the same default as the box; with no users it asks nothing.
        QVERIFY(spravauzivatelu());
        okno->close();
        QVERIFY(!nastaveni());
        QVERIFY(QFile::exists(QDir(slozka).filePath("qvl.sni")));
        QCOMPARE(QFile::permissions(QDir(slozka).filePath("qvl.sni")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(ulozene(slozka).ctitext("setup", "uchb"), QString("1"));
        okno.zavri();

        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QVERIFY(uchb(druhe.get())->isChecked());
        QVERIFY(spravauzivatelu());
    }

    // The plain file alone is used and, after the exit, replaced by the ciphered one.
    void jenini() {
        Okno okno("SQLite", "nastaveni", sini("\xEF\xBB\xBF[setup]\r\nuchb=0\r\n"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString slozka = okno.slozka();
        QVERIFY(!uchb(okno.okno())->isChecked());
        QVERIFY(!okno->nastavenipanel()->spravauzivatelu());
        okno->close();
        QVERIFY(!QFile::exists(QDir(slozka).filePath("qvl.ini")));
        QCOMPARE(ulozene(slozka).ctitext("setup", "uchb"), QString("0"));
        okno.zavri();

        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QVERIFY(!uchb(druhe.get())->isChecked());
        QVERIFY(!spravauzivatelu());
    }

    // Both files: the plain one is applied over the ciphered one, its keys winning, and after the exit
    // "qvl.sni" holds the result and the plain file is gone.
    void obasoubory() {
        Okno::Volby volby;
        volby.slozka = [](const QString& slozka) {
            Tinisoubor sni("[setup]\nuchb=1\nzsni=1\n");
            return zapissoubor(QDir(slozka).filePath("qvl.ini"), "[setup]\nuchb=0\nzini=1\n") &&
                   zapissoubor(QDir(slozka).filePath("qvl.sni"), snidata(sni));
        };
        Okno okno("SQLite", "nastaveni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(!uchb(okno.okno())->isChecked());
        QVERIFY(!spravauzivatelu());
        okno->close();
        QVERIFY(!QFile::exists(QDir(okno.slozka()).filePath("qvl.ini")));
        const Tinisoubor po = ulozene(okno.slozka());
        QCOMPARE(po.ctitext("setup", "zsni"), QString("1"));
        QCOMPARE(po.ctitext("setup", "zini"), QString("1"));
        QCOMPARE(po.ctitext("setup", "uchb"), QString("0"));
    }

    // The settings of a folder with both files: each key the plain file names takes its value from there
    // (letter case of names aside), every other key keeps the ciphered value, new sections and keys are
    // added; an unreadable ciphered file leaves the plain one alone.
    void prednostini_data() {
        QTest::addColumn<QByteArray>("sni"); // INI text to cipher; "-" for a file that gives nothing
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("vysledek");
        QTest::newRow("its key wins")
            << QByteArray("[setup]\nuchb=0\nidslozky=5\n") << QByteArray("[setup]\nuchb=1\n")
            << "[setup]\r\nuchb=1\r\nidslozky=5\r\n\r\n";
        QTest::newRow("language and update server")
            << QByteArray("[setup]\nuchb=0\nupdateserver=https://a.example\nupdatekey=KLIC\n")
            << QByteArray("[setup]\r\njazyk=english.lng\r\nupdateserver=http://127.0.0.1:8000\r\n")
            << "[setup]\r\nuchb=0\r\nupdateserver=http://127.0.0.1:8000\r\nupdatekey=KLIC\r\n"
               "jazyk=english.lng\r\n\r\n";
        QTest::newRow("names in another case")
            << QByteArray("[Setup]\nUCHB=0\n") << QByteArray("[SETUP]\nuchb=1\n")
            << "[Setup]\r\nUCHB=1\r\n\r\n";
        QTest::newRow("an empty value is a value")
            << QByteArray("[setup]\nupdatekey=KLIC\n") << QByteArray("[setup]\nupdatekey=\n")
            << "[setup]\r\nupdatekey=\r\n\r\n";
        QTest::newRow("other sections")
            << QByteArray("[setup]\nuchb=0\n[a]\nx=1\ny=2\n")
            << QByteArray("\xEF\xBB\xBF[b]\nz=3\n[a]\ny=9\n")
            << "[setup]\r\nuchb=0\r\n\r\n[a]\r\nx=1\r\ny=9\r\n\r\n[b]\r\nz=3\r\n\r\n";
        QTest::newRow("plain file without keys")
            << QByteArray("[setup]\nuchb=0\n") << QByteArray("; nothing\n") << "[setup]\r\nuchb=0\r\n\r\n";
        QTest::newRow("ciphered file gives nothing")
            << QByteArray("-") << QByteArray("[setup]\njazyk=english.lng\n")
            << "[setup]\r\njazyk=english.lng\r\n\r\n";
    }
    void prednostini() {
        QFETCH(QByteArray, sni);
        QFETCH(QByteArray, ini);
        QFETCH(QString, vysledek);
        QTemporaryDir slozka;
        QVERIFY(zapissoubor(slozka.filePath("qvl.sni"), sni == "-"
                                                            ? QByteArray("\x01 noise")
                                                            : snidata(Tinisoubor(QString::fromUtf8(sni)))));
        QVERIFY(zapissoubor(slozka.filePath("qvl.ini"), ini));
        std::optional<QByteArray> precteny;
        QCOMPARE(nactinastaveni(slozka.path(), nullptr, &precteny).text(), vysledek);
        QCOMPARE(precteny, std::optional<QByteArray>(ini));
        // Reading changes no file.
        QCOMPARE(obsahsouboru(slozka.filePath("qvl.ini")), ini);
    }

    // Saving deletes the plain file only when it still holds what was applied at loading; one placed,
    // changed or unreadable since waits for the next start.
    void smazaniini_data() {
        QTest::addColumn<QByteArray>("pred"); // "qvl.ini" at loading; empty for none
        QTest::addColumn<QByteArray>("po");   // "qvl.ini" at saving; empty for none
        QTest::addColumn<bool>("smazan");
        const QByteArray velky = "[setup]\r\nuchb=0\r\nx=" + QByteArray(1024 * 1024, 'x') + "\r\n";
        QTest::newRow("as loaded") << QByteArray("[setup]\nuchb=0\n") << QByteArray("[setup]\nuchb=0\n")
                                   << true;
        QTest::newRow("placed meanwhile") << QByteArray() << QByteArray("[setup]\nuchb=0\n") << false;
        QTest::newRow("changed meanwhile")
            << QByteArray("[setup]\nuchb=0\n") << QByteArray("[setup]\nuchb=0\njazyk=english.lng\n") << false;
        QTest::newRow("too large to read") << velky << velky << false;
    }
    void smazaniini() {
        QFETCH(QByteArray, pred);
        QFETCH(QByteArray, po);
        QFETCH(bool, smazan);
        QTemporaryDir slozka;
        const QString ini = slozka.filePath("qvl.ini");
        QVERIFY(zapissoubor(slozka.filePath("qvl.sni"), snidata(Tinisoubor("[setup]\nuchb=1\n"))));
        if (!pred.isEmpty())
            QVERIFY(zapissoubor(ini, pred));
        std::optional<QByteArray> precteny;
        const Tinisoubor s = nactinastaveni(slozka.path(), nullptr, &precteny);
        if (!po.isEmpty())
            QVERIFY(zapissoubor(ini, po));
        ulozinastaveni(slozka.path(), s, precteny);
        QCOMPARE(QFile::exists(ini), !smazan);
        if (!smazan)
            QCOMPARE(obsahsouboru(ini), po);
        QCOMPARE(ulozene(slozka.path()).text(), s.text());
    }

    // The README's recipe on an installation that has run before: a first run writes "qvl.sni" (with user
    // management switched off on the tab), then an administrator places "qvl.ini" with the language and
    // the update server. The next start runs in English with that server and keeps what the plain file
    // does not name; its exit ciphers it all into "qvl.sni" and removes "qvl.ini", and the run after that
    // is still English.
    void inipoprvnimbehu() {
        Okno::Volby volby;
        volby.slozka = [](const QString& slozka) {
            return QDir(slozka).mkpath("lng") &&
                   QFile::copy(anglictina, QDir(slozka).filePath("lng/english.lng"));
        };
        Okno okno("SQLite", "nastaveni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString slozka = okno.slozka();
        QCOMPARE(m_dm.jazyk(), QString(Tdm::designJazyk));
        QVERIFY(uchb(okno.okno())->isChecked());
        uchb(okno.okno())->click();
        okno->close();
        okno.zavri();
        QCOMPARE(ulozene(slozka).ctitext("setup", "uchb"), QString("0"));

        const QString server = QStringLiteral("http://127.0.0.1:9/qvl");
        const QByteArray ini = "[setup]\r\njazyk=english.lng\r\nupdateserver=" + server.toUtf8() + "\r\n";
        QVERIFY(zapissoubor(QDir(slozka).filePath("qvl.ini"), ini));
        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QCOMPARE(m_dm.jazyk(), QString("English"));
        QCOMPARE(message(44), QString("wrong password or PIN"));
        QVERIFY(nastaveni());
        QCOMPARE(nastaveni()->ctitext("setup", "updateserver"), server);
        QVERIFY(!uchb(druhe.get())->isChecked());
        QVERIFY(!spravauzivatelu());
        druhe->close();
        druhe.reset();
        QVERIFY(!QFile::exists(QDir(slozka).filePath("qvl.ini")));
        const Tinisoubor po = ulozene(slozka);
        QCOMPARE(po.ctitext("setup", "jazyk"), QString("english.lng"));
        QCOMPARE(po.ctitext("setup", "updateserver"), server);
        QCOMPARE(po.ctitext("setup", "uchb"), QString("0"));

        m_dm.nastavDesignJazyk();
        auto treti = testfixture::dalsibeh(slozka);
        QVERIFY(treti);
        QCOMPARE(m_dm.jazyk(), QString("English"));
        QCOMPARE(nastaveni()->ctitext("setup", "updateserver"), server);
        treti.reset();
    }

    // A plain file placed while the program runs is not deleted unread at its exit: the next start applies
    // it, and that start's exit removes it.
    void inibehemchodu() {
        Okno okno("SQLite", "nastaveni");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString slozka = okno.slozka();
        const QString ini = QDir(slozka).filePath("qvl.ini");
        QVERIFY(zapissoubor(ini, "[setup]\nuchb=0\n"));
        okno->close();
        okno.zavri();
        QVERIFY(QFile::exists(ini));
        QCOMPARE(ulozene(slozka).ctitext("setup", "uchb"), QString("1"));

        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QVERIFY(!uchb(druhe.get())->isChecked());
        druhe->close();
        druhe.reset();
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(ulozene(slozka).ctitext("setup", "uchb"), QString("0"));
    }

    // qvlctl reads a folder's settings with the same precedence, and only reads them: with users in the
    // registry, whether it asks --user for a PIN follows uchb as the plain file overrides it, and both files
    // stay as they were.
    void qvlctlprednost_data() {
        QTest::addColumn<QByteArray>("sni"); // INI text to cipher; empty for no file
        QTest::addColumn<QByteArray>("ini"); // empty for no file
        QTest::addColumn<int>("kod");
        QTest::newRow("plain file turns the login off")
            << QByteArray("[setup]\nuchb=1\n") << QByteArray("[setup]\nuchb=0\n") << 0;
        QTest::newRow("plain file turns the login on")
            << QByteArray("[setup]\nuchb=0\n") << QByteArray("[setup]\nuchb=1\n") << 3;
        QTest::newRow("plain file names other keys")
            << QByteArray("[setup]\nuchb=0\n") << QByteArray("[setup]\njazyk=english.lng\n") << 0;
        QTest::newRow("ciphered file alone") << QByteArray("[setup]\nuchb=1\n") << QByteArray() << 3;
        QTest::newRow("plain file alone") << QByteArray() << QByteArray("[setup]\nuchb=0\n") << 0;
    }
    void qvlctlprednost() {
        QFETCH(QByteArray, sni);
        QFETCH(QByteArray, ini);
        QFETCH(int, kod);
        const QString qvlctl = QStringLiteral(QVLCTL_PROGRAM);
        QTemporaryDir slozka;
        {
            Connection1 c;
            c.open(testfixture::sqliteConnectionString(slozka.path()));
            try {
                vytvordb(c, "qvl", slozka.path());
            } catch (const Chyba& e) {
                QFAIL(qPrintable(e.zprava()));
            }
            QSqlQuery q(c.db());
            QVERIFY(q.prepare("insert into uzivatele(jmeno,pin,typ) values(:pjmeno,:ppin,:ptyp)"));
            q.bindValue(":pjmeno", "Jana");
            q.bindValue(":ppin", ulozenypin("1234"));
            q.bindValue(":ptyp", "user");
            QVERIFY(q.exec());
        }
        const QString cestasni = slozka.filePath("qvl.sni");
        const QString cestaini = slozka.filePath("qvl.ini");
        const QByteArray sifrovane =
            sni.isEmpty() ? QByteArray() : snidata(Tinisoubor(QString::fromUtf8(sni)));
        if (!sni.isEmpty())
            QVERIFY(zapissoubor(cestasni, sifrovane));
        if (!ini.isEmpty())
            QVERIFY(zapissoubor(cestaini, ini));

        QProcess p;
        p.start(qvlctl, {"--folder", slozka.path(), "--user", "Jana", "find", "x"});
        QVERIFY(p.waitForStarted());
        p.closeWriteChannel(); // no PIN on standard input
        QVERIFY(p.waitForFinished(60000));
        const QString chyby = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == kod, qPrintable(QString::number(p.exitCode()) + ": " + chyby));
        if (kod != 0)
            QVERIFY2(chyby.contains("No PIN was given."), qPrintable(chyby));
        QCOMPARE(QFile::exists(cestasni), !sni.isEmpty());
        QCOMPARE(QFile::exists(cestaini), !ini.isEmpty());
        if (!sni.isEmpty())
            QCOMPARE(obsahsouboru(cestasni), sifrovane);
        if (!ini.isEmpty())
            QCOMPARE(obsahsouboru(cestaini), ini);
    }

    // Values the system does not use are carried from "qvl.ini" into "qvl.sni", in their order.
    void neznameklice() {
        Okno okno("SQLite", "nastaveni",
                  sini("[Jine]\nbarva=modrá\n[setup]\nuchb=true\nvlastni=ano\n[posledni]\nprazdny\n"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // "true" is not an integer: the default applies, to the box and the login step alike.
        QVERIFY(uchb(okno.okno())->isChecked());
        QVERIFY(spravauzivatelu());
        okno->close();
        QCOMPARE(ulozene(okno.slozka()).text(),
                 QString("[Jine]\r\nbarva=modrá\r\n\r\n[setup]\r\nuchb=1\r\nvlastni=ano\r\nidslozky=0\r\n"
                         "idsouboru=0\r\n\r\n[posledni]\r\nprazdny=\r\n\r\n"));
    }

    // Which settings file a folder's settings come from, and which one is there but gives nothing.
    void necitelnysoubor_data() {
        QTest::addColumn<QByteArray>("sni");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("necitelny");
        QTest::addColumn<QString>("uchb");
        const QByteArray sni = snidata(Tinisoubor("[setup]\nuchb=0\n"));
        const QByteArray velky = "[setup]\r\nuchb=0\r\nx=" + QByteArray(1024 * 1024, 'x') + "\r\n";
        QTest::newRow("none") << QByteArray() << QByteArray() << ""
                              << "";
        QTest::newRow("sni") << sni << QByteArray() << ""
                             << "0";
        QTest::newRow("ini") << QByteArray() << QByteArray("[setup]\nuchb=0\n") << ""
                             << "0";
        QTest::newRow("empty ini") << QByteArray() << QByteArray("-") << ""
                                   << "";
        QTest::newRow("noise sni") << QByteArray("\x01\x02 noise") << QByteArray() << "qvl.sni"
                                   << "";
        QTest::newRow("empty sni") << QByteArray("-") << QByteArray("[setup]\nuchb=0\n") << "qvl.sni"
                                   << "0";
        QTest::newRow("sni and an ini over 1 MiB") << sni << velky << ""
                                                   << "0";
        QTest::newRow("noise sni and an ini over 1 MiB") << QByteArray("\x01\x02 noise") << velky << "qvl.sni"
                                                         << "";
        QTest::newRow("sni over 1 MiB")
            << snidata(Tinisoubor(QString::fromLatin1(velky))) << QByteArray() << "qvl.sni"
            << "";
        QTest::newRow("ini over 1 MiB") << QByteArray() << velky << "qvl.ini"
                                        << "";
    }
    void necitelnysoubor() {
        QFETCH(QByteArray, sni);
        QFETCH(QByteArray, ini);
        QFETCH(QString, necitelny);
        QFETCH(QString, uchb);
        QTemporaryDir slozka;
        // "-" stands for an empty file.
        if (!sni.isEmpty())
            QVERIFY(zapissoubor(slozka.filePath("qvl.sni"), sni == "-" ? QByteArray() : sni));
        if (!ini.isEmpty())
            QVERIFY(zapissoubor(slozka.filePath("qvl.ini"), ini == "-" ? QByteArray() : ini));
        QString precteno = "untouched";
        const Tinisoubor s = nactinastaveni(slozka.path(), &precteno);
        QCOMPARE(precteno, necitelny.isEmpty() ? QString("untouched") : slozka.filePath(necitelny));
        QCOMPARE(s.ctitext("setup", "uchb"), uchb);
        QCOMPARE(spravauzivatelu(s), uchb != "0");
    }

    // A "qvl.sni" ciphered with another key text gives the defaults and is overwritten at the next exit.
    void jinyklic() {
        Okno::Volby volby;
        volby.slozka = [](const QString& slozka) {
            const QString text = Tinisoubor("[setup]\nuchb=0\nidslozky=5\n[x]\ny=z\n").text();
            const QString klic = QString(klicovytext()).replace(0, 1, klicovytext().at(0) == 'a' ? "b" : "a");
            return zapissoubor(QDir(slozka).filePath("qvl.sni"),
                               QByteArray("\xEF\xBB\xBF") + sifruj(text, klic, true).toUtf8());
        };
        Okno okno("SQLite", "nastaveni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(uchb(okno.okno())->isChecked());
        QVERIFY(spravauzivatelu());
        QCOMPARE(nastaveni()->sekce(), QStringList());
        okno->close();
        QCOMPARE(ulozene(okno.slozka()).text(),
                 QString("[setup]\r\nidslozky=0\r\nidsouboru=0\r\nuchb=1\r\n\r\n"));
    }

    // The folder and file current at exit are current after a restart; a folder deleted meanwhile
    // leaves the first folder current and its first file.
    void posledni_data() { stroje(); }
    void posledni() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        QList<qint64> slozky;
        QMap<qint64, QList<qint64>> soubory;
        Okno::Volby volby;
        volby.naplneni = [&](Connection1& c) {
            for (const char* nazev : {"první", "druhá", "třetí"}) {
                const qint64 id = vloz(c, "insert into slozky(nazev) values(:pnazev)",
                                       {{":pnazev", QString::fromUtf8(nazev)}});
                if (id <= 0)
                    return false;
                slozky.append(id);
                for (int i = 0; i < 3; ++i) {
                    const qint64 idf =
                        vloz(c, "insert into soubory(idslozky,nazevsouboru) values(:pidslozky,:pnazev)",
                             {{":pidslozky", id}, {":pnazev", QString("soubor%1.txt").arg(i)}});
                    if (idf <= 0)
                        return false;
                    soubory[id].append(idf);
                }
            }
            return true;
        };
        Okno okno(stroj, "nastaveni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QString slozka = okno.slozka();
        QCOMPARE(slozky.size(), 3);
        QVERIFY(okno.slozky().prejdinaslozku(slozky[1]));
        QVERIFY(okno.slozky().prejdinasoubor(soubory[slozky[1]][2]));
        okno->close();
        const Tinisoubor po = ulozene(slozka);
        QCOMPARE(po.ctiint("setup", "idslozky", 0), slozky[1]);
        QCOMPARE(po.ctiint("setup", "idsouboru", 0), soubory[slozky[1]][2]);
        okno.zavri();

        auto druhe = testfixture::dalsibeh(slozka);
        QVERIFY(druhe);
        QCOMPARE(druhe->slozkypanel()->idaktualnislozky(), slozky[1]);
        QCOMPARE(druhe->slozkypanel()->idaktualnihosouboru(), soubory[slozky[1]][2]);
        // What a person sees: the rows of that folder and of that file are the current ones.
        QCOMPARE(aktualni(druhe.get(), "slozkygrid", "nazev"), QStringLiteral("druhá"));
        QCOMPARE(aktualni(druhe.get(), "souborygrid", "nazevsouboru"), QStringLiteral("soubor2.txt"));
        druhe->close();
        druhe.reset();

        {
            Connection1 c;
            c.open(okno.connectionString());
            QSqlQuery q(c.db());
            QVERIFY(q.prepare("delete from soubory where idslozky=:pidslozky"));
            q.bindValue(":pidslozky", slozky[1]);
            QVERIFY(q.exec());
            QVERIFY(q.prepare("delete from slozky where id=:pid"));
            q.bindValue(":pid", slozky[1]);
            QVERIFY(q.exec());
        }
        auto treti = testfixture::dalsibeh(slozka);
        QVERIFY(treti);
        Tslozkypanel* panel = treti->slozkypanel();
        Seznam* slozkyq = panel->slozkyq();
        Seznam* souboryq = panel->souboryq();
        const qint64 prvni =
            slozkyq->proxy()->index(0, 0).isValid()
                ? slozkyq->hodnota(slozkyq->proxy()->mapToSource(slozkyq->proxy()->index(0, 0)).row(), "id")
                      .toLongLong()
                : 0;
        QVERIFY(prvni > 0);
        QCOMPARE(prvni, slozky[0]);
        QCOMPARE(panel->idaktualnislozky(), prvni);
        const QModelIndex prvnisoubor = souboryq->proxy()->mapToSource(souboryq->proxy()->index(0, 0));
        QCOMPARE(panel->idaktualnihosouboru(), souboryq->hodnota(prvnisoubor.row(), "id").toLongLong());
        QVERIFY(soubory[prvni].contains(panel->idaktualnihosouboru()));
        treti.reset();
    }

    // The English language file translates every message but the empty one.
    void anglictinazpravy() {
        const std::optional<LngSoubor> lng = LngSoubor::nacti(anglictina);
        QVERIFY(lng);
        for (int n = 0; n < Tdm::pocetZprav; ++n) {
            if (n == 55)
                continue;
            QVERIFY2(!lng->zpravy().value(n).isEmpty(), qPrintable(QString::number(n)));
            QVERIFY2(lng->zpravy().value(n) != Tdm::designText(n), qPrintable(QString::number(n)));
        }
        QVERIFY(lng->zpravy().value(55).isEmpty());
    }

    // Key "jazyk" names the language: every caption of the window changes, the columns too; a missing
    // file, or a name reaching outside the language folder, leaves the design language.
    void jazyk_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<bool>("anglicky");
        QTest::newRow("english.lng") << "english.lng" << true;
        QTest::newRow("english") << "english" << true;
        QTest::newRow("missing") << "nemcina.lng" << false;
        QTest::newRow("outside") << "../lng/english.lng" << false;
        QTest::newRow("none") << "" << false;
    }
    void jazyk() {
        QFETCH(QString, nazev);
        QFETCH(bool, anglicky);
        Okno::Volby volby;
        volby.slozka = [nazev](const QString& slozka) {
            return QDir(slozka).mkpath("lng") &&
                   QFile::copy(anglictina, QDir(slozka).filePath("lng/english.lng")) &&
                   zapissoubor(QDir(slozka).filePath("qvl.ini"), ("[setup]\njazyk=" + nazev + "\n").toUtf8());
        };
        volby.spustit = false;
        Okno okno("SQLite", "nastaveni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));

        // The design captions, from a window that is never translated.
        TForm1 design;
        auto* designpc1 = design.findChild<QTabWidget*>("pc1");
        QVERIFY(designpc1);
        QHash<QString, QString> titulky;
        for (QAction* a : design.findChildren<QAction*>())
            titulky.insert(a->objectName(), a->text());
        for (QMenu* m : design.findChildren<QMenu*>())
            titulky.insert(m->objectName(), m->title());
        for (QAbstractButton* b : design.findChildren<QAbstractButton*>())
            titulky.insert(b->objectName(), b->text());
        for (QLabel* l : design.findChildren<QLabel*>())
            titulky.insert(l->objectName(), l->text());
        for (int i = 0; i < designpc1->count(); ++i)
            titulky.insert(designpc1->widget(i)->objectName(), designpc1->tabText(i));
        // Controls the language files never touch, captions without words, and the web address.
        for (const char* jmeno : {"uzidl", "pridatub", "stornoub", "webstrankaa", "sb1text"})
            titulky.remove(jmeno);
        for (auto it = titulky.begin(); it != titulky.end();) {
            if (it.key().isEmpty() || it.key().startsWith("qt_") || it.value().isEmpty())
                it = titulky.erase(it);
            else
                ++it;
        }
        QVERIFY(titulky.size() > 30);

        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        QCOMPARE(m_dm.jazyk(), anglicky ? QString("English") : QString(Tdm::designJazyk));
        QCOMPARE(message(44), anglicky ? QString("wrong password or PIN") : QString("špatné heslo nebo pin"));

        auto* pc1 = okno.najdi<QTabWidget>("pc1");
        QVERIFY(pc1);
        QHash<QString, QString> ted;
        for (QAction* a : okno->findChildren<QAction*>())
            ted.insert(a->objectName(), a->text());
        for (QMenu* m : okno->findChildren<QMenu*>())
            ted.insert(m->objectName(), m->title());
        for (QAbstractButton* b : okno->findChildren<QAbstractButton*>())
            ted.insert(b->objectName(), b->text());
        for (QLabel* l : okno->findChildren<QLabel*>())
            ted.insert(l->objectName(), l->text());
        for (int i = 0; i < pc1->count(); ++i)
            ted.insert(pc1->widget(i)->objectName(), pc1->tabText(i));
        for (auto it = titulky.cbegin(); it != titulky.cend(); ++it) {
            QVERIFY2(ted.contains(it.key()), qPrintable(it.key()));
            if (anglicky)
                QVERIFY2(ted.value(it.key()) != it.value(), qPrintable(it.key() + ": " + it.value()));
            else
                QCOMPARE(ted.value(it.key()), it.value());
        }

        // Every shown column of the grids is titled in the language.
        int sloupcu = 0;
        for (QTableView* grid : {okno.grid("slozkygrid"), okno.grid("souborygrid"), okno.grid("ugrid")}) {
            QVERIFY(grid);
            const QStringList cesky = {"název složky",  "popis",  "vytvořil", "vytvořeno", "velikost [MB]",
                                       "název souboru", "nahrál", "upravil",  "nahráno",   "změněno",
                                       "velikost [kB]", "jmeno",  "typ",      "telefon",   "email"};
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                ++sloupcu;
                const QString titulek = grid->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(cesky.contains(titulek) != anglicky,
                         qPrintable(grid->objectName() + ": " + titulek));
            }
        }
        QCOMPARE(sloupcu, 5 + 7 + 4);

        if (anglicky && nazev == "english.lng") {
            okno->show();
            QVERIFY(QTest::qWaitForWindowExposed(okno.okno()));
            const QImage snimek = okno->grab().toImage();
            QVERIFY(!snimek.isNull());
            const QString kam = qEnvironmentVariable("QVL_SNIMKY");
            if (!kam.isEmpty())
                QVERIFY(snimek.save(QDir(kam).filePath("okno_anglicky.png")));
        }
        okno.zavri();
    }
};

QTEST_MAIN(TestNastaveni)
#include "tst_nastaveni.moc"
