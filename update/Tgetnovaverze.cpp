#include "update/Tgetnovaverze.h"

#include <QCoreApplication>

Tgetnovaverze::Tgetnovaverze(const Taktualizace& nastaveni, Tukaznovaverzi ukaznovaverzi, QObject* parent)
    : QThread(parent), m_nastaveni(nastaveni), m_ukaznovaverzi(std::move(ukaznovaverzi)),
      m_prijemce(std::make_unique<QObject>()) {}

Tgetnovaverze::~Tgetnovaverze() {
    m_zruseno = true;
    requestInterruption();
    // A hand-over already queued waits for this thread: run it (it does nothing now) so the thread ends.
    while (!wait(20))
        QCoreApplication::sendPostedEvents(m_prijemce.get(), QEvent::MetaCall);
}

void Tgetnovaverze::run() {
    newver = nactinovaverzi(m_nastaveni);
    if (m_zruseno)
        return;
    QMetaObject::invokeMethod(
        m_prijemce.get(),
        [this] {
            if (!m_zruseno && m_ukaznovaverzi)
                m_ukaznovaverzi(newver);
        },
        Qt::BlockingQueuedConnection);
}
