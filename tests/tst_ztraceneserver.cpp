// The PostgreSQL session ended by the server at each statement boundary of adding, writing back and
// deleting: the operation fails with an error, leaves the old state whole (no half or duplicate row), and
// the next operation works on the connection opened again. A server that never answers ends the attempt
// instead of waiting for ever, and the window goes on after a lost session without a restart.
#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/schema.h"
#include "store/otevirani.h"
#include "store/uloziste.h"
#include "support/okno.h"
#include "support/testfixture.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool zapis(const QString& cesta, qint64 velikost, quint32 semeno) {
    QByteArray b(velikost, Qt::Uninitialized);
    QRandomGenerator g(semeno);
    for (char& c : b)
        c = char(g.bounded(256));
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// Ends the session of pid from another connection and waits until the server has let it go.
bool ukonci(Connection1& jina, qint64 pid) {
    QSqlQuery q(jina.db());
    if (!q.exec("select pg_terminate_backend(" + QString::number(pid) + ")"))
        return false;
    for (int i = 0; i < 500; ++i) {
        if (!q.exec("select count(*) from pg_stat_activity where pid=" + QString::number(pid)) || !q.next())
            return false;
        if (q.value(0).toInt() == 0)
            return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace

class TestZtraceneServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void hranice_data();
    void hranice();
    void neodpovida();
    void okno();

private:
    bool pripoj();
    qint64 pid();
    QVariant hodnota(const QString& prikaz);
    Otisk otisk(qint64 id) { return otiskobsahu(*m_spojeni, id); }

    std::unique_ptr<QTemporaryDir> m_slozka;
    std::unique_ptr<Connection1> m_spojeni;
    std::unique_ptr<Connection1> m_jina;
    QString m_pgdatabaze;
};

void TestZtraceneServer::cleanup() {
    sql::nastavsondu({});
    m_spojeni.reset();
    m_jina.reset();
    if (!m_pgdatabaze.isEmpty()) {
        testfixture::pgDropDatabase(m_pgdatabaze);
        m_pgdatabaze.clear();
    }
    m_slozka.reset();
}

bool TestZtraceneServer::pripoj() {
    m_slozka = std::make_unique<QTemporaryDir>();
    const QString nazev = testfixture::uniqueDatabaseName("ztraceny");
    try {
        m_spojeni = std::make_unique<Connection1>();
        m_spojeni->open(testfixture::pgConnectionString());
        m_spojeni->sessionSetup();
        vytvordb(*m_spojeni, nazev, m_slozka->path());
        m_pgdatabaze = nazev;
        m_jina = std::make_unique<Connection1>();
        m_jina->open(testfixture::pgConnectionString(nazev));
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return false;
    }
    return true;
}

qint64 TestZtraceneServer::pid() {
    return hodnota("select pg_backend_pid()").toLongLong();
}

QVariant TestZtraceneServer::hodnota(const QString& prikaz) {
    QSqlQuery q(m_spojeni->db());
    if (!q.exec(prikaz) || !q.next()) {
        qWarning() << prikaz << q.lastError().text();
        return QStringLiteral("<chyba>");
    }
    return q.value(0);
}

void TestZtraceneServer::hranice_data() {
    QTest::addColumn<QString>("operace");
    QTest::newRow("adding") << "pridani";
    QTest::newRow("writing back") << "zapiszpet";
    QTest::newRow("deleting") << "odstraneni";
}

// Every boundary in turn: the session ends just before that statement is sent.
void TestZtraceneServer::hranice() {
    QVL_REQUIRE_PG();
    QFETCH(QString, operace);
    QVERIFY(pripoj());
    Uloziste u(*m_spojeni);
    u.pridejslozku("dokumenty", "admin");
    const QString stary = m_slozka->filePath("zprava.bin");
    const QString novy = m_slozka->filePath("nova.bin");
    // Three chunks and a bit, so the content takes several statements.
    QVERIFY(zapis(stary, 3 * velikostdilu + 17, 1));
    QVERIFY(zapis(novy, 2 * velikostdilu + 5, 2));
    const Otisk otiskstary = otisksouboru(stary);
    const Otisk otisknovy = otisksouboru(novy);

    qint64 id = 0;
    // Puts back the state before the operation.
    auto priprav = [&] {
        if (operace == QLatin1String("pridani"))
            u.odstransouboryslozky(1);
        else if (id == 0 ||
                 hodnota("select count(*) from soubory where id=" + QString::number(id)).toInt() == 0)
            id = u.pridejsoubory(1, {stary}, "admin", std::nullopt).soubory.constFirst();
        else if (otisk(id) != otiskstary) {
            Kopie k;
            QVERIFY(u.vytvorkopii(id, k));
            k.cesta = stary;
            QVERIFY(u.zapiszpet(k, "admin", QDateTime::currentDateTime(), true).zapsano());
        }
    };
    auto proved = [&] {
        if (operace == QLatin1String("pridani")) {
            u.pridejsoubory(1, {stary}, "admin", std::nullopt);
        } else if (operace == QLatin1String("zapiszpet")) {
            Kopie k;
            QVERIFY(u.vytvorkopii(id, k));
            k.cesta = novy;
            sql::sonda(); // the boundary before the write-back itself
            QVERIFY(u.zapiszpet(k, "admin", QDateTime::currentDateTime()).zapsano());
        } else {
            u.odstransoubor(id);
        }
    };
    // The state is the old one or the new one, each whole: one row at most, its content one of the files.
    auto overstav = [&](bool novystav) -> QString {
        const int radku = hodnota("select count(*) from soubory").toInt();
        const int osirele =
            hodnota("select count(*) from obsahy where id not in (select idobsahu from soubory_obsahy) and "
                    "id not in (select idobsahu from verze) and id not in (select idobsahu from kos_soubory)")
                .toInt();
        if (osirele != 0)
            return QString("%1 chunks without their row").arg(osirele);
        if (operace == QLatin1String("pridani"))
            return radku == (novystav ? 1 : 0) &&
                           (radku == 0 || otisk(hodnota("select id from soubory").toLongLong()) == otiskstary)
                       ? QString()
                       : QString("%1 rows").arg(radku);
        if (operace == QLatin1String("zapiszpet"))
            return radku == 1 && otisk(id) == (novystav ? otisknovy : otiskstary) ? QString()
                                                                                  : QString("content");
        // A delete whose housekeeping failed after the commit has still deleted the file whole.
        return radku == 0 || (!novystav && radku == 1 && otisk(id) == otiskstary) ? QString()
                                                                                  : QString("rows");
    };

    // The boundaries of one undisturbed run.
    priprav();
    int hranic = 0;
    sql::nastavsondu([&] { ++hranic; });
    proved();
    sql::nastavsondu({});
    QVERIFY(hranic >= 5);

    for (int k = 0; k < hranic; ++k) {
        priprav();
        const qint64 spojeni = pid();
        int citac = 0;
        bool ukonceno = false;
        sql::nastavsondu([&] {
            if (citac++ == k)
                ukonceno = ukonci(*m_jina, spojeni);
        });
        bool chyba = false;
        try {
            proved();
        } catch (const Chyba& e) {
            chyba = !e.zprava().isEmpty();
        }
        sql::nastavsondu({});
        QVERIFY2(ukonceno, qPrintable(QString("boundary %1").arg(k)));
        QVERIFY2(chyba, qPrintable(QString("boundary %1: no error").arg(k)));
        QVERIFY2(m_spojeni->ztraceno(), qPrintable(QString("boundary %1").arg(k)));

        // The next command: the connection is opened again, the state is the old one, the command works.
        m_spojeni->obnovspojeni();
        QVERIFY(!m_spojeni->ztraceno());
        QVERIFY(pid() != spojeni);
        const QString stav = overstav(false);
        QVERIFY2(stav.isEmpty(), qPrintable(QString("boundary %1: %2").arg(k).arg(stav)));
        if (operace != QLatin1String("odstraneni") || hodnota("select count(*) from soubory").toInt() == 1)
            proved();
        const QString potom = overstav(true);
        QVERIFY2(potom.isEmpty(), qPrintable(QString("boundary %1 after: %2").arg(k).arg(potom)));
    }
}

// A server that accepts the connection and never answers: the attempt ends with an error.
void TestZtraceneServer::neodpovida() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Connection1 c;
    bool chyba = false;
    try {
        c.open(QString("Provider=PostgreSQL;Data Source=127.0.0.1:%1;User ID=qvl;Initial Catalog=qvl")
                   .arg(server.serverPort()));
    } catch (const Chyba& e) {
        chyba = e.zprava().contains("127.0.0.1");
    }
    QVERIFY(chyba);
    QVERIFY(!c.isOpen());
}

// The window: a lost session gives an error that says so; the next command works on the same window, in
// the same folder.
void TestZtraceneServer::okno() {
    QVL_REQUIRE_PG();
    testfixture::Okno o("PostgreSQL", "ztraceny");
    QVERIFY2(o.pripraveno(), qPrintable(o.chyba()));
    QVERIFY(o.novaslozka("první") > 0);
    const qint64 druha = o.novaslozka("druhá");
    QVERIFY(druha > 0);
    QCOMPARE(o.slozky().idaktualnislozky(), druha);

    QSqlQuery q(o.c().db());
    QVERIFY(q.exec("select pg_backend_pid()") && q.next());
    const qint64 spojeni = q.value(0).toLongLong();
    q.finish();
    Connection1 jina;
    jina.open(o.connectionString());
    QVERIFY(ukonci(jina, spojeni));

    Hlaseni::vycisti();
    Hlaseni::pripravVstup(true, "třetí");
    QVERIFY2(o.klikni("pridatslozkua"), qPrintable(o.chyba()));
    QList<Hlaseni::Zaznam> z = Hlaseni::zaznamy();
    QCOMPARE(z.size(), 2);
    QCOMPARE(z.at(1).druh, Hlaseni::Druh::chyba);
    QVERIFY2(z.at(1).text.startsWith(message(64) + "\n"), qPrintable(z.at(1).text));

    // The next command finds the connection again, and the window is still in its folder.
    Hlaseni::vycisti();
    QVERIFY2(o.klikni("aktualizovatslozkya"), qPrintable(o.chyba()));
    QCOMPARE(Hlaseni::zaznamy().size(), 0);
    QCOMPARE(o.slozky().idaktualnislozky(), druha);

    Hlaseni::vycisti();
    Hlaseni::pripravVstup(true, "třetí");
    QVERIFY2(o.klikni("pridatslozkua"), qPrintable(o.chyba()));
    z = Hlaseni::zaznamy();
    QCOMPARE(z.size(), 1);
    QVERIFY(z.at(0).jePrompt);
    QSqlQuery r(o.c().db());
    QVERIFY(r.exec("select count(*) from slozky where nazev='třetí'") && r.next());
    QCOMPARE(r.value(0).toInt(), 1);
}

QTEST_MAIN(TestZtraceneServer)
#include "tst_ztraceneserver.moc"
