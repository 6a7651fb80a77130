// SQLite's locks on the open database are held for the whole run: the file dialogs list the program folder,
// where the database lies, without opening its files, and the database's own files cannot be added,
// dropped or saved over (each refused with a message).
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "store/uloziste.h"
#include "support/modalniodpoved.h"
#include "support/okno.h"
#include "support/testfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The locks this process holds, as the kernel lists them.
int zamky() {
    QFile f("/proc/locks");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    int n = 0;
    for (const QByteArray& radek : f.readAll().split('\n')) {
        const QList<QByteArray> pole = radek.simplified().split(' ');
        // "1: POSIX  ADVISORY  READ 1234 08:01:56 128 128"; a waiter's line has "->" in front.
        const int i = pole.value(1) == "->" ? 5 : 4;
        if (pole.value(i) == pid)
            ++n;
    }
    return n;
}

// Lists the program folder in the dialog until every file of it is there with its icon and type, then
// cancels.
ModalniOdpoved::Odpoved prohledni(const QString& slozka) {
    return [slozka](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d)
            return;
        d->setDirectory(slozka);
        auto* model = d->findChild<QFileSystemModel*>();
        const int souboru = QDir(slozka).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size();
        for (int i = 0; model && i < 500; ++i) {
            const QModelIndex koren = model->index(slozka);
            if (model->canFetchMore(koren))
                model->fetchMore(koren);
            if (model->rowCount(koren) >= souboru) {
                for (int r = 0; r < model->rowCount(koren); ++r) {
                    model->data(model->index(r, 0, koren), Qt::DecorationRole);
                    model->data(model->index(r, 2, koren), Qt::DisplayRole);
                }
                break;
            }
            QTest::qWait(20);
        }
        d->reject();
    };
}

// n files of about a MiB of noise in slozka, named predpona1 ...
QStringList sum(const QString& slozka, const QString& predpona, int n, quint32 seminko) {
    QDir().mkpath(slozka);
    QRandomGenerator g(seminko);
    QStringList cesty;
    for (int i = 1; i <= n; ++i) {
        QByteArray data(1024 * 1024 + int(g.bounded(4096)), Qt::Uninitialized);
        for (char& b : data)
            b = char(g.bounded(256));
        QFile f(QDir(slozka).filePath(predpona + QString::number(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        cesty.append(f.fileName());
    }
    return cesty;
}

// What SQLite says of the database file, through a connection of its own.
QString kontrolaintegrity(const QString& soubor) {
    QString vysledek;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kontrola"));
        db.setDatabaseName(soubor);
        if (db.open()) {
            QSqlQuery q(db);
            vysledek = q.exec(QStringLiteral("pragma integrity_check")) && q.next() ? q.value(0).toString()
                                                                                    : q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kontrola"));
    return vysledek;
}

} // namespace

class TestZamky : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogy_data();
    void dialogy();
    void soubordatabaze_data();
    void soubordatabaze();
    void dveinstance();
};

void TestZamky::dialogy_data() {
    QTest::addColumn<QString>("akce");
    QTest::newRow("přidat soubor") << "pridatsoubora";
    QTest::newRow("uložit soubor jako") << "ulozitsouborjakoa";
}

// The dialog lists the folder of the database, its -wal and -shm; the locks stay.
void TestZamky::dialogy() {
    QFETCH(QString, akce);
    testfixture::Okno o("SQLite", "zamky");
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
    const qint64 idslozky = o.novaslozka("dokumenty");
    QVERIFY(idslozky > 0);
    QFile f(QDir(o.slozka()).filePath("priloha.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("obsah") == 5);
    f.close();
    o.uloziste().pridejsoubory(idslozky, {f.fileName()}, "admin", std::nullopt);
    QVERIFY2(o.klikni("aktualizovatslozkya"), qPrintable(o.chyba()));
    QVERIFY(QFile::exists(QDir(o.slozka()).filePath("qvl.sqlite-wal")));

    const int pred = zamky();
    QVERIFY(pred > 0);
    ModalniOdpoved odpoved(prohledni(o.slozka()));
    QVERIFY2(o.klikni(akce), qPrintable(o.chyba()));
    QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
    QCOMPARE(zamky(), pred);
}

void TestZamky::soubordatabaze_data() {
    QTest::addColumn<QString>("cesta");
    QTest::addColumn<QString>("jak");
    for (const char* soubor : {"qvl.sqlite", "qvl.sqlite-wal", "qvl.sqlite-shm", "odkaz"}) {
        QTest::addRow("%s added", soubor) << soubor << "pridat";
        QTest::addRow("%s dropped", soubor) << soubor << "upustit";
        QTest::addRow("%s saved over", soubor) << soubor << "ulozit";
    }
}

// The database's own files, under their names or through a link: refused with message 61, nothing stored
// or written, the locks kept.
void TestZamky::soubordatabaze() {
    QFETCH(QString, cesta);
    QFETCH(QString, jak);
    testfixture::Okno o("SQLite", "zamky");
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
    const qint64 idslozky = o.novaslozka("dokumenty");
    QVERIFY(idslozky > 0);
    const QDir slozka(o.slozka());
    QFile f(slozka.filePath("priloha.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("obsah") == 5);
    f.close();
    o.uloziste().pridejsoubory(idslozky, {f.fileName()}, "admin", std::nullopt);
    QVERIFY2(o.klikni("aktualizovatslozkya"), qPrintable(o.chyba()));
    QVERIFY(QFile::link(slozka.filePath("qvl.sqlite"), slozka.filePath("odkaz")));
    const QString soubor = slozka.filePath(cesta);
    QVERIFY(QFile::exists(soubor));

    const int pred = zamky();
    QVERIFY(pred > 0);
    Hlaseni::vycisti();
    if (jak == QLatin1String("pridat")) {
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({soubor}));
        QVERIFY2(o.klikni("pridatsoubora"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
    } else if (jak == QLatin1String("upustit")) {
        o.slozky().dropfiletargetDrop({soubor});
    } else {
        ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({soubor}));
        QVERIFY2(o.klikni("ulozitsouborjakoa"), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
    }
    const QList<Hlaseni::Zaznam> z = Hlaseni::zaznamy();
    QCOMPARE(z.size(), 1);
    QCOMPARE(z.first().text, message(61));
    QCOMPARE(z.first().druh, Hlaseni::Druh::varovani);
    QCOMPARE(zamky(), pred);
    QSqlQuery q(o.c().db());
    QVERIFY(q.exec("select count(*) from soubory") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec("pragma integrity_check") && q.next());
    QCOMPARE(q.value(0).toString(), QString("ok"));
}

// Two instances on one embedded database: the window, after its dialogs have listed the folder, adds and
// opens files while the command-line tool imports into another folder and then reads everything back.
// Every file arrives whole and the database stays sound.
void TestZamky::dveinstance() {
    testfixture::Okno o("SQLite", "zamky");
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
    const qint64 idslozky = o.novaslozka("okno");
    QVERIFY(idslozky > 0);
    const QString zdroj = QDir(o.slozka()).filePath(QStringLiteral("zdroj"));
    const QStringList oknem = sum(zdroj + QStringLiteral("/okno"), QStringLiteral("okno"), 12, 1);
    const QStringList nastrojem = sum(zdroj + QStringLiteral("/druha"), QStringLiteral("druha"), 12, 2);
    QCOMPARE(oknem.size(), 12);
    QCOMPARE(nastrojem.size(), 12);
    for (const QString& akce : {QStringLiteral("pridatsoubora")}) {
        ModalniOdpoved odpoved(prohledni(o.slozka()));
        QVERIFY2(o.klikni(akce), qPrintable(o.chyba()));
        QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
    }
    const int zamkypred = zamky();
    QVERIFY(zamkypred > 0);

    const auto spust = [&](QProcess& p, const QStringList& argumenty) {
        p.setProgram(QStringLiteral(QVLCTL_PROGRAM));
        p.setArguments(QStringList{QStringLiteral("--folder"), o.slozka()} + argumenty);
        p.start();
        return p.waitForStarted();
    };
    // Its exit code and what it said; it may have ended already while the window worked.
    const auto konec = [](QProcess& p) {
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(300000))
            return QStringLiteral("still running");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                   ? QString()
                   : QString::number(p.exitCode()) + u' ' + err;
    };
    QProcess import;
    QVERIFY(spust(import, {QStringLiteral("import"), zdroj + QStringLiteral("/druha")}));
    QList<qint64> ulozene;
    for (const QString& cesta : oknem) {
        const Zmena z = o.uloziste().pridejsoubory(idslozky, {cesta}, "admin", std::nullopt);
        QCOMPARE(z.soubory.size(), 1);
        ulozene.append(z.soubory.constFirst());
        Kopie kopie;
        QVERIFY(o.uloziste().vytvorkopii(ulozene.constLast(), kopie));
        QCoreApplication::processEvents();
    }
    QCOMPARE(konec(import), QString());

    // The tool reads everything back while the window writes again.
    QProcess export_;
    QVERIFY(
        spust(export_, {QStringLiteral("export"), QStringLiteral("druha"), zdroj + QStringLiteral("/ven")}));
    for (int i = 0; i < 4; ++i)
        o.uloziste().pridejsoubory(idslozky, {oknem.at(i)}, "admin", std::nullopt);
    QCOMPARE(konec(export_), QString());
    for (const QString& cesta : nastrojem) {
        QFile a(cesta);
        QFile b(zdroj + QStringLiteral("/ven/") + QFileInfo(cesta).fileName());
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(cesta));
    }
    for (int i = 0; i < ulozene.size(); ++i) {
        const QString cil = QDir(o.slozka()).filePath(QStringLiteral("zpet"));
        o.uloziste().ulozjako(ulozene.at(i), cil);
        QFile a(oknem.at(i));
        QFile b(cil);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(oknem.at(i)));
    }

    QProcess kontrola;
    QVERIFY(spust(kontrola, {QStringLiteral("verify")}));
    QCOMPARE(konec(kontrola), QString());
    QCOMPARE(zamky(), zamkypred);
    QSqlQuery q(o.c().db());
    QVERIFY(q.exec(QStringLiteral("select count(*) from soubory")) && q.next());
    QCOMPARE(q.value(0).toInt(), 12 + 12 + 4);
    o.zavri();
    QCOMPARE(kontrolaintegrity(QDir(o.slozka()).filePath(QStringLiteral("qvl.sqlite"))),
             QStringLiteral("ok"));
}

QTEST_MAIN(TestZamky)
#include "tst_zamky.moc"
