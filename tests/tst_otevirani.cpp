#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "app/editacebar.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/otevirani.h"
#include "app/seznam.h"
#include "support/modalniodpoved.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The desktop handler of these tests lives in a private XDG data and configuration folder, set before
// GIO first looks (see main below); its instructions and notes go to this folder.
namespace {

QTemporaryDir* prostredi = nullptr;

QString handlerslozka() {
    return QDir(prostredi->path()).filePath("handler");
}

bool zapis(const QString& cesta, const QByteArray& data) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray precti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void instrukce(const QString& co) {
    QDir(handlerslozka()).removeRecursively();
    QDir().mkpath(handlerslozka());
    zapis(QDir(handlerslozka()).filePath("instrukce"), co.toUtf8());
}

// The paths the handler was given, in order.
QStringList cesty() {
    const QString text = QString::fromUtf8(precti(QDir(handlerslozka()).filePath("cesty")));
    return text.split('\n', Qt::SkipEmptyParts);
}

// What the handler does to a content, for the expected result.
QByteArray upraveno(const QString& co, QByteArray obsah) {
    if (co == "pripojit")
        return obsah + QByteArray(" a ještě něco");
    if (co == "prepsat")
        return obsah.replace(0, 1, "X");
    if (co == "predat")
        return obsah + QByteArray(" později");
    return obsah;
}

int pocetzprav(const QString& text, const QString& caption, Hlaseni::Druh druh) {
    int pocet = 0;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.text == text && z.caption == caption && z.druh == druh)
            ++pocet;
    return pocet;
}

QList<Hlaseni::Zaznam> chyby() {
    QList<Hlaseni::Zaznam> vysledek;
    for (const auto& z : Hlaseni::zaznamy())
        if (z.druh == Hlaseni::Druh::chyba)
            vysledek << z;
    return vysledek;
}

bool uvnitr(const QString& cesta, const QString& slozka) {
    const QString c = QFileInfo(cesta).absoluteFilePath();
    const QString s = QDir(slozka).absolutePath() + '/';
    return c.startsWith(s) && !c.contains("/../") && !c.contains("/./");
}

// A window started on a database of its own, in its own program folder.
class Okno {
public:
    explicit Okno(const QString& stroj) : m_stroj(stroj) {
        m_nazev = stroj == "PostgreSQL" ? testfixture::uniqueDatabaseName("otevirani") : QString("otevirani");
        Connection1 c;
        c.open(zaklad());
        m_pripraveno = ::vytvordb(c, m_nazev, slozka.path());
        c.close();
        m_pripraveno = m_pripraveno && ::zapissdl(slozka.path(), zaklad(m_nazev));
        form = std::make_unique<TForm1>();
        form->setProgramovaSlozka(slozka.path());
        m_pripraveno = m_pripraveno && form->FormCreate();
        if (m_pripraveno)
            idslozky = novaslozka("dokumenty");
        Hlaseni::vycisti();
    }
    ~Okno() {
        form.reset();
        if (m_stroj == "PostgreSQL") {
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            QSqlQuery q(c.db());
            if (!q.exec("drop database if exists \"" + m_nazev + "\" with (force)"))
                qWarning() << q.lastError().text();
        }
    }
    bool pripraveno() const { return m_pripraveno && idslozky > 0; }
    Connection1& c() { return form->connection(); }
    // The connection string of this window's database, for a second workstation.
    QString connectionString() { return c().connectionString(); }

    qint64 novaslozka(const QString& nazev) {
        QSqlQuery q(c().db());
        q.prepare("insert into slozky(nazev,vytvoril,vytvoreno,velikost) "
                  "values(:pnazev,'admin',:pvytvoreno,0) returning id");
        q.bindValue(":pnazev", nazev);
        q.bindValue(":pvytvoreno", QDateTime::currentDateTime());
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        form->obnovdotaz(form->slozkyq);
        return form->prejdinaslozku(id) ? id : 0;
    }

    // A stored file in the folder, made current.
    qint64 soubor(const QString& nazev, const QByteArray& obsah,
                  const QDateTime& nahrano = QDateTime::currentDateTime()) {
        const qint64 id = vloz(c(), idslozky, nazev, obsah, nahrano);
        form->obnovdotaz(form->slozkyq);
        return form->prejdinasoubor(id) ? id : 0;
    }

    static qint64 vloz(Connection1& spojeni, qint64 idslozky, const QString& nazev, const QByteArray& obsah,
                       const QDateTime& nahrano) {
        QSqlQuery q(spojeni.db());
        q.prepare("insert into soubory(idslozky,nazevsouboru,nahral,nahrano,velikost) "
                  "values(:pidslozky,:pnazevsouboru,'admin',:pnahrano,:pvelikost) returning id");
        q.bindValue(":pidslozky", idslozky);
        q.bindValue(":pnazevsouboru", nazev);
        q.bindValue(":pnahrano", nahrano);
        q.bindValue(":pvelikost", velikostvkb(obsah.size()));
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        QBuffer b;
        b.setData(obsah);
        b.open(QIODevice::ReadOnly);
        spojeni.ulozobsah(id, b);
        return id;
    }

    QByteArray obsah(qint64 id) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        c().nactiobsah(id, b);
        return b.data();
    }

    QVariant pole(qint64 id, const QString& nazev) {
        QSqlQuery q(c().db());
        q.prepare("select " + nazev + " from soubory where id=:pid");
        q.bindValue(":pid", id);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

    Teditacebar* bar() const { return form->editacebar; }
    int radkubaru() const { return bar() ? bar()->pocet() : 0; }
    // The button of the bar's row for the file, by the file's name in the row.
    QPushButton* tlacitko(const QString& nazevsouboru, const char* jmeno) const {
        if (!bar())
            return nullptr;
        for (QWidget* radek : bar()->findChildren<QWidget*>("editaceradek")) {
            if (!radek->isVisible())
                continue;
            auto* nazev = radek->findChild<QLabel*>("editacenazev");
            if (nazev && nazev->text().endsWith(nazevsouboru))
                return radek->findChild<QPushButton*>(jmeno);
        }
        return nullptr;
    }
    QString stavradku(const QString& nazevsouboru) const {
        QPushButton* b = tlacitko(nazevsouboru, "editacehotovob");
        if (!b)
            return {};
        auto* stav = b->parentWidget()->findChild<QLabel*>("editacestav");
        return stav ? stav->text() : QString();
    }

    QTemporaryDir slozka;
    std::unique_ptr<TForm1> form;
    qint64 idslozky = 0;

private:
    QString zaklad(const QString& databaze = {}) const {
        return m_stroj == "PostgreSQL" ? testfixture::pgConnectionString(databaze)
                                       : testfixture::sqliteConnectionString(slozka.path(), databaze);
    }

    QString m_stroj;
    QString m_nazev;
    bool m_pripraveno = false;
};

} // namespace

class TestOtevirani : public QObject {
    Q_OBJECT
    Tdm m_dm;

    void stroje() { testfixture::stroje(); }

#define OKNO(o)                                                                                              \
    QFETCH(QString, stroj);                                                                                  \
    if (stroj == "PostgreSQL")                                                                               \
        QVL_REQUIRE_PG();                                                                                    \
    Okno o(stroj);                                                                                           \
    QVERIFY(o.pripraveno());                                                                                 \
    o.form->show();                                                                                          \
    QVERIFY(QTest::qWaitForWindowExposed(o.form.get()))

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        Hlaseni::setTestovaciRezim(true);
    }
    void init() {
        Hlaseni::vycisti();
        instrukce("nic");
    }

    void bezpecnynazev_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("ocekavany");
        QTest::newRow("obyčejný") << "smlouva č. 1.docx"
                                  << "smlouva č. 1.docx";
        QTest::newRow("nahoru") << "../../x"
                                << ".._.._x";
        QTest::newRow("lomítko") << "a/b"
                                 << "a_b";
        QTest::newRow("zpětné lomítko") << "C:\\a\\b.txt"
                                        << "C:_a_b.txt";
        QTest::newRow("prázdný") << ""
                                 << "soubor";
        QTest::newRow("tečka") << "."
                               << "_.";
        QTest::newRow("dvě tečky") << ".."
                                   << "_..";
        QTest::newRow("řídicí znaky") << QString("a\nb\tc") + QChar(0) + QChar(0x7f) + QChar(0x85) + "d"
                                      << "a_b_c___d";
        QTest::newRow("skrytý") << ".profil"
                                << ".profil";
    }
    void bezpecnynazev() {
        QFETCH(QString, nazev);
        QFETCH(QString, ocekavany);
        QCOMPARE(::bezpecnynazev(nazev), ocekavany);
    }

    // Long names are cut to 255 bytes of UTF-8 before their extension, never inside a character.
    void dlouhynazev_data() {
        QTest::addColumn<QString>("kmen");
        QTest::addColumn<QString>("pripona");
        QTest::newRow("ascii") << QString(300, 'a') << ".txt";
        QTest::newRow("dvoubajtové") << QString(200, QChar(0x10d)) << ".pdf";
        QTest::newRow("čtyřbajtové") << QString::fromUtf8("😀").repeated(100) << ".png";
        QTest::newRow("bez přípony") << QString(300, QChar(0x159)) << "";
        QTest::newRow("přípona příliš dlouhá") << "a"
                                               << "." + QString(300, 'b');
    }
    void dlouhynazev() {
        QFETCH(QString, kmen);
        QFETCH(QString, pripona);
        const QString nazev = kmen + pripona;
        const QString bezpecny = ::bezpecnynazev(nazev);
        QVERIFY(bezpecny.toUtf8().size() <= 255);
        QVERIFY(bezpecny.toUtf8().size() > 255 - 4);
        QVERIFY(
            nazev.startsWith(bezpecny.left(bezpecny.size() - (pripona.size() <= 32 ? pripona.size() : 0))));
        if (pripona.size() <= 32)
            QVERIFY(bezpecny.endsWith(pripona));
        // Whole characters only: the text goes to UTF-8 and back unchanged.
        QCOMPARE(QString::fromUtf8(bezpecny.toUtf8()), bezpecny);
        QVERIFY(!bezpecny.isEmpty() && !bezpecny.back().isHighSurrogate());
    }

    // The private folder: inside the system's temporary folder, the owner's alone, a new folder per copy.
    void tempadresar() {
        const QString slozka = gettempadresar();
        QVERIFY(slozka.endsWith('/'));
        QVERIFY(uvnitr(slozka, QDir::tempPath()));
        QCOMPARE(gettempadresar(), slozka);
        const auto jenvlastnik = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(QFileInfo(slozka).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 jenvlastnik);
        const QString a = novapodslozkakopie();
        const QString b = novapodslozkakopie();
        QVERIFY(a != b);
        for (const QString& p : {a, b}) {
            QVERIFY(uvnitr(p, slozka));
            QCOMPARE(QFileInfo(QDir(p).absolutePath()).absolutePath() + '/', slozka);
            QCOMPARE(QFileInfo(p).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     jenvlastnik);
        }
        QVERIFY(zapis(a + "k.txt", "k"));
        QVERIFY(smazpodslozkukopie(a));
        QVERIFY(!QFileInfo::exists(a));
        // Only folders it made itself.
        QVERIFY(!smazpodslozkukopie(QDir::tempPath()));
        QVERIFY(smazpodslozkukopie(b));
    }

    // A program is run with the split arguments, without a shell, and waited for.
    void spustacekejprogram() {
        QTemporaryDir slozka;
        const QString skript = slozka.filePath("program.sh");
        const QString vystup = slozka.filePath("vystup");
        QVERIFY(zapis(
            skript,
            "#!/bin/sh\nsleep 0.3\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$QVL_VYSTUP\"\n"));
        QVERIFY(QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("QVL_VYSTUP", vystup.toUtf8());
        const Spusteni s = spustacekej(skript, "jedna \"dva tři\" $HOME;x");
        QVERIFY(s.proces);
        QVERIFY(!s.preruseno);
        // Ended before the call returned, and got the arguments as they were written.
        QCOMPARE(QString::fromUtf8(precti(vystup)), QString("jedna\ndva tři\n$HOME;x\n"));
    }

    // A document goes to its type's application from the desktop entry; the call waits for it.
    void spustacekejdokument() {
        instrukce("pripojit");
        QTemporaryDir slozka;
        const QString soubor = slozka.filePath("poznámka.txt");
        QVERIFY(zapis(soubor, "text"));
        const Spusteni s = spustacekej(soubor, {}, slozka.path());
        QVERIFY(s.proces);
        QCOMPARE(cesty(), QStringList{soubor});
        QCOMPARE(precti(soubor), upraveno("pripojit", "text"));
    }

    void spustacekejbezaplikace() {
        QTemporaryDir slozka;
        const QString soubor = slozka.filePath("data.qvlneznamy");
        QVERIFY(zapis(soubor, QByteArray("\x00\x01\x02\xff\xfe", 5)));
        try {
            spustacekej(soubor);
            QFAIL("no application is set up for the type, yet the start succeeded");
        } catch (const Chyba& e) {
            QVERIFY2(e.zprava().contains("data.qvlneznamy"), qPrintable(e.zprava()));
        }
        QVERIFY(cesty().isEmpty());
    }

    // A program that edits the copy and ends: message 13 asks once; Yes writes it back, No leaves the row.
    void zapiszpet_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("co");
        QTest::addColumn<bool>("ano");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, přidané bajty, ano", stroj) << stroj << "pripojit" << true;
            QTest::addRow("%s, stejná velikost, ano", stroj) << stroj << "prepsat" << true;
            QTest::addRow("%s, přidané bajty, ne", stroj) << stroj << "pripojit" << false;
        }
    }
    void zapiszpet() {
        QFETCH(QString, co);
        QFETCH(bool, ano);
        OKNO(o);
        const QByteArray puvodni = QByteArray("Obsah dokumentu, verze 1.\n").repeated(60000);
        const qint64 id = o.soubor("zápis.txt", puvodni);
        QVERIFY(id > 0);
        o.soubor("jiný.txt", "jiný");
        QVERIFY(o.form->prejdinasoubor(id));

        instrukce(co);
        Hlaseni::pripravOdpoved(ano ? Hlaseni::Odpoved::ano : Hlaseni::Odpoved::ne);
        o.form->otevritsoubora->trigger();

        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        const QStringList dane = cesty();
        QCOMPARE(dane.size(), 1);
        QVERIFY(uvnitr(dane.first(), gettempadresar()));
        QCOMPARE(QFileInfo(dane.first()).fileName(), QString("zápis.txt"));
        QVERIFY(!QFileInfo::exists(dane.first()));
        QVERIFY(!QFileInfo::exists(QFileInfo(dane.first()).absolutePath()));
        QCOMPARE(o.radkubaru(), 0);

        const QByteArray ocekavany = ano ? upraveno(co, puvodni) : puvodni;
        QCOMPARE(o.obsah(id), ocekavany);
        if (ano) {
            QCOMPARE(o.pole(id, "upravil").toString(), aktualniuzivatel().jmeno);
            QVERIFY(o.pole(id, "zmeneno").toDateTime().isValid());
            QCOMPARE(o.pole(id, "velikost").toDouble(), velikostvkb(ocekavany.size()));
        } else {
            QVERIFY(o.pole(id, "upravil").isNull());
            QVERIFY(o.pole(id, "zmeneno").isNull());
            QCOMPARE(o.pole(id, "velikost").toDouble(), velikostvkb(puvodni.size()));
        }
        QCOMPARE(o.form->idaktualnihosouboru(), id);
        QCOMPARE(o.form->status(), QString());
    }

    // A copy left as it was by a program that ended at once is not asked about: it waits in the bar.
    void predani_data() {
        stroje();
    }
    void predani() {
        OKNO(o);
        const QByteArray puvodni = "původní text";
        const qint64 id = o.soubor("předaný.txt", puvodni);
        instrukce("predat");
        o.form->otevritsoubora->trigger();
        QVERIFY2(Hlaseni::zaznamy().isEmpty(), qPrintable(Hlaseni::zaznamy().value(0).text));
        QCOMPARE(o.radkubaru(), 1);
        QVERIFY(o.bar()->isVisible());
        const QString kopie = cesty().value(0);
        QVERIFY(QFileInfo::exists(kopie));
        QCOMPARE(o.stavradku("předaný.txt"), QString("beze změny"));

        // The editor saves later; the bar sees it.
        QVERIFY(zapis(QDir(handlerslozka()).filePath("pokracuj"), ""));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(handlerslozka()).filePath("hotovo")), 30000);
        QTRY_COMPARE(o.stavradku("předaný.txt"), QString("změněno"));

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QPushButton* hotovo = o.tlacitko("předaný.txt", "editacehotovob");
        QVERIFY(hotovo);
        QTest::mouseClick(hotovo, Qt::LeftButton);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), 1);
        QCOMPARE(o.obsah(id), upraveno("predat", puvodni));
        QCOMPARE(o.pole(id, "upravil").toString(), aktualniuzivatel().jmeno);
        QCOMPARE(o.radkubaru(), 0);
        QVERIFY(!o.bar()->isVisible());
        QVERIFY(!QFileInfo::exists(kopie));
        QCOMPARE(o.form->idaktualnihosouboru(), id);
    }

    // "hotovo" with an unchanged copy and "zahodit" remove the copy without a question; "zahodit" on a
    // changed copy asks message 13 first, and No keeps the row as it was.
    void zahodit_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("tlacitko");
        QTest::addColumn<bool>("zmenit");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, hotovo beze změny", stroj) << stroj << "editacehotovob" << false;
            QTest::addRow("%s, zahodit beze změny", stroj) << stroj << "editacezahodb" << false;
            QTest::addRow("%s, zahodit změněný", stroj) << stroj << "editacezahodb" << true;
        }
    }
    void zahodit() {
        QFETCH(QString, tlacitko);
        QFETCH(bool, zmenit);
        OKNO(o);
        const QByteArray puvodni = "obsah";
        const qint64 id = o.soubor("zahodit.txt", puvodni);
        o.form->otevritsoubora->trigger();
        QCOMPARE(o.radkubaru(), 1);
        const QString kopie = cesty().value(0);
        if (zmenit) {
            QFile f(kopie);
            QVERIFY(f.open(QIODevice::Append));
            f.write(" a víc");
            f.close();
            QTRY_COMPARE(o.stavradku("zahodit.txt"), QString("změněno"));
        }
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        QTest::mouseClick(o.tlacitko("zahodit.txt", qPrintable(tlacitko)), Qt::LeftButton);
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), zmenit ? 1 : 0);
        QCOMPARE(Hlaseni::zaznamy().size(), zmenit ? 1 : 0);
        QVERIFY(!QFileInfo::exists(kopie));
        QCOMPARE(o.radkubaru(), 0);
        QCOMPARE(o.obsah(id), puvodni);
        QVERIFY(o.pole(id, "upravil").isNull());
    }

    // Stored names that would lead out of a folder still name a file directly in the copy's own folder.
    void nebezpecnenazvy_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("nazev");
        for (const char* stroj : {"SQLite", "PostgreSQL"})
            for (const char* nazev : {"../../x", "a/b", "..", "..\\..\\y.txt"})
                QTest::addRow("%s %s", stroj, nazev) << stroj << nazev;
    }
    void nebezpecnenazvy() {
        QFETCH(QString, nazev);
        OKNO(o);
        // The last part of the name, where a path built from it would have put a file.
        const QString list = nazev.section('/', -1);
        QStringList mista;
        QDir nahoru(gettempadresar());
        for (int i = 0; i < 3 && nahoru.cdUp(); ++i)
            mista << nahoru.filePath(list);
        QList<bool> predtim;
        for (const QString& m : mista)
            predtim << QFileInfo::exists(m);

        o.soubor(nazev, "text dokumentu\n");
        o.form->otevritsoubora->trigger();
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        const QString kopie = cesty().value(0);
        QVERIFY2(uvnitr(kopie, gettempadresar()), qPrintable(kopie));
        QCOMPARE(QFileInfo(kopie).fileName(), ::bezpecnynazev(nazev));
        QCOMPARE(QFileInfo(QFileInfo(kopie).absolutePath()).absolutePath() + '/', gettempadresar());
        QCOMPARE(precti(kopie), QByteArray("text dokumentu\n"));
        for (int i = 0; i < mista.size(); ++i)
            QCOMPARE(QFileInfo::exists(mista.at(i)), predtim.at(i));
        QTest::mouseClick(o.tlacitko(nazev.section('/', -1).section('\\', -1), "editacezahodb"),
                          Qt::LeftButton);
        QCOMPARE(o.radkubaru(), 0);
    }

    // Several files in editing at once, one row each; finishing one leaves the others.
    void vicesouboru() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        o.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.form.get()));
        const qint64 a = o.soubor("první.txt", "1");
        const qint64 b = o.soubor("druhý.txt", "2");
        const qint64 c = o.soubor("první.txt", "3");
        for (const qint64 id : {a, b, c}) {
            QVERIFY(o.form->prejdinasoubor(id));
            o.form->otevritsoubora->trigger();
        }
        QCOMPARE(o.radkubaru(), 3);
        const QStringList kopie = cesty();
        QCOMPARE(kopie.size(), 3);
        // Two stored files of one name never share a copy.
        QVERIFY(kopie.at(0) != kopie.at(2));
        QCOMPARE(precti(kopie.at(0)), QByteArray("1"));
        QCOMPARE(precti(kopie.at(2)), QByteArray("3"));

        // With QVL_SNIMEK=<folder>, a picture of the bar for a look by eye, one copy changed.
        if (!qEnvironmentVariableIsEmpty("QVL_SNIMEK")) {
            QVERIFY(zapis(kopie.at(2), "3 a změna"));
            QTRY_VERIFY(o.bar()->findChildren<QLabel*>("editacestav").size() == 3);
            QTRY_VERIFY(o.bar()->height() >= 3 * o.tlacitko("druhý.txt", "editacehotovob")->height());
            QTest::qWait(300);
            QVERIFY(o.form->grab().save(qEnvironmentVariable("QVL_SNIMEK") + "/editacebar.png"));
            QVERIFY(zapis(kopie.at(2), "3"));
        }
        QTest::mouseClick(o.tlacitko("druhý.txt", "editacehotovob"), Qt::LeftButton);
        QCOMPARE(o.radkubaru(), 2);
        QVERIFY(!QFileInfo::exists(kopie.at(1)));
        QVERIFY(QFileInfo::exists(kopie.at(0)) && QFileInfo::exists(kopie.at(2)));
        // Unchanged copies go at closing without a question.
        o.form->close();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(!QFileInfo::exists(kopie.at(0)) && !QFileInfo::exists(kopie.at(2)));
    }

    // A double-click in the file grid opens the file as the command does.
    void dvojklik() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        o.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.form.get()));
        o.soubor("prázdné.txt", "");
        const qint64 id = o.soubor("dvojklik.txt", "obsah");
        QTableView* grid = o.form->souborygrid;
        const QRect radek = grid->visualRect(grid->currentIndex());
        QVERIFY(radek.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, radek.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, radek.center());
        QCOMPARE(o.radkubaru(), 1);
        QCOMPARE(QFileInfo(cesty().value(0)).fileName(), QString("dvojklik.txt"));
        QCOMPARE(o.form->idaktualnihosouboru(), id);
        o.form->close();
        QVERIFY(!QFileInfo::exists(cesty().value(0)));
    }

    // A type with no application: the error says so, no copy stays and nothing waits in the bar.
    void bezaplikace() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        const qint64 id = o.soubor("data.qvlneznamy", QByteArray("\x00\x01\x02\xff", 4));
        const QStringList predtim = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        o.form->otevritsoubora->trigger();
        QCOMPARE(chyby().size(), 1);
        QVERIFY(chyby().first().text.contains("data.qvlneznamy"));
        QCOMPARE(o.radkubaru(), 0);
        QCOMPARE(QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), predtim);
        QCOMPARE(o.form->idaktualnihosouboru(), id);
    }

    // Two workstations on one database: while the first edits a file, the second deletes it and stores
    // another that gets the same id. The first one's write-back leaves the new file alone and says so;
    // the user may save the edited copy elsewhere.
    void nahrazenysoubor_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("novynazev");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, jiný název", stroj) << stroj << "nový.txt";
            QTest::addRow("%s, stejný název", stroj) << stroj << "sdílený.txt";
            QTest::addRow("%s, název jinou velikostí písmen", stroj) << stroj << "SDÍLENÝ.txt";
        }
    }
    void nahrazenysoubor() {
        QFETCH(QString, novynazev);
        OKNO(o);
        const qint64 id = o.soubor("sdílený.txt", "první verze", QDateTime::currentDateTime().addSecs(-60));
        o.form->otevritsoubora->trigger();
        QCOMPARE(o.radkubaru(), 1);
        const QString kopie = cesty().value(0);
        {
            QFile f(kopie);
            QVERIFY(f.open(QIODevice::Append));
            f.write(" upravená");
        }
        QTRY_COMPARE(o.stavradku("sdílený.txt"), QString("změněno"));

        // The second workstation.
        Connection1 druha;
        druha.open(o.connectionString());
        {
            QSqlQuery q(druha.db());
            QVERIFY(q.exec("delete from soubory where id=" + QString::number(id)));
            druha.dialekt().reseed(druha.db(), "soubory", id - 1);
        }
        const qint64 noveid =
            Okno::vloz(druha, o.idslozky, novynazev, "cizí soubor", QDateTime::currentDateTime());
        QCOMPARE(noveid, id);

        QTemporaryDir jinam;
        const QString ulozena = jinam.filePath("zachráněná.txt");
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({ulozena}));
            QTest::mouseClick(o.tlacitko("sdílený.txt", "editacehotovob"), Qt::LeftButton);
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        }
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QVERIFY(Hlaseni::zaznamy().at(1).text.contains("nahrazen"));
        QCOMPARE(Hlaseni::zaznamy().at(1).druh, Hlaseni::Druh::otazka);

        QCOMPARE(o.obsah(id), QByteArray("cizí soubor"));
        QCOMPARE(o.pole(id, "nazevsouboru").toString(), novynazev);
        QVERIFY(o.pole(id, "upravil").isNull());
        QCOMPARE(precti(ulozena), QByteArray("první verze upravená"));
        QCOMPARE(o.radkubaru(), 0);
    }

    // Closing the window asks about each changed copy, writes back on Yes, and removes every copy and the
    // private folder.
    void zavreni() {
        Okno o("SQLite");
        QVERIFY(o.pripraveno());
        o.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.form.get()));
        const qint64 a = o.soubor("změněný.txt", "a");
        o.form->otevritsoubora->trigger();
        const qint64 b = o.soubor("nezměněný.txt", "b");
        o.form->otevritsoubora->trigger();
        QCOMPARE(o.radkubaru(), 2);
        const QStringList kopie = cesty();
        QCOMPARE(kopie.size(), 2);
        {
            QFile f(kopie.at(0));
            QVERIFY(f.open(QIODevice::Append));
            f.write("+");
        }
        const QString slozka = gettempadresar();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        o.form->close();
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(Hlaseni::zaznamy().first().text, message(13) + " \"změněný.txt\"");
        QCOMPARE(o.obsah(a), QByteArray("a+"));
        QCOMPARE(o.obsah(b), QByteArray("b"));
        for (const QString& k : kopie)
            QVERIFY(!QFileInfo::exists(k));
        QVERIFY(!QFileInfo::exists(slozka));
    }
};

int main(int argc, char* argv[]) {
    // GIO reads the desktop entries and default applications once, from where the environment says.
    QTemporaryDir slozka;
    prostredi = &slozka;
    const QDir xdg(slozka.path());
    xdg.mkpath("data/applications");
    xdg.mkpath("config");
    xdg.mkpath("handler");
    const QString zdroj = QStringLiteral(QVL_TEST_DATA "/handler/");
    QString zaznam = QString::fromUtf8(precti(zdroj + "qvltest-handler.desktop.in"));
    zaznam.replace("@SKRIPT@", zdroj + "qvltest-handler.sh");
    if (!zapis(xdg.filePath("data/applications/qvltest-handler.desktop"), zaznam.toUtf8()) ||
        !QFile::copy(zdroj + "mimeapps.list", xdg.filePath("config/mimeapps.list")))
        return 2;
    qputenv("XDG_DATA_HOME", xdg.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg.filePath("config").toUtf8());
    qputenv("QVL_TEST_HANDLER", handlerslozka().toUtf8());
    qputenv("GIO_USE_VFS", "local");

    QApplication app(argc, argv);
    TestOtevirani test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_otevirani.moc"
