/*
 * Turns a termination signal or the session manager's commit request into a close() of the main
 * window. A signal handler writes one byte into a socket pair, the notifier on the reading end
 * wakes in the event loop, empties the pair and calls zavri().
 */
#include "app/okno/ukonceni.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the notifier on the other end does the rest.
int trubka[2] = {-1, -1};

const int signaly[] = {SIGTERM, SIGINT};

void naSignal(int) {
    // write() may change errno, and the interrupted code may be about to read it, so the old value
    // is put back.
    const int puvodni = errno;
    const char bajt = 1;
    [[maybe_unused]] ssize_t n = ::write(trubka[0], &bajt, 1);
    errno = puvodni;
}

void nastavSignaly(void (*obsluha)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = obsluha;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : signaly)
        ::sigaction(s, &sa, nullptr);
}

} // namespace

Tukonceni::Tukonceni(QWidget* okno, QObject* parent) : QObject(parent), m_okno(okno) {
    if (auto* aplikace = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(aplikace, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { zavri(); });

    // Without the pair the program runs on; a signal then ends it the default way.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, trubka) != 0) {
        qWarning("socketpair: %s", std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(trubka[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bajty[16];
        // Several waiting signals are drained together and lead to one close.
        while (::read(trubka[1], bajty, sizeof bajty) > 0) {
        }
        zavri();
    });
    // Installed last, once the pair and its reader exist.
    nastavSignaly(naSignal);
}

Tukonceni::~Tukonceni() {
    if (!m_notifier)
        return;
    // The handler is detached before the descriptors close, so it cannot write to a closed or
    // reused number.
    nastavSignaly(SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : trubka) {
        ::close(fd);
        fd = -1;
    }
}

void Tukonceni::zavri() {
    if (m_okno)
        m_okno->close();
}
