#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>

#include <memory>

class HttpObsluha;

// A real HTTP/1.1 server on 127.0.0.1, on a port the system chooses, answering on a thread of its own,
// so code under test may block its own thread while it talks to it. Each path answers as set with
// nastav() or, below the folder given to koren(), with that folder's file; anything else is a 404 with an
// HTML page. Every connection is closed after its answer.
class HttpServer {
public:
    enum class Druh {
        cela,   // the whole answer at once
        nikdy,  // reads the request and never answers
        pobytu, // the headers, then the body one byte per interval
    };
    struct Odpoved {
        int status = 200;
        QByteArray telo;
        QList<QPair<QByteArray, QByteArray>> hlavicky;
        Druh druh = Druh::cela;
        int intervalms = 1000;
        bool sdelkou = true; // announce Content-Length; without it the closed connection ends the body
    };
    struct Pozadavek {
        QByteArray metoda;
        QByteArray cesta;
        QHash<QByteArray, QByteArray> hlavicky; // names in lower case
        QByteArray telo;
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    QString adresa() const;
    void nastav(const QByteArray& cesta, const Odpoved& odpoved);
    void nastav(const QByteArray& cesta, const QByteArray& telo) { nastav(cesta, Odpoved{200, telo, {}}); }
    // Paths not set otherwise are served from this folder.
    void koren(const QString& slozka);
    // The requests received so far, in order.
    QList<Pozadavek> pozadavky() const;

private:
    friend class HttpObsluha;
    bool najdi(const QByteArray& cesta, Odpoved& odpoved) const;
    void zapis(const Pozadavek& pozadavek);

    mutable QMutex m_zamek;
    QHash<QByteArray, Odpoved> m_odpovedi;
    QString m_koren;
    QList<Pozadavek> m_pozadavky;
    quint16 m_port = 0;
    QThread m_vlakno;
    HttpObsluha* m_obsluha = nullptr;
};

Q_DECLARE_METATYPE(HttpServer::Odpoved)
