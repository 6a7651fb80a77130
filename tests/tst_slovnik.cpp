// The names of the main window's actions and controls: renaming one by accident fails here.
#include "app/Tdm.h"
#include "app/okno/TForm1.h"
#include "qvl_config.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

// Pins the names, classes, texts, shortcuts and handler slots that TForm1 exposes at run time. The
// expected values sit in the _data slots, and each row builds a new form, so no row sees changes
// made by another. A deliberate rename has to be made here as well.
class TestSlovnik : public QObject {
    Q_OBJECT

    Tdm m_dm;

    // The visible text of a control, as far as its kind has one.
    static QString textprvku(QObject* o) {
        // The order of the casts matters: buttons and labels are widgets too, so the general
        // widget branch has to come last or it would catch them first.
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(o))
            return l->text();
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // A tab page is not a direct child of its QTabWidget, which puts a stacked widget in
            // between, so the search climbs through all the parents. indexOf is -1 for a widget
            // that merely lies somewhere inside a page, and then the climb goes on.
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p); tabs && tabs->indexOf(w) >= 0)
                    return tabs->tabText(tabs->indexOf(w));
        }
        // Controls of other kinds give an empty text, so a row that expects a text for one of them
        // fails.
        return {};
    }

private Q_SLOTS:
    void prvky_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("trida");
        QTest::addColumn<QString>("text"); // empty: the control shows no text of its own

        // The name doubles as the row's tag, so a failure report shows which control it concerns.
        // Without a third argument the text stays empty and prvky does not compare it.
        auto radek = [](const char* nazev, const char* trida, const QString& text = {}) {
            QTest::newRow(nazev) << QString::fromLatin1(nazev) << QString::fromLatin1(trida) << text;
        };
        radek("ammb", "QMenuBar");
        // Every child object inherits QObject, so this row really checks only that exactly one
        // object has the name.
        radek("am1", "QObject");
        radek("pc1", "QTabWidget");
        // For a page the expected text is the title of its tab, which textprvku looks up in the
        // enclosing QTabWidget.
        radek("sasts", "QWidget", QStringLiteral("složky a soubory"));
        radek("slozkygrid", "QTableView");
        radek("Splitter1", "QSplitter");
        radek("souborygrid", "QTableView");
        radek("uzivatelets", "QWidget", QStringLiteral("uživatelé"));
        radek("upanel", "QWidget");
        radek("jmenoule", "QLineEdit");
        radek("hesloule", "QLineEdit");
        radek("typl", "QLabel", QStringLiteral("typ"));
        radek("typucb", "QComboBox");
        radek("telefonule", "QLineEdit");
        radek("emailule", "QLineEdit");
        radek("pridatub", "QPushButton", QStringLiteral("přidat"));
        radek("stornoub", "QPushButton", QStringLiteral("storno"));
        radek("uzidl", "QLabel", QStringLiteral("uzidl"));
        radek("usplitter", "QSplitter");
        radek("ugrid", "QTableView");
        radek("nastavenits", "QWidget", QStringLiteral("nastavení"));
        radek("uchb", "QCheckBox", QStringLiteral("zapnout správu uživatelů"));
        radek("pb1", "QProgressBar");
        radek("sb1", "QStatusBar");
        radek("zrusitub", "QPushButton", QStringLiteral("zrušit"));
        radek("slozkypopup", "QMenu");
        radek("souborypopup", "QMenu");
        radek("upopup", "QMenu");
        radek("vbrsloupc1", "QAction");
        radek("vbrsloupc2", "QAction");
        radek("odstranituivatele1", "QAction");
    }
    void prvky() {
        QFETCH(QString, nazev);
        QFETCH(QString, trida);
        QFETCH(QString, text);
        TForm1 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        // The search goes through all levels below the form and matches the exact name, so both a
        // missing control and a second one of the same name fail the size check.
        const QList<QObject*> nalezene = form.findChildren<QObject*>(nazev);
        QCOMPARE(nalezene.size(), 1);
        // A subclass of the expected class passes as well. On failure the message gives the class
        // that was found.
        QVERIFY2(nalezene.first()->inherits(trida.toLatin1()), nalezene.first()->metaObject()->className());
        if (!text.isEmpty())
            QCOMPARE(textprvku(nalezene.first()), text);
    }

    void akce_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("popisek");
        QTest::addColumn<QString>("polozka");
        QTest::addColumn<QString>("kategorie");
        QTest::addColumn<QString>("zkratka");

        // An action listed without a shortcut is expected to have none, so adding one to it in the
        // program makes its row fail.
        auto radek = [](const char* nazev, const QString& popisek, const QString& polozka,
                        const QString& kategorie, const char* zkratka = "") {
            QTest::newRow(nazev) << QString::fromLatin1(nazev) << popisek << polozka << kategorie
                                 << QString::fromLatin1(zkratka);
        };
        // popisek is the plain caption and polozka the menu text, where "&" marks the following
        // letter as the mnemonic: "s&oubory" shows as "soubory" with the o as its key.
        radek("slozkya", u"složky"_qs, u"&složky"_qs, u"složky"_qs);
        radek("pridatslozkua", u"přidat složku"_qs, u"&přidat složku"_qs, u"složky"_qs, "F7");
        radek("odstranitslozkua", u"odstranit složku"_qs, u"&odstranit složku"_qs, u"složky"_qs, "F8");
        radek("aktualizovatslozkya", u"aktualizovat složky"_qs, u"&aktualizovat složky"_qs, u"složky"_qs);
        radek("souborya", u"soubory"_qs, u"s&oubory"_qs, u"soubory"_qs);
        radek("otevritsoubora", u"otevřít/spustit"_qs, u"o&tevřít/spustit"_qs, u"soubory"_qs, "F4");
        radek("ulozitsouborjakoa", u"uložit soubor jako"_qs, u"&uložit soubor jako"_qs, u"soubory"_qs, "F5");
        radek("pridatsoubora", u"přidat soubor"_qs, u"&přidat soubor"_qs, u"soubory"_qs);
        radek("odstranitsoubora", u"odstranit soubor"_qs, u"&odstranit soubor"_qs, u"soubory"_qs);
        // The mnemonic here is d, while the entry for deleting a single file uses o, so the two
        // can be told apart by key.
        radek("odstranitsouborya", u"odstranit všechny soubory"_qs, u"o&dstranit všechny soubory"_qs,
              u"soubory"_qs);
        radek("aktualizovatsouborya", u"aktualizovat soubory"_qs, u"&aktualizovat soubory"_qs, u"soubory"_qs);
        radek("nastrojea", u"nástroje"_qs, u"&nástroje"_qs, u"nástroje"_qs);
        radek("databazea", u"databáze"_qs, u"&databáze"_qs, u"nástroje"_qs);
        radek("odatabazia", u"o databázi"_qs, u"&o databázi"_qs, u"databáze"_qs);
        radek("osqlserverua", u"o sqlserveru"_qs, u"o &sqlserveru"_qs, u"databáze"_qs);
        radek("pripojenia", u"nastavení připojení a výběr databáze"_qs,
              u"&nastavení připojení a výběr databáze"_qs, u"databáze"_qs);
        radek("novadba", u"vytvořit novou databázi"_qs, u"&vytvořit novou databázi"_qs, u"databáze"_qs);
        radek("shrinkdba", u"shrink databáze"_qs, u"s&hrink databáze"_qs, u"databáze"_qs);
        // The address comes from the build configuration, so this row follows it without an edit.
        // The empty category also matches an action that has no such property at all.
        radek("webstrankaa", QStringLiteral(QVL_WEB_ADDRESS), QStringLiteral(QVL_WEB_ADDRESS), QString());
    }
    void akce() {
        QFETCH(QString, nazev);
        QFETCH(QString, popisek);
        QFETCH(QString, polozka);
        QFETCH(QString, kategorie);
        QFETCH(QString, zkratka);
        TForm1 form;
        QObject* am1 = form.findChild<QObject*>("am1");
        QVERIFY(am1);
        // The action must lie below am1, not just anywhere in the form; the count that follows
        // makes sure no other action in the form shares its name.
        QAction* a = am1->findChild<QAction*>(nazev);
        QVERIFY(a);
        QCOMPARE(form.findChildren<QAction*>(nazev).size(), 1);
        // Qt derives the icon text and the tooltip from the menu text without its "&" when they
        // are not set, so both checks pass for set and for derived captions.
        QCOMPARE(a->iconText(), popisek);
        QCOMPARE(a->toolTip(), popisek);
        QCOMPARE(a->text(), polozka);
        QCOMPARE(a->property("kategorie").toString(), kategorie);
        // An empty text gives an empty key sequence, which equals the shortcut of an action that
        // has none.
        QCOMPARE(a->shortcut(), QKeySequence(zkratka));
        // The handler is named after its action: pridatslozkua needs the slot
        // pridatslozkuaExecute(). Only the slot's existence is checked, not that the action is
        // connected to it.
        const QByteArray obsluha = nazev.toLatin1() + "Execute()";
        QVERIFY2(form.metaObject()->indexOfSlot(obsluha) >= 0, obsluha);
    }

    // The handlers of the grids' and the editor's own entries exist under their names.
    void obsluhy_data() {
        QTest::addColumn<QString>("obsluha");
        // These entries are listed by full signature because their handlers end in Click or
        // DblClick, not in Execute as in akce.
        for (const char* o : {"vbrsloupc1Click()", "vbrsloupc2Click()", "odstranituivatele1Click()",
                              "pridatubClick()", "stornoubClick()", "ugridDblClick()"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void obsluhy() {
        QFETCH(QString, obsluha);
        TForm1 form;
        // indexOfSlot compares the whole signature, so a handler that gains a parameter fails here
        // just like a renamed one.
        QVERIFY(form.metaObject()->indexOfSlot(obsluha.toLatin1()) >= 0);
    }
};

// The form is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(TestSlovnik)
#include "tst_slovnik.moc"
