#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// One HTTP request run to its end in a local event loop, on whichever thread calls it: no redirect is
// followed and only a 2xx status counts as success. Throws Chyba "Error downloading URL: <address>
// (<reason>)" whose druh() says what failed (below); aborts when the thread is asked to stop, and throws
// Zruseno when the request's zrusit says so.

// The kinds of a failed request: no connection or no HTTP reply, a time limit reached, and an answer that
// is not the body asked for (a status other than success, a body longer than allowed).
inline constexpr QLatin1String druhspojeni("spojeni");
inline constexpr QLatin1String druhlimitu("limit");
inline constexpr QLatin1String druhodpovedi("odpoved");
struct Tpozadavek {
    QUrl adresa;
    QByteArray metoda = "GET";
    QByteArray telo;
    QList<QPair<QByteArray, QByteArray>> hlavicky;
    qint64 nejvic = -1;      // the body may not grow past this many bytes (-1: no limit)
    int necinnostms = 30000; // nothing received for this long ends the request
    int celkemms = 60000;    // the whole request ends after this long
    // Receives the body piece by piece and answers an error text that ends the request (empty: go on);
    // without it the body is returned whole.
    std::function<QString(const QByteArray&)> data;
    // Bytes received and the expected total (-1 when unknown).
    std::function<void(qint64, qint64)> prubeh;
    // Asked while the request runs: true stops it, and posli throws Zruseno instead of a Chyba.
    std::function<bool()> zrusit;
};

QByteArray posli(const Tpozadavek& pozadavek);

// The address names this computer: "localhost" or a loopback address.
bool jeloopback(const QUrl& adresa);
