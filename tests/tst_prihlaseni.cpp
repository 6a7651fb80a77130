// The login: who works in a run, the login window, and what a user who is not an administrator sees.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tprihlasenif.h"
#include "app/okno/TForm1.h"
#include "db/Connection1.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "users/nastaveni.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"
#include "util/fce_import_so.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using testfixture::Okno;

// One row for the seeded uzivatele table. pin is the plain text a test types later; instalace
// stores only ulozenypin of it. typ goes in unchanged, letter case included, because role()
// depends on that case.
struct Uzivatel {
    QString jmeno;
    QString pin;
    QString typ;
    QString telefon;
    QString email;
};

// Start options for a program folder on one engine whose database holds the given users and whose local
// settings say uchb (or which has no settings when uchb is empty). The window is started by the test.
Okno::Volby instalace(const QList<Uzivatel>& uzivatele, const QString& uchb) {
    Okno::Volby volby;
    // The tests call start() or FormCreate() themselves, so they can look at the state that
    // start-up alone leaves behind before a login begins.
    volby.spustit = false;
    // The list is captured by value because the lambda outlives this call. poskozenesni() passes a
    // temporary list that is gone by the time Okno is built from the options, so a captured
    // reference would dangle.
    volby.naplneni = [uzivatele](Connection1& c) {
        for (const Uzivatel& u : uzivatele)
            vlozuzivatele(c, {u.jmeno, ulozenypin(u.pin), u.typ, u.telefon, u.email}, "vytvořeno: test");
        return true;
    };
    // Fills the program folder. An empty uchb writes nothing and still counts as success, so the
    // program then meets a folder without "qvl.ini". poskozenesni() replaces this hook with its
    // own.
    volby.slozka = [uchb](const QString& slozka) {
        if (uchb.isEmpty())
            return true;
        QFile ini(QDir(slozka).filePath("qvl.ini"));
        // QFile::write returns -1 on failure, so ">= 0" turns a failed write into a failed
        // preparation. For uchb "0" the file holds the two lines "[setup]" and "uchb=0"; the
        // destructor of ini flushes and closes it.
        return ini.open(QIODevice::WriteOnly) && ini.write("[setup]\r\nuchb=" + uchb.toUtf8() + "\r\n") >= 0;
    };
    return volby;
}

// The rows are chosen to differ. Novák has the exact role and filled contact fields, Dvořák a PIN
// with a letter above U+007F, and Svoboda a role that is wrong only in its capital letter. Tests
// rely on these PINs and on there being three rows.
const QList<Uzivatel> tri = {
    {"Novák", "1234", "administrator", "777 111 222", "novak@firma.cz"},
    {"Dvořák", "12š4", "user", "", ""},
    {"Svoboda", "abcd", "Administrator", "", ""},
};

// Counts by text alone, whatever the caption or kind of the message; each comparison adds 0 or 1.
int pocetzprav(int n) {
    int pocet = 0;
    for (const auto& z : Hlaseni::zaznamy())
        pocet += z.text == message(n);
    return pocet;
}

// Stricter than pocetzprav(): this must be the one message on record, with the right text, caption
// and kind. The size is tested first, so z[0] is not read from an empty list.
bool jedinazprava(int n, int caption, Hlaseni::Druh druh) {
    const auto z = Hlaseni::zaznamy();
    return z.size() == 1 && z[0].text == message(n) && z[0].caption == message(caption) && z[0].druh == druh;
}

// Replaces the content of the field by typing, so the text passes through the field's own key
// handling, which setText would skip. The events go to edit itself, whichever widget has the
// focus.
void napis(QLineEdit* edit, const QString& text) {
    edit->clear();
    // keyClicks cannot send Czech letters on this Qt; single key events can.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Tells the built-in administrator from one stored in the table: heslo is the plain word "admin"
// instead of a digest, and userid is 0, while zaznam() expects a stored user's id to be above 0.
// The run must also count as logged in.
bool jevestavenyadministrator() {
    const tuzivatel& u = aktualniuzivatel();
    return prihlasen() && u.jmeno == "admin" && u.heslo == "admin" && u.typ == "administrator" &&
           u.telefon.isEmpty() && u.email.isEmpty() && u.userid == 0;
}

} // namespace

// Tests that need a program build one with instalace() and Okno, then drive the login in one of
// two ways. oknoprihlaseni() shows the window without blocking, so the test acts on it directly;
// Tprihlasenif::FormCreate() blocks, so a ModalniOdpoved prepared beforehand has to answer it. The
// outcome is read from the shared aktualniuzivatel(), prihlasen() and the messages kept by
// Hlaseni.
class TestPrihlaseni : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    // Serves the _data slots of tests that vary only by engine. It stands outside the private
    // slots, so Qt Test does not run it as a test.
    void stroje() { testfixture::stroje(); }

    // The login window over a started window, shown without blocking, active, with the focus elsewhere.
    std::unique_ptr<Tprihlasenif> oknoprihlaseni(TForm1* okno) {
        // The window gets a raw pointer to the main form. Callers declare the result after their
        // Okno, so it is destroyed first.
        auto d = std::make_unique<Tprihlasenif>(okno);
        d->show();
        d->activateWindow();
        // Keyboard focus needs an active window. A timeout only warns here, and a focus check such
        // as the one in pin() may then fail; the warning explains why.
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("the login window did not become active");
        // Starting on the button gives the focus check in pin() its meaning: after a refusal the
        // field can have the focus only if the window moved it there.
        d->Potvrditb->setFocus();
        return d;
    }

private Q_SLOTS:
    // Qt Test runs this before each data row as well as each test, so a login or a message left by
    // one row cannot satisfy the checks of the next.
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
        aktualniuzivatel() = tuzivatel();
        prihlasen() = false;
    }

    void oriznuti_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oriznuty");
        QTest::newRow("spaces") << "  1234  "
                                << "1234";
        // Control characters go from both ends just as spaces do, which QString::trimmed would not
        // do for U+0001.
        QTest::newRow("control characters") << QString("\t\r\n1234\x01\x1f") << "1234";
        QTest::newRow("inner spaces stay") << " 12 34 "
                                           << "12 34";
        // QString::trimmed would remove U+00A0, so this row fails if orizni() is ever replaced by
        // it.
        QTest::newRow("no-break space is not trimmed")
            << QString::fromUtf16(u"\u00a01234\u00a0") << QString::fromUtf16(u"\u00a01234\u00a0");
        QTest::newRow("only spaces") << "   "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void oriznuti() {
        QFETCH(QString, text);
        QFETCH(QString, oriznuty);
        QCOMPARE(orizni(text), oriznuty);
        // The stored form must be made from the trimmed text: "  1234  " has to give the digest of
        // "1234", or a PIN typed with stray spaces would not match.
        QCOMPARE(ulozenypin(text), getmd5(oriznuty));
    }

    // Letters above U+007F all count as "?", so such PINs share their stored form.
    void diakritika() {
        QCOMPARE(ulozenypin(u"12š4"_qs), ulozenypin(u"12ř4"_qs));
        QCOMPARE(ulozenypin(u"12š4"_qs), getmd5("12?4"));
        QVERIFY(ulozenypin("1234") != ulozenypin("1235"));
        // An MD5 digest has 16 bytes, written as two hexadecimal digits each.
        QCOMPARE(ulozenypin("1234").size(), 32);
    }

    // The first row meets all three conditions and each later row breaks exactly one, so a wrong
    // result points to the condition that was lost.
    void nutnost_data() {
        QTest::addColumn<bool>("sprava");
        QTest::addColumn<bool>("otevreno");
        QTest::addColumn<int>("pocet");
        QTest::addColumn<bool>("nutne");
        QTest::newRow("on, open, users") << true << true << 3 << true;
        QTest::newRow("off") << false << true << 3 << false;
        QTest::newRow("not connected") << true << false << 3 << false;
        QTest::newRow("no user") << true << true << 0 << false;
    }
    void nutnost() {
        QFETCH(bool, sprava);
        QFETCH(bool, otevreno);
        QFETCH(int, pocet);
        QFETCH(bool, nutne);
        QCOMPARE(prihlaseninutne(sprava, otevreno, pocet), nutne);
    }

    // Whether a start asks; when it does not, the run is the built-in administrator's from FormCreate on.
    void start_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("uchb");
        QTest::addColumn<bool>("uzivatele");
        QTest::addColumn<bool>("odpojit");
        QTest::addColumn<bool>("pta");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            const QString s = stroj;
            QTest::addRow("%s: on with users", stroj) << s << "1" << true << false << true;
            QTest::addRow("%s: off with users", stroj) << s << "0" << true << false << false;
            // Settings that say nothing keep user management on, as the check box shows it.
            QTest::addRow("%s: no settings", stroj) << s << "" << true << false << true;
            QTest::addRow("%s: on, empty table", stroj) << s << "1" << false << false << false;
            // The connection is closed by the test only after start-up, so this row is undecided
            // at first and is settled later by FormCreate().
            QTest::addRow("%s: on, not connected", stroj) << s << "1" << true << true << false;
        }
    }
    void start() {
        QFETCH(QString, stroj);
        QFETCH(QString, uchb);
        QFETCH(bool, uzivatele);
        QFETCH(bool, odpojit);
        QFETCH(bool, pta);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(uzivatele ? tri : QList<Uzivatel>{}, uchb));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        // Start-up itself settles the runs that ask nothing while connected.
        const bool ptalby = pta || odpojit;
        // In the "not connected" row the connection is still open at this point. Start-up
        // therefore leaves the login to be asked, although pta is false for that row.
        QCOMPARE(prihlasen(), !ptalby);
        if (ptalby)
            QVERIFY(aktualniuzivatel().jmeno.isEmpty() && aktualniuzivatel().typ.isEmpty());
        else
            QVERIFY(jevestavenyadministrator());
        if (odpojit)
            okno.c().close();

        // An asked login is answered with "konec" here; the window must not appear otherwise.
        prihlasen() = false;
        // Taking prihlasen() back above makes FormCreate() decide anew instead of inheriting what
        // start-up settled. The answer must be prepared before FormCreate(), which does not return
        // while the window waits for the user.
        ModalniOdpoved odpoved([](QWidget* d) { static_cast<Tprihlasenif*>(d)->zrusitb->click(); },
                               pta ? 10000 : 500);
        Tprihlasenif prihlasenif(&okno.form());
        const bool prihlasil = prihlasenif.FormCreate();
        QCOMPARE(prihlasil, !pta);
        // For a run that must not ask, this demands both that no dialog was caught and that the
        // helper noted no error.
        QCOMPARE(odpoved.dialog() != nullptr || !odpoved.chyba().isEmpty(), pta);
        if (!pta)
            QVERIFY(jevestavenyadministrator());
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }

    // The whole step as the program runs it: asked, answered, the window may be shown.
    void prihlaseniModalne() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        ModalniOdpoved odpoved([](QWidget* w) {
            auto* d = static_cast<Tprihlasenif*>(w);
            // The spaces check that trimming also works on the modal path: " 1234 " must find
            // Novák, whose stored form was made from "1234".
            napis(d->heslole, " 1234 ");
            d->Potvrditb->click();
        });
        Tprihlasenif prihlasenif(&okno.form());
        QVERIFY(prihlasenif.FormCreate());
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(aktualniuzivatel().jmeno, u"Novák"_qs);
        QVERIFY(prihlasen());
    }
    void prihlaseniModalne_data() { stroje(); }

    // A PIN, with or without spaces or other accented letters, by Enter or by the button.
    void pin_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter");
        // The user expected to be logged in; an empty name marks an input that must be refused.
        QTest::addColumn<QString>("jmeno");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            // Six inputs, two ways of confirming and two engines give 24 rows.
            for (bool enter : {false, true}) {
                const char* jak = enter ? "Enter" : "potvrdit";
                const QString s = stroj;
                QTest::addRow("%s, %s: exact", stroj, jak) << s << "1234" << enter << u"Novák"_qs;
                QTest::addRow("%s, %s: spaces around", stroj, jak)
                    << s << "  1234\t " << enter << u"Novák"_qs;
                // Dvořák's PIN is "12š4". Both it and the typed "12ř4" are digested as "12?4", so
                // the login passes.
                QTest::addRow("%s, %s: other accented letter", stroj, jak)
                    << s << u"12ř4"_qs << enter << u"Dvořák"_qs;
                QTest::addRow("%s, %s: wrong", stroj, jak) << s << "1235" << enter << QString();
                QTest::addRow("%s, %s: empty", stroj, jak) << s << "" << enter << QString();
                // Trimming reaches only the ends, so "12 34" keeps its space and its digest
                // matches no row of tri.
                QTest::addRow("%s, %s: inner space", stroj, jak) << s << "12 34" << enter << QString();
            }
        }
    }
    void pin() {
        QFETCH(QString, stroj);
        QFETCH(QString, text);
        QFETCH(bool, enter);
        QFETCH(QString, jmeno);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        auto d = oknoprihlaseni(&okno.form());
        napis(d->heslole, text);
        if (enter)
            QTest::keyClick(d->heslole, Qt::Key_Return);
        else
            QTest::mouseClick(d->Potvrditb, Qt::LeftButton);

        if (jmeno.isEmpty()) {
            // A wrong, an empty and an inner-space input all give the same single warning, so the
            // message does not tell them apart.
            QVERIFY(jedinazprava(44, 0, Hlaseni::Druh::varovani));
            QVERIFY(d->isVisible());
            // The refused text stays in the field, so napis() has to clear it before the next
            // attempt is typed.
            QCOMPARE(d->heslole->text(), text);
            QVERIFY(d->heslole->hasFocus());
            QVERIFY(!prihlasen());
            QVERIFY(aktualniuzivatel().jmeno.isEmpty());
            // Any number of attempts: the next right one passes.
            napis(d->heslole, "abcd");
            // Key_Enter is the key on the numeric keypad, while the first attempt used Key_Return,
            // so both keys are covered.
            QTest::keyClick(d->heslole, Qt::Key_Enter);
            // Still one warning: the successful attempt adds none of its own.
            QCOMPARE(pocetzprav(44), 1);
            QCOMPARE(aktualniuzivatel().jmeno, QString("Svoboda"));
        } else {
            QVERIFY(Hlaseni::zaznamy().isEmpty());
            QCOMPARE(aktualniuzivatel().jmeno, jmeno);
        }
        // Both branches arrive here logged in, the refused one through its second attempt as
        // Svoboda.
        QVERIFY(prihlasen());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    // The record is filled from the matching row; the stored digest, never what was typed.
    void zaznam() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        auto d = oknoprihlaseni(&okno.form());
        napis(d->heslole, "1234");
        d->Potvrditb->click();
        const tuzivatel& u = aktualniuzivatel();
        QSqlQuery q(okno.c().db());
        // The id is given by the database, so it is read back from the row instead of being
        // assumed.
        QVERIFY(q.exec(u"select id from uzivatele where jmeno='Novák'"_qs) && q.next());
        QCOMPARE(u.userid, q.value(0).toInt());
        QVERIFY(u.userid > 0);
        QCOMPARE(u.jmeno, u"Novák"_qs);
        // The digest of "1234" in upper-case hexadecimal. The comparison is case-sensitive, so
        // lower-case digits would fail here.
        QCOMPARE(u.heslo, QString("81DC9BDB52D04DC20036DBD8313ED055"));
        QCOMPARE(u.typ, QString("administrator"));
        QCOMPARE(u.telefon, QString("777 111 222"));
        QCOMPARE(u.email, QString("novak@firma.cz"));
    }
    void zaznam_data() { stroje(); }

    // With the list empty "potvrdit" lets anything in as the built-in administrator.
    void prazdnyseznam() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace({}, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        // With an empty table start-up has already logged in the built-in administrator. Unless
        // that is undone, the checks below would pass even if the button did nothing.
        prihlasen() = false;
        aktualniuzivatel() = tuzivatel();
        // The window is opened directly because FormCreate() does not ask when there are no users,
        // and the button would never be reached.
        auto d = oknoprihlaseni(&okno.form());
        napis(d->heslole, "cokoli");
        d->Potvrditb->click();
        QVERIFY(jevestavenyadministrator());
        QVERIFY(!d->isVisible());
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }
    void prazdnyseznam_data() { stroje(); }

    // A "qvl.sni" that cannot be read never turns the login off: the login is asked where users exist, the
    // check box shows management on, and a warning names the file.
    void poskozenesni_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("druh");
        QTest::addColumn<bool>("uzivatele");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            for (const char* druh : {"noise", "another key text", "far too large", "a folder"})
                QTest::addRow("%s: %s", stroj, druh) << QString(stroj) << QString(druh) << true;
            // A damaged file does not force a login when nobody could pass it; the warning is
            // still expected.
            QTest::addRow("%s: noise, no users", stroj) << QString(stroj) << QStringLiteral("noise") << false;
        }
    }
    void poskozenesni() {
        QFETCH(QString, stroj);
        QFETCH(QString, druh);
        QFETCH(bool, uzivatele);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno::Volby volby = instalace(uzivatele ? tri : QList<Uzivatel>{}, "");
        // Takes the place of the hook from instalace(), so the folder gets a "qvl.sni" and no
        // "qvl.ini".
        volby.slozka = [druh](const QString& slozka) {
            const QString sni = QDir(slozka).filePath("qvl.sni");
            // The name exists but cannot be opened as a file, which is a different failure from
            // unreadable content.
            if (druh == "a folder")
                return QDir(slozka).mkdir("qvl.sni");
            QByteArray data;
            if (druh == "noise") {
                data = "\xEF\xBB\xBF\x01\x7Fq9#\r\n]][[ \xC3\xA1 ~~~ noise of no settings \x80\xFF";
            } else if (druh == "another key text") {
                // The text itself is valid and turns management off; only the key text differs, by
                // one added letter. If this content were accepted, the check box and the login
                // below would show it.
                const QString text = Tinisoubor("[setup]\nuchb=0\n").text();
                data = "\xEF\xBB\xBF" + sifruj(text, klicovytext() + "x", true).toUtf8();
            } else {
                // Settings the program itself would read, switched off, but far larger than any real file.
                Tinisoubor ini("[setup]\nuchb=0\n");
                // The filler alone is 1100 * 1024 = 1126400 characters, a little over 1 MiB. Since
                // uchb=0 stands in the same file, a login that is still asked shows that the
                // settings were not applied.
                ini.zapistext("setup", "vypln", QString(1100 * 1024, u'x'));
                data = snidata(ini);
            }
            QFile f(sni);
            // A short write would leave a different kind of damage from the one the row names, so
            // it fails the preparation.
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };
        Okno okno(stroj, "prihlaseni", volby);
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY(okno->FormCreate());
        const auto zaznamy = Hlaseni::zaznamy();
        QCOMPARE(zaznamy.size(), 1);
        // The warning must be the fixed text, a line break and the full path, so the user learns
        // which file is meant.
        QCOMPARE(zaznamy[0].text, message(65) + "\n" + QDir(okno.slozka()).filePath("qvl.sni"));
        QCOMPARE(zaznamy[0].druh, Hlaseni::Druh::varovani);
        QVERIFY(okno.najdi<QCheckBox>("uchb")->isChecked());
        // With users the login is still open after start-up; with an empty table start-up has
        // settled it.
        QCOMPARE(prihlasen(), !uzivatele);

        prihlasen() = false;
        ModalniOdpoved odpoved([](QWidget* d) { static_cast<Tprihlasenif*>(d)->zrusitb->click(); },
                               uzivatele ? 10000 : 500);
        Tprihlasenif prihlasenif(&okno.form());
        // With users the window appears and "konec" makes this false; without users it returns
        // true and no window is shown.
        QCOMPARE(prihlasenif.FormCreate(), !uzivatele);
        QCOMPARE(odpoved.dialog() != nullptr, uzivatele);
    }

    // "konec", closing the window another way, and the main window closing (a signal) all end the program
    // through the main window's closing steps; Escape does nothing.
    void konec_data() {
        QTest::addColumn<QString>("jak");
        QTest::newRow("konec") << "konec";
        QTest::newRow("closing the window") << "close";
        QTest::newRow("the main window closes") << "hlavni";
    }
    void konec() {
        QFETCH(QString, jak);
        Okno okno("SQLite", "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        TForm1* hlavni = &okno.form();
        bool escapeNechal = false;
        // The result of the Escape step is kept in a variable and checked after FormCreate(),
        // since a failing QVERIFY in here would return only from the lambda and not from the test.
        // The captured locals outlive the blocking call.
        ModalniOdpoved odpoved([&](QWidget* w) {
            auto* d = static_cast<Tprihlasenif*>(w);
            // A plain QDialog rejects itself on Escape and hides, so a window that is still
            // visible shows that it handles the key differently.
            QTest::keyClick(d->heslole, Qt::Key_Escape);
            escapeNechal = d->isVisible();
            if (jak == "konec")
                QTest::mouseClick(d->zrusitb, Qt::LeftButton);
            else if (jak == "close")
                d->close();
            else
                hlavni->close();
        });
        Tprihlasenif prihlasenif(hlavni);
        QVERIFY(!prihlasenif.FormCreate());
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(escapeNechal);
        QVERIFY(!prihlasen());
        QVERIFY(!hlavni->isVisible());
        // The closing steps ran: the settings were saved.
        QVERIFY(QFile::exists(QDir(okno.slozka()).filePath("qvl.sni")));
        // instalace() wrote the settings as "qvl.ini"; after closing they must be found only in
        // "qvl.sni".
        QVERIFY(!QFile::exists(QDir(okno.slozka()).filePath("qvl.ini")));
    }

    // The role is exactly "administrator"; everybody else loses the users and settings tabs and the tools.
    void role_data() {
        QTest::addColumn<QString>("stroj");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("spravce");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s: administrator", stroj) << QString(stroj) << "1234" << true;
            QTest::addRow("%s: user", stroj) << QString(stroj) << u"12š4"_qs << false;
            QTest::addRow("%s: Administrator", stroj) << QString(stroj) << "abcd" << false;
        }
    }
    void role() {
        QFETCH(QString, stroj);
        QFETCH(QString, pin);
        QFETCH(bool, spravce);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        {
            // The inner scope destroys the login window before the main window is shown and
            // examined.
            auto d = oknoprihlaseni(&okno.form());
            napis(d->heslole, pin);
            d->Potvrditb->click();
            QVERIFY(prihlasen());
        }
        QCOMPARE(okno->spravcesmi(), spravce);
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno.okno()));
        auto* pc1 = okno.najdi<QTabWidget>("pc1");
        QVERIFY(pc1);
        // indexOf gives -1 for a page that is not in pc1, so the indexes are checked before
        // isTabVisible() is asked about them.
        auto zalozka = [&](const char* nazev) {
            return pc1->indexOf(okno.najdi<QWidget>(nazev));
        };
        QVERIFY(zalozka("uzivatelets") >= 0 && zalozka("nastavenits") >= 0 && zalozka("sasts") >= 0);
        QCOMPARE(pc1->isTabVisible(zalozka("uzivatelets")), spravce);
        QCOMPARE(pc1->isTabVisible(zalozka("nastavenits")), spravce);
        // This tab stays for everyone, which shows that the role hides chosen tabs and not the
        // whole set.
        QVERIFY(pc1->isTabVisible(zalozka("sasts")));
        QAction* nastrojea = okno.akce("nastrojea");
        QVERIFY(nastrojea && nastrojea->menu());
        QCOMPARE(nastrojea->isVisible(), spravce);
        QCOMPARE(nastrojea->menu()->menuAction()->isVisible(), spravce);
        // Only an administrator can reach the tools at all.
        QCOMPARE(okno.klikni("nastrojea"), spravce);
        QVERIFY(okno.akce("souborya") && okno.akce("slozkya"));
        QVERIFY(okno.akce("souborya")->isVisible() && okno.akce("slozkya")->isVisible());
    }

    // The handlers of the users and settings tabs refuse a user who is not an administrator.
    void odmitnuti() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Okno okno(stroj, "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        {
            auto d = oknoprihlaseni(&okno.form());
            napis(d->heslole, "12š4");
            d->Potvrditb->click();
            QCOMPARE(aktualniuzivatel().typ, QString("user"));
        }
        // A failed query gives -1, which can never equal the expected 3, so a broken query cannot
        // pass for an unchanged table.
        auto pocet = [&] {
            QSqlQuery q(okno.c().db());
            return q.exec("select count(*) from uzivatele") && q.next() ? q.value(0).toInt() : -1;
        };
        auto* jmenoule = okno.najdi<QLineEdit>("jmenoule");
        auto* hesloule = okno.najdi<QLineEdit>("hesloule");
        auto* typucb = okno.najdi<QComboBox>("typucb");
        auto* uzidl = okno.najdi<QLabel>("uzidl");
        auto* uchb = okno.najdi<QCheckBox>("uchb");
        QVERIFY(jmenoule && hesloule && typucb && uzidl && uchb);
        // The controls are out of the user's reach (their tabs are hidden); the handlers refuse anyway.
        jmenoule->setText("Nový");
        hesloule->setText("9876");
        typucb->setEditText("administrator");
        // The same PIN is prepared as the answer to an input prompt. With the form filled in as
        // well, an unchanged count cannot be put down to missing input.
        Hlaseni::pripravVstup(true, "9876");
        okno->pridatubClick();
        QCOMPARE(pocet(), 3);
        // A known text in the label, as in the name field, makes it visible if the double click
        // loads a row over them.
        uzidl->setText("uzidl");
        okno->ugridDblClick();
        QCOMPARE(jmenoule->text(), QString("Nový"));
        QCOMPARE(uzidl->text(), QString("uzidl"));
        okno->stornoubClick();
        QCOMPARE(jmenoule->text(), QString("Nový"));
        Hlaseni::vycisti();
        // With "yes" prepared, a deletion that got as far as asking would go ahead and the count
        // would fall below 3.
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        okno->odstranituivatele1Click();
        QCOMPARE(pocet(), 3);
        uchb->setChecked(true);
        okno->uchbMouseUp();
        // Nothing has been recorded since vycisti(), so the delete and check box handlers refuse
        // silently, without a message or a question.
        QVERIFY(Hlaseni::zaznamy().isEmpty());
    }
    void odmitnuti_data() { stroje(); }

    // The login window as it is drawn: its caption and sizes, no close box, the masked field.
    void vzhled() {
        Okno okno("SQLite", "prihlaseni", instalace(tri, "1"));
        QVERIFY2(okno.pripraveno(), qPrintable(okno.chyba()));
        QVERIFY2(okno.start(), qPrintable(okno.chyba()));
        auto d = oknoprihlaseni(&okno.form());
        QCOMPARE(d->windowTitle(), QString("login"));
        QCOMPARE(d->size(), QSize(444, 221));
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(d->windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d->heslole->echoMode(), QLineEdit::Password);
        QCOMPARE(d->heslole->geometry(), QRect(69, 59, 300, 41));
        QCOMPARE(d->heslolabel->text(), QString("heslo nebo pin:"));
        // QRect::bottom() is the last row inside the label, so the label ends above the field
        // without overlapping it.
        QVERIFY(d->heslolabel->geometry().bottom() < d->heslole->y());
        QCOMPARE(d->Potvrditb->text(), QString("potvrdit"));
        QCOMPARE(d->Potvrditb->geometry(), QRect(39, 129, 160, 50));
        QCOMPARE(d->zrusitb->text(), QString("konec"));
        QCOMPARE(d->zrusitb->geometry(), QRect(247, 129, 160, 50));
        QCOMPARE(d->objectName(), QString("prihlasenif"));
        // Some text is typed so that the grabbed picture shows the field with masked characters in
        // it.
        napis(d->heslole, "1234");
        const QImage obraz = d->grab().toImage();
        // grab() returns physical pixels. At a ratio of 2 the image is 888 x 442, and dividing
        // gives the logical 444 x 221 on any screen.
        QCOMPARE(obraz.size() / obraz.devicePixelRatio(), QSize(444, 221));
        // The picture is saved only when this variable names a folder. The folder must already
        // exist, because QImage::save does not create it and the check would fail.
        const QString snimky = qEnvironmentVariable("QVL_SNIMKY");
        if (!snimky.isEmpty())
            QVERIFY(obraz.save(QDir(snimky).filePath("prihlaseni.png")));
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPrihlaseni)
#include "tst_prihlaseni.moc"
