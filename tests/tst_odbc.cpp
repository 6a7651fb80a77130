#include "db/Connection1.h"
#include "db/dialekty.h"
#include "util/chyba.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>
#include <QThread>

// SQL Server through QODBC and FreeTDS. There is no SQL Server here: these tests check what is sent to
// the driver and that a connection that cannot succeed fails with a message instead of waiting forever.
class TestOdbc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void odbcRetezec_data();
    void odbcRetezec();
    void ovladacFreeTds();
    void casovyLimitVeVolbach();
    void zavrenyPort();
    void mlciciServer();
    void integrovaneZabezpeceni();

private:
    // Opens cs on a thread of its own and gives back the error's message; fails the test if the open
    // has not returned after a minute (a hang, not a slow answer).
    static bool otevriSLimitem(const QString& cs, QString& zprava);
};

void TestOdbc::odbcRetezec_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("heslo");
    QTest::addColumn<QString>("databaze");
    QTest::addColumn<QStringList>("casti");
    QTest::addColumn<QStringList>("nesmi");
    QTest::newRow("host") << "db1"
                          << "x"
                          << "qvl"
                          << QStringList{"SERVER=db1", "PORT=1433", "DATABASE=qvl", "UID=sa", "PWD=x"}
                          << QStringList{};
    QTest::newRow("host,port") << "db1,1500"
                               << "x"
                               << "qvl" << QStringList{"SERVER=db1", "PORT=1500"} << QStringList{"PORT=1433"};
    QTest::newRow("tcp: prefix") << "tcp:db1,1500"
                                 << "x"
                                 << "qvl" << QStringList{"SERVER=db1", "PORT=1500"} << QStringList{"tcp:"};
    QTest::newRow("instance") << "db1\\SQLEXPRESS"
                              << "x"
                              << "qvl" << QStringList{"SERVER=db1\\SQLEXPRESS"} << QStringList{"PORT="};
    QTest::newRow("local") << "(local)"
                           << "x"
                           << "qvl" << QStringList{"SERVER=localhost", "PORT=1433"} << QStringList{"(local)"};
    QTest::newRow("no database is master") << "db1"
                                           << "x"
                                           << "" << QStringList{"DATABASE=master"} << QStringList{};
    QTest::newRow("password with ;") << "db1"
                                     << "a;b"
                                     << "qvl" << QStringList{"PWD={a;b}"} << QStringList{};
    QTest::newRow("password with }") << "db1"
                                     << "a}b"
                                     << "qvl" << QStringList{"PWD={a}}b}"} << QStringList{};
    QTest::newRow("database with space") << "db1"
                                         << "x"
                                         << "nová db" << QStringList{"DATABASE=nová db"} << QStringList{};
}

void TestOdbc::odbcRetezec() {
    QFETCH(QString, server);
    QFETCH(QString, heslo);
    QFETCH(QString, databaze);
    QFETCH(QStringList, casti);
    QFETCH(QStringList, nesmi);
    Pripojeni p;
    p.server = server;
    p.uzivatel = QStringLiteral("sa");
    p.heslo = heslo;
    const DialektSqlServer d(p);
    const QString retezec = d.odbcretezec(databaze);
    QVERIFY2(retezec.startsWith(QStringLiteral("DRIVER=")), qPrintable(retezec));
    for (const QString& cast : QStringList{"TDS_Version=7.4", "ClientCharset=UTF-8"} + casti)
        QVERIFY2(retezec.contains(cast), qPrintable(retezec + QStringLiteral(" lacks ") + cast));
    for (const QString& cast : nesmi)
        QVERIFY2(!retezec.contains(cast), qPrintable(retezec + QStringLiteral(" holds ") + cast));
}

void TestOdbc::ovladacFreeTds() {
    const QString ovladac = DialektSqlServer::ovladacfreetds();
    QVERIFY2(!ovladac.isEmpty(), "FreeTDS (tdsodbc) is not installed");
    if (ovladac.startsWith(u'{'))
        QVERIFY2(ovladac.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive), qPrintable(ovladac));
    else
        QVERIFY2(QFileInfo(ovladac).isFile(), qPrintable(ovladac));
}

void TestOdbc::casovyLimitVeVolbach() {
    QCOMPARE(DialektSqlServer::odbcvolby(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=20"));
    // The connection hands the option to QODBC before it connects.
    Connection1 spojeni;
    QVERIFY_THROWS_EXCEPTION(
        Chyba, spojeni.open(QStringLiteral("Provider=SQLNCLI11;Data Source=127.0.0.1,1;User ID=sa;"
                                           "Password=x;Initial Catalog=qvl")));
    QVERIFY(spojeni.db().connectOptions().contains(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=20")));
    QVERIFY(spojeni.db().databaseName().contains(QStringLiteral("TDS_Version=7.4")));
}

bool TestOdbc::otevriSLimitem(const QString& cs, QString& zprava) {
    QString vysledek;
    bool otevreno = false;
    QThread* vlakno = QThread::create([&] {
        Connection1 spojeni;
        try {
            spojeni.open(cs);
            otevreno = true;
        } catch (const Chyba& e) {
            vysledek = e.zprava();
        }
    });
    vlakno->start();
    if (!vlakno->wait(QDeadlineTimer(60000))) {
        // Left running on purpose: the process ends with the failed test.
        qWarning("the connection attempt has not returned after 60 s");
        return false;
    }
    delete vlakno;
    zprava = vysledek;
    return !otevreno;
}

void TestOdbc::zavrenyPort() {
    quint16 port = 0;
    {
        QTcpServer volny;
        QVERIFY(volny.listen(QHostAddress::LocalHost, 0));
        port = volny.serverPort();
    }
    const QString server = QStringLiteral("127.0.0.1,%1").arg(port);
    QString zprava;
    QVERIFY(otevriSLimitem(
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;User ID=sa;Password=x;Initial Catalog=qvl")
            .arg(server),
        zprava));
    QVERIFY2(zprava.contains(QStringLiteral("SQL Server")), qPrintable(zprava));
    QVERIFY2(zprava.contains(server), qPrintable(zprava));
    QVERIFY2(zprava.size() >
                 QStringLiteral("The connection to SQL Server \"\" failed: ").size() + server.size(),
             qPrintable(zprava));
}

void TestOdbc::mlciciServer() {
    // Accepts the connection and never answers: without the login time-out the driver would wait forever.
    QTcpServer mlcici;
    QVERIFY(mlcici.listen(QHostAddress::LocalHost, 0));
    const QString server = QStringLiteral("127.0.0.1,%1").arg(mlcici.serverPort());
    QString zprava;
    QVERIFY(otevriSLimitem(
        QStringLiteral("Provider=MSOLEDBSQL;Data Source=%1;User ID=sa;Password=x").arg(server), zprava));
    QVERIFY2(zprava.contains(server), qPrintable(zprava));
}

void TestOdbc::integrovaneZabezpeceni() {
    Connection1 spojeni;
    QString zprava;
    try {
        spojeni.open(
            QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                           "Initial Catalog=qvl;Data Source=srv\\SQLEXPRESS"));
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    QVERIFY(!spojeni.isOpen());
    QVERIFY2(zprava.contains(QStringLiteral("Integrated Security")), qPrintable(zprava));
    // What to use instead, in the message table's words.
    QVERIFY2(zprava.contains(QStringLiteral("jméno a heslo")), qPrintable(zprava));
}

QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
