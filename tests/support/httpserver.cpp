/*
 * Serves prepared answers or files over HTTP from a second thread. HttpObsluha lives on that
 * thread with its sockets and buffers: it gathers a request until it is whole, has it recorded and
 * then looks up the answer. HttpServer keeps the answers, the folder and the requests behind one
 * mutex, because the test's thread and the server's both use them.
 */
#include "support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class HttpObsluha : public QObject {
public:
    explicit HttpObsluha(HttpServer& server) : m_server(server) {}

    // Must run on the server's thread, since the QTcpServer belongs to the thread that creates it.
    // Gives 0 when it cannot listen.
    quint16 posluchej() {
        m_tcp = new QTcpServer(this);
        if (!m_tcp->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_tcp->nextPendingConnection()) {
                // As a child of this object the socket is deleted by zastav() even when its client
                // never closes it.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { cti(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_tcp->serverPort();
    }

    void zastav() {
        // Works on a copy of the list, because each delete takes the object out of children().
        const auto deti = children();
        for (QObject* o : deti)
            delete o;
    }

private:
    void cti(QTcpSocket* s) {
        // A request may arrive in pieces, so the bytes gather here per socket and each call looks
        // at the whole again.
        QByteArray& buffer = m_buffery[s];
        buffer += s->readAll();
        const qsizetype konec = buffer.indexOf("\r\n\r\n");
        if (konec < 0)
            return;
        HttpServer::Pozadavek p;
        const QList<QByteArray> radky = buffer.left(konec).split('\n');
        const QList<QByteArray> prvni = radky.value(0).trimmed().split(' ');
        p.metoda = prvni.value(0);
        p.cesta = prvni.value(1);
        for (qsizetype i = 1; i < radky.size(); ++i) {
            // A line without a colon, or with nothing before it, is skipped. The split at the line
            // feed leaves a carriage return, which trimmed() removes.
            const qsizetype dvojtecka = radky[i].indexOf(':');
            if (dvojtecka > 0)
                p.hlavicky.insert(radky[i].left(dvojtecka).trimmed().toLower(),
                                  radky[i].mid(dvojtecka + 1).trimmed());
        }
        const qsizetype delka = p.hlavicky.value("content-length", "0").toLongLong();
        // Waits for the rest of the body. With the blank line found at 50 and a length of 10, the
        // buffer must hold 64 bytes.
        if (buffer.size() - (konec + 4) < delka)
            return;
        p.telo = buffer.mid(konec + 4, delka);
        // The body is copied out before this, as the removal destroys the bytes that the reference
        // names.
        m_buffery.remove(s);
        // Further bytes on this connection no longer reach cti(); the deletion on disconnect stays
        // wired, since its receiver is the socket itself.
        s->disconnect(this);
        // Recorded before anything is sent, so a client that has its answer already finds its
        // request in pozadavky().
        m_server.zapis(p);

        HttpServer::Odpoved o;
        if (!m_server.najdi(p.cesta, o))
            o = {404, "<html><body><h1>404 Not Found</h1></body></html>", {{"Content-Type", "text/html"}}};
        if (o.druh == HttpServer::Druh::nikdy)
            return;
        QByteArray hlava = "HTTP/1.1 " + QByteArray::number(o.status) + " Status\r\n";
        if (o.sdelkou)
            hlava += "Content-Length: " + QByteArray::number(o.telo.size()) + "\r\n";
        hlava += "Connection: close\r\n";
        for (const auto& [nazev, hodnota] : o.hlavicky)
            hlava += nazev + ": " + hodnota + "\r\n";
        hlava += "\r\n";
        if (o.druh == HttpServer::Druh::cela) {
            s->write(hlava + o.telo);
            s->disconnectFromHost();
            return;
        }
        s->write(hlava);
        auto* casovac = new QTimer(s);
        auto poslano = std::make_shared<qsizetype>(0);
        // The first byte goes out one interval after the headers, and the tick after the last byte
        // closes: 3 bytes at 1000 ms close on the fourth tick. The counter is shared through a
        // pointer because the lambda's own copies are const. The timer is the socket's child and
        // ends with it.
        connect(casovac, &QTimer::timeout, s, [s, casovac, poslano, telo = o.telo] {
            if (*poslano >= telo.size()) {
                casovac->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(telo.mid((*poslano)++, 1));
        });
        casovac->start(o.intervalms);
    }

    HttpServer& m_server;
    QTcpServer* m_tcp = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffery;
};

HttpServer::HttpServer() {
    m_obsluha = new HttpObsluha(*this);
    m_obsluha->moveToThread(&m_vlakno);
    m_vlakno.start();
    // Blocks until the server listens, so m_port is set before the constructor returns and
    // adresa() can read it without the lock.
    QMetaObject::invokeMethod(
        m_obsluha, [this] { m_port = m_obsluha->posluchej(); }, Qt::BlockingQueuedConnection);
}

// The order matters: zastav() needs the thread's event loop still running, and the handler is
// deleted only once the thread has ended.
HttpServer::~HttpServer() {
    QMetaObject::invokeMethod(
        m_obsluha, [this] { m_obsluha->zastav(); }, Qt::BlockingQueuedConnection);
    m_vlakno.quit();
    m_vlakno.wait();
    delete m_obsluha;
}

QString HttpServer::adresa() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HttpServer::nastav(const QByteArray& cesta, const Odpoved& odpoved) {
    QMutexLocker z(&m_zamek);
    m_odpovedi.insert(cesta, odpoved);
}

void HttpServer::koren(const QString& slozka) {
    QMutexLocker z(&m_zamek);
    m_koren = slozka;
}

QList<HttpServer::Pozadavek> HttpServer::pozadavky() const {
    QMutexLocker z(&m_zamek);
    return m_pozadavky;
}

// An answer set for the path goes before the folder's file. The path is compared as it came, a
// query included.
bool HttpServer::najdi(const QByteArray& cesta, Odpoved& odpoved) const {
    QMutexLocker z(&m_zamek);
    if (m_odpovedi.contains(cesta)) {
        odpoved = m_odpovedi.value(cesta);
        return true;
    }
    if (m_koren.isEmpty() || cesta.contains(".."))
        return false;
    // Drops the leading slash, so that "/a/b.txt" becomes "a/b.txt" below the folder.
    QFile f(QDir(m_koren).filePath(QString::fromUtf8(cesta.mid(1))));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    odpoved = Odpoved{200, f.readAll(), {}};
    return true;
}

void HttpServer::zapis(const Pozadavek& pozadavek) {
    QMutexLocker z(&m_zamek);
    m_pozadavky.append(pozadavek);
}
