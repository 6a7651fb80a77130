#pragma once

#include "update/novaverze.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// The background update check: one per start of the program. run() asks the server (nactinovaverzi),
// keeps the result in newver and hands it to ukaznovaverzi on the thread that created the object (the
// window's), waiting there until it returns, so the download and install run inside that call while this
// thread waits. Start it with spust(), which sets the priority one step below normal.
//
// Destroying the object while the thread still runs asks it to stop, lets a pending hand-over pass without
// calling ukaznovaverzi, and waits for the thread to end.
class Tgetnovaverze : public QThread {
    Q_OBJECT
public:
    using Tukaznovaverzi = std::function<void(const Tnovaverze& newver)>;

    Tgetnovaverze(const Taktualizace& nastaveni, Tukaznovaverzi ukaznovaverzi, QObject* parent = nullptr);
    ~Tgetnovaverze() override;

    void spust() { start(QThread::LowPriority); }
    // The result, once the hand-over has run (only then is it safe to read from the window's thread).
    const Tnovaverze& vysledek() const { return newver; }

protected:
    void run() override;

private:
    Taktualizace m_nastaveni;
    Tukaznovaverzi m_ukaznovaverzi;
    Tnovaverze newver;
    // Lives on the creating thread: the hand-over is queued to it.
    std::unique_ptr<QObject> m_prijemce;
    std::atomic_bool m_zruseno{false};
};
