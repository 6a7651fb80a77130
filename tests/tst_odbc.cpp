/*
 * Checks the road to SQL Server from both ends: the ODBC string that DialektSqlServer builds, and
 * the login that leaves the driver. For the second, PrihlasovaciServer listens on a local port,
 * decodes the login record and refuses it, while otevriSLimitem runs Connection1 on a separate
 * thread with a limit of a minute. Zaznamy collects what is logged meanwhile, and kusvtextu
 * searches it and the error message for pieces of the password. Other cases use a closed port, a
 * server that stays silent and settings that are refused. An attempt to connect is expected to
 * fail here, and it is the message and the time taken that count.
 */
#include "db/Connection1.h"
#include "db/dialekty.h"
#include "db/spojenisoubory.h"
#include "support/testfixture.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <future>
#include <thread>

namespace {

// A server that speaks just enough of TDS to take one login: it answers the pre-login without encryption,
// reads the login record and keeps the user, password and database that arrived, then refuses the login
// as SQL Server does (error 18456). Runs on a thread of its own.
class PrihlasovaciServer {
public:
    // doslo becomes true only after a whole login record has been read, which tells a login with
    // empty fields from no login at all.
    struct Prihlaseni {
        bool doslo = false;
        QString uzivatel;
        QString heslo;
        QString databaze;
    };

    // The future is taken before the promise moves into the thread. The lambda is mutable because
    // beh sets a value on the promise it owns. All members already exist when the thread starts,
    // as it is started in the constructor's body.
    PrihlasovaciServer() {
        std::promise<quint16> port;
        m_port = port.get_future();
        m_vlakno = std::thread([this, port = std::move(port)]() mutable { beh(port); });
    }
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits.
    // Each wait in beh has a limit, so this ends even if no client ever comes.
    ~PrihlasovaciServer() {
        if (m_vlakno.joinable())
            m_vlakno.join();
    }
    // Blocks until the server listens, and gives 0 when it could not. A future hands out its value
    // once, so call this a single time and keep the result.
    quint16 port() { return m_port.get(); }
    // What arrived, once the login has been refused (or the wait of a minute is over).
    Prihlaseni prihlaseni() {
        // The join is also what makes reading m_prihlaseni correct without a lock: the thread that
        // writes it is over. Call this after the client has made its attempt, or it waits for one;
        // a second call returns the same data at once.
        if (m_vlakno.joinable())
            m_vlakno.join();
        return m_prihlaseni;
    }

private:
    // Waits until kolik bytes are buffered and takes exactly that many, leaving the rest for the
    // next call. The limit of 30 seconds applies to each wait for more data; a time-out or a
    // closed connection gives false. Asking for 0 bytes succeeds at once.
    static bool precti(QTcpSocket& s, qint64 kolik, QByteArray& kam) {
        while (s.bytesAvailable() < kolik)
            if (!s.waitForReadyRead(30000))
                return false;
        kam = s.read(kolik);
        return true;
    }
    // The body of one message, over as many packets as it takes.
    static bool zprava(QTcpSocket& s, QByteArray& telo) {
        telo.clear();
        while (true) {
            QByteArray hlavicka, cast;
            if (!precti(s, 8, hlavicka))
                return false;
            // The length in bytes 2 and 3 of the header is big-endian and counts the header's own
            // 8 bytes: 512 means 504 bytes of body. A value under 8 would make the next read
            // negative, so it ends the message as a failure.
            const int delka = qFromBigEndian<quint16>(hlavicka.constData() + 2);
            if (delka < 8 || !precti(s, delka - 8, cast))
                return false;
            telo += cast;
            // The lowest bit of the status byte marks the last packet of a message; until it is
            // seen, further bodies are joined to telo.
            if (hlavicka[1] & 1)
                return true;
        }
    }
    // Wraps a body as a single, final packet: type, status 1 for the end of the message, the
    // length with the header, and packet number 1. A body of 39 bytes gets the length 47. The
    // length has 16 bits, so the body must stay under 64 KiB.
    static QByteArray paket(char typ, const QByteArray& telo) {
        QByteArray p(8, '\0');
        p[0] = typ;
        p[1] = 1;
        qToBigEndian<quint16>(quint16(telo.size() + 8), p.data() + 2);
        p[6] = 1;
        return p + telo;
    }
    // Copies the UTF-16 units in the machine's own byte order, which is what TDS expects on a
    // little-endian machine. The result is a deep copy and does not depend on text.
    static QByteArray ucs2(const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    // The login record holds a table from byte 36 with four bytes per field: offset, then length.
    // For i = 2, the password, they lie at 44 and 46, and the record must have at least 48 bytes;
    // a shorter one gives an empty string. The other indexes used are 1 for the user and 8 for the
    // database.
    static QString pole(const QByteArray& login, int i, bool heslo) {
        if (login.size() < 40 + 4 * i)
            return {};
        const int od = qFromLittleEndian<quint16>(login.constData() + 36 + 4 * i);
        const int znaku = qFromLittleEndian<quint16>(login.constData() + 38 + 4 * i);
        // The offset counts bytes from the start of the record but the length counts characters,
        // hence the doubling. mid() cuts off what would reach past the end.
        QByteArray b = login.mid(od, znaku * 2);
        // The password travels with each byte's halves swapped and XORed with 0xA5.
        if (heslo)
            for (char& c : b) {
                // Undoes the steps in reverse order, first the XOR and then the swap. The letter x
                // is 0x78: swapped it is 0x87 and on the wire 0x22; here 0x22 ^ 0xA5 gives 0x87
                // again, and the swap gives 0x78.
                const auto x = uchar(c) ^ 0xA5;
                c = char(((x & 0x0F) << 4) | (x >> 4));
            }
        return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
    }
    // Builds an error token followed by the token that ends the response. The order of the fields
    // is fixed by the protocol: number, state, severity, message, server name, an empty procedure
    // name and the line number.
    static QByteArray odmitnuti(const QString& uzivatel) {
        const QString text = QStringLiteral("Login failed for user '%1'.").arg(uzivatel);
        const QString server = QStringLiteral("zkusebni");
        QByteArray e;
        char cislo[4];
        qToLittleEndian<qint32>(18456, cislo);
        e.append(cislo, 4).append(char(1)).append(char(14));
        char delka[2];
        // This length counts characters, while the one for the whole token further down counts
        // bytes. For the user sa the message has 27 characters, which take 54 bytes, and the
        // token's body comes to 84.
        qToLittleEndian<quint16>(quint16(text.size()), delka);
        e.append(delka, 2).append(ucs2(text));
        e.append(char(server.size())).append(ucs2(server)).append(char(0));
        e.append(QByteArray(4, '\0'));
        QByteArray t;
        qToLittleEndian<quint16>(quint16(e.size()), delka);
        t.append(char(0xAA)).append(delka, 2).append(e);
        // The closing token has its error bit set and carries an empty command and row count. It
        // tells the client that the response is complete, so it need not wait for more.
        t.append(char(0xFD)).append(char(2)).append(char(0)).append(QByteArray(2 + 8, '\0'));
        return paket(4, t);
    }
    // The server and its socket are created here and not in the constructor because Qt sockets
    // belong to the thread that makes them. There is no event loop; the blocking waitFor calls do
    // the work.
    void beh(std::promise<quint16>& port) {
        QTcpServer server;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. On failure the
        // promise still gets a value, as port() would otherwise never get its answer.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            port.set_value(0);
            return;
        }
        // Announced as soon as the server listens and before it waits, because the client can only
        // start once it knows the port.
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(60000))
            return;
        // The socket is a child of the server. Being declared later it is destroyed first, so it
        // is not deleted twice.
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        QByteArray telo;
        if (!zprava(*s, telo))
            return;
        // Version, no encryption, no instance, no thread, no MARS.
        const QList<QPair<char, QByteArray>> volby = {{0, QByteArray("\x0F\x00\x07\xD0\x00\x00", 6)},
                                                      {1, QByteArray(1, '\x02')},
                                                      {2, QByteArray(1, '\0')},
                                                      {3, QByteArray(4, '\0')},
                                                      {4, QByteArray(1, '\0')}};
        QByteArray seznam, data;
        // Data offsets count from the start of the body, past the table of five entries of 5 bytes
        // and its end mark: 5 * 5 + 1 = 26. The version is therefore at 26, the encryption answer
        // at 32, the instance at 33, the thread at 34 and MARS at 38.
        int od = volby.size() * 5 + 1;
        for (const auto& [volba, hodnota] : volby) {
            char c[4];
            qToBigEndian<quint16>(quint16(od), c);
            qToBigEndian<quint16>(quint16(hodnota.size()), c + 2);
            seznam.append(volba).append(c, 4);
            data += hodnota;
            od += hodnota.size();
        }
        // The byte 0xFF ends the option table; the values follow in the same order as their
        // entries.
        s->write(paket(4, seznam + char(0xFF) + data));
        s->flush();
        if (!zprava(*s, telo))
            return;
        // Filled in before the refusal is sent, so a client that has seen the refusal can count on
        // the record being complete.
        m_prihlaseni = {true, pole(telo, 1, false), pole(telo, 2, true), pole(telo, 8, false)};
        s->write(odmitnuti(m_prihlaseni.uzivatel));
        s->flush();
        s->waitForBytesWritten(5000);
        // Leaving at once would destroy the socket and could cut the refusal off before the client
        // has read it, so the client is left to close first.
        s->waitForDisconnected(30000);
    }

    std::future<quint16> m_port;
    std::thread m_vlakno;
    Prihlaseni m_prihlaseni;
};

// Every message Qt logs while it lives.
class Zaznamy {
public:
    // The message handler is global to the process, so only one object of this class may live at a
    // time. The pointer is set before the handler is installed, so that the first message already
    // finds its place.
    Zaznamy() {
        s_zaznamy = this;
        m_predchozi = qInstallMessageHandler(&Zaznamy::zapis);
    }
    // Undone in reverse: the previous handler returns first, and only then is the pointer cleared.
    ~Zaznamy() {
        qInstallMessageHandler(m_predchozi);
        s_zaznamy = nullptr;
    }
    // Gives a copy made under the lock, which stays valid after the object is gone.
    QStringList texty() {
        QMutexLocker zamek(&m_zamek);
        return m_texty;
    }

private:
    // Static because Qt takes a plain function pointer without user data; the object is found
    // through s_zaznamy. The lock is needed since messages come from the connecting thread as well
    // as from the test's own.
    static void zapis(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
        if (s_zaznamy) {
            QMutexLocker zamek(&s_zaznamy->m_zamek);
            s_zaznamy->m_texty.append(text);
        }
        // The lock is already released here, so a previous handler that logs something itself does
        // not block on it. Passing the text on keeps the usual test output.
        if (s_zaznamy && s_zaznamy->m_predchozi)
            s_zaznamy->m_predchozi(typ, kontext, text);
    }
    static inline Zaznamy* s_zaznamy = nullptr;
    QtMessageHandler m_predchozi = nullptr;
    QMutex m_zamek;
    QStringList m_texty;
};

// The pieces of a password a message could give away: the whole, and every run of three or more letters
// or digits in it.
QStringList kusyhesla(const QString& heslo) {
    // "Pq7;Wz8=19" gives the whole, "Pq7" and "Wz8"; "19" is left out, as runs that short turn up
    // in messages by chance. The Unicode classes keep a word with Czech letters in one piece.
    QStringList kusy{heslo};
    for (const QString& kus : heslo.split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+"))))
        if (kus.size() >= 3)
            kusy.append(kus);
    return kusy;
}

// The first piece of the password found in the text, empty when there is none.
QString kusvtextu(const QString& text, const QString& heslo) {
    // An empty or blank piece is skipped, because every text contains the empty string and the
    // check would always report a find. The comparison minds upper and lower case.
    for (const QString& kus : kusyhesla(heslo))
        if (!kus.trimmed().isEmpty() && text.contains(kus))
            return kus;
    return {};
}

} // namespace

// SQL Server through QODBC and FreeTDS. There is no SQL Server here: these tests check what is sent to
// the driver and that a connection that cannot succeed fails with a message instead of waiting forever.
class TestOdbc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void odbcRetezec_data();
    void odbcRetezec();
    void odbcOdmitnuti_data();
    void odbcOdmitnuti();
    void prihlaseniJakZapsano_data();
    void prihlaseniJakZapsano();
    void zavrenyPortBezHesla_data();
    void zavrenyPortBezHesla();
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

// casti lists fragments the finished string must contain and nesmi those it must not. Expected
// values that end in "};" also prove where the driver will see the braced value end.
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
    // A named instance goes out without any port; the default 1433 belongs only to a plain host.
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
    // FreeTDS ends a braced value only at "};" and keeps a doubled "}" doubled.
    QTest::newRow("password with }") << "db1"
                                     << "a}b"
                                     << "qvl" << QStringList{"PWD={a}b};"} << QStringList{"a}}b"};
    // For "ab}" the string holds "{ab}};": the first brace belongs to the password and only the
    // second, followed by the semicolon, closes the value.
    QTest::newRow("password ending in }") << "db1"
                                          << "ab}"
                                          << "qvl" << QStringList{"PWD={ab}};"} << QStringList{"ab}}}"};
    QTest::newRow("password starting with {") << "db1"
                                              << "{ab"
                                              << "qvl" << QStringList{"PWD={{ab};"} << QStringList{};
    QTest::newRow("password with blanks around") << "db1"
                                                 << " ab "
                                                 << "qvl" << QStringList{"PWD={ ab };"} << QStringList{};
    // Without the braces the text after the semicolon would be read as a DRIVER key of its own.
    QTest::newRow("password with a key in it")
        << "db1"
        << "x;DRIVER=/tmp/x.so"
        << "qvl" << QStringList{"PWD={x;DRIVER=/tmp/x.so};"} << QStringList{};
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
    // This only builds text, so the server names in the rows need not exist.
    const QString retezec = d.odbcretezec(databaze);
    QVERIFY2(retezec.startsWith(QStringLiteral("DRIVER=")), qPrintable(retezec));
    for (const QString& cast : QStringList{"TDS_Version=7.4", "ClientCharset=UTF-8"} + casti)
        QVERIFY2(retezec.contains(cast), qPrintable(retezec + QStringLiteral(" lacks ") + cast));
    for (const QString& cast : nesmi)
        QVERIFY2(!retezec.contains(cast), qPrintable(retezec + QStringLiteral(" holds ") + cast));
}

// A value FreeTDS cannot take as written ("};" ends a braced value, a NUL ends the text) is refused; the
// message names the item, never its value.
void TestOdbc::odbcOdmitnuti_data() {
    // polozka is the item's name as the message must give it; kus is a part of the refused value
    // that the message must not contain.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("uzivatel");
    QTest::addColumn<QString>("heslo");
    QTest::addColumn<QString>("polozka");
    QTest::addColumn<QString>("kus");
    QTest::newRow("}; in a password") << "db1"
                                      << "sa"
                                      << "Abc9};UID=Evil7"
                                      << "Password"
                                      << "Evil7";
    QTest::newRow("}; ending a password") << "db1"
                                          << "sa"
                                          << "Tajne5};"
                                          << "Password"
                                          << "Tajne5";
    // Joined from parts because a plain literal would be cut at the NUL when turned into a
    // QString.
    QTest::newRow("NUL in a password") << "db1"
                                       << "sa" << QString("Abc9") + QChar(0) + "Xyz7"
                                       << "Password"
                                       << "Xyz7";
    QTest::newRow("}; in a user") << "db1"
                                  << "Uz9};PWD=x"
                                  << "x"
                                  << "User ID"
                                  << "Uz9";
    QTest::newRow("}; in a server") << "db};x"
                                    << "sa"
                                    << "x"
                                    << "Data Source"
                                    << "db};";
}

void TestOdbc::odbcOdmitnuti() {
    QFETCH(QString, server);
    QFETCH(QString, uzivatel);
    QFETCH(QString, heslo);
    QFETCH(QString, polozka);
    QFETCH(QString, kus);
    Pripojeni p;
    p.server = server;
    p.uzivatel = uzivatel;
    p.heslo = heslo;
    const DialektSqlServer d(p);
    QString zprava;
    try {
        const QString retezec = d.odbcretezec(QStringLiteral("qvl"));
        // Reached only when the value was accepted, which is the failure this test looks for; the
        // string is shown to tell how it went out.
        QFAIL(qPrintable(QStringLiteral("passed on as ") + retezec));
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    // The leading :: is needed because the local variable hides the function zprava. Comparing the
    // whole text fixes both the message and the item name put into it.
    QCOMPARE(zprava, ::zprava(99).arg(polozka));
    QVERIFY2(!zprava.contains(kus), qPrintable(zprava));
}

// A login reaches the server with the user, password and database exactly as the connection file wrote
// them, whatever they hold, through the start's preparation of the string, Qt's ODBC driver, unixODBC and
// FreeTDS; the refusal the user sees, and everything logged, holds no piece of the password.
void TestOdbc::prihlaseniJakZapsano_data() {
    QTest::addColumn<QString>("retezec"); // %1 stands for the server's port
    QTest::addColumn<QString>("uzivatel");
    QTest::addColumn<QString>("heslo");
    // Not the program's own database, which the connection would look for once more after a refusal.
    const QString zacatek =
        QStringLiteral("Provider=SQLNCLI11;Data Source=127.0.0.1,%1;Initial Catalog=archiv;");
    QTest::newRow("; and = in a quoted password") << zacatek + "User ID=sa;Password=\"Pq7;Wz8=19\""
                                                  << "sa"
                                                  << "Pq7;Wz8=19";
    // The text inside the quotes looks like a second User ID. If the quoting were ignored, the
    // user or the password reaching the server would differ from the expected ones.
    QTest::newRow("another key in a quoted password") << zacatek + "Password=\"Xk5;User ID=Evil9\";User ID=sa"
                                                      << "sa"
                                                      << "Xk5;User ID=Evil9";
    QTest::newRow("; in a quoted password") << zacatek + "User ID=sa;Password=\"Se4;Cret7\""
                                            << "sa"
                                            << "Se4;Cret7";
    QTest::newRow("} inside") << zacatek + "User ID=sa;Password=Abc}9Def"
                              << "sa"
                              << "Abc}9Def";
    QTest::newRow("} at the end") << zacatek + "User ID=sa;Password=Abc9}"
                                  << "sa"
                                  << "Abc9}";
    QTest::newRow("{ at the start") << zacatek + "User ID=sa;Password={Abc9"
                                    << "sa"
                                    << "{Abc9";
    // Here the braces belong to the password, although ODBC uses the same signs as delimiters, so
    // both must arrive at the server.
    QTest::newRow("braces around") << zacatek + "User ID=sa;Password={Abc9}"
                                   << "sa"
                                   << "{Abc9}";
    QTest::newRow("blanks around") << zacatek + "User ID=sa;Password=\" Abc9 \""
                                   << "sa"
                                   << " Abc9 ";
    QTest::newRow("a driver in a password") << zacatek + "User ID=sa;Password=\"Abc9;DRIVER=/tmp/Zzq7.so\""
                                            << "sa"
                                            << "Abc9;DRIVER=/tmp/Zzq7.so";
    // Single quotes around the value let the double quotes inside it stand as ordinary characters.
    QTest::newRow("double quotes inside") << zacatek + "User ID=sa;Password='Say\"Hi7\"'"
                                          << "sa"
                                          << "Say\"Hi7\"";
    QTest::newRow("Czech letters") << zacatek + "User ID=sa;Password=Žluťoučký9kůň"
                                   << "sa"
                                   << "Žluťoučký9kůň";
    QTest::newRow("; in a user") << zacatek + "User ID=\"Us;er7\";Password=Abc9"
                                 << "Us;er7"
                                 << "Abc9";
    // The keys come in another order and the address is last, so the reading must not depend on
    // their position.
    QTest::newRow("SQLOLEDB")
        << "Provider=SQLOLEDB.1;Password=\"Pq7;Wz8=19\";User ID=sa;Initial Catalog=archiv;"
           "Data Source=127.0.0.1,%1"
        << "sa"
        << "Pq7;Wz8=19";
}

void TestOdbc::prihlaseniJakZapsano() {
    QFETCH(QString, retezec);
    QFETCH(QString, uzivatel);
    QFETCH(QString, heslo);
    PrihlasovaciServer server;
    const quint16 port = server.port();
    QVERIFY(port > 0);
    QString zprava;
    QStringList logy;
    {
        // The block limits the recording to the attempt itself: the old handler is back before the
        // checks print anything, and the texts are copied out before the object ends.
        Zaznamy zaznamy;
        // The line break added at the end must not become part of the last value, which in some
        // rows is the password and in one the server's address.
        QVERIFY(otevriSLimitem(pripravconnectionstring(retezec.arg(port) + QStringLiteral("\r\n")), zprava));
        logy = zaznamy.texty();
    }
    // The attempt is over by now, so this only waits for the server thread to finish. If no login
    // came, the client's own message is shown as the reason.
    const PrihlasovaciServer::Prihlaseni p = server.prihlaseni();
    QVERIFY2(p.doslo, qPrintable(zprava));
    QCOMPARE(p.uzivatel, uzivatel);
    QCOMPARE(p.heslo, heslo);
    QCOMPARE(p.databaze, QStringLiteral("archiv"));
    // The server's refusal is what the user reads.
    QVERIFY2(zprava.contains(QStringLiteral("Login failed")), qPrintable(zprava));
    QVERIFY2(kusvtextu(zprava, heslo).isEmpty(), qPrintable(zprava));
    for (const QString& log : std::as_const(logy))
        QVERIFY2(kusvtextu(log, heslo).isEmpty(), qPrintable(log));
}

// The same passwords against a port where nothing listens: the message names the server and holds no
// piece of the password.
void TestOdbc::zavrenyPortBezHesla_data() {
    // The rows hold an expected user too, which the slot using them here does not fetch, as no
    // server is there to receive it.
    prihlaseniJakZapsano_data();
}

void TestOdbc::zavrenyPortBezHesla() {
    QFETCH(QString, retezec);
    QFETCH(QString, heslo);
    const quint16 port = testfixture::zavrenyport();
    QVERIFY(port != 0);
    QString zprava;
    QStringList logy;
    {
        Zaznamy zaznamy;
        QVERIFY(otevriSLimitem(pripravconnectionstring(retezec.arg(port)), zprava));
        logy = zaznamy.texty();
    }
    // The address must appear as the connection string wrote it, with a comma before the port.
    QVERIFY2(zprava.contains(QStringLiteral("127.0.0.1,%1").arg(port)), qPrintable(zprava));
    QVERIFY2(kusvtextu(zprava, heslo).isEmpty(), qPrintable(zprava));
    for (const QString& log : std::as_const(logy))
        QVERIFY2(kusvtextu(log, heslo).isEmpty(), qPrintable(log));
}

void TestOdbc::ovladacFreeTds() {
    const QString ovladac = DialektSqlServer::ovladacfreetds();
    QVERIFY2(!ovladac.isEmpty(), "FreeTDS (tdsodbc) is not installed");
    // The driver comes either as a registered name in braces or as the path of a library, and each
    // form needs its own check.
    if (ovladac.startsWith(u'{'))
        QVERIFY2(ovladac.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive), qPrintable(ovladac));
    else
        QVERIFY2(QFileInfo(ovladac).isFile(), qPrintable(ovladac));
}

void TestOdbc::casovyLimitVeVolbach() {
    QCOMPARE(DialektSqlServer::odbcvolby(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=20"));
    // The connection hands the option to QODBC before it connects.
    Connection1 spojeni;
    // The open is meant to fail; what matters is that the settings stay readable on the connection
    // afterwards.
    QVERIFY_THROWS_EXCEPTION(
        Chyba, spojeni.open(QStringLiteral("Provider=SQLNCLI11;Data Source=127.0.0.1,1;User ID=sa;"
                                           "Password=x;Initial Catalog=qvl")));
    QVERIFY(spojeni.db().connectOptions().contains(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=20")));
    QVERIFY(spojeni.db().databaseName().contains(QStringLiteral("TDS_Version=7.4")));
}

// True means that the open failed in time and zprava holds the reason. False covers two cases: it
// did not return within a minute, or it succeeded, which none of the callers expects.
bool TestOdbc::otevriSLimitem(const QString& cs, QString& zprava) {
    QString vysledek;
    bool otevreno = false;
    QThread* vlakno = QThread::create([&] {
        // Created inside the thread because a Qt database connection may be used only from the
        // thread that opened it.
        Connection1 spojeni;
        try {
            spojeni.open(cs);
            otevreno = true;
        } catch (const Chyba& e) {
            vysledek = e.zprava();
        }
    });
    vlakno->start();
    // The limit is three times the login time-out of 20 seconds, so a time-out that works ends the
    // attempt well before it.
    if (!vlakno->wait(QDeadlineTimer(60000))) {
        // Left running on purpose: the process ends with the failed test.
        qWarning("the connection attempt has not returned after 60 s");
        return false;
    }
    // A QThread may be deleted only once it has finished, which the successful wait has just
    // shown. For the same reason the results can be read without a lock.
    delete vlakno;
    zprava = vysledek;
    return !otevreno;
}

void TestOdbc::zavrenyPort() {
    const quint16 port = testfixture::zavrenyport();
    QVERIFY(port != 0);
    const QString server = QStringLiteral("127.0.0.1,%1").arg(port);
    QString zprava;
    QVERIFY(otevriSLimitem(
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;User ID=sa;Password=x;Initial Catalog=qvl")
            .arg(server),
        zprava));
    QVERIFY2(zprava.contains(QStringLiteral("SQL Server")), qPrintable(zprava));
    QVERIFY2(zprava.contains(server), qPrintable(zprava));
    // The message must be longer than its fixed frame with the address filled in, so some text
    // explaining the failure has to be there as well.
    QVERIFY2(zprava.size() >
                 QStringLiteral("The connection to SQL Server \"\" failed: ").size() + server.size(),
             qPrintable(zprava));
}

void TestOdbc::mlciciServer() {
    // Accepts the connection and never answers: without the login time-out the driver would wait forever.
    QTcpServer mlcici;
    // Nothing here calls accept: the system completes the TCP connection from the listening queue,
    // so the driver gets through and then waits for a reply that never comes.
    QVERIFY(mlcici.listen(QHostAddress::LocalHost, 0));
    const QString server = QStringLiteral("127.0.0.1,%1").arg(mlcici.serverPort());
    QString zprava;
    QVERIFY(otevriSLimitem(
        QStringLiteral("Provider=MSOLEDBSQL;Data Source=%1;User ID=sa;Password=x").arg(server), zprava));
    QVERIFY2(zprava.contains(server), qPrintable(zprava));
}

// The refusal has to come from reading the settings. The host srv need not exist, and the call
// runs without the time limit used elsewhere.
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

// The application object it creates has no display but is needed to load the ODBC driver plugin.
QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
