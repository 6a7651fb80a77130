// The connection editor: the plain data-link file read and written byte for byte, the controls a person
// uses, the database list per engine, and the connection test that runs off the window's thread.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tspojenidialog.h"
#include "app/dialogy/editacebar.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/spojenieditor.h"
#include "support/testfixture.h"
#include "support/ulozene.h"
#include "util/chyba.h"
#include "util/tempadresar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plain data-link format: UTF-16 LE with its byte-order mark, CR LF after every line.
QByteArray udlbajty(const QString& retezec) {
    const QString text =
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + retezec + "\r\n";
    QByteArray b("\xFF\xFE", 2);
    for (const QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

void klikni(QWidget* dialog, const char* nazev) {
    if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(nazev)))
        QTest::mouseClick(b, Qt::LeftButton);
}

QString vysledek(QWidget* dialog) {
    return dialog->findChild<QLabel*>("vysledekl")->text();
}

// Screenshots for the record, when asked for.
void snimek(QWidget* w, const QString& nazev) {
    const QString slozka = qEnvironmentVariable("QVL_SNIMKY");
    if (!slozka.isEmpty())
        w->grab().save(QDir(slozka).filePath(nazev));
}

} // namespace

class TestSpojenidialog : public QObject {
    Q_OBJECT
private:
    Tdm m_dm;

private Q_SLOTS:
    void init() {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::vycisti();
    }

    // OK writes the plain format byte for byte, owner-only; what the controls show comes from the file.
    void zapis() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("mssqlqvl.udl");
        QVERIFY(zapisudl(slozka.path(), "Provider=SQLite;Data Source=/data/qvl;Initial Catalog=qvl"));
        Tspojenidialog d(cesta);
        QCOMPARE(d.findChild<QComboBox*>("providercb")->currentText(), QStringLiteral("SQLite"));
        QCOMPARE(d.findChild<QLineEdit*>("serverle")->text(), QStringLiteral("/data/qvl"));
        QCOMPARE(d.findChild<QComboBox*>("databazecb")->currentText(), QStringLiteral("qvl"));
        QVERIFY(d.findChild<QPushButton*>("slozkab")->isVisibleTo(&d));

        testfixture::vyber(&d, "providercb", "PostgreSQL");
        QVERIFY(!d.findChild<QPushButton*>("slozkab")->isVisibleTo(&d));
        testfixture::napis(&d, "serverle", "db.example:5433");
        testfixture::napis(&d, "uzivatelle", "účetní");
        testfixture::napis(&d, "heslole", "tajné;heslo");
        d.findChild<QComboBox*>("databazecb")->setEditText("Archiv 2024");
        klikni(&d, "okb");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(obsah(cesta),
                 udlbajty("Provider=PostgreSQL;Data Source=db.example:5433;Initial Catalog=Archiv 2024;"
                          "User ID=účetní;Password=\"tajné;heslo\""));
        // Owner-only: read and write for the owner, nothing for the group or others.
        QCOMPARE(int(QFile::permissions(cesta) & 0x0777), 0x0600);
        // What the program reads back is what was saved.
        Connection1 c;
        QCOMPARE(bezkoncuradku(getconnectionstringfromudl(cesta, false)),
                 QStringLiteral("Provider=PostgreSQL;Data Source=db.example:5433;Initial Catalog=Archiv 2024;"
                                "User ID=účetní;Password=\"tajné;heslo\""));
    }

    // The password is masked; integrated authentication takes user and password out.
    void overeni() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("mssqlqvl.udl");
        QVERIFY(
            zapisudl(slozka.path(),
                     "Provider=SQLNCLI11;Data Source=srv\\inst;User ID=sa;Password=x;Initial Catalog=qvl"));
        Tspojenidialog d(cesta);
        QCOMPARE(d.findChild<QLineEdit*>("heslole")->echoMode(), QLineEdit::Password);
        QCOMPARE(d.findChild<QComboBox*>("providercb")->currentText(), QStringLiteral("SQL Server"));
        d.findChild<QCheckBox*>("integrovanechb")->click();
        QVERIFY(!d.findChild<QLineEdit*>("heslole")->isEnabled());
        // The SQL Server provider the file named is kept.
        QCOMPARE(
            d.connectionString(),
            QStringLiteral(
                "Provider=SQLNCLI11;Data Source=srv\\inst;Initial Catalog=qvl;Integrated Security=SSPI"));
    }

    // Storno leaves the file as it was, byte for byte, whatever its shape.
    void storno() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("ruční.udl");
        const QByteArray puvodni = "\xEF\xBB\xBF[oledb]\n\n; komentář\nProvider=SQLite;Data Source=/x\n";
        {
            QFile f(cesta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(puvodni);
        }
        Tspojenidialog d(cesta);
        QCOMPARE(d.findChild<QLineEdit*>("serverle")->text(), QStringLiteral("/x"));
        testfixture::napis(&d, "serverle", "/y");
        klikni(&d, "stornob");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(obsah(cesta), puvodni);
    }

    // An engine the program does not know stays unchosen, and is kept unless the user picks one.
    void neznamystroj() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath("mssqlqvl.udl");
        QVERIFY(zapisudl(slozka.path(), "Provider=SQLLite;Data Source=/x"));
        Tspojenidialog d(cesta);
        QCOMPARE(d.findChild<QComboBox*>("providercb")->currentIndex(), -1);
        QVERIFY2(vysledek(&d).contains("SQLLite"), qPrintable(vysledek(&d)));
        QCOMPARE(d.connectionString(), QStringLiteral("Provider=SQLLite;Data Source=/x"));
        testfixture::vyber(&d, "providercb", "SQLite");
        QCOMPARE(d.connectionString(), QStringLiteral("Provider=SQLite;Data Source=/x"));
    }

    // The list of a SQLite folder: its ".sqlite" files.
    void seznamsqlite() {
        QTemporaryDir slozka;
        for (const char* soubor : {"qvl.sqlite", "Účetnictví.sqlite", "jiny.db"})
            QVERIFY(QFile(slozka.filePath(soubor)).open(QIODevice::WriteOnly));
        QVERIFY(zapisudl(slozka.path(), "Provider=SQLite;Data Source=" + slozka.path()));
        Tspojenidialog d(slozka.filePath("mssqlqvl.udl"));
        klikni(&d, "nactib");
        auto* databaze = d.findChild<QComboBox*>("databazecb");
        QTRY_VERIFY_WITH_TIMEOUT(!d.pracuje(), 30000);
        QCOMPARE(databaze->count(), 2);
        QCOMPARE(databaze->itemText(0), QStringLiteral("qvl"));
        QCOMPARE(databaze->itemText(1), QStringLiteral("Účetnictví"));
    }

    // A silent server: the test runs off the window's thread, which keeps working, shows that it is busy,
    // and gives up after the login time-out with the failure.
    void tichyserver() {
        QTcpServer tichy;
        QVERIFY(tichy.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir slozka;
        const QString server = QString("127.0.0.1:%1").arg(tichy.serverPort());
        QVERIFY(zapisudl(slozka.path(), "Provider=PostgreSQL;Data Source=" + server +
                                            ";User ID=qvl;Password=x;Connect Timeout=2"));
        Tspojenidialog d(slozka.filePath("mssqlqvl.udl"));
        d.show();
        klikni(&d, "testb");
        QVERIFY(d.pracuje());
        QVERIFY(d.findChild<QProgressBar*>("prubehpb")->isVisible());
        QVERIFY(!d.findChild<QPushButton*>("testb")->isEnabled());
        QCOMPARE(vysledek(&d), QStringLiteral("Zkouším spojení, prosím čekejte."));
        // The window's events go on while the server is silent.
        bool tiklo = false;
        QTimer::singleShot(50, &d, [&] { tiklo = true; });
        QTRY_VERIFY_WITH_TIMEOUT(tiklo, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!d.pracuje(), 60000);
        QVERIFY(!d.findChild<QProgressBar*>("prubehpb")->isVisible());
        QVERIFY(d.findChild<QPushButton*>("testb")->isEnabled());
        QVERIFY2(vysledek(&d).startsWith("Připojení k PostgreSQL „" + server + "“ se nezdařilo: "),
                 qPrintable(vysledek(&d)));
        // The password is never shown.
        QVERIFY(!vysledek(&d).contains("Password"));
    }

    // The window opens a ".udl" file in the editor, modally, and goes on when it is closed.
    void otevriudl() {
        QTemporaryDir slozka;
        QVERIFY(zapisudl(slozka.path(), "Provider=SQLite;Data Source=" + slozka.path()));
        TForm1 okno;
        auto editor = std::make_shared<testfixture::Editor>();
        ModalniOdpoved odpoved(testfixture::odpovezeditoru(editor, {}, false), 20000);
        okno.otevriudl(slozka.filePath("mssqlqvl.udl"));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(editor->otevren);
        QCOMPARE(editor->server, slozka.path());
    }

    // A data-link file stored in the registry opens in the connection editor, on its copy, as the desktop's
    // editor would open it; no process is waited for, so the copy then waits in the editing bar.
    void ulozenyudl_data() { testfixture::stroje(); }
    void ulozenyudl() {
        QFETCH(QString, stroj);
        if (stroj == "PostgreSQL")
            QVL_REQUIRE_PG();
        testfixture::Okno o(stroj, "ulozenyudl");
        QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
        const qint64 idslozky = o.novaslozka("pobočky");
        QVERIFY(idslozky > 0);
        const QString retezec = "Provider=SQLite;Data Source=/srv/pobočka;Initial Catalog=archiv";
        const qint64 id = ulozsoubor(o.c(), idslozky, "Pobočka.UDL", udlbajty(retezec));
        QVERIFY(id > 0);
        o.slozky().obnovdotaz(o.slozky().slozkyq());
        QVERIFY(o.slozky().prejdinasoubor(id));
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.okno()));

        auto editor = std::make_shared<testfixture::Editor>();
        ModalniOdpoved odpoved(testfixture::odpovezeditoru(editor, {}, false), 20000);
        QVERIFY2(o.klikni("otevritsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QVERIFY(editor->otevren);
        QCOMPARE(QFileInfo(editor->soubor).fileName(), QString("Pobočka.UDL"));
        QVERIFY2(editor->soubor.startsWith(gettempadresar()), qPrintable(editor->soubor));
        QCOMPARE(editor->obsah, retezec);
        QCOMPARE(editor->server, QString("/srv/pobočka"));
        QCOMPARE(editor->databaze, QString("archiv"));
        QVERIFY(Hlaseni::zaznamy().isEmpty());
        auto* bar = o.najdi<Teditacebar>("editacebar");
        QVERIFY(bar);
        QCOMPARE(bar->pocet(), 1);
    }

    // As a person: PostgreSQL chosen, server, user and password typed, qvl picked from the list, the
    // connection tested, OK; the next start works there.
    void jakouzivatel() {
        QVL_REQUIRE_PG();
        const auto s = testfixture::pgServer();
        const QString nazev = testfixture::uniqueDatabaseName("editor");
        {
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            vytvordb(c, nazev, QString());
        }
        const auto pryc = qScopeGuard([&] {
            testfixture::pgDropDatabase(nazev);
            // The start makes sure qvl exists beside the database it works in.
            testfixture::pgDropDatabase(QStringLiteral("qvl"));
        });
        QTemporaryDir slozka;
        QVERIFY(zapisudl(slozka.path(), "Provider=SQLite;Data Source=" + slozka.path()));

        TForm1 okno;
        QString zprava;
        const QString server = QString("%1:%2").arg(s.host).arg(s.port);
        ModalniOdpoved odpoved(
            [&](QWidget* w) {
                auto* d = qobject_cast<Tspojenidialog*>(w);
                if (!d)
                    return;
                testfixture::vyber(d, "providercb", "PostgreSQL");
                testfixture::napis(d, "serverle", server);
                testfixture::napis(d, "uzivatelle", s.user);
                testfixture::napis(d, "heslole", "heslo");
                klikni(d, "nactib");
                QTRY_VERIFY_WITH_TIMEOUT(!d->pracuje(), 30000);
                QVERIFY(testfixture::vyber(d, "databazecb", nazev));
                klikni(d, "testb");
                QTRY_VERIFY_WITH_TIMEOUT(!d->pracuje(), 30000);
                zprava = vysledek(d);
                snimek(d, "spojenidialog.png");
                klikni(d, "okb");
            },
            60000);
        okno.otevriudl(slozka.filePath("mssqlqvl.udl"));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
        QCOMPARE(zprava, QStringLiteral("Spojení je v pořádku."));
        QCOMPARE(bezkoncuradku(getconnectionstringfromudl(slozka.filePath("mssqlqvl.udl"), false)),
                 "Provider=PostgreSQL;Data Source=" + server + ";User ID=" + s.user +
                     ";Password=heslo;Initial Catalog=" + nazev);

        TForm1 dalsi;
        dalsi.setProgramovaSlozka(slozka.path());
        QVERIFY(dalsi.FormCreate());
        QCOMPARE(dalsi.connection().stroj(), Stroj::PostgreSQL);
        QCOMPARE(dalsi.connection().database(), nazev);
        QVERIFY(!QFile::exists(slozka.filePath("mssqlqvl.udl")));
    }
};

QTEST_MAIN(TestSpojenidialog)
#include "tst_spojenidialog.moc"
