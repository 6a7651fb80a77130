#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/editacebar.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/bezejmena.h"
#include "support/modalniodpoved.h"
#include "support/obsluha.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "support/ulozene.h"
#include "support/zaznamy.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The desktop handler of these tests lives in a private XDG data and configuration folder, set before
// GIO first looks (see main below); its instructions and notes go to this folder.
namespace {

QTemporaryDir* prostredi = nullptr;

QString handlerslozka() {
    return slozkaobsluhy(prostredi->path());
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

// The texts of the boxes shown, for failure messages.
QStringList zpravy() {
    QStringList texty;
    for (const auto& z : Hlaseni::zaznamy())
        texty << z.text;
    return texty;
}

// The stored size of a file as the text of two places ("0.09"); empty when the column is NULL.
QString velikosttext(const QVariant& velikost) {
    return velikost.isNull() ? QString() : QString::number(velikost.toDouble(), 'f', 2);
}

// The window of the tests started on a database of its own, with the folder "dokumenty" current.
class Okno : public testfixture::Okno {
public:
    explicit Okno(const QString& stroj) : testfixture::Okno(stroj, QStringLiteral("otevirani")) {
        if (testfixture::Okno::pripraveno())
            idslozky = novaslozka("dokumenty");
        Hlaseni::vycisti();
    }
    // Ready, and working in its own database: a start-up that meets no database "qvl" creates it and stays
    // there, as when another run on the same server has just dropped it.
    bool pripraveno() {
        return testfixture::Okno::pripraveno() && idslozky > 0 && c().database() == databaze();
    }
    QString proc() {
        if (!testfixture::Okno::pripraveno())
            return chyba();
        if (c().database() != databaze())
            return "the window works in the database " + c().database() + ", not in " + databaze();
        return idslozky > 0 ? QString() : QStringLiteral("no folder");
    }

    // A stored file in the folder (see ulozsoubor), the lists re-read and the file made current.
    qint64 soubor(const QString& nazev, const QByteArray& obsah,
                  const std::optional<QDateTime>& nahrano = std::nullopt) {
        const qint64 id = ulozsoubor(c(), idslozky, nazev, obsah, nahrano);
        slozky().obnovdotaz(slozky().slozkyq());
        return id > 0 && slozky().prejdinasoubor(id) ? id : 0;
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

    // The editing bar, made with its first row.
    Teditacebar* bar() const { return najdi<Teditacebar>("editacebar"); }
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
    // Clicks the bar's button of the file's row; false when there is none.
    bool klikninabar(const QString& nazevsouboru, const char* jmeno) {
        QPushButton* b = tlacitko(nazevsouboru, jmeno);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }

    qint64 idslozky = 0;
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
    QVERIFY2(o.pripraveno(), qPrintable(o.proc()));                                                          \
    o->show();                                                                                               \
    QVERIFY(QTest::qWaitForWindowExposed(o.okno()))

#define OTEVRI(o) QVERIFY2(o.klikni("otevritsoubora"), qPrintable(o.chyba()))

    // This workstation stores "sdílený.txt" a minute ago, opens it and changes its copy: the start of every
    // case where another workstation acts on the same file meanwhile.
    static void upravsdileny(Okno& o, qint64& id, QString& kopie) {
        id = o.soubor("sdílený.txt", "první verze", QDateTime::currentDateTime().addSecs(-60));
        QVERIFY(id > 0);
        OTEVRI(o);
        QCOMPARE(o.radkubaru(), 1);
        kopie = cesty().value(0);
        {
            QFile f(kopie);
            QVERIFY(f.open(QIODevice::Append));
            f.write(" upravená");
        }
        QTRY_COMPARE(o.stavradku("sdílený.txt"), QString("změněno"));
    }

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
    // 60000 lines of 26 bytes are 1560000 bytes, stored by adding as 1523.44 kB; 16 bytes more are
    // 1523.45 kB.
    void zapiszpet_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("co");
        QTest::addColumn<bool>("ano");
        QTest::addColumn<QString>("velikost");
        // clang-format off
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, přidané bajty, ano", stroj)    << stroj << "pripojit" << true  << "1523.45";
            QTest::addRow("%s, stejná velikost, ano", stroj)  << stroj << "prepsat"  << true  << "1523.44";
            QTest::addRow("%s, přidané bajty, ne", stroj)     << stroj << "pripojit" << false << "1523.44";
        }
        // clang-format on
    }
    void zapiszpet() {
        QFETCH(QString, co);
        QFETCH(bool, ano);
        QFETCH(QString, velikost);
        OKNO(o);
        const QByteArray puvodni = QByteArray("Obsah dokumentu, verze 1.\n").repeated(60000);
        const qint64 id = o.soubor("zápis.txt", puvodni);
        QVERIFY(id > 0);
        QCOMPARE(velikosttext(o.pole(id, "velikost")), QString("1523.44"));
        o.soubor("jiný.txt", "jiný");
        QVERIFY(o.slozky().prejdinasoubor(id));

        instrukce(co);
        Hlaseni::pripravOdpoved(ano ? Hlaseni::Odpoved::ano : Hlaseni::Odpoved::ne);
        OTEVRI(o);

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
        } else {
            QVERIFY(o.pole(id, "upravil").isNull());
            QVERIFY(o.pole(id, "zmeneno").isNull());
        }
        QCOMPARE(velikosttext(o.pole(id, "velikost")), velikost);
        QCOMPARE(o.pole(id, "velikost").toDouble(), velikost.toDouble());
        QCOMPARE(o.slozky().idaktualnihosouboru(), id);
        QCOMPARE(o->status(), QString());
    }

    // Write-back stores the size as adding does: a copy grown to 87 bytes (0.0850 kB) is stored as 0.09,
    // the same as a file of those 87 bytes added.
    void zapiszpetvelikost_data() {
        stroje();
    }
    void zapiszpetvelikost() {
        OKNO(o);
        // 71 bytes (0.07 kB); the handler appends 16.
        const QByteArray puvodni = "Poznámka o 71 bajtech, jejíž kopie bude po úpravě mít 87 bajtů.\n";
        QCOMPARE(puvodni.size(), 71);
        const qint64 id = o.soubor("poznámka.txt", puvodni);
        QVERIFY(id > 0);
        QCOMPARE(velikosttext(o.pole(id, "velikost")), QString("0.07"));

        instrukce("pripojit");
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        OTEVRI(o);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), 1);
        const QByteArray zapsany = o.obsah(id);
        QCOMPARE(zapsany.size(), 87);
        QCOMPARE(zapsany, upraveno("pripojit", puvodni));
        QCOMPARE(o.pole(id, "upravil").toString(), aktualniuzivatel().jmeno);
        QCOMPARE(velikosttext(o.pole(id, "velikost")), QString("0.09"));
        QCOMPARE(o.pole(id, "velikost").toDouble(), 0.09);

        // The same 87 bytes added as a new file.
        const qint64 pridany = o.soubor("přidaná.txt", zapsany);
        QVERIFY(pridany > 0);
        QCOMPARE(velikosttext(o.pole(pridany, "velikost")), QString("0.09"));
        QCOMPARE(o.pole(pridany, "velikost").toDouble(), 0.09);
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
        OTEVRI(o);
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
        QCOMPARE(o.slozky().idaktualnihosouboru(), id);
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
        OTEVRI(o);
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
        QVERIFY(o.klikninabar("zahodit.txt", qPrintable(tlacitko)));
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
        QTest::addColumn<QString>("kopie");
        // clang-format off
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s ../../x", stroj)      << stroj << "../../x"        << ".._.._x";
            QTest::addRow("%s a/b", stroj)          << stroj << "a/b"            << "a_b";
            QTest::addRow("%s ..", stroj)           << stroj << ".."             << "_..";
            QTest::addRow("%s ..\\..\\y.txt", stroj) << stroj << "..\\..\\y.txt" << ".._.._y.txt";
        }
        // clang-format on
    }
    void nebezpecnenazvy() {
        QFETCH(QString, nazev);
        QFETCH(QString, kopie);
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

        const qint64 id = o.soubor(nazev, "text dokumentu\n");
        QVERIFY(id > 0);
        QCOMPARE(o.pole(id, "nazevsouboru").toString(), nazev);
        OTEVRI(o);
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        const QString dana = cesty().value(0);
        QVERIFY2(uvnitr(dana, gettempadresar()), qPrintable(dana));
        QCOMPARE(QFileInfo(dana).fileName(), kopie);
        QCOMPARE(QFileInfo(QFileInfo(dana).absolutePath()).absolutePath() + '/', gettempadresar());
        QCOMPARE(precti(dana), QByteArray("text dokumentu\n"));
        for (int i = 0; i < mista.size(); ++i)
            QCOMPARE(QFileInfo::exists(mista.at(i)), predtim.at(i));
        QVERIFY(o.klikninabar(nazev.section('/', -1).section('\\', -1), "editacezahodb"));
        QCOMPARE(o.radkubaru(), 0);
    }

    // A stored file without a name, empty or NULL as another client may leave it. When the list shows no
    // name, opening does nothing. When the name went after the list was read, the copy is "soubor" in a
    // folder of its own in the private one, and the editing bar names it so; the row keeps its name.
    void bezejmena_data() {
        bezejmenapripady();
    }
    void bezejmena() {
        QFETCH(QVariant, nazev);
        QFETCH(bool, vseznamu);
        OKNO(o);
        const qint64 id = o.soubor("zpráva.txt", "text zprávy\n");
        QVERIFY(id > 0);
        {
            QSqlQuery q(o.c().db());
            q.prepare("update soubory set nazevsouboru=:pnazev where id=:pid");
            q.bindValue(":pnazev", nazev);
            q.bindValue(":pid", id);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        if (vseznamu) {
            o.slozky().obnovdotaz(o.slozky().slozkyq());
            QVERIFY(o.slozky().prejdinasoubor(id));
        }
        const QStringList predtim = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        OTEVRI(o);
        QVERIFY2(Hlaseni::zaznamy().isEmpty(), qPrintable(zpravy().join('\n')));
        QCOMPARE(o.slozky().idaktualnihosouboru(), id);
        if (vseznamu) {
            QCOMPARE(cesty(), QStringList());
            QCOMPARE(o.radkubaru(), 0);
            QCOMPARE(QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), predtim);
            return;
        }
        QCOMPARE(cesty().size(), 1);
        const QString dana = cesty().value(0);
        QCOMPARE(QFileInfo(dana).fileName(), QString("soubor"));
        QCOMPARE(QFileInfo(QFileInfo(dana).absolutePath()).absolutePath() + '/', gettempadresar());
        QCOMPARE(precti(dana), QByteArray("text zprávy\n"));
        QCOMPARE(o.radkubaru(), 1);
        auto* popis = o.bar()->findChild<QLabel*>("editacenazev");
        QVERIFY(popis);
        QCOMPARE(popis->toolTip(),
                 QString("<p style='white-space:pre'>Upravuje se v jiném programu: soubor</p>"));
        QVERIFY(o.klikninabar("soubor", "editacezahodb"));
        QCOMPARE(o.radkubaru(), 0);
        QVERIFY(!QFileInfo::exists(dana));
        QCOMPARE(o.pole(id, "nazevsouboru").isNull(), nazev.isNull());
        QCOMPARE(o.pole(id, "nazevsouboru").toString(), QString());
        QCOMPARE(o.obsah(id), QByteArray("text zprávy\n"));
    }

    // Several files in editing at once, one row each; finishing one leaves the others.
    void vicesouboru() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));
        const qint64 a = o.soubor("první.txt", "1");
        const qint64 b = o.soubor("druhý.txt", "2");
        const qint64 c = o.soubor("první.txt", "3");
        for (const qint64 id : {a, b, c}) {
            QVERIFY(o.slozky().prejdinasoubor(id));
            OTEVRI(o);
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
            QVERIFY(o.okno()->grab().save(qEnvironmentVariable("QVL_SNIMEK") + "/editacebar.png"));
            QVERIFY(zapis(kopie.at(2), "3"));
        }
        QVERIFY(o.klikninabar("druhý.txt", "editacehotovob"));
        QCOMPARE(o.radkubaru(), 2);
        QVERIFY(!QFileInfo::exists(kopie.at(1)));
        QVERIFY(QFileInfo::exists(kopie.at(0)) && QFileInfo::exists(kopie.at(2)));
        // Unchanged copies go at closing without a question.
        o->close();
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        QVERIFY(!QFileInfo::exists(kopie.at(0)) && !QFileInfo::exists(kopie.at(2)));
    }

    // A double-click in the file grid opens the file as the command does.
    void dvojklik() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));
        o.soubor("prázdné.txt", "");
        const qint64 id = o.soubor("dvojklik.txt", "obsah");
        QTableView* grid = o.grid("souborygrid");
        QVERIFY(grid);
        const QRect radek = grid->visualRect(grid->currentIndex());
        QVERIFY(radek.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, radek.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, radek.center());
        QCOMPARE(o.radkubaru(), 1);
        QCOMPARE(QFileInfo(cesty().value(0)).fileName(), QString("dvojklik.txt"));
        QCOMPARE(o.slozky().idaktualnihosouboru(), id);
        o->close();
        QVERIFY(!QFileInfo::exists(cesty().value(0)));
    }

    // A type with no application: the error says so, no copy stays and nothing waits in the bar.
    void bezaplikace() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        const qint64 id = o.soubor("data.qvlneznamy", QByteArray("\x00\x01\x02\xff", 4));
        const QStringList predtim = QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        OTEVRI(o);
        QCOMPARE(chyby().size(), 1);
        QVERIFY(chyby().first().text.contains("data.qvlneznamy"));
        QCOMPARE(o.radkubaru(), 0);
        QCOMPARE(QDir(gettempadresar()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), predtim);
        QCOMPARE(o.slozky().idaktualnihosouboru(), id);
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
        qint64 id = 0;
        QString kopie;
        upravsdileny(o, id, kopie);
        if (QTest::currentTestFailed())
            return;

        // The second workstation deletes the file through its store, which sets the key counter back, and
        // adds another.
        {
            Connection1 druha;
            druha.open(o.connectionString());
            Uloziste uloziste(druha);
            uloziste.odstransoubor(id);
            const qint64 noveid = ulozsoubor(druha, o.idslozky, novynazev, "cizí soubor");
            QCOMPARE(noveid, id);
        }

        QTemporaryDir jinam;
        const QString ulozena = jinam.filePath("zachráněná.txt");
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        {
            ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({ulozena}));
            QVERIFY(o.klikninabar("sdílený.txt", "editacehotovob"));
            QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba() + "; " + zpravy().join("; ")));
            // The copy is saved through the window's save dialog.
            QCOMPARE(qobject_cast<QFileDialog*>(odpoved.dialog()), o.najdi<QFileDialog>("sd1"));
        }
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(pocetzprav(message(13), message(0), Hlaseni::Druh::otazka), 1);
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(Hlaseni::zaznamy().at(1).text,
                 QString("Soubor byl mezitím v databázi odstraněn nebo nahrazen jiným, změny do něj nelze "
                         "uložit. Chcete změněnou kopii uložit jinam?"));
        QCOMPARE(Hlaseni::zaznamy().at(1).druh, Hlaseni::Druh::otazka);

        QCOMPARE(o.obsah(id), QByteArray("cizí soubor"));
        QCOMPARE(o.pole(id, "nazevsouboru").toString(), novynazev);
        QVERIFY(o.pole(id, "upravil").isNull());
        QCOMPARE(precti(ulozena), QByteArray("první verze upravená"));
        QCOMPARE(o.radkubaru(), 0);
    }

    // Another workstation wrote the file while this one edited it: message 13, then the choice of keeping
    // both (this copy stored beside it as a copy), overwriting, discarding, or none yet (the copy stays in
    // the bar).
    void zmenenojinde_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<int>("volba");
        QTest::addColumn<QString>("soubory");
        QTest::addColumn<int>("vbaru");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, ponechat obě", stroj)
                << stroj << 0 << "sdílený (kopie).txt=první verze upravená|sdílený.txt=cizí verze" << 0;
            QTest::addRow("%s, přepsat", stroj) << stroj << 1 << "sdílený.txt=první verze upravená" << 0;
            QTest::addRow("%s, zahodit", stroj) << stroj << 2 << "sdílený.txt=cizí verze" << 0;
            QTest::addRow("%s, bez volby", stroj) << stroj << -1 << "sdílený.txt=cizí verze" << 1;
        }
    }
    void zmenenojinde() {
        QFETCH(int, volba);
        QFETCH(QString, soubory);
        QFETCH(int, vbaru);
        OKNO(o);
        qint64 id = 0;
        QString kopie;
        upravsdileny(o, id, kopie);
        if (QTest::currentTestFailed())
            return;

        // The second workstation writes its own version back meanwhile.
        {
            Connection1 druha;
            druha.open(o.connectionString());
            druha.sessionSetup();
            Uloziste u(druha);
            Kopie k;
            QVERIFY(u.vytvorkopii(id, k));
            QFile f(k.cesta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("cizí verze");
            f.close();
            QVERIFY(u.zapiszpet(k, "druhá", QDateTime::currentDateTime()).zapsano());
            smazkopii(k);
        }

        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        Hlaseni::pripravVolbu(volba);
        QVERIFY(o.klikninabar("sdílený.txt", "editacehotovob"));
        QVERIFY2(chyby().isEmpty(), qPrintable(chyby().value(0).text));
        QCOMPARE(Hlaseni::zaznamy().size(), 2);
        QCOMPARE(Hlaseni::zaznamy().at(0).text, message(13));
        QCOMPARE(Hlaseni::zaznamy().at(1).text, message(56) + " \"sdílený.txt\"");
        QCOMPARE(Hlaseni::zaznamy().at(1).caption, message(3));

        QSqlQuery q(o.c().db());
        QVERIFY(q.exec("select id,nazevsouboru from soubory order by nazevsouboru"));
        QStringList radky;
        while (q.next())
            radky << q.value(1).toString() + "=" + QString::fromUtf8(o.obsah(q.value(0).toLongLong()));
        QCOMPARE(radky.join("|"), soubory);
        QCOMPARE(o.radkubaru(), vbaru);
        QCOMPARE(QFile::exists(kopie), vbaru == 1);
        if (vbaru == 1) {
            // Undecided is not lost: the copy waits in the bar until the user throws it away.
            Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
            QVERIFY(o.klikninabar("sdílený.txt", "editacezahodb"));
            QCOMPARE(o.radkubaru(), 0);
            QVERIFY(!QFile::exists(kopie));
        }
    }

    // Closing the window asks about each changed copy, writes back on Yes, and removes every copy and the
    // private folder.
    void zavreni() {
        Okno o("SQLite");
        QVERIFY2(o.pripraveno(), qPrintable(o.proc()));
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));
        const qint64 a = o.soubor("změněný.txt", "a");
        OTEVRI(o);
        const qint64 b = o.soubor("nezměněný.txt", "b");
        OTEVRI(o);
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
        o->close();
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
    if (!pripravobsluhu(slozka.path()))
        return 2;
    QApplication app(argc, argv);
    TestOtevirani test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_otevirani.moc"
