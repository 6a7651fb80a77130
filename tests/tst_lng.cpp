/*
 * Checks that texts from .lng language files, Qt's own translations and the built-in Czech design
 * texts reach the places that show them. A file is parsed by LngSoubor and held by Tdm, which
 * serves numbered messages and writes captions into a window through prelozOkno(); a refused file
 * must leave the design texts in force. Window tests load a language first, then call
 * prelozOkno(), and compare a map of captions with the design map after the expected changes.
 * Dialog tests create a ModalniOdpoved before the call that blocks, so that something is there to
 * answer. The free message() function and the translator installed on qApp are shared state, so
 * tests set what they need themselves.
 */
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tprihlasenif.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "app/qtpreklad.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "support/jazyk.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/soubory.h"
#include "support/testfixture.h"
#include "support/ulozene.h"
#include "users/prihlaseni.h"
#include "users/uzivatele.h"
#include "util/lngsoubor.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testfixture::Okno;

namespace {

// Gives the path of a stored language file. QVL_TEST_DATA has to be a string literal, because it
// is joined to "/lng/" at compile time. Files a test makes itself go into a QTemporaryDir instead.
QString lng(const QString& jmeno) {
    return QStringLiteral(QVL_TEST_DATA "/lng/") + jmeno;
}

// The column of a grid that shows a field.
int sloupec(const QTableView* grid, const char* pole) {
    // Grids may show their query through one or more proxies, and only the SQL model at the bottom
    // knows the field names, so the loop unwraps proxies until none is left.
    const QAbstractItemModel* model = grid->model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    // The result is a column number of the SQL model, or -1 when the innermost model is not an SQL
    // one or has no such field. popisky() uses the number on the grid's outer model, which is
    // right as long as the proxies keep the column order.
    auto* sql = qobject_cast<const QSqlQueryModel*>(model);
    return sql ? sql->record().indexOf(pole) : -1;
}

// Every caption of the main window the language files may touch, by the key they use; "<none>" for a
// control the window does not have.
QMap<QString, QString> popisky(QWidget* w) {
    // A marker instead of a null pointer lets a missing control show up as a readable difference
    // between two maps rather than end the test run.
    const QString zadny = QStringLiteral("<none>");
    auto akce = [&](const char* nazev) {
        auto* a = w->findChild<QAction*>(nazev);
        return a ? a->text() : zadny;
    };
    // Tab captions belong to the tab widget, not to the page, so the page is looked up by name and
    // then turned into an index. A page that exists but is not in pc1 gives index -1 and counts as
    // missing.
    auto zalozka = [&](const char* nazev) {
        auto* pc1 = w->findChild<QTabWidget*>(QStringLiteral("pc1"));
        auto* stranka = w->findChild<QWidget*>(nazev);
        return pc1 && stranka && pc1->indexOf(stranka) >= 0 ? pc1->tabText(pc1->indexOf(stranka)) : zadny;
    };
    // Buttons are tried before labels. QAbstractButton also covers check boxes, so uchb and the
    // push buttons go through the same branch.
    auto popis = [&](const char* nazev) {
        if (auto* b = w->findChild<QAbstractButton*>(nazev))
            return b->text();
        auto* l = w->findChild<QLabel*>(nazev);
        return l ? l->text() : zadny;
    };
    // Reads the header the user sees, through the grid's own model. A missing grid and a missing
    // field both end as c = -1, so headerData() is not asked for an invalid column.
    auto titulek = [&](const char* grid, const char* pole) {
        auto* g = w->findChild<QTableView*>(grid);
        const int c = g ? sloupec(g, pole) : -1;
        return c >= 0 ? g->model()->headerData(c, Qt::Horizontal).toString() : zadny;
    };
    // The keys must stay the same as in designPopisky(), because the tests compare whole maps: a
    // caption added to one of them alone makes the comparisons fail.
    return {
        {QStringLiteral("Form1"), w->windowTitle()},
        {QStringLiteral("slozkya"), akce("slozkya")},
        {QStringLiteral("pridatslozkua"), akce("pridatslozkua")},
        {QStringLiteral("odstranitslozkua"), akce("odstranitslozkua")},
        {QStringLiteral("aktualizovatslozkya"), akce("aktualizovatslozkya")},
        {QStringLiteral("sasts"), zalozka("sasts")},
        {QStringLiteral("uzivatelets"), zalozka("uzivatelets")},
        {QStringLiteral("nastavenits"), zalozka("nastavenits")},
        {QStringLiteral("uchb"), popis("uchb")},
        {QStringLiteral("jmenoulepopis"), popis("jmenoulepopis")},
        {QStringLiteral("typl"), popis("typl")},
        {QStringLiteral("pridatub"), popis("pridatub")},
        {QStringLiteral("stornoub"), popis("stornoub")},
        {QStringLiteral("uzidl"), popis("uzidl")},
        {QStringLiteral("slozkygrid.nazev"), titulek("slozkygrid", "nazev")},
        {QStringLiteral("ugrid.jmeno"), titulek("ugrid", "jmeno")},
        {QStringLiteral("ugrid.typ"), titulek("ugrid", "typ")},
    };
}

// clang-format off
QMap<QString, QString> designPopisky() {
    // The starting point of the expected maps, and what a window must return to when the design
    // language comes back. Captions that equal a control's or field's name, such as uzidl and
    // jmeno, are the real design values and must be kept letter for letter.
    return {
        {QStringLiteral("Form1"),               QStringLiteral("qvl - Quorvel v databázi")},
        {QStringLiteral("slozkya"),             QStringLiteral("&složky")},
        {QStringLiteral("pridatslozkua"),       QStringLiteral("&přidat složku")},
        {QStringLiteral("odstranitslozkua"),    QStringLiteral("&odstranit složku")},
        {QStringLiteral("aktualizovatslozkya"), QStringLiteral("&aktualizovat složky")},
        {QStringLiteral("sasts"),               QStringLiteral("složky a soubory")},
        {QStringLiteral("uzivatelets"),         QStringLiteral("uživatelé")},
        {QStringLiteral("nastavenits"),         QStringLiteral("nastavení")},
        {QStringLiteral("uchb"),                QStringLiteral("zapnout správu uživatelů")},
        {QStringLiteral("jmenoulepopis"),       QStringLiteral("jméno")},
        {QStringLiteral("typl"),                QStringLiteral("typ")},
        {QStringLiteral("pridatub"),            QStringLiteral("přidat")},
        {QStringLiteral("stornoub"),            QStringLiteral("storno")},
        {QStringLiteral("uzidl"),               QStringLiteral("uzidl")},
        {QStringLiteral("slozkygrid.nazev"),    QStringLiteral("název složky")},
        {QStringLiteral("ugrid.jmeno"),         QStringLiteral("jmeno")},
        {QStringLiteral("ugrid.typ"),           QStringLiteral("typ")},
    };
}

// Language files for the main window ("Form1"), in the encodings of the stored ones: UTF-8, UTF-16
// with a byte-order mark, and codes.
const char* const anglictinaokna =
    "; English texts of the main window, for the tests of the language files.\n"
    "[LANGUAGE_FILE]\n"
    "name=English – window\n"
    "qt=en\n"
    "\n"
    "[Messages]\n"
    "0=error\n"
    "\n"
    "[Form1]\n"
    "Form1=qvl - Quorvel in the database\n"
    "slozkya=&folders\n"
    "pridatslozkua=&add folder\n"
    "aktualizovatslozkya=r&efresh folders\n"
    "sasts=folders and files\n"
    "uzivatelets=users\n"
    "uchb=enable user management\n"
    "jmenoulepopis=name\n"
    "typl=kind\n"
    "pridatub=add\n"
    "stornoub=cancel\n"
    "uzidl=12345\n"
    "slozkygrid.nazev=folder name\n"
    "ugrid.jmeno=name\n"
    "\n"
    "[Tprihlasenif]\n"
    "Potvrditb=confirm\n"
    "jmenoulepopis=user name\n";
// Has CRLF line ends, so a reader that left the carriage return in place would put it at the end
// of a caption. It names just two captions, which makes it useful for switching from English:
// everything else English had changed must fall back to design.
const char16_t* const nemcinaokna =
    u"[LANGUAGE_FILE]\r\n"
    u"name=Deutsch\r\n"
    u"qt=de\r\n"
    u"\r\n"
    u"[Form1]\r\n"
    u"pridatslozkua=Ordner &hinzufügen\r\n"
    u"sasts=Ordner und Dateien\r\n";
const char* const kodyokna =
    "[LANGUAGE_FILE]\n"
    "name=K\\u00F3dy\n"
    "\n"
    "[Form1]\n"
    "pridatslozkua=&p\\u0159idat \\u0161\\u00E9\\u0165\n";
// clang-format on

// The main window's language files written into dir: "anglictina.lng", "nemcina_utf16.lng", "kody.lng".
bool zapisjazykyokna(const QTemporaryDir& dir) {
    // The QString supplies the length and the raw 16-bit units: size() counts units, hence the
    // factor of two for bytes. The units are written in the host's byte order behind a
    // little-endian mark, so the two match on a little-endian host.
    const QString nemcina = QString::fromUtf16(nemcinaokna);
    // Stops at the first file that cannot be written and returns false, which the callers check
    // before they open a window.
    return zapis(dir.filePath(QStringLiteral("anglictina.lng")), QByteArray(anglictinaokna)) &&
           zapis(dir.filePath(QStringLiteral("nemcina_utf16.lng")),
                 QByteArray("\xFF\xFE") +
                     QByteArray(reinterpret_cast<const char*>(nemcina.utf16()), nemcina.size() * 2)) &&
           zapis(dir.filePath(QStringLiteral("kody.lng")), QByteArray(kodyokna));
}

} // namespace

// Qt Test runs a slot once for each row made by the slot of the same name with _data appended, and
// the row's columns are read with QFETCH. Column names and types in the two must therefore agree.
class TestLng : public QObject {
    Q_OBJECT
private:
    // Keeps the answer of pgEnsureQvl() until the end of the run. Only when it is true does
    // cleanupTestCase() drop the database "qvl"; otherwise the database stays.
    bool m_vytvorenqvl = false;

    // Shared row source for the tests that run once per database engine; they read its "stroj"
    // column. It stands outside the slots section so that Qt Test does not take it for a test.
    void stroje() { testfixture::stroje(); }

    // Applies the PostgreSQL requirement to rows of that engine alone, so the other rows do not
    // depend on a server.
    static void vyzadujstroj(const QString& stroj) {
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
    }

private Q_SLOTS:
    void initTestCase() { m_vytvorenqvl = testfixture::pgEnsureQvl(); }

    void cleanupTestCase() {
        // An empty language takes the installed Qt translation off the application. It comes
        // before the early return so that it happens whether or not the database is to be dropped.
        nactiQtPreklad(*qApp, QString());
        if (!m_vytvorenqvl)
            return;
        QVERIFY(testfixture::pgDropDatabase(QStringLiteral("qvl")));
    }

    // Accepted and refused files differ in more than the result: a refused one reports the design
    // language with "cs" for Qt, while kody.lng is accepted and reports an empty Qt language, with
    // no fallback to "cs".
    void nacteni_data() {
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<bool>("nacteno");
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<QString>("qtJazyk");
        QTest::newRow("signed UTF-8") << lng("anglictina.lng") << true << "English – test"
                                      << "en";
        QTest::newRow("UTF-16 with BOM") << lng("nemcina_utf16.lng") << true << "Deutsch"
                                         << "de";
        QTest::newRow("no name: the file's name") << lng("kody.lng") << true << "Kódy"
                                                  << "";
        QTest::newRow("unsigned") << lng("podpis_chybi.lng") << false << "Design language"
                                  << "cs";
        QTest::newRow("missing") << lng("neni.lng") << false << "Design language"
                                 << "cs";
        // The path exists but is a directory, so a check for existence alone would not be enough
        // to refuse it.
        QTest::newRow("a folder") << QStringLiteral(QVL_TEST_DATA "/lng") << false << "Design language"
                                  << "cs";
    }
    void nacteni() {
        QFETCH(QString, cesta);
        QFETCH(bool, nacteno);
        QFETCH(QString, jazyk);
        QFETCH(QString, qtJazyk);
        Tdm dm;
        // Every row starts from a fresh Tdm, so the design language is confirmed before the load,
        // and the values after it can be put down to that one call.
        QCOMPARE(dm.jazyk(), QStringLiteral("Design language"));
        QCOMPARE(dm.nactiJazyk(cesta), nacteno);
        QCOMPARE(dm.jazyk(), jazyk);
        QCOMPARE(dm.qtJazyk(), qtJazyk);
        if (!nacteno) {
            // A refused file must not leave part of its texts behind, so the whole table is
            // compared with the design texts, from 0 to pocetZprav - 1.
            for (int n = 0; n < Tdm::pocetZprav; ++n)
                QCOMPARE(dm.message(n), Tdm::designText(n));
        }
    }

    void bezNazvuJmenoSouboru() {
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("čeština.lng"));
        // The signature section is there but has no name line, so the language takes the file's
        // name without its extension: "čeština.lng" gives "čeština". The accented name also checks
        // that the path survives the trip.
        QVERIFY(zapis(cesta, "[LANGUAGE_FILE]\n[Messages]\n0=chyba!\n"));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(cesta));
        QCOMPARE(dm.jazyk(), QStringLiteral("čeština"));
        QCOMPARE(dm.message(0), QStringLiteral("chyba!"));
    }

    // A refused file after a good one puts the design language back.
    void odmitnutyVraciDesign() {
        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        // Uses the free message(), not dm.message(), to show that a load through this Tdm is seen
        // by code that has no reference to it.
        QCOMPARE(message(0), QStringLiteral("error"));
        QVERIFY(!dm.nactiJazyk(lng("podpis_chybi.lng")));
        QCOMPARE(dm.jazyk(), QStringLiteral("Design language"));
        QCOMPARE(message(0), QStringLiteral("chyba"));
        QCOMPARE(message(10), QStringLiteral("přidat složku"));
        // Loads English once more so that nastavDesignJazyk() has something to undo; after the
        // refused file the design texts were already back.
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        dm.nastavDesignJazyk();
        QCOMPARE(dm.jazyk(), QStringLiteral("Design language"));
        QCOMPARE(message(13), QStringLiteral("Soubor se změnil, chcete ho aktualizovat v databázi ?"));
    }

    void zpravy_data() {
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("translated") << "anglictina.lng" << 0 << "error";
        QTest::newRow("translated 13")
            << "anglictina.lng" << 13 << "The file has changed, do you want to update it in the database?";
        // A message the file leaves out, or gives with no text, falls back to its design text.
        // Number 55 ends up empty all the same, and numbers outside the table give an empty string
        // instead of failing.
        QTest::newRow("not translated: design") << "anglictina.lng" << 1 << "informace";
        QTest::newRow("empty translation: design")
            << "anglictina.lng" << 9 << "Databáze neexistuje a nepodařilo se ji vytvořit automaticky.";
        QTest::newRow("55 stays empty") << "anglictina.lng" << 55 << "";
        QTest::newRow("201 past the end") << "anglictina.lng" << 201 << "";
        QTest::newRow("negative") << "anglictina.lng" << -1 << "";
        QTest::newRow("UTF-16 umlaut") << "nemcina_utf16.lng" << 15 << "Kein Ordner ausgewählt.";
        QTest::newRow("UTF-16 symbol") << "nemcina_utf16.lng" << 2 << "Warnung ⚠";
        QTest::newRow("UTF-16 CRLF line end") << "nemcina_utf16.lng" << 17 << "Löschen abgeschlossen ✓";
        QTest::newRow("code for č") << "kody.lng" << 0 << "červená";
        QTest::newRow("new line") << "kody.lng" << 4 << "first line\nsecond line";
        QTest::newRow("tab") << "kody.lng" << 5 << "a\ttab";
        QTest::newRow("escaped backslash") << "kody.lng" << 6 << "back\\slash\\u0041";
        QTest::newRow("unknown code stays") << "kody.lng" << 7 << "\\q unknown code stays";
        // A code is the way to keep a space at the start of a value, so decoding must not be
        // followed by trimming.
        QTest::newRow("coded leading space") << "kody.lng" << 8 << " leading space";
        // The character lies above U+FFFF and takes two 16-bit units in a QString. Both halves
        // must be decoded and stay next to each other.
        QTest::newRow("surrogate pair") << "kody.lng" << 9 << QStringLiteral("smile \U0001F600");
        QTest::newRow("short code stays") << "kody.lng" << 11 << "short \\u12G end";
        QTest::newRow("trailing backslash") << "kody.lng" << 12 << "ends with a backslash \\";
        QTest::newRow("split at the first =") << "kody.lng" << 13 << "a=b=c";
    }
    void zpravy() {
        QFETCH(QString, soubor);
        QFETCH(int, n);
        QFETCH(QString, text);
        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng(soubor)));
        // Both ways of asking must agree: the member of this Tdm and the free function the rest of
        // the program calls.
        QCOMPARE(dm.message(n), text);
        QCOMPARE(message(n), text);
    }

    // The same text in every encoding the reader honours gives the same translations.
    void kodovani_data() {
        QTest::addColumn<QByteArray>("bom");
        // The encoding travels as an int and is cast back in kodovani(). The mark is a column of
        // its own because QStringEncoder does not write one by default, so each file gets exactly
        // the bytes named in its row.
        QTest::addColumn<int>("kodovani");
        QTest::newRow("UTF-8") << QByteArray() << int(QStringConverter::Utf8);
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8);
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE);
    }
    void kodovani() {
        QFETCH(QByteArray, bom);
        QFETCH(int, kodovani);
        QFile zdroj(lng("anglictina.lng"));
        QVERIFY(zdroj.open(QIODevice::ReadOnly));
        // The stored UTF-8 file is decoded once and encoded again for each row, so the content is
        // the same and only the bytes on disk differ.
        const QString text = QString::fromUtf8(zdroj.readAll());
        QStringEncoder koder{QStringConverter::Encoding(kodovani)};
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("a.lng"));
        QVERIFY(zapis(cesta, bom + QByteArray(koder.encode(text))));

        // Two Tdm objects are alive here, so the texts are compared through their members; the
        // free message() could speak for just one of them.
        Tdm vzor;
        QVERIFY(vzor.nactiJazyk(lng("anglictina.lng")));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(cesta));
        QCOMPARE(dm.jazyk(), QStringLiteral("English – test"));
        // The bound is inclusive on purpose: pocetZprav itself is the first number past the table,
        // and both objects must treat it alike.
        for (int n = 0; n <= Tdm::pocetZprav; ++n)
            QCOMPARE(dm.message(n), vzor.message(n));
        // Comparing two loads would also succeed if both had read nothing, so one known
        // translation is checked by its text.
        QCOMPARE(dm.message(24), QStringLiteral("Quorvel in the database"));
    }

    void neplatnyText_data() {
        QTest::addColumn<QByteArray>("data");
        // 0xC8 starts a two-byte UTF-8 sequence, but the byte after it is the letter e, which
        // cannot continue one. That letter is written as \x65 because a plain e would be read as
        // another digit of the escape before it.
        QTest::newRow("invalid UTF-8") << QByteArray("[LANGUAGE_FILE]\n[Messages]\n0=\xC8\x65rven\xE1\n");
        // The text has 16 characters of two bytes each, which gives the length 32. fromRawData()
        // does not copy, which is fine for a literal that lives as long as the program. All the
        // bytes are below 0x80, so they are also valid UTF-8; the data must be refused even so.
        QTest::newRow("UTF-16 without BOM")
            << QByteArray::fromRawData(reinterpret_cast<const char*>(u"[LANGUAGE_FILE]\n"), 32);
        QTest::newRow("empty") << QByteArray();
    }
    void neplatnyText() {
        QFETCH(QByteArray, data);
        QString chyba;
        // The same data is tried at two levels. The parser must refuse it and give a reason; then
        // Tdm, reading it from disk, must refuse it and keep the design texts.
        QVERIFY(!LngSoubor::zDat(data, &chyba));
        QVERIFY(!chyba.isEmpty());
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("x.lng"));
        QVERIFY(zapis(cesta, data));
        Tdm dm;
        QVERIFY(!dm.nactiJazyk(cesta));
        QCOMPARE(message(0), QStringLiteral("chyba"));
    }

    // Lines that are not part of the format are ignored, whatever they hold.
    void podivneRadky() {
        // Of all these lines just two messages may remain. Key 0 stands before any section, +3 and
        // -4 carry a sign, and the twenty-digit key does not fit an int. Key 2 comes twice in
        // [Messages], and the later value replaces the earlier one.
        const QByteArray data = "0=before any section\n"
                                "[Messages]\n"
                                "1=before the signature counts too\n"
                                "[LANGUAGE_FILE]\n"
                                "=no key\n"
                                "[\n"
                                "]\n"
                                "just words\n"
                                "  ; an indented comment=with an equals sign\n"
                                "[Messages\n"
                                "[Messages]\n"
                                " 2 = spaced = value \n"
                                "+3=signed\n"
                                "-4=negative\n"
                                "99999999999999999999=too large\n"
                                "2=repeated: the last one wins\n"
                                "[]\n"
                                "5=in a section without a name\n";
        // The local variable hides the helper lng() for the rest of this test; the data comes from
        // memory, so no path is needed.
        const std::optional<LngSoubor> lng = LngSoubor::zDat(data);
        QVERIFY(lng);
        const QHash<int, QString> ocekavane = {{1, QStringLiteral("before the signature counts too")},
                                               {2, QStringLiteral("repeated: the last one wins")}};
        QCOMPARE(lng->zpravy(), ocekavane);
        // "[]" opens a section whose name is empty, so key 5 is found there and not among the
        // messages.
        QCOMPARE(lng->sekce(QString()).value(QStringLiteral("5")),
                 QStringLiteral("in a section without a name"));
        // Asking for a section the data does not have is allowed: maSekci() says false and sekce()
        // returns an empty result.
        QVERIFY(!lng->maSekci(QStringLiteral("TForm1")));
        QVERIFY(lng->sekce(QStringLiteral("TForm1")).isEmpty());
    }

    // The main window started on a database, translated and back: every caption the file names, the
    // columns of the grids too; what it does not name keeps or gets back its design caption.
    void prelozOkno_data() { stroje(); }
    void prelozOkno() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        QTemporaryDir jazyky;
        QVERIFY(zapisjazykyokna(jazyky));
        Okno okno(stroj, "lng");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        const QMap<QString, QString> design = designPopisky();
        // Confirms the captions before any translation, so that a later difference can be blamed
        // on prelozOkno() and not on how the window was started.
        QCOMPARE(popisky(okno.okno()), design);

        Tdm dm;
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("anglictina.lng"))));
        dm.prelozOkno(okno.okno());
        // Starts from design so that the captions the English file leaves out, odstranitslozkua,
        // nastavenits and ugrid.typ, are expected to stay Czech.
        QMap<QString, QString> ocekavane = design;
        ocekavane[QStringLiteral("Form1")] = QStringLiteral("qvl - Quorvel in the database");
        ocekavane[QStringLiteral("slozkya")] = QStringLiteral("&folders");
        ocekavane[QStringLiteral("pridatslozkua")] = QStringLiteral("&add folder");
        ocekavane[QStringLiteral("aktualizovatslozkya")] = QStringLiteral("r&efresh folders");
        ocekavane[QStringLiteral("sasts")] = QStringLiteral("folders and files");
        ocekavane[QStringLiteral("uzivatelets")] = QStringLiteral("users");
        ocekavane[QStringLiteral("uchb")] = QStringLiteral("enable user management");
        ocekavane[QStringLiteral("jmenoulepopis")] = QStringLiteral("name");
        ocekavane[QStringLiteral("typl")] = QStringLiteral("kind");
        ocekavane[QStringLiteral("slozkygrid.nazev")] = QStringLiteral("folder name");
        ocekavane[QStringLiteral("ugrid.jmeno")] = QStringLiteral("name");
        // pridatub, stornoub and uzidl are in the file but never translated.
        QCOMPARE(popisky(okno.okno()), ocekavane);
        // The menu bar shows the heading of the folder menu in the language.
        auto* ammb = okno.najdi<QMenuBar>(QStringLiteral("ammb"));
        QVERIFY(ammb);
        QVERIFY(!ammb->actions().isEmpty());
        // The heading must be the first action in the menu bar; moving the folder menu elsewhere
        // would break this check even if the translation still worked.
        QCOMPARE(ammb->actions().first()->text(), QStringLiteral("&folders"));

        // Translating again must not take the translation for the design caption.
        dm.prelozOkno(okno.okno());
        QCOMPARE(popisky(okno.okno()), ocekavane);

        // Straight to another language: what it does not translate goes back to design.
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("nemcina_utf16.lng"))));
        dm.prelozOkno(okno.okno());
        // The expected map is built again from design, not from the English one. The folder menu,
        // for instance, must go from "&folders" back to "&složky", because the German file says
        // nothing about it.
        ocekavane = design;
        ocekavane[QStringLiteral("pridatslozkua")] = QStringLiteral("Ordner &hinzufügen");
        ocekavane[QStringLiteral("sasts")] = QStringLiteral("Ordner und Dateien");
        QCOMPARE(popisky(okno.okno()), ocekavane);

        dm.nastavDesignJazyk();
        dm.prelozOkno(okno.okno());
        QCOMPARE(popisky(okno.okno()), design);

        // A caption changed while the design language is in force is what comes back later.
        auto* jmeno = okno.najdi<QLabel>(QStringLiteral("jmenoulepopis"));
        QVERIFY(jmeno);
        // The design caption must be taken from the control when a translation replaces it, not
        // once at the start. The label goes from "jméno uživatele" to "name" and back; a copy kept
        // from the first translation would bring back "jméno".
        jmeno->setText(QStringLiteral("jméno uživatele"));
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("anglictina.lng"))));
        dm.prelozOkno(okno.okno());
        QCOMPARE(jmeno->text(), QStringLiteral("name"));
        // A file that does not exist serves as the way back here: the failed load restores the
        // design language, and prelozOkno() then restores the captions.
        QVERIFY(!dm.nactiJazyk(lng("neni.lng")));
        dm.prelozOkno(okno.okno());
        QCOMPARE(jmeno->text(), QStringLiteral("jméno uživatele"));
    }

    void prelozOknoKody_data() { stroje(); }
    void prelozOknoKody() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        QTemporaryDir jazyky;
        QVERIFY(zapisjazykyokna(jazyky));
        Okno okno(stroj, "lng");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("kody.lng"))));
        dm.prelozOkno(okno.okno());
        QCOMPARE(okno.akce(QStringLiteral("pridatslozkua"))->text(), QStringLiteral("&přidat šéť"));
    }

    // Texts the window sets itself (the search field and its list, the filter bars, an error of its own)
    // come from the message table: Czech by default, English once english.lng is chosen in the settings.
    void textyOkna_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<QString>("hledat");
        QTest::addColumn<QStringList>("sloupce");
        QTest::addColumn<QString>("filtr");
        QTest::addColumn<QString>("smazany");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            // An empty "jazyk" stands for the design language. The engine is part of the row name
            // so that the names stay distinct and a failure tells which database it ran on.
            QTest::addRow("%s, design", stroj)
                << stroj << ""
                << "hledat ve všech složkách" << QStringList{"složka", "název souboru"} << "filtr"
                << "Soubor už v databázi není.";
            QTest::addRow("%s, english.lng", stroj)
                << stroj << "english.lng"
                << "search all folders" << QStringList{"folder", "file name"} << "filter"
                << "The file is no longer in the database.";
        }
    }
    void textyOkna() {
        QFETCH(QString, stroj);
        QFETCH(QString, jazyk);
        QFETCH(QString, hledat);
        QFETCH(QStringList, sloupce);
        QFETCH(QString, filtr);
        QFETCH(QString, smazany);
        vyzadujstroj(stroj);
        // Declared before okno, so it is constructed first and destroyed last and is there for the
        // window's whole life.
        Tdm dm;
        Okno::Volby volby;
        // The options must be complete before okno is constructed from them. The callback chooses
        // the language in the folder it is given, and it holds its own copy of the name.
        volby.slozka = [jazyk](const QString& slozka) {
            return zvoljazyk(slozka, jazyk);
        };
        Okno okno(stroj, "lng", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));

        auto* hledejle = okno.najdi<QLineEdit>(QStringLiteral("hledejle"));
        QVERIFY(hledejle);
        QCOMPARE(hledejle->placeholderText(), hledat);
        auto* nalezygrid = okno.najdi<QTableWidget>(QStringLiteral("nalezygrid"));
        QVERIFY(nalezygrid);
        QStringList titulky;
        // Collects the headers in column order and compares them as one list, so a missing, extra
        // or moved column fails too.
        for (int c = 0; c < nalezygrid->columnCount(); ++c)
            titulky << nalezygrid->horizontalHeaderItem(c)->text();
        QCOMPARE(titulky, sloupce);
        for (const char* bar : {"slozkyfiltr", "souboryfiltr"}) {
            auto* pole = okno.najdi<QLineEdit>(QLatin1String(bar));
            QVERIFY2(pole, bar);
            QCOMPARE(pole->placeholderText(), filtr);
        }

        // A file another workstation has deleted since the list was read: saving it is refused.
        const qint64 slozka = okno.novaslozka(QStringLiteral("dokumenty"));
        QVERIFY(slozka > 0);
        const qint64 id = ulozsoubor(okno.c(), slozka, QStringLiteral("smazaný.txt"), "obsah");
        QVERIFY(id > 0);
        // The order matters. The list is read again while the file still exists, so that it can be
        // selected; the row is then deleted by plain SQL, which the window does not notice.
        // Deleting first would leave nothing to select.
        okno.slozky().obnovdotaz(okno.slozky().slozkyq());
        QVERIFY(okno.slozky().prejdinasoubor(id));
        QSqlQuery q(okno.c().db());
        QVERIFY(q.exec(QStringLiteral("delete from soubory where id=") + QString::number(id)));
        // Clears the recorded messages just before the click, so that exactly one box afterwards
        // means the one caused by the save.
        Hlaseni::vycisti();
        QVERIFY2(okno.klikni(QStringLiteral("ulozitsouborjakoa")), qPrintable(okno.chyba()));
        const QList<Hlaseni::Zaznam> boxy = Hlaseni::zaznamy();
        QCOMPARE(boxy.size(), 1);
        QCOMPARE(boxy.first().text, smazany);
        QCOMPARE(boxy.first().druh, Hlaseni::Druh::chyba);
        okno.zavri();
    }

    // The login window and the column chooser follow the chosen language as the main window does.
    void textyDialogu_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("jazyk");
        // The lists follow the order in which the handlers in textyDialogu() collect the texts:
        // the window title first, then label and buttons for the login, and up, down, width and
        // cancel for the chooser. Change the two together.
        QTest::addColumn<QStringList>("prihlaseni");
        QTest::addColumn<QStringList>("sloupce");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, design", stroj)
                << stroj << "" << QStringList{"login", "heslo nebo pin:", "potvrdit", "konec"}
                << QStringList{"výběr sloupců", "nahoru", "dolů", "šířka", "storno"};
            QTest::addRow("%s, english.lng", stroj)
                << stroj << "english.lng" << QStringList{"login", "password or PIN:", "confirm", "exit"}
                << QStringList{"choose columns", "up", "down", "width", "cancel"};
        }
    }
    void textyDialogu() {
        QFETCH(QString, stroj);
        QFETCH(QString, jazyk);
        QFETCH(QStringList, prihlaseni);
        QFETCH(QStringList, sloupce);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Tdm dm;
        Okno::Volby volby;
        // The constructor is told not to run the start; the test calls start() itself once the
        // window is ready.
        volby.spustit = false;
        // Puts in one administrator whose stored PIN is made from 1234, the same digits the login
        // handler types below. If the two differ, the login cannot succeed.
        volby.naplneni = [](Connection1& c) {
            vlozuzivatele(c,
                          {QStringLiteral("Novák"), ulozenypin(QStringLiteral("1234")),
                           QStringLiteral("administrator"), QString(), QString()},
                          QStringLiteral("vytvořeno: test"));
            return true;
        };
        volby.slozka = [jazyk](const QString& slozka) {
            return zvoljazyk(slozka, jazyk);
        };
        Okno okno(stroj, "lng", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));

        // The login the run asks for, answered with the PIN.
        QStringList videno;
        // Must exist before FormCreate() is called: the login is modal, so the code after that
        // call does not run until the dialog has been answered. The captions are read before the
        // click that ends it.
        ModalniOdpoved prihlas([&videno](QWidget* w) {
            // The cast is unchecked, so the widget handed over here has to be the login window.
            auto* d = static_cast<Tprihlasenif*>(w);
            videno << d->windowTitle() << d->heslolabel->text() << d->Potvrditb->text() << d->zrusitb->text();
            d->heslole->setText(QStringLiteral("1234"));
            d->Potvrditb->click();
        });
        Tprihlasenif prihlasenif(&okno.form());
        QVERIFY(prihlasenif.FormCreate());
        QVERIFY2(prihlas.ok(), qPrintable(prihlas.chyba()));
        QCOMPARE(videno, prihlaseni);

        // Empties the list so that the next comparison sees the chooser's texts alone.
        videno.clear();
        ModalniOdpoved vyber([&videno](QWidget* d) {
            videno << d->windowTitle();
            for (const char* tlacitko : {"nahorub", "dolub"}) {
                auto* b = d->findChild<QPushButton*>(QLatin1String(tlacitko));
                // A control that is not found adds an empty string, which keeps the list five
                // entries long and the later texts at their places in a failure report.
                videno << (b ? b->text() : QString());
            }
            auto* sirkal = d->findChild<QLabel*>(QStringLiteral("sirkal"));
            videno << (sirkal ? sirkal->text() : QString());
            auto* storno = d->findChild<QPushButton*>(QStringLiteral("stornob"));
            videno << (storno ? storno->text() : QString());
            // Cancel closes the chooser. An answer that left it open would count as a failure of
            // the watcher, as hlidacNevisi() shows.
            if (storno)
                storno->click();
        });
        QVERIFY2(okno.klikni(QStringLiteral("vbrsloupc1")), qPrintable(okno.chyba()));
        QVERIFY2(vyber.ok(), qPrintable(vyber.chyba()));
        QCOMPARE(videno, sloupce);
        okno.zavri();
    }

    void prelozOknoVyjmuty_data() { stroje(); }
    void prelozOknoVyjmuty() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        QTemporaryDir jazyky;
        QVERIFY(zapisjazykyokna(jazyky));
        Okno okno(stroj, "lng");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        auto* uchb = okno.najdi<QCheckBox>(QStringLiteral("uchb"));
        QVERIFY(uchb);
        // The English file does have a text for uchb, so the Czech caption can remain only because
        // of this property. The label checked at the end shows that the exemption covers this one
        // control and not the whole window.
        uchb->setProperty("qvlNeprekladat", true);
        Tdm dm;
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("anglictina.lng"))));
        dm.prelozOkno(okno.okno());
        QCOMPARE(uchb->text(), QStringLiteral("zapnout správu uživatelů"));
        QCOMPARE(okno.najdi<QLabel>(QStringLiteral("jmenoulepopis"))->text(), QStringLiteral("name"));
    }

    // The section of another window does not reach this one.
    void prelozOknoJinaSekce_data() { stroje(); }
    void prelozOknoJinaSekce() {
        QFETCH(QString, stroj);
        vyzadujstroj(stroj);
        QTemporaryDir jazyky;
        QVERIFY(zapisjazykyokna(jazyky));
        Okno okno(stroj, "lng");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        // The window's object name decides which section applies. Under this name the label must
        // become "user name" from [Tprihlasenif], not "name" from [Form1], and even the title
        // stays as designed.
        okno->setObjectName(QStringLiteral("Tprihlasenif"));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(jazyky.filePath(QStringLiteral("anglictina.lng"))));
        dm.prelozOkno(okno.okno());
        // Only what the section of that name says: its name field's caption.
        QMap<QString, QString> design = designPopisky();
        design[QStringLiteral("jmenoulepopis")] = QStringLiteral("user name");
        QCOMPARE(popisky(okno.okno()), design);
    }

    void jazykovaSlozka_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("slozka");
        // With or without a slash at the end, the program folder gives /opt/qvl/lng, with a single
        // separator and no trailing one.
        QTest::newRow("trailing slash") << "/opt/qvl/"
                                        << "/opt/qvl/lng";
        QTest::newRow("no trailing slash") << "/opt/qvl"
                                           << "/opt/qvl/lng";
        QTest::newRow("Czech letters") << "/home/ja/dokumenty čj"
                                       << "/home/ja/dokumenty čj/lng";
    }
    void jazykovaSlozka() {
        QFETCH(QString, program);
        QFETCH(QString, slozka);
        QCOMPARE(Tdm::jazykovaSlozka(program), slozka);
    }

    void qtPreklad_data() {
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<bool>("nacteno");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("ne");
        QTest::newRow("cs") << "cs" << true << "&Ano"
                            << "&Ne";
        QTest::newRow("design language") << "Design language" << true << "&Ano"
                                         << "&Ne";
        // English looks the same on the buttons as no translation at all, so the returned true is
        // what tells "en" from the refused rows.
        QTest::newRow("en") << "en" << true << "&Yes"
                            << "&No";
        QTest::newRow("de") << "de" << true << "&Ja"
                            << "&Nein";
        QTest::newRow("none") << "" << false << "&Yes"
                              << "&No";
        QTest::newRow("unknown") << "xx" << false << "&Yes"
                                 << "&No";
        // A language code is not followed as a path. Had it been, the Czech texts would have come
        // up; the expected result is false with the English buttons.
        QTest::newRow("path in the code") << "../translations/qtbase_cs" << false << "&Yes"
                                          << "&No";
    }
    void qtPreklad() {
        QFETCH(QString, jazyk);
        QFETCH(bool, nacteno);
        QFETCH(QString, ano);
        QFETCH(QString, ne);
        // Start from Czech so a refused language shows it removes what was there.
        QVERIFY(nactiQtPreklad(*qApp, QStringLiteral("cs")));
        QCOMPARE(nactiQtPreklad(*qApp, jazyk), nacteno);
        // Created after the translation has changed, so its buttons take their captions from the
        // new state. The box does not have to be shown for that.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), ano);
        QCOMPARE(box.button(QMessageBox::No)->text(), ne);
    }

    // A Qt dialog that does not go through Hlaseni, answered by the watcher, in Czech.
    void souborovyDialog() {
        // The translator belongs to the whole application and the last qtPreklad() row leaves none
        // installed, so Czech is loaded again here.
        QVERIFY(nactiQtPreklad(*qApp, QStringLiteral("cs")));
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("žluťoučký kůň.txt"));
        QVERIFY(zapis(cesta, "obsah"));

        QString tlacitko;
        // Reads the button's caption while the dialog is still open, then hands over to the
        // ready-made answer, which picks the file. If the widget is not a QFileDialog, tlacitko
        // stays empty and the last comparison fails.
        ModalniOdpoved odpoved([&](QWidget* w) {
            if (auto* d = qobject_cast<QFileDialog*>(w))
                tlacitko = d->labelText(QFileDialog::Accept);
            ModalniOdpoved::vyberSoubory({cesta})(w);
        });
        // Blocks until the dialog closes. The native dialog is turned off because the watcher
        // works on Qt widgets, and because only Qt's own dialog takes the button caption from Qt's
        // translation.
        const QString vybrany =
            QFileDialog::getOpenFileName(nullptr, QStringLiteral("přidat soubor"), dir.path(), {}, nullptr,
                                         QFileDialog::DontUseNativeDialog);
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(vybrany, cesta);
        QCOMPARE(tlacitko, QStringLiteral("&Otevřít"));
    }

    void souborovyDialogVice() {
        QTemporaryDir dir;
        QStringList cesty = {dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b č.txt"))};
        for (const QString& c : cesty)
            QVERIFY(zapis(c, "x"));
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory(cesty));
        QStringList vybrane = QFileDialog::getOpenFileNames(nullptr, QString(), dir.path(), {}, nullptr,
                                                            QFileDialog::DontUseNativeDialog);
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        // The order of the returned files is not what is being tested, so they are sorted; cesty
        // must therefore be listed in sorted order already.
        vybrane.sort();
        QCOMPARE(vybrane, cesty);
    }

    void vstupniDialog() {
        ModalniOdpoved odpoved(ModalniOdpoved::zadejText(QStringLiteral("nová složka")));
        // Starts as false, so a true afterwards can only come from the dialog having been
        // accepted.
        bool ok = false;
        const QString text =
            QInputDialog::getText(nullptr, QStringLiteral("otázka"), QStringLiteral("přidat složku"),
                                  QLineEdit::Normal, QString(), &ok);
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(ok);
        QCOMPARE(text, QStringLiteral("nová složka"));
    }

    // The watcher gives up instead of hanging: no dialog at all, or a dialog its answer leaves open.
    void hlidacNevisi() {
        {
            // Each case has its own block, so the first watcher is gone before the second one is
            // created.
            ModalniOdpoved odpoved(ModalniOdpoved::zrus(), 200);
            // Waits with the event loop running, which the watcher needs to notice that no dialog
            // has come; a plain QVERIFY would look once, too early.
            QTRY_VERIFY(odpoved.skonceno());
            QVERIFY(!odpoved.ok());
            QVERIFY(odpoved.chyba().contains(QStringLiteral("no modal dialog")));
        }
        {
            bool zavolano = false;
            // The answer is called but does nothing, so the dialog stays open and getText() can
            // return only because the watcher closes it. ok starts as true to make the refusal
            // visible, and the error must name the class of the dialog left open.
            ModalniOdpoved odpoved([&](QWidget*) { zavolano = true; }, 200);
            bool ok = true;
            QInputDialog::getText(nullptr, QString(), QString(), QLineEdit::Normal, QString(), &ok);
            QVERIFY(zavolano);
            QVERIFY(!ok);
            QVERIFY(odpoved.skonceno());
            QVERIFY(!odpoved.ok());
            QVERIFY(odpoved.chyba().contains(QStringLiteral("QInputDialog")));
        }
    }
};

// Supplies main() with the application object that the widgets and qApp need. The .moc file is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestLng)
#include "tst_lng.moc"
