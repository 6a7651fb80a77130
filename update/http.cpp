/*
 * Runs one HTTP request and hands back its body or throws. posli connects the reply's signals and
 * three timers to handlers that share its local variables, then waits in a local event loop for
 * the reply to finish. A handler with a reason to stop goes through prerus, and the outcome is
 * judged only after the loop.
 */
#include "update/http.h"

#include "util/chyba.h"
#include "util/zpravy.h"
#include "util/zruseno.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

QByteArray posli(const Tpozadavek& pozadavek) {
    QNetworkAccessManager spravce;
    // A proxy of the environment would answer for a server on this machine with its own error pages.
    if (jeloopback(pozadavek.adresa))
        spravce.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest request(pozadavek.adresa);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [nazev, hodnota] : pozadavek.hlavicky)
        request.setRawHeader(nazev, hodnota);

    QNetworkReply* odpoved = spravce.sendCustomRequest(request, pozadavek.metoda, pozadavek.telo);
    QEventLoop smycka;
    QByteArray telo;
    QString chyba;
    QString druh;
    bool zruseno = false;
    qint64 prijato = 0;

    // The first reason wins: abort gives the reply an error of its own and other handlers may
    // still call in, but chyba and druh keep what was stored first. The finished signal caused by
    // abort ends the loop.
    auto prerus = [&](const QString& proc, const QString& jaky = {}) {
        if (chyba.isEmpty()) {
            chyba = proc;
            druh = jaky;
        }
        odpoved->abort();
    };

    const QString delsi = zprava(136).arg(pozadavek.nejvic);
    // A piece is counted before it is kept or passed on: with nejvic 64, pieces of 40 and 30 bytes
    // make 70, and the second is dropped.
    auto prijmi = [&](const QByteArray& kus) {
        prijato += kus.size();
        if (pozadavek.nejvic >= 0 && prijato > pozadavek.nejvic) {
            prerus(delsi, druhodpovedi);
            return;
        }
        if (!pozadavek.data) {
            telo += kus;
            return;
        }
        const QString chybazapisu = pozadavek.data(kus);
        if (!chybazapisu.isEmpty())
            prerus(chybazapisu);
    };

    QTimer necinnost;
    necinnost.setSingleShot(true);
    QTimer celkem;
    celkem.setSingleShot(true);
    QTimer hlidka;
    QObject::connect(&necinnost, &QTimer::timeout, [&] { prerus(zprava(137), druhlimitu); });
    QObject::connect(&celkem, &QTimer::timeout, [&] { prerus(zprava(138), druhlimitu); });
    // The thread may be told to stop while it waits for the server, and the user may stop the request.
    QObject::connect(&hlidka, &QTimer::timeout, [&] {
        if (QThread::currentThread()->isInterruptionRequested())
            prerus(zprava(139));
        // Comes after the interruption check, so a thread told to stop ends with Chyba even when
        // zrusit also answers true.
        if (pozadavek.zrusit && pozadavek.zrusit() && chyba.isEmpty()) {
            zruseno = true;
            prerus(zprava(139));
        }
    });

    QObject::connect(odpoved, &QNetworkReply::readyRead, [&] {
        necinnost.start();
        prijmi(odpoved->readAll());
    });
    QObject::connect(odpoved, &QNetworkReply::downloadProgress, [&](qint64 hotovo, qint64 celkove) {
        necinnost.start();
        if (pozadavek.prubeh)
            pozadavek.prubeh(hotovo, celkove > 0 ? celkove : -1);
    });
    QObject::connect(odpoved, &QNetworkReply::uploadProgress, [&] { necinnost.start(); });
    QObject::connect(odpoved, &QNetworkReply::metaDataChanged, [&] {
        // An error page is not the body asked for: it is neither kept nor measured.
        const int status = odpoved->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && (status < 200 || status > 299)) {
            prerus(zprava(140).arg(status), druhodpovedi);
            return;
        }
        // A declared length over the limit ends the request early; without the header, prijmi
        // still counts what arrives.
        const QVariant delka = odpoved->header(QNetworkRequest::ContentLengthHeader);
        if (pozadavek.nejvic >= 0 && delka.isValid() && delka.toLongLong() > pozadavek.nejvic)
            prerus(delsi, druhodpovedi);
    });
    QObject::connect(odpoved, &QNetworkReply::finished, &smycka, &QEventLoop::quit);

    necinnost.start(pozadavek.necinnostms);
    celkem.start(pozadavek.celkemms);
    hlidka.start(100);
    // A reply that has already finished has sent its signal, and a loop entered now would miss the
    // quit.
    if (!odpoved->isFinished())
        smycka.exec();

    // What is left after the last readyRead, if the reply finished without one.
    if (chyba.isEmpty() && odpoved->bytesAvailable() > 0)
        prijmi(odpoved->readAll());

    const int status = odpoved->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before error() because Qt also reports a 404 as a network error, which would make the
    // kind druhspojeni instead of druhodpovedi.
    if (chyba.isEmpty() && status != 0 && (status < 200 || status > 299)) {
        chyba = zprava(140).arg(status);
        druh = druhodpovedi;
    }
    if (chyba.isEmpty() && (odpoved->error() != QNetworkReply::NoError || status == 0)) {
        chyba = odpoved->error() != QNetworkReply::NoError ? odpoved->errorString() : zprava(141);
        druh = druhspojeni;
    }
    // Deleted while the locals its handlers refer to still exist, and ahead of both throws.
    delete odpoved;
    if (zruseno)
        throw Zruseno();
    if (!chyba.isEmpty())
        throw Chyba(zprava(135).arg(pozadavek.adresa.toDisplayString(), chyba), druh);
    return telo;
}

bool jeloopback(const QUrl& adresa) {
    const QString host = adresa.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}
