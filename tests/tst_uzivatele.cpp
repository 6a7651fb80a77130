// User administration on the tab "uživatelé": the editor's checks, inserting and changing with the audit
// note, deleting, and the user-management switch.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using testfixture::Okno;

// The stored forms of the PINs the tests type.
const QString md5_1111 = QStringLiteral("B59C67BF196A4758191E42F76670CEBA");
const QString md5_1234 = QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055");
const QString md5_4321 = QStringLiteral("D93591BDF7860E1E4EE2FCA799911215");

// One row of the table as radky reads it back. The members stand in the order of its select list,
// because the rows are built by position. poznamka stays a QVariant so that a NULL note can be
// told from an empty text.
struct Radek {
    qint64 id = 0;
    QString jmeno;
    QString pin;
    QString typ;
    QString telefon;
    QString email;
    QVariant poznamka;
};

// A user the database holds before the window starts.
struct Predem {
    // The PIN is given as typed; suzivateli turns it into its stored form. The defaults let a test
    // write just {"Adam", "1111"} and get a plain user with a note and no phone or e-mail.
    Predem(const QString& jmeno, const QString& pin, const QString& typ = QStringLiteral("user"),
           const QString& telefon = {}, const QString& email = {},
           const QString& poznamka = QStringLiteral("vytvořeno: test"))
        : jmeno(jmeno), pin(pin), typ(typ), telefon(telefon), email(email), poznamka(poznamka) {}
    QString jmeno;
    QString pin;
    QString typ;
    QString telefon;
    QString email;
    QString poznamka;
};

// Start options putting the users in straight through the statement the editor uses.
Okno::Volby suzivateli(const QList<Predem>& uzivatele) {
    Okno::Volby volby;
    // The administrator works without a login: user management switched off in the local settings.
    volby.slozka = [](const QString& slozka) {
        // write returns the number of bytes, or -1 on failure, so the comparison reports an
        // unwritten file as a failed preparation.
        QFile ini(QDir(slozka).filePath("qvl.ini"));
        return ini.open(QIODevice::WriteOnly) && ini.write("[setup]\r\nuchb=0\r\n") > 0;
    };
    // The list is captured by value, because the lambda runs after this function has returned and
    // its parameter is gone.
    volby.naplneni = [uzivatele](Connection1& c) {
        for (const Predem& u : uzivatele)
            vlozuzivatele(c, {u.jmeno, ulozenypin(u.pin), u.typ, u.telefon, u.email}, u.poznamka);
        return true;
    };
    return volby;
}

// Shows the started window, active, on the tab of that objectName.
bool ukaz(Okno& okno, const char* zalozka) {
    // A missing window or control gives false, so the calling test fails on its QVERIFY before
    // anything is dereferenced.
    QWidget* w = okno.okno();
    auto* pc1 = okno.najdi<QTabWidget>("pc1");
    auto* tab = okno.najdi<QWidget>(zalozka);
    if (!w || !pc1 || !tab)
        return false;
    w->show();
    w->activateWindow();
    // A window that does not become active just logs a warning here. Tests that ask hasFocus
    // depend on it, since a widget has the focus only in the active window.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the main window did not become active");
    pc1->setCurrentWidget(tab);
    return pc1->currentWidget() == tab;
}

// The controls of the user editor and its grid, by their names.
struct Editor {
    // Each lookup may come back null, and the query is asked for only when the window exists.
    // Tests therefore call uplny before they touch any of the pointers.
    explicit Editor(Okno& okno)
        : jmenoule(okno.najdi<QLineEdit>("jmenoule")), hesloule(okno.najdi<QLineEdit>("hesloule")),
          typucb(okno.najdi<QComboBox>("typucb")), telefonule(okno.najdi<QLineEdit>("telefonule")),
          emailule(okno.najdi<QLineEdit>("emailule")), uzidl(okno.najdi<QLabel>("uzidl")),
          pridatub(okno.najdi<QPushButton>("pridatub")), stornoub(okno.najdi<QPushButton>("stornoub")),
          ugrid(okno.grid("ugrid")), upopup(okno.najdi<QMenu>("upopup")),
          uquery(okno.okno() ? okno.uzivatele().uquery() : nullptr) {}

    bool uplny() const {
        return jmenoule && hesloule && typucb && telefonule && emailule && uzidl && pridatub && stornoub &&
               ugrid && upopup && uquery;
    }

    QLineEdit* jmenoule;
    QLineEdit* hesloule;
    QComboBox* typucb;
    QLineEdit* telefonule;
    QLineEdit* emailule;
    QLabel* uzidl;
    QPushButton* pridatub;
    QPushButton* stornoub;
    QTableView* ugrid;
    QMenu* upopup;
    Seznam* uquery;
};

// Reads the table itself, not the grid, so the tests see what was really written. The order by id
// keeps old rows at the same index, which lets lists from before and after be compared one by one.
// A failed select gives an empty list, as an empty table does.
QList<Radek> radky(Okno& okno) {
    QList<Radek> vysledek;
    QSqlQuery q(okno.c().db());
    if (!q.exec("select id,jmeno,pin,typ,telefon,email,poznamka from uzivatele order by id"))
        return vysledek;
    while (q.next())
        vysledek.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6)});
    return vysledek;
}

// Compares the name exactly, letter case included, and reads the table anew on each call. When
// nobody has the name the result is a default row with id 0, which is why callers check id > 0.
Radek radek(Okno& okno, const QString& jmeno) {
    for (const Radek& r : radky(okno))
        if (r.jmeno == jmeno)
            return r;
    return {};
}

// Overwrites the five input fields but leaves uzidl alone, so a loaded user stays loaded and the
// next save is a change. A phone or e-mail left out is emptied. setEditText also takes a type the
// list does not have, such as one of blanks.
void vypln(Editor& e, const QString& jmeno, const QString& heslo, const QString& typ,
           const QString& telefon = {}, const QString& email = {}) {
    e.jmenoule->setText(jmeno);
    e.hesloule->setText(heslo);
    e.typucb->setEditText(typ);
    e.telefonule->setText(telefon);
    e.emailule->setText(email);
}

// The row is counted as the grid shows it, while hodnota is asked by source row. Without
// mapToSource a sorted or filtered grid would give another user's name.
QString jmenonaradku(Editor& e, int radek) {
    const QModelIndex i = e.uquery->proxy()->index(radek, 0);
    return e.uquery->hodnota(e.uquery->proxy()->mapToSource(i).row(), "jmeno").toString();
}

// The grid row of the user of that name, -1 when the grid does not show it.
int radekvgridu(Editor& e, const QString& jmeno) {
    // The row numbers come from the grid's model and the names through the proxy, so both must
    // have the same row order. The first match wins.
    for (int r = 0; r < e.ugrid->model()->rowCount(); ++r)
        if (jmenonaradku(e, r) == jmeno)
            return r;
    return -1;
}

// Where a user clicks on the row: the middle of its first shown cell.
QPoint mistoradku(Editor& e, int radek) {
    // A hidden column has no rectangle to click, so the first shown one is looked for: with column
    // 0 hidden and column 1 shown the click goes to column 1.
    int sloupec = 0;
    while (sloupec < e.ugrid->model()->columnCount() && e.ugrid->isColumnHidden(sloupec))
        ++sloupec;
    const QModelIndex i = e.ugrid->model()->index(radek, sloupec);
    // visualRect answers in viewport coordinates, so a row scrolled out of sight has to be brought
    // in first or the click would land outside the viewport.
    e.ugrid->scrollTo(i);
    return e.ugrid->visualRect(i).center();
}

// Makes the user of that name the grid's current row; false when the grid does not show it.
bool vyber(Editor& e, const QString& jmeno) {
    const int r = radekvgridu(e, jmeno);
    if (r < 0)
        return false;
    // Moves the current row without sending a mouse event. Column 0 will do even when hidden,
    // because the helpers look just at the row of the current index.
    e.ugrid->setCurrentIndex(e.ugrid->model()->index(r, 0));
    return true;
}

// Double-clicks the user's row in the grid, as a user loads a user into the editor.
bool dvojklik(Editor& e, const QString& jmeno) {
    const int r = radekvgridu(e, jmeno);
    if (r < 0)
        return false;
    // What a double-click sends: press, release, the double-click, release.
    const QPoint misto = mistoradku(e, r);
    QTest::mouseClick(e.ugrid->viewport(), Qt::LeftButton, {}, misto);
    QTest::mouseDClick(e.ugrid->viewport(), Qt::LeftButton, {}, misto);
    QTest::mouseRelease(e.ugrid->viewport(), Qt::LeftButton, {}, misto);
    // Checks that the clicks hit the intended row and that it is still current after the editor
    // was loaded.
    return jmenonaradku(e, e.ugrid->currentIndex().row()) == jmeno;
}

// Opens the grid's context menu over the current row (or the empty grid) and clicks "odstranit
// uživatele" in it; false with the reason when the menu or its entry is not there to click.
bool odstranzmenu(Editor& e, QString* proc) {
    const QModelIndex i = e.ugrid->currentIndex();
    // With no current row the point (10, 10) stands in, so the menu can also be asked for over an
    // empty grid.
    const QPoint misto = i.isValid() ? mistoradku(e, i.row()) : QPoint(10, 10);
    QContextMenuEvent udalost(QContextMenuEvent::Mouse, misto, e.ugrid->viewport()->mapToGlobal(misto));
    // sendEvent returns only after the event was handled. The handler must therefore show the menu
    // without an event loop of its own, or the wait below would start after the menu had closed.
    QApplication::sendEvent(e.ugrid->viewport(), &udalost);
    if (!QTest::qWaitForWindowExposed(e.upopup)) {
        *proc = QStringLiteral("the context menu did not appear");
        return false;
    }
    QAction* akce = e.upopup->findChild<QAction*>("odstranituivatele1");
    // Finding the action as a child of the menu is not enough: it must also be listed in the menu,
    // enabled and visible, or a user could not click it.
    if (!akce || !e.upopup->actions().contains(akce) || !akce->isEnabled() || !akce->isVisible()) {
        *proc = QStringLiteral("no enabled odstranituivatele1 in the context menu");
        return false;
    }
    // The click runs the whole command, including its question, before it returns. The answer must
    // therefore be prepared with pripravOdpoved before this helper is called.
    QTest::mouseClick(e.upopup, Qt::LeftButton, {}, e.upopup->actionGeometry(akce).center());
    if (e.upopup->isVisible()) {
        *proc = QStringLiteral("the context menu stayed open");
        // Closes the leftover menu, since an open popup would catch the mouse clicks that follow.
        e.upopup->hide();
        return false;
    }
    return true;
}

// An empty text means that the grid has no current row.
QString aktualnijmeno(Editor& e) {
    const QModelIndex i = e.ugrid->currentIndex();
    if (!i.isValid())
        return {};
    return jmenonaradku(e, i.row());
}

// The names come in the order shown, so comparing this list checks the sorting as well as the
// content.
QStringList jmenavgridu(Editor& e) {
    QStringList jmena;
    for (int r = 0; r < e.uquery->proxy()->rowCount(); ++r)
        jmena << jmenonaradku(e, r);
    return jmena;
}

// The note entries the editor could have written between two moments: the event, the user's short date
// and long time (whole seconds; the time left out at exactly midnight), and who did it.
QStringList mozneZaznamy(int zprava, const QDateTime& od, const QDateTime& do_, const QString& kdo) {
    const QLocale mistni = QLocale::system();
    QStringList vysledek;
    // The start is cut to a whole second so that no second is missed. From 10:00:05.700 to
    // 10:00:06.200 the loop takes 10:00:05 and 10:00:06; without the cut its second step would be
    // 10:00:06.700, past the end, and the entry for 10:00:06 would be missing.
    for (QDateTime t = od.addMSecs(-od.time().msec()); t <= do_; t = t.addSecs(1)) {
        QString kdy = mistni.toString(t.date(), QLocale::ShortFormat);
        if (t.time() != QTime(0, 0))
            kdy += " " + mistni.toString(t.time(), QLocale::LongFormat);
        // The entry is put together here by hand, in the format that datumcas checks for
        // zaznampoznamky. A change of that format has to be made in both places.
        vysledek << message(zprava) + ": " + kdy + ", " + kdo;
    }
    return vysledek;
}

// uzidl counts too, because it holds the id of the loaded user. A window just started does not
// pass as empty: its label still reads "uzidl" until a save or "storno" clears it.
bool editorprazdny(Editor& e) {
    return e.jmenoule->text().isEmpty() && e.hesloule->text().isEmpty() &&
           e.typucb->currentText().isEmpty() && e.uzidl->text().isEmpty() && e.telefonule->text().isEmpty() &&
           e.emailule->text().isEmpty();
}

} // namespace

class TestUzivatele : public QObject {
    Q_OBJECT
private:
    // As a member it lives through all the tests and outlasts each Okno, which is local to its
    // test.
    Tdm m_dm;

    // Fills the rows for tests that differ just by the database engine; their _data slots call it.
    // It is not a slot itself, so QTest does not run it as a test.
    void stroje() { testfixture::stroje(); }

private Q_SLOTS:
    // QTest calls this before each data row. The recorded messages and the logged-in user are
    // shared by the whole process, so without the reset one row's leftovers would spoil the counts
    // of the next.
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        aktualniuzivatel() = tuzivatel();
        prihlasen() = false;
    }

    // The moment of a note: the user's short date and long time; the time left out at exactly midnight.
    void datumcas_data() {
        QTest::addColumn<QDateTime>("kdy");
        QTest::addColumn<bool>("scasem");
        QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 9), QTime(0, 0)) << false;
        // The shown time has whole seconds, yet one millisecond past midnight already brings it
        // in: the rule looks at the full time, not at the text it would print.
        QTest::newRow("a millisecond after") << QDateTime(QDate(2024, 3, 9), QTime(0, 0, 0, 1)) << true;
        QTest::newRow("a second after") << QDateTime(QDate(2024, 3, 9), QTime(0, 0, 1)) << true;
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 12, 31), QTime(15, 4, 5)) << true;
    }
    void datumcas() {
        QFETCH(QDateTime, kdy);
        QFETCH(bool, scasem);
        // The expected text is built with the system locale, so the test does not depend on the
        // date format of the machine it runs on.
        const QLocale mistni = QLocale::system();
        const QString datum = mistni.toString(kdy.date(), QLocale::ShortFormat);
        const QString text = datumcaspoznamky(kdy);
        if (scasem)
            QCOMPARE(text, datum + " " + mistni.toString(kdy.time(), QLocale::LongFormat));
        else
            QCOMPARE(text, datum);
        QCOMPARE(zaznampoznamky(message(40), kdy, "admin"), message(40) + ": " + text + ", admin");
    }

    // Each refusal: its message in an error box, the focus in its field, the fields trimmed, nothing
    // written.
    void odmitnuti_data() {
        QTest::addColumn<QString>("stroj");
        // When this is set, the row tests a change; when it is empty, an insert.
        QTest::addColumn<QString>("upravit"); // the user loaded into the editor first, or nobody
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("potvrzeni");
        QTest::addColumn<int>("zprava");
        QTest::addColumn<QString>("fokus");
        // clang-format off
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            // The test fetches a QString, so the row needs one, while addRow takes the plain char
            // pointer for its %s.
            const QString s = stroj;
            QTest::addRow("%s: empty name", stroj)
                << s << "" << "  " << "1234" << "user" << "" << 36 << "jmenoule";
            QTest::addRow("%s: PIN of spaces", stroj)
                << s << "" << "Jan" << "   " << "user" << "" << 37 << "hesloule";
            QTest::addRow("%s: empty type", stroj)
                << s << "" << "Jan" << "1234" << " \t" << "" << 38 << "typucb";
            // Trimming leaves "novák", which differs from the stored "Novák" in the first letter's
            // case alone and still counts as taken.
            QTest::addRow("%s: name taken in other letter case", stroj)
                << s << "" << u" novák "_qs << "1234" << "user" << "" << 47 << "jmenoule";
            QTest::addRow("%s: PIN held by another user", stroj)
                << s << "" << "Jan" << " 9999 " << "user" << "" << 48 << "hesloule";
            QTest::addRow("%s: PIN differing only in an accented letter", stroj)
                << s << "" << "Jan" << u"ab\u0159c"_qs << "user" << "" << 48 << "hesloule";
            // A PIN that is too short gets the same message 48 as a PIN that is taken.
            QTest::addRow("%s: PIN of 3 characters", stroj)
                << s << "" << "Jan" << "123" << "user" << "" << 48 << "hesloule";
            // The one row with a prepared confirmation: name, PIN and type are all acceptable, so
            // the refusal comes from comparing "abcd" with "ABCD" exactly.
            QTest::addRow("%s: confirmation in other letter case", stroj)
                << s << "" << "Jan" << "abcd" << "user" << "ABCD" << 46 << "hesloule";
            // The user's own row takes part in the name check, so a change that keeps the name is
            // refused. The PIN 5555 is free, which leaves the name as the sole reason.
            QTest::addRow("%s: own name on a change", stroj)
                << s << u"Novák"_qs << u"Novák"_qs << "5555" << "administrator" << "" << 47 << "jmenoule";
            // The same rule for the PIN: Novotný is a free name, so message 48 can come just from
            // the user's own 9999.
            QTest::addRow("%s: own PIN on a change", stroj)
                << s << u"Novák"_qs << u"Novotný"_qs << "9999" << "administrator" << "" << 48 << "hesloule";
        }
        // clang-format on
    }
    void odmitnuti() {
        QFETCH(QString, stroj);
        QFETCH(QString, upravit);
        QFETCH(QString, jmeno);
        QFETCH(QString, heslo);
        QFETCH(QString, typ);
        QFETCH(QString, potvrzeni);
        QFETCH(int, zprava);
        QFETCH(QString, fokus);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "uzivatele",
                  suzivateli({{u"Novák"_qs, "9999", "administrator"}, {u"Dvořák"_qs, u"ab\u0161c"_qs}}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        const QList<Radek> pred = radky(okno);
        QCOMPARE(pred.size(), 2);
        // The text of the label in a window where nobody was loaded yet; a refused insert must
        // leave it as it is.
        QString uzidl = "uzidl";
        if (!upravit.isEmpty()) {
            QVERIFY(dvojklik(e, upravit));
            uzidl = e.uzidl->text();
            QCOMPARE(uzidl, QString::number(radek(okno, upravit).id));
        }
        vypln(e, jmeno, heslo, typ);
        if (!potvrzeni.isEmpty())
            Hlaseni::pripravVstup(true, potvrzeni);
        // The focus starts on the button, so finding it in the field later proves that the refusal
        // moved it there.
        e.pridatub->setFocus();
        QTest::mouseClick(e.pridatub, Qt::LeftButton);

        QList<Hlaseni::Zaznam> boxy;
        // The confirmation row records a prompt as well as the error, so prompts are left out
        // before the boxes are counted.
        for (const auto& z : Hlaseni::zaznamy())
            if (!z.jePrompt)
                boxy << z;
        QCOMPARE(boxy.size(), 1);
        QCOMPARE(boxy[0].text, message(zprava));
        QCOMPARE(boxy[0].caption, message(0));
        QCOMPARE(boxy[0].druh, Hlaseni::Druh::chyba);
        QWidget* maFokus = okno.najdi<QWidget>(fokus);
        QVERIFY(maFokus);
        QVERIFY2(
            maFokus->hasFocus(),
            qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing"));
        QCOMPARE(e.jmenoule->text(), orizni(jmeno));
        QCOMPARE(e.hesloule->text(), orizni(heslo));
        QCOMPARE(e.typucb->currentText(), orizni(typ));
        // The loaded user must survive a refusal, or the next attempt would insert a new user
        // instead of changing this one.
        QCOMPARE(e.uzidl->text(), uzidl);
        const QList<Radek> po = radky(okno);
        QCOMPARE(po.size(), pred.size());
        for (int i = 0; i < po.size(); ++i) {
            QCOMPARE(po[i].jmeno, pred[i].jmeno);
            QCOMPARE(po[i].pin, pred[i].pin);
            // An unchanged note shows that a refused change leaves no audit entry either.
            QCOMPARE(po[i].poznamka, pred[i].poznamka);
        }
    }

    // Cancelling the confirmation shows nothing more and writes nothing; the editor keeps its trimmed texts.
    void zruseniPotvrzeni() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "uzivatele");
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        vypln(e, " Jan ", " 1234 ", " user ");
        // The text matches the PIN, so it is the cancelling alone, not a wrong confirmation, that
        // stops the write.
        Hlaseni::pripravVstup(false, "1234");
        e.pridatub->click();
        const auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QVERIFY(z[0].jePrompt);
        // The check entry: its caption is message 45, with no prompt text and nothing filled in.
        QCOMPARE(z[0].caption, message(45));
        QVERIFY(z[0].text.isEmpty());
        QVERIFY(radky(okno).isEmpty());
        QCOMPARE(e.jmenoule->text(), QString("Jan"));
        QCOMPARE(e.hesloule->text(), QString("1234"));
        QCOMPARE(e.typucb->currentText(), QString("user"));
    }
    void zruseniPotvrzeni_data() { stroje(); }

    // A new user, then a change: the note gets its first entry and then an "aktualizace" entry behind it.
    void pridaniAZmena() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        // The new name belongs between these two, so the insert pushes Zdeněk from the second grid
        // row to the third.
        Okno okno(stroj, "uzivatele", suzivateli({{"Adam", "1111"}, {u"Zdeněk"_qs, "2222"}}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        // init emptied the current user, so the start of the window has set this name. The audit
        // notes below end with it.
        QCOMPARE(aktualniuzivatel().jmeno, QString("admin"));
        QVERIFY(vyber(e, u"Zdeněk"_qs));

        vypln(e, " Jan Novák ", " 1234 ", " user ", " 777 888 ", " jan@firma.cz ");
        Hlaseni::pripravVstup(true, "  1234 ");
        // The two moments enclose the save. The note's time must lie between them, and
        // mozneZaznamy lists each entry that would fit.
        const QDateTime pred = QDateTime::currentDateTime();
        QTest::mouseClick(e.pridatub, Qt::LeftButton);
        const QDateTime po = QDateTime::currentDateTime();
        QCOMPARE(Hlaseni::zaznamy().size(), 1); // the confirmation only

        const Radek novy = radek(okno, u"Jan Novák"_qs);
        QVERIFY(novy.id > 0);
        QCOMPARE(novy.pin, md5_1234);
        QCOMPARE(novy.typ, QString("user"));
        QCOMPARE(novy.telefon, QString("777 888"));
        QCOMPARE(novy.email, QString("jan@firma.cz"));
        const QString prvni = novy.poznamka.toString();
        QVERIFY2(mozneZaznamy(40, pred, po, "admin").contains(prvni), qPrintable(prvni));
        QVERIFY(prvni.startsWith(message(40) + ": "));
        QVERIFY(editorprazdny(e));
        QCOMPARE(jmenavgridu(e), QStringList({"Adam", u"Jan Novák"_qs, u"Zdeněk"_qs}));
        // Zdeněk was current before the insert and must still be, although his row number has
        // changed: the grid has to keep the user, not the row.
        QCOMPARE(aktualnijmeno(e), u"Zdeněk"_qs);

        // Loading a user brings everything but the PIN.
        QVERIFY(dvojklik(e, u"Jan Novák"_qs));
        QCOMPARE(e.jmenoule->text(), u"Jan Novák"_qs);
        QCOMPARE(e.typucb->currentText(), QString("user"));
        QCOMPARE(e.telefonule->text(), QString("777 888"));
        QCOMPARE(e.emailule->text(), QString("jan@firma.cz"));
        QCOMPARE(e.uzidl->text(), QString::number(novy.id));
        QVERIFY(e.hesloule->text().isEmpty());

        vypln(e, "Jan Nový", "4321", "administrator", "", "jan@firma.cz");
        Hlaseni::vycisti();
        Hlaseni::pripravVstup(true, "4321");
        const QDateTime pred2 = QDateTime::currentDateTime();
        e.pridatub->click();
        const QDateTime po2 = QDateTime::currentDateTime();
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        // Still three rows, and below the same id: the second save changed the row instead of
        // adding one.
        QCOMPARE(radky(okno).size(), 3);
        const Radek zmeneny = radek(okno, u"Jan Nový"_qs);
        QCOMPARE(zmeneny.id, novy.id);
        QCOMPARE(zmeneny.pin, md5_4321);
        QCOMPARE(zmeneny.typ, QString("administrator"));
        QVERIFY(zmeneny.telefon.isEmpty());
        const QString poznamka = zmeneny.poznamka.toString();
        // The new entry follows the old one with nothing between them, so cutting off the length
        // of the first leaves exactly the second.
        QVERIFY(poznamka.startsWith(prvni + message(39) + ": "));
        QVERIFY2(mozneZaznamy(39, pred2, po2, "admin").contains(poznamka.mid(prvni.size())),
                 qPrintable(poznamka));
        QVERIFY(editorprazdny(e));
        QCOMPARE(aktualnijmeno(e), u"Jan Nový"_qs);
    }
    void pridaniAZmena_data() { stroje(); }

    // A change of a row without a note leaves it without one.
    void zmenaBezPoznamky() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        // Takes the options for the local settings and then replaces the filling, because this row
        // must be inserted without a note.
        Okno::Volby volby = suzivateli({});
        volby.naplneni = [](Connection1& c) {
            QSqlQuery q(c.db());
            return q.exec("insert into uzivatele (jmeno,pin,typ) values ('Stary','" + md5_1111 + "','user')");
        };
        Okno okno(stroj, "uzivatele", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        QVERIFY(dvojklik(e, "Stary"));
        // Both the name and the PIN have to be new, since a change that keeps either of them is
        // refused.
        vypln(e, "Novy", "2222", "user");
        Hlaseni::pripravVstup(true, "2222");
        e.pridatub->click();
        const Radek r = radek(okno, "Novy");
        QVERIFY(r.id > 0);
        // isNull tells a NULL in the database from an empty text, which isEmpty on the string
        // would not.
        QVERIFY(r.poznamka.isNull());
    }
    void zmenaBezPoznamky_data() { stroje(); }

    // "storno" empties the editor and forgets the loaded user, so the next "přidat" adds a new one.
    void storno() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "uzivatele", suzivateli({{"Adam", "1111"}}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        QCOMPARE(e.uzidl->text(), QString("uzidl"));
        QVERIFY(dvojklik(e, "Adam"));
        QVERIFY(!e.uzidl->text().isEmpty());
        QCOMPARE(e.uzidl->text(), QString::number(radek(okno, "Adam").id));
        QTest::mouseClick(e.stornoub, Qt::LeftButton);
        QVERIFY(editorprazdny(e));
        vypln(e, "Bedřich", "2222", "user");
        Hlaseni::pripravVstup(true, "2222");
        e.pridatub->click();
        // Two rows and Adam's PIN untouched show that the save inserted Bedřich and did not
        // overwrite the user loaded earlier.
        QCOMPARE(radky(okno).size(), 2);
        QCOMPARE(radek(okno, "Adam").pin, md5_1111);
    }
    void storno_data() { stroje(); }

    // Deleting asks; No keeps the user; deleting the last one switches user management off silently.
    void odstraneni() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        QString proc;
        {
            // With no user there is nobody to delete: the menu offers the command disabled and nothing is
            // asked.
            Okno prazdne(stroj, "uzivatele");
            QVERIFY2(prazdne.pripraveno(), qPrintable(prazdne.chyba()));
            QVERIFY(ukaz(prazdne, "uzivatelets"));
            Editor e(prazdne);
            QVERIFY(e.uplny());
            auto* odstranit = prazdne.najdi<QAction>("odstranituivatele1");
            QVERIFY(odstranit);
            // The command is already disabled before the menu is opened, so the helper below stops
            // at its check and clicks nothing.
            QVERIFY(!odstranit->isEnabled());
            QVERIFY(!odstranzmenu(e, &proc));
            QVERIFY(Hlaseni::zaznamy().isEmpty());
        }

        Okno okno(stroj, "uzivatele", suzivateli({{"Adam", "1111"}, {"Bohumil", "2222"}}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        auto* uchb = okno.najdi<QCheckBox>("uchb");
        QVERIFY(uchb);
        // The settings file starts the switch off, so it is turned on here to make its later
        // switching off visible.
        uchb->setChecked(true);
        QVERIFY(vyber(e, "Bohumil"));
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        QVERIFY2(odstranzmenu(e, &proc), qPrintable(proc));
        auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z[0].text, message(42) + " Bohumil " + message(43));
        QCOMPARE(z[0].caption, message(3));
        QCOMPARE(z[0].druh, Hlaseni::Druh::otazka);
        QCOMPARE(radky(okno).size(), 2);

        Hlaseni::vycisti();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        QVERIFY2(odstranzmenu(e, &proc), qPrintable(proc));
        QCOMPARE(radky(okno).size(), 1);
        QCOMPARE(radky(okno)[0].jmeno, QString("Adam"));
        QCOMPARE(jmenavgridu(e), QStringList{"Adam"});
        // One user is left, so the switch must stay on; it goes off with the last one.
        QVERIFY(uchb->isChecked());

        Hlaseni::vycisti();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        // No row is selected again: the menu opens over the row that is current after the previous
        // delete, and Adam is the one user left.
        QVERIFY2(odstranzmenu(e, &proc), qPrintable(proc));
        QVERIFY(radky(okno).isEmpty());
        QVERIFY(!uchb->isChecked());
        // The single record is the question itself, so switching user management off brought no
        // message of its own.
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
    }
    void odstraneni_data() { stroje(); }

    // Releasing the mouse on the switch warns when it is now on with no user; the keyboard never warns.
    void prepinac_data() {
        QTest::addColumn<bool>("uzivatel");
        // The state before the toggle. The first row starts at false, the click turns the switch
        // on, and with no user the warning is due.
        QTest::addColumn<bool>("zaskrtnuto");
        QTest::addColumn<bool>("mysi");
        QTest::addColumn<bool>("varovani");
        QTest::newRow("ticked by mouse, no user") << false << false << true << true;
        QTest::newRow("unticked by mouse, no user") << false << true << true << false;
        QTest::newRow("ticked by mouse, a user") << true << false << true << false;
        QTest::newRow("ticked by keyboard, no user") << false << false << false << false;
    }
    void prepinac() {
        QFETCH(bool, uzivatel);
        QFETCH(bool, zaskrtnuto);
        QFETCH(bool, mysi);
        QFETCH(bool, varovani);
        Okno okno("SQLite", "uzivatele",
                  suzivateli(uzivatel ? QList<Predem>{{"Adam", "1111"}} : QList<Predem>{}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "nastavenits"));
        auto* uchb = okno.najdi<QCheckBox>("uchb");
        QVERIFY(uchb);
        uchb->setChecked(zaskrtnuto);
        uchb->setFocus();
        // The click goes 5 pixels from the left edge, onto the box itself, because the middle of a
        // wide check box may lie beyond its text and toggle nothing.
        if (mysi)
            QTest::mouseClick(uchb, Qt::LeftButton, {}, QPoint(5, uchb->height() / 2));
        else
            QTest::keyClick(uchb, Qt::Key_Space);
        // Checked for the keyboard too: without it the silent row would also pass if the key had
        // done nothing.
        QCOMPARE(uchb->isChecked(), !zaskrtnuto);
        if (varovani) {
            const auto z = Hlaseni::zaznamy();
            QCOMPARE(z.size(), 1);
            QCOMPARE(z[0].text, message(41));
            QCOMPARE(z[0].caption, message(0));
            QCOMPARE(z[0].druh, Hlaseni::Druh::varovani);
        } else {
            QVERIFY(Hlaseni::zaznamy().isEmpty());
        }
    }

    // The tab with a few users, for a look.
    void snimek() {
        const QString poznamka = zaznampoznamky(message(40), QDateTime::currentDateTime(), "admin");
        Okno okno(
            "SQLite", "uzivatele",
            suzivateli({{u"Novák"_qs, "1234", "administrator", "777 111 222", "novak@firma.cz", poznamka},
                        {u"Dvořáková"_qs, "5678", "user", "603 000 111", "dvorakova@firma.cz", poznamka},
                        {u"Šťastný"_qs, "abcd", "user", "", "", poznamka}}));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(ukaz(okno, "uzivatelets"));
        Editor e(okno);
        QVERIFY(e.uplny());
        QVERIFY(dvojklik(e, u"Novák"_qs));
        // Loading a user leaves the PIN field empty, so it is filled by hand for the picture.
        e.hesloule->setText("9876");
        // Novák was inserted first but is shown second: the grid sorts by name, with Š after N.
        QCOMPARE(jmenavgridu(e), QStringList({u"Dvořáková"_qs, u"Novák"_qs, u"Šťastný"_qs}));
        const QImage obraz = okno.okno()->grab().toImage();
        QVERIFY(!obraz.isNull());
        // The picture is stored only when this variable names a folder. Then a failed save fails
        // the test; otherwise the picture is just checked for not being null.
        const QString snimky = qEnvironmentVariable("QVL_SNIMKY");
        if (!snimky.isEmpty())
            QVERIFY(obraz.save(QDir(snimky).filePath("uzivatele.png")));
    }
};

// Supplies main with a QApplication, which the widgets need. The class with Q_OBJECT is defined in
// this source file, so its moc output has to be included below it.
QTEST_MAIN(TestUzivatele)
#include "tst_uzivatele.moc"
