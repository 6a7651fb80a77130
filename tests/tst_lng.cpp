#include "app/Tdm.h"
#include "app/lngsoubor.h"
#include "app/qtpreklad.h"
#include "support/modalniodpoved.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString lng(const QString& jmeno) {
    return QStringLiteral(QVL_TEST_DATA "/lng/") + jmeno;
}

bool zapis(const QString& cesta, const QByteArray& data) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A small main window named like the real one, in its design texts.
struct Okno {
    QSqlQueryModel slozkyModel;
    QSortFilterProxyModel slozkyProxy;
    QStandardItemModel uModel{0, 2};
    QMainWindow w;
    QMenu* slozky = nullptr;
    QAction* pridatslozkua = nullptr;
    QAction* odstranitslozkua = nullptr;
    QAction* aktualizovatslozkya = nullptr;
    QTabWidget* pc1 = nullptr;
    QCheckBox* uchb = nullptr;
    QLabel* jmenol = nullptr;
    QLabel* uzidl = nullptr;
    QGroupBox* upanel = nullptr;
    QPushButton* pridatub = nullptr;
    QPushButton* stornoub = nullptr;
    QTableView* slozkygrid = nullptr;
    QTableView* ugrid = nullptr;

    explicit Okno(const QString& spojeni) {
        w.setObjectName(QStringLiteral("TForm1"));
        w.setWindowTitle(QStringLiteral("qvl - Quorvel v databázi"));
        slozky = w.menuBar()->addMenu(QStringLiteral("&složky"));
        slozky->setObjectName(QStringLiteral("slozkya"));
        pridatslozkua = nova(QStringLiteral("pridatslozkua"), QStringLiteral("&přidat složku"));
        odstranitslozkua = nova(QStringLiteral("odstranitslozkua"), QStringLiteral("&odstranit složku"));
        // This one is the window's own action but in no menu.
        aktualizovatslozkya = new QAction(QStringLiteral("&aktualizovat složky"));
        aktualizovatslozkya->setObjectName(QStringLiteral("aktualizovatslozkya"));
        w.addAction(aktualizovatslozkya);

        pc1 = new QTabWidget;
        pc1->setObjectName(QStringLiteral("pc1"));
        auto* sasts = new QWidget;
        sasts->setObjectName(QStringLiteral("sasts"));
        auto* uzivatelets = new QWidget;
        uzivatelets->setObjectName(QStringLiteral("uzivatelets"));
        auto* nastavenits = new QWidget;
        nastavenits->setObjectName(QStringLiteral("nastavenits"));
        pc1->addTab(sasts, QStringLiteral("složky a soubory"));
        pc1->addTab(uzivatelets, QStringLiteral("uživatelé"));
        pc1->addTab(nastavenits, QStringLiteral("nastavení"));
        w.setCentralWidget(pc1);

        slozkygrid = new QTableView(sasts);
        slozkygrid->setObjectName(QStringLiteral("slozkygrid"));
        slozkyModel.setQuery(QStringLiteral("select id, nazev from slozky"), QSqlDatabase::database(spojeni));
        slozkyModel.setHeaderData(1, Qt::Horizontal, QStringLiteral("název"));
        slozkyProxy.setSourceModel(&slozkyModel);
        slozkygrid->setModel(&slozkyProxy);

        upanel = new QGroupBox(QStringLiteral("uživatel"), uzivatelets);
        upanel->setObjectName(QStringLiteral("upanel"));
        jmenol = novy<QLabel>(upanel, QStringLiteral("jmenol"), QStringLiteral("jméno"));
        pridatub = novy<QPushButton>(upanel, QStringLiteral("pridatub"), QStringLiteral("přidat"));
        stornoub = novy<QPushButton>(upanel, QStringLiteral("stornoub"), QStringLiteral("storno"));
        // The hidden label holds the id of the user being changed.
        uzidl = novy<QLabel>(upanel, QStringLiteral("uzidl"), QStringLiteral("7"));
        ugrid = new QTableView(uzivatelets);
        ugrid->setObjectName(QStringLiteral("ugrid"));
        uModel.setHeaderData(0, Qt::Horizontal, QStringLiteral("jmeno"));
        uModel.setHeaderData(0, Qt::Horizontal, QStringLiteral("jmeno"), Tdm::rolePole);
        uModel.setHeaderData(1, Qt::Horizontal, QStringLiteral("typ"));
        uModel.setHeaderData(1, Qt::Horizontal, QStringLiteral("typ"), Tdm::rolePole);
        ugrid->setModel(&uModel);

        uchb =
            novy<QCheckBox>(nastavenits, QStringLiteral("uchb"), QStringLiteral("zapnout správu uživatelů"));
    }

    QAction* nova(const QString& jmeno, const QString& text) {
        auto* a = new QAction(text, &w);
        a->setObjectName(jmeno);
        slozky->addAction(a);
        return a;
    }
    template <class T> T* novy(QWidget* rodic, const QString& jmeno, const QString& text) {
        auto* p = new T(text, rodic);
        p->setObjectName(jmeno);
        if (!rodic->layout())
            new QVBoxLayout(rodic);
        rodic->layout()->addWidget(p);
        return p;
    }

    // Every caption the language files may touch, by the key they use.
    QMap<QString, QString> popisky() const {
        return {
            {QStringLiteral("TForm1"), w.windowTitle()},
            {QStringLiteral("slozkya"), slozky->title()},
            {QStringLiteral("pridatslozkua"), pridatslozkua->text()},
            {QStringLiteral("odstranitslozkua"), odstranitslozkua->text()},
            {QStringLiteral("aktualizovatslozkya"), aktualizovatslozkya->text()},
            {QStringLiteral("sasts"), pc1->tabText(0)},
            {QStringLiteral("uzivatelets"), pc1->tabText(1)},
            {QStringLiteral("nastavenits"), pc1->tabText(2)},
            {QStringLiteral("uchb"), uchb->text()},
            {QStringLiteral("jmenol"), jmenol->text()},
            {QStringLiteral("upanel"), upanel->title()},
            {QStringLiteral("pridatub"), pridatub->text()},
            {QStringLiteral("stornoub"), stornoub->text()},
            {QStringLiteral("uzidl"), uzidl->text()},
            {QStringLiteral("slozkygrid.nazev"),
             slozkygrid->model()->headerData(1, Qt::Horizontal).toString()},
            {QStringLiteral("ugrid.jmeno"), ugrid->model()->headerData(0, Qt::Horizontal).toString()},
            {QStringLiteral("ugrid.typ"), ugrid->model()->headerData(1, Qt::Horizontal).toString()},
        };
    }
};

QMap<QString, QString> designPopisky() {
    return {
        {QStringLiteral("TForm1"), QStringLiteral("qvl - Quorvel v databázi")},
        {QStringLiteral("slozkya"), QStringLiteral("&složky")},
        {QStringLiteral("pridatslozkua"), QStringLiteral("&přidat složku")},
        {QStringLiteral("odstranitslozkua"), QStringLiteral("&odstranit složku")},
        {QStringLiteral("aktualizovatslozkya"), QStringLiteral("&aktualizovat složky")},
        {QStringLiteral("sasts"), QStringLiteral("složky a soubory")},
        {QStringLiteral("uzivatelets"), QStringLiteral("uživatelé")},
        {QStringLiteral("nastavenits"), QStringLiteral("nastavení")},
        {QStringLiteral("uchb"), QStringLiteral("zapnout správu uživatelů")},
        {QStringLiteral("jmenol"), QStringLiteral("jméno")},
        {QStringLiteral("upanel"), QStringLiteral("uživatel")},
        {QStringLiteral("pridatub"), QStringLiteral("přidat")},
        {QStringLiteral("stornoub"), QStringLiteral("storno")},
        {QStringLiteral("uzidl"), QStringLiteral("7")},
        {QStringLiteral("slozkygrid.nazev"), QStringLiteral("název")},
        {QStringLiteral("ugrid.jmeno"), QStringLiteral("jmeno")},
        {QStringLiteral("ugrid.typ"), QStringLiteral("typ")},
    };
}

} // namespace

class TestLng : public QObject {
    Q_OBJECT
private:
    QString m_spojeni = QStringLiteral("tst_lng");

private Q_SLOTS:
    void initTestCase() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_spojeni);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table slozky(id integer primary key, nazev text)")));
        QVERIFY(q.exec(QStringLiteral("insert into slozky(nazev) values('první')")));
    }

    void cleanupTestCase() {
        nactiQtPreklad(*qApp, QString());
        QSqlDatabase::database(m_spojeni).close();
        QSqlDatabase::removeDatabase(m_spojeni);
    }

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
        QTest::newRow("a folder") << QStringLiteral(QVL_TEST_DATA "/lng") << false << "Design language"
                                  << "cs";
    }
    void nacteni() {
        QFETCH(QString, cesta);
        QFETCH(bool, nacteno);
        QFETCH(QString, jazyk);
        QFETCH(QString, qtJazyk);
        Tdm dm;
        QCOMPARE(dm.jazyk(), QStringLiteral("Design language"));
        QCOMPARE(dm.nactiJazyk(cesta), nacteno);
        QCOMPARE(dm.jazyk(), jazyk);
        QCOMPARE(dm.qtJazyk(), qtJazyk);
        if (!nacteno) {
            for (int n = 0; n < Tdm::pocetZprav; ++n)
                QCOMPARE(dm.message(n), Tdm::designText(n));
        }
    }

    void bezNazvuJmenoSouboru() {
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("čeština.lng"));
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
        QCOMPARE(message(0), QStringLiteral("error"));
        QVERIFY(!dm.nactiJazyk(lng("podpis_chybi.lng")));
        QCOMPARE(dm.jazyk(), QStringLiteral("Design language"));
        QCOMPARE(message(0), QStringLiteral("chyba"));
        QCOMPARE(message(10), QStringLiteral("přidat složku"));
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
        QTest::newRow("not translated: design") << "anglictina.lng" << 1 << "informace";
        QTest::newRow("empty translation: design")
            << "anglictina.lng" << 9 << "Databáze neexistuje a nepodařilo se ji vytvořit automaticky.";
        QTest::newRow("55 stays empty") << "anglictina.lng" << 55 << "";
        QTest::newRow("56 past the end") << "anglictina.lng" << 56 << "";
        QTest::newRow("negative") << "anglictina.lng" << -1 << "";
        QTest::newRow("UTF-16 umlaut") << "nemcina_utf16.lng" << 15 << "Kein Ordner ausgewählt.";
        QTest::newRow("UTF-16 symbol") << "nemcina_utf16.lng" << 2 << "Warnung ⚠";
        QTest::newRow("UTF-16 CRLF line end") << "nemcina_utf16.lng" << 17 << "Löschen abgeschlossen ✓";
        QTest::newRow("code for č") << "kody.lng" << 0 << "červená";
        QTest::newRow("new line") << "kody.lng" << 4 << "first line\nsecond line";
        QTest::newRow("tab") << "kody.lng" << 5 << "a\ttab";
        QTest::newRow("escaped backslash") << "kody.lng" << 6 << "back\\slash\\u0041";
        QTest::newRow("unknown code stays") << "kody.lng" << 7 << "\\q unknown code stays";
        QTest::newRow("coded leading space") << "kody.lng" << 8 << " leading space";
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
        QCOMPARE(dm.message(n), text);
        QCOMPARE(message(n), text);
    }

    // The same text in every encoding the reader honours gives the same translations.
    void kodovani_data() {
        QTest::addColumn<QByteArray>("bom");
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
        const QString text = QString::fromUtf8(zdroj.readAll());
        QStringEncoder koder{QStringConverter::Encoding(kodovani)};
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("a.lng"));
        QVERIFY(zapis(cesta, bom + QByteArray(koder.encode(text))));

        Tdm vzor;
        QVERIFY(vzor.nactiJazyk(lng("anglictina.lng")));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(cesta));
        QCOMPARE(dm.jazyk(), QStringLiteral("English – test"));
        for (int n = 0; n <= Tdm::pocetZprav; ++n)
            QCOMPARE(dm.message(n), vzor.message(n));
        QCOMPARE(dm.message(24), QStringLiteral("Quorvel in the database"));
    }

    void neplatnyText_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("invalid UTF-8") << QByteArray("[LANGUAGE_FILE]\n[Messages]\n0=\xC8\x65rven\xE1\n");
        QTest::newRow("UTF-16 without BOM")
            << QByteArray::fromRawData(reinterpret_cast<const char*>(u"[LANGUAGE_FILE]\n"), 32);
        QTest::newRow("empty") << QByteArray();
    }
    void neplatnyText() {
        QFETCH(QByteArray, data);
        QString chyba;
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
        const std::optional<LngSoubor> lng = LngSoubor::zDat(data);
        QVERIFY(lng);
        const QHash<int, QString> ocekavane = {{1, QStringLiteral("before the signature counts too")},
                                               {2, QStringLiteral("repeated: the last one wins")}};
        QCOMPARE(lng->zpravy(), ocekavane);
        QCOMPARE(lng->sekce(QString()).value(QStringLiteral("5")),
                 QStringLiteral("in a section without a name"));
        QVERIFY(!lng->maSekci(QStringLiteral("TForm1")));
        QVERIFY(lng->sekce(QStringLiteral("TForm1")).isEmpty());
    }

    void prelozOkno() {
        Okno okno(m_spojeni);
        const QMap<QString, QString> design = designPopisky();
        QCOMPARE(okno.popisky(), design);

        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        dm.prelozOkno(&okno.w);
        QMap<QString, QString> ocekavane = design;
        ocekavane[QStringLiteral("TForm1")] = QStringLiteral("qvl - Quorvel in the database");
        ocekavane[QStringLiteral("slozkya")] = QStringLiteral("&folders");
        ocekavane[QStringLiteral("pridatslozkua")] = QStringLiteral("&add folder");
        ocekavane[QStringLiteral("aktualizovatslozkya")] = QStringLiteral("r&efresh folders");
        ocekavane[QStringLiteral("sasts")] = QStringLiteral("folders and files");
        ocekavane[QStringLiteral("uzivatelets")] = QStringLiteral("users");
        ocekavane[QStringLiteral("uchb")] = QStringLiteral("enable user management");
        ocekavane[QStringLiteral("jmenol")] = QStringLiteral("name");
        ocekavane[QStringLiteral("upanel")] = QStringLiteral("user");
        ocekavane[QStringLiteral("slozkygrid.nazev")] = QStringLiteral("folder name");
        ocekavane[QStringLiteral("ugrid.jmeno")] = QStringLiteral("name");
        // pridatub, stornoub and uzidl are in the file but never translated.
        QCOMPARE(okno.popisky(), ocekavane);
        QCOMPARE(okno.slozky->menuAction()->text(), QStringLiteral("&folders"));

        // Translating again must not take the translation for the design caption.
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.popisky(), ocekavane);

        // Straight to another language: what it does not translate goes back to design.
        QVERIFY(dm.nactiJazyk(lng("nemcina_utf16.lng")));
        dm.prelozOkno(&okno.w);
        ocekavane = design;
        ocekavane[QStringLiteral("pridatslozkua")] = QStringLiteral("Ordner &hinzufügen");
        ocekavane[QStringLiteral("sasts")] = QStringLiteral("Ordner und Dateien");
        QCOMPARE(okno.popisky(), ocekavane);

        dm.nastavDesignJazyk();
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.popisky(), design);

        // A caption changed while the design language is in force is what comes back later.
        okno.jmenol->setText(QStringLiteral("jméno uživatele"));
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.jmenol->text(), QStringLiteral("name"));
        QVERIFY(!dm.nactiJazyk(lng("neni.lng")));
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.jmenol->text(), QStringLiteral("jméno uživatele"));
    }

    void prelozOknoKody() {
        Okno okno(m_spojeni);
        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng("kody.lng")));
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.pridatslozkua->text(), QStringLiteral("&přidat šéť"));
    }

    void prelozOknoVyjmuty() {
        Okno okno(m_spojeni);
        okno.uchb->setProperty("qvlNeprekladat", true);
        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        dm.prelozOkno(&okno.w);
        QCOMPARE(okno.uchb->text(), QStringLiteral("zapnout správu uživatelů"));
        QCOMPARE(okno.jmenol->text(), QStringLiteral("name"));
    }

    // The section of another window does not reach this one.
    void prelozOknoJinaSekce() {
        Okno okno(m_spojeni);
        okno.w.setObjectName(QStringLiteral("Tprihlasenif"));
        Tdm dm;
        QVERIFY(dm.nactiJazyk(lng("anglictina.lng")));
        dm.prelozOkno(&okno.w);
        QMap<QString, QString> design = designPopisky();
        QCOMPARE(okno.popisky(), design);
    }

    void jazykovaSlozka_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("slozka");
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
        QTest::newRow("en") << "en" << true << "&Yes"
                            << "&No";
        QTest::newRow("de") << "de" << true << "&Ja"
                            << "&Nein";
        QTest::newRow("none") << "" << false << "&Yes"
                              << "&No";
        QTest::newRow("unknown") << "xx" << false << "&Yes"
                                 << "&No";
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
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), ano);
        QCOMPARE(box.button(QMessageBox::No)->text(), ne);
    }

    // A Qt dialog that does not go through Hlaseni, answered by the watcher, in Czech.
    void souborovyDialog() {
        QVERIFY(nactiQtPreklad(*qApp, QStringLiteral("cs")));
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("žluťoučký kůň.txt"));
        QVERIFY(zapis(cesta, "obsah"));

        QString tlacitko;
        ModalniOdpoved odpoved([&](QWidget* w) {
            if (auto* d = qobject_cast<QFileDialog*>(w))
                tlacitko = d->labelText(QFileDialog::Accept);
            ModalniOdpoved::vyberSoubory({cesta})(w);
        });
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
        vybrane.sort();
        QCOMPARE(vybrane, cesty);
    }

    void vstupniDialog() {
        ModalniOdpoved odpoved(ModalniOdpoved::zadejText(QStringLiteral("nová složka")));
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
            ModalniOdpoved odpoved(ModalniOdpoved::zrus(), 200);
            QTRY_VERIFY(odpoved.skonceno());
            QVERIFY(!odpoved.ok());
            QVERIFY(odpoved.chyba().contains(QStringLiteral("no modal dialog")));
        }
        {
            bool zavolano = false;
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

QTEST_MAIN(TestLng)
#include "tst_lng.moc"
