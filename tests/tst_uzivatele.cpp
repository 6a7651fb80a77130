// User administration on the tab "uživatelé": the editor's checks, inserting and changing with the audit
// note, deleting, and the user-management switch.
#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "app/seznam.h"
#include "support/testfixture.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Radek {
    qint64 id = 0;
    QString jmeno;
    QString pin;
    QString typ;
    QString telefon;
    QString email;
    QVariant poznamka;
};

// A program folder with a database on one engine; the PostgreSQL database is dropped with it.
class Instalace {
public:
    explicit Instalace(const QString& stroj) : m_stroj(stroj) {
        const bool pg = stroj == "PostgreSQL";
        m_databaze = pg ? testfixture::uniqueDatabaseName("uzivatele") : QStringLiteral("qvl");
        Connection1 c;
        c.open(pg ? testfixture::pgConnectionString() : testfixture::sqliteConnectionString(m_slozka.path()));
        m_ok = ::vytvordb(c, m_databaze, m_slozka.path()) &&
               ::zapissdl(m_slozka.path(),
                          pg ? testfixture::pgConnectionString(m_databaze)
                             : testfixture::sqliteConnectionString(m_slozka.path(), m_databaze));
    }
    ~Instalace() {
        if (m_stroj != "PostgreSQL")
            return;
        Connection1 c;
        c.open(testfixture::pgConnectionString());
        QSqlQuery q(c.db());
        q.exec("drop database if exists \"" + m_databaze + "\" with (force)");
    }
    bool ok() const { return m_ok; }

    // The main window of a run, started up (nothing asks: the run is the built-in administrator's), shown
    // on the users tab.
    std::unique_ptr<TForm1> spust() {
        auto okno = std::make_unique<TForm1>();
        okno->setProgramovaSlozka(m_slozka.path());
        if (!okno->FormCreate())
            return {};
        okno->show();
        okno->activateWindow();
        if (!QTest::qWaitForWindowActive(okno.get()))
            qWarning("the main window did not become active");
        okno->pc1->setCurrentWidget(okno->uzivatelets);
        return okno;
    }

private:
    QTemporaryDir m_slozka;
    QString m_stroj;
    QString m_databaze;
    bool m_ok = false;
};

QList<Radek> radky(TForm1& okno) {
    QList<Radek> vysledek;
    QSqlQuery q(okno.connection().db());
    if (!q.exec("select id,jmeno,pin,typ,telefon,email,poznamka from uzivatele order by id"))
        return vysledek;
    while (q.next())
        vysledek.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6)});
    return vysledek;
}

Radek radek(TForm1& okno, const QString& jmeno) {
    for (const Radek& r : radky(okno))
        if (r.jmeno == jmeno)
            return r;
    return {};
}

// Puts a user in straight through the statement the editor uses.
void vloz(TForm1& okno, const QString& jmeno, const QString& pin, const QString& typ = "user") {
    vlozuzivatele(okno.connection(), {jmeno, ulozenypin(pin), typ, {}, {}}, "vytvořeno: test");
}

void vypln(TForm1& okno, const QString& jmeno, const QString& heslo, const QString& typ,
           const QString& telefon = {}, const QString& email = {}) {
    okno.jmenoule->setText(jmeno);
    okno.hesloule->setText(heslo);
    okno.typucb->setEditText(typ);
    okno.telefonule->setText(telefon);
    okno.emailule->setText(email);
}

// Makes the user of that name the grid's current row; false when the grid does not show it.
bool vyber(TForm1& okno, const QString& jmeno) {
    QAbstractItemModel* m = okno.ugrid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        if (okno.uquery->hodnota(okno.uquery->proxy()->mapToSource(i).row(), "jmeno").toString() == jmeno) {
            okno.ugrid->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString aktualnijmeno(TForm1& okno) {
    const QModelIndex i = okno.ugrid->currentIndex();
    if (!i.isValid())
        return {};
    return okno.uquery->hodnota(okno.uquery->proxy()->mapToSource(i).row(), "jmeno").toString();
}

QStringList jmenavgridu(TForm1& okno) {
    QStringList jmena;
    for (int r = 0; r < okno.uquery->proxy()->rowCount(); ++r)
        jmena << okno.uquery
                     ->hodnota(okno.uquery->proxy()->mapToSource(okno.uquery->proxy()->index(r, 0)).row(),
                               "jmeno")
                     .toString();
    return jmena;
}

// The note entries the editor could have written between two moments (the note shows whole seconds).
QStringList mozneZaznamy(int zprava, const QDateTime& od, const QDateTime& do_, const QString& kdo) {
    QStringList vysledek;
    for (QDateTime t = od.addMSecs(-od.time().msec()); t <= do_; t = t.addSecs(1))
        vysledek << zaznampoznamky(message(zprava), t, kdo);
    return vysledek;
}

bool editorprazdny(TForm1& okno) {
    return okno.jmenoule->text().isEmpty() && okno.hesloule->text().isEmpty() &&
           okno.typucb->currentText().isEmpty() && okno.uzidl->text().isEmpty() &&
           okno.telefonule->text().isEmpty() && okno.emailule->text().isEmpty();
}

} // namespace

class TestUzivatele : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

    void stroje() {
        QTest::addColumn<QString>("stroj");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }

private Q_SLOTS:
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
        QTest::newRow("a millisecond after") << QDateTime(QDate(2024, 3, 9), QTime(0, 0, 0, 1)) << true;
        QTest::newRow("a second after") << QDateTime(QDate(2024, 3, 9), QTime(0, 0, 1)) << true;
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 12, 31), QTime(15, 4, 5)) << true;
    }
    void datumcas() {
        QFETCH(QDateTime, kdy);
        QFETCH(bool, scasem);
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
        QTest::addColumn<QString>("upravit"); // the user loaded into the editor first, or nobody
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("potvrzeni");
        QTest::addColumn<int>("zprava");
        QTest::addColumn<QString>("fokus");
        for (const char* stroj : {"SQLite", "PostgreSQL"}) {
            const QString s = stroj;
            QTest::addRow("%s: empty name", stroj) << s << ""
                                                   << "  "
                                                   << "1234"
                                                   << "user"
                                                   << "" << 36 << "jmenoule";
            QTest::addRow("%s: PIN of spaces", stroj) << s << ""
                                                      << "Jan"
                                                      << "   "
                                                      << "user"
                                                      << "" << 37 << "hesloule";
            QTest::addRow("%s: empty type", stroj) << s << ""
                                                   << "Jan"
                                                   << "1234"
                                                   << " \t"
                                                   << "" << 38 << "typucb";
            QTest::addRow("%s: name taken in other letter case", stroj) << s << "" << u" novák "_qs << "1234"
                                                                        << "user"
                                                                        << "" << 47 << "jmenoule";
            QTest::addRow("%s: PIN held by another user", stroj) << s << ""
                                                                 << "Jan"
                                                                 << " 9999 "
                                                                 << "user"
                                                                 << "" << 48 << "hesloule";
            QTest::addRow("%s: PIN differing only in an accented letter", stroj)
                << s << ""
                << "Jan" << u"ab\u0159c"_qs << "user"
                << "" << 48 << "hesloule";
            QTest::addRow("%s: PIN of 3 characters", stroj) << s << ""
                                                            << "Jan"
                                                            << "123"
                                                            << "user"
                                                            << "" << 48 << "hesloule";
            QTest::addRow("%s: confirmation in other letter case", stroj) << s << ""
                                                                          << "Jan"
                                                                          << "abcd"
                                                                          << "user"
                                                                          << "ABCD" << 46 << "hesloule";
            QTest::addRow("%s: own name on a change", stroj) << s << u"Novák"_qs << u"Novák"_qs << "5555"
                                                             << "administrator"
                                                             << "" << 47 << "jmenoule";
            QTest::addRow("%s: own PIN on a change", stroj) << s << u"Novák"_qs << u"Novotný"_qs << "9999"
                                                            << "administrator"
                                                            << "" << 48 << "hesloule";
        }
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
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        vloz(*okno, u"Novák"_qs, "9999", "administrator");
        vloz(*okno, u"Dvořák"_qs, u"ab\u0161c"_qs);
        okno->obnovdotaz(okno->uquery);
        const QList<Radek> pred = radky(*okno);
        QString uzidl = "uzidl";
        if (!upravit.isEmpty()) {
            QVERIFY(vyber(*okno, upravit));
            okno->ugridDblClick();
            uzidl = okno->uzidl->text();
            QCOMPARE(uzidl, QString::number(radek(*okno, upravit).id));
        }
        vypln(*okno, jmeno, heslo, typ);
        if (!potvrzeni.isEmpty())
            Hlaseni::pripravVstup(true, potvrzeni);
        okno->pridatub->setFocus();
        QTest::mouseClick(okno->pridatub, Qt::LeftButton);

        QList<Hlaseni::Zaznam> boxy;
        for (const auto& z : Hlaseni::zaznamy())
            if (!z.jePrompt)
                boxy << z;
        QCOMPARE(boxy.size(), 1);
        QCOMPARE(boxy[0].text, message(zprava));
        QCOMPARE(boxy[0].caption, message(0));
        QCOMPARE(boxy[0].druh, Hlaseni::Druh::chyba);
        QVERIFY2(okno->findChild<QWidget*>(fokus)->hasFocus(),
                 qPrintable(QApplication::focusWidget()->objectName()));
        QCOMPARE(okno->jmenoule->text(), orizni(jmeno));
        QCOMPARE(okno->hesloule->text(), orizni(heslo));
        QCOMPARE(okno->typucb->currentText(), orizni(typ));
        QCOMPARE(okno->uzidl->text(), uzidl);
        const QList<Radek> po = radky(*okno);
        QCOMPARE(po.size(), pred.size());
        for (int i = 0; i < po.size(); ++i) {
            QCOMPARE(po[i].jmeno, pred[i].jmeno);
            QCOMPARE(po[i].pin, pred[i].pin);
            QCOMPARE(po[i].poznamka, pred[i].poznamka);
        }
    }

    // Cancelling the confirmation shows nothing more and writes nothing; the editor keeps its trimmed texts.
    void zruseniPotvrzeni() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        vypln(*okno, " Jan ", " 1234 ", " user ");
        Hlaseni::pripravVstup(false, "1234");
        okno->pridatubClick();
        const auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QVERIFY(z[0].jePrompt);
        // The check entry: its caption is message 45, with no prompt text and nothing filled in.
        QCOMPARE(z[0].caption, message(45));
        QVERIFY(z[0].text.isEmpty());
        QVERIFY(radky(*okno).isEmpty());
        QCOMPARE(okno->jmenoule->text(), QString("Jan"));
        QCOMPARE(okno->hesloule->text(), QString("1234"));
        QCOMPARE(okno->typucb->currentText(), QString("user"));
    }
    void zruseniPotvrzeni_data() { stroje(); }

    // A new user, then a change: the note gets its first entry and then an "aktualizace" entry behind it.
    void pridaniAZmena() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        QCOMPARE(aktualniuzivatel().jmeno, QString("admin"));
        vloz(*okno, "Adam", "1111");
        vloz(*okno, u"Zdeněk"_qs, "2222");
        okno->obnovdotaz(okno->uquery);
        QVERIFY(vyber(*okno, u"Zdeněk"_qs));

        vypln(*okno, " Jan Novák ", " 1234 ", " user ", " 777 888 ", " jan@firma.cz ");
        Hlaseni::pripravVstup(true, "  1234 ");
        const QDateTime pred = QDateTime::currentDateTime();
        QTest::mouseClick(okno->pridatub, Qt::LeftButton);
        const QDateTime po = QDateTime::currentDateTime();
        QCOMPARE(Hlaseni::zaznamy().size(), 1); // the confirmation only

        const Radek novy = radek(*okno, u"Jan Novák"_qs);
        QVERIFY(novy.id > 0);
        QCOMPARE(novy.pin, getmd5("1234"));
        QCOMPARE(novy.typ, QString("user"));
        QCOMPARE(novy.telefon, QString("777 888"));
        QCOMPARE(novy.email, QString("jan@firma.cz"));
        const QString prvni = novy.poznamka.toString();
        QVERIFY2(mozneZaznamy(40, pred, po, "admin").contains(prvni), qPrintable(prvni));
        QVERIFY(prvni.startsWith(message(40) + ": "));
        QVERIFY(editorprazdny(*okno));
        QCOMPARE(jmenavgridu(*okno), QStringList({"Adam", u"Jan Novák"_qs, u"Zdeněk"_qs}));
        QCOMPARE(aktualnijmeno(*okno), u"Zdeněk"_qs);

        // Loading a user brings everything but the PIN.
        QVERIFY(vyber(*okno, u"Jan Novák"_qs));
        Q_EMIT okno->ugrid->doubleClicked(okno->ugrid->currentIndex());
        QCOMPARE(okno->jmenoule->text(), u"Jan Novák"_qs);
        QCOMPARE(okno->typucb->currentText(), QString("user"));
        QCOMPARE(okno->telefonule->text(), QString("777 888"));
        QCOMPARE(okno->emailule->text(), QString("jan@firma.cz"));
        QCOMPARE(okno->uzidl->text(), QString::number(novy.id));
        QVERIFY(okno->hesloule->text().isEmpty());

        vypln(*okno, "Jan Nový", "4321", "administrator", "", "jan@firma.cz");
        Hlaseni::vycisti();
        Hlaseni::pripravVstup(true, "4321");
        const QDateTime pred2 = QDateTime::currentDateTime();
        okno->pridatubClick();
        const QDateTime po2 = QDateTime::currentDateTime();
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
        QCOMPARE(radky(*okno).size(), 3);
        const Radek zmeneny = radek(*okno, u"Jan Nový"_qs);
        QCOMPARE(zmeneny.id, novy.id);
        QCOMPARE(zmeneny.pin, getmd5("4321"));
        QCOMPARE(zmeneny.typ, QString("administrator"));
        QVERIFY(zmeneny.telefon.isEmpty());
        const QString poznamka = zmeneny.poznamka.toString();
        QVERIFY(poznamka.startsWith(prvni + message(39) + ": "));
        QVERIFY2(mozneZaznamy(39, pred2, po2, "admin").contains(poznamka.mid(prvni.size())),
                 qPrintable(poznamka));
        QVERIFY(editorprazdny(*okno));
        QCOMPARE(aktualnijmeno(*okno), u"Jan Nový"_qs);
    }
    void pridaniAZmena_data() { stroje(); }

    // A change of a row without a note leaves it without one.
    void zmenaBezPoznamky() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        QSqlQuery q(okno->connection().db());
        QVERIFY(
            q.exec("insert into uzivatele (jmeno,pin,typ) values ('Stary','" + getmd5("1111") + "','user')"));
        okno->obnovdotaz(okno->uquery);
        QVERIFY(vyber(*okno, "Stary"));
        okno->ugridDblClick();
        vypln(*okno, "Novy", "2222", "user");
        Hlaseni::pripravVstup(true, "2222");
        okno->pridatubClick();
        const Radek r = radek(*okno, "Novy");
        QVERIFY(r.id > 0);
        QVERIFY(r.poznamka.isNull());
    }
    void zmenaBezPoznamky_data() { stroje(); }

    // "storno" empties the editor and forgets the loaded user, so the next "přidat" adds a new one.
    void storno() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        QCOMPARE(okno->uzidl->text(), QString("uzidl"));
        vloz(*okno, "Adam", "1111");
        okno->obnovdotaz(okno->uquery);
        QVERIFY(vyber(*okno, "Adam"));
        okno->ugridDblClick();
        QVERIFY(!okno->uzidl->text().isEmpty());
        QTest::mouseClick(okno->stornoub, Qt::LeftButton);
        QVERIFY(editorprazdny(*okno));
        vypln(*okno, "Bedřich", "2222", "user");
        Hlaseni::pripravVstup(true, "2222");
        okno->pridatubClick();
        QCOMPARE(radky(*okno).size(), 2);
        QCOMPARE(radek(*okno, "Adam").pin, getmd5("1111"));
    }
    void storno_data() { stroje(); }

    // Deleting asks; No keeps the user; deleting the last one switches user management off silently.
    void odstraneni() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        Instalace instalace(stroj);
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        okno->odstranituivatele1Click();
        QVERIFY(Hlaseni::zaznamy().isEmpty());

        vloz(*okno, "Adam", "1111");
        vloz(*okno, "Bohumil", "2222");
        okno->obnovdotaz(okno->uquery);
        okno->uchb->setChecked(true);
        QVERIFY(vyber(*okno, "Bohumil"));
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ne);
        okno->odstranituivatele1->trigger();
        auto z = Hlaseni::zaznamy();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z[0].text, message(42) + " Bohumil " + message(43));
        QCOMPARE(z[0].caption, message(3));
        QCOMPARE(z[0].druh, Hlaseni::Druh::otazka);
        QCOMPARE(radky(*okno).size(), 2);

        Hlaseni::vycisti();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        okno->odstranituivatele1Click();
        QCOMPARE(radky(*okno).size(), 1);
        QCOMPARE(radky(*okno)[0].jmeno, QString("Adam"));
        QCOMPARE(jmenavgridu(*okno), QStringList{"Adam"});
        QVERIFY(okno->uchb->isChecked());

        Hlaseni::vycisti();
        Hlaseni::pripravOdpoved(Hlaseni::Odpoved::ano);
        okno->odstranituivatele1Click();
        QVERIFY(radky(*okno).isEmpty());
        QVERIFY(!okno->uchb->isChecked());
        QCOMPARE(Hlaseni::zaznamy().size(), 1);
    }
    void odstraneni_data() { stroje(); }

    // Releasing the mouse on the switch warns when it is now on with no user; the keyboard never warns.
    void prepinac_data() {
        QTest::addColumn<bool>("uzivatel");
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
        Instalace instalace("SQLite");
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        if (uzivatel) {
            vloz(*okno, "Adam", "1111");
            okno->obnovdotaz(okno->uquery);
        }
        okno->pc1->setCurrentWidget(okno->nastavenits);
        okno->uchb->setChecked(zaskrtnuto);
        okno->uchb->setFocus();
        if (mysi)
            QTest::mouseClick(okno->uchb, Qt::LeftButton, {}, QPoint(5, okno->uchb->height() / 2));
        else
            QTest::keyClick(okno->uchb, Qt::Key_Space);
        QCOMPARE(okno->uchb->isChecked(), !zaskrtnuto);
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
        Instalace instalace("SQLite");
        QVERIFY(instalace.ok());
        auto okno = instalace.spust();
        QVERIFY(okno);
        vlozuzivatele(okno->connection(),
                      {u"Novák"_qs, ulozenypin("1234"), "administrator", "777 111 222", "novak@firma.cz"},
                      zaznampoznamky(message(40), QDateTime::currentDateTime(), "admin"));
        vlozuzivatele(okno->connection(),
                      {u"Dvořáková"_qs, ulozenypin("5678"), "user", "603 000 111", "dvorakova@firma.cz"},
                      zaznampoznamky(message(40), QDateTime::currentDateTime(), "admin"));
        vlozuzivatele(okno->connection(), {u"Šťastný"_qs, ulozenypin("abcd"), "user", "", ""},
                      zaznampoznamky(message(40), QDateTime::currentDateTime(), "admin"));
        okno->obnovdotaz(okno->uquery);
        QVERIFY(vyber(*okno, u"Novák"_qs));
        okno->ugridDblClick();
        okno->hesloule->setText("9876");
        QCOMPARE(jmenavgridu(*okno), QStringList({u"Dvořáková"_qs, u"Novák"_qs, u"Šťastný"_qs}));
        const QImage obraz = okno->grab().toImage();
        QVERIFY(!obraz.isNull());
        const QString snimky = qEnvironmentVariable("QVL_SNIMKY");
        if (!snimky.isEmpty())
            QVERIFY(obraz.save(QDir(snimky).filePath("uzivatele.png")));
    }
};

QTEST_MAIN(TestUzivatele)
#include "tst_uzivatele.moc"
