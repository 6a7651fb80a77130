#include "util/fce_import_so.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An interface that is up, not the loopback, with an address that is not a loopback one.
bool rozhranivprovozu() {
    for (const QNetworkInterface& rozhrani : QNetworkInterface::allInterfaces()) {
        const auto priznaky = rozhrani.flags();
        if (!(priznaky & QNetworkInterface::IsUp) || !(priznaky & QNetworkInterface::IsRunning) ||
            (priznaky & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& adresa : rozhrani.addressEntries())
            if (!adresa.ip().isLoopback() && !adresa.ip().isNull())
                return true;
    }
    return false;
}

// The first IPv4 address of an interface that is up and not the loopback.
QString prvniipv4() {
    for (const QNetworkInterface& rozhrani : QNetworkInterface::allInterfaces()) {
        const auto priznaky = rozhrani.flags();
        if (!(priznaky & QNetworkInterface::IsUp) || (priznaky & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& adresa : rozhrani.addressEntries())
            if (adresa.ip().protocol() == QAbstractSocket::IPv4Protocol && !adresa.ip().isLoopback())
                return adresa.ip().toString();
    }
    return {};
}

// The local address of a UDP socket connected towards the host: the route the system would take there.
// Connecting a datagram socket sends nothing.
QString adresacesty(const QString& host) {
    addrinfo napoveda{};
    napoveda.ai_family = AF_INET;
    napoveda.ai_socktype = SOCK_DGRAM;
    addrinfo* adresy = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), "80", &napoveda, &adresy) != 0 || !adresy)
        return {};
    QString vysledek;
    for (addrinfo* a = adresy; a && vysledek.isEmpty(); a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        sockaddr_in mistni{};
        socklen_t delka = sizeof mistni;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&mistni), &delka) == 0 &&
            mistni.sin_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &mistni.sin_addr, text, sizeof text))
                vysledek = QString::fromLatin1(text);
        }
        close(s);
    }
    freeaddrinfo(adresy);
    return vysledek;
}

} // namespace

bool jeinternet() {
    // The reachability backend is loaded on the thread of the window only: it lives on the thread that
    // loads it, and the update check asks from a thread of its own that ends.
    auto* app = QCoreApplication::instance();
    if (!QNetworkInformation::instance() && app && QThread::currentThread() == app->thread())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (const QNetworkInformation* informace = QNetworkInformation::instance()) {
        switch (informace->reachability()) {
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Local:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
            return false;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return rozhranivprovozu();
}

QString getiplocal(const QString& cil) {
    if (!cil.isEmpty()) {
        const QString adresa = adresacesty(cil);
        if (!adresa.isEmpty())
            return adresa;
    }
    return prvniipv4();
}
