#include "store/dlouhaprace.h"

#include "db/Connection1.h"
#include "util/chyba.h"
#include "util/zpravy.h"
#include "util/zruseno.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>

#include <exception>

namespace {

// Progress more often than this is not shown: the window would spend its time repainting.
constexpr qint64 odstupprubehu = 100;

} // namespace

struct Tdlouhaprace::Ukol {
    enum class Stav { bezi, hotovo, chyba, zruseno };

    QString retezec;
    Prace prace;
    // Written by the worker, read by the window's thread once the worker has let go of it.
    Stav stav = Stav::bezi;
    Zmena zmena;
    QString chyba;
    QString druh;
    // The window's thread only: the end has been handled.
    bool skoncen = false;
    // The worker only: the current transfer's clocks.
    QElapsedTimer zacatek;
    QElapsedTimer naposledy;
};

Tdlouhaprace::Tdlouhaprace(QObject* parent) : QObject(parent), m_vlakno(new QThread(this)) {
    m_vlakno->setObjectName(QStringLiteral("dlouhaprace"));
    m_pracovnik = new QObject;
    m_pracovnik->moveToThread(m_vlakno);
    connect(m_vlakno, &QThread::finished, m_pracovnik, &QObject::deleteLater);
    m_vlakno->start();
}

Tdlouhaprace::~Tdlouhaprace() {
    zrus();
    pockejnakonec();
    // The connection was made on the worker's thread and goes there too.
    QMetaObject::invokeMethod(
        m_pracovnik, [this] { m_spojeni.reset(); }, Qt::BlockingQueuedConnection);
    m_vlakno->quit();
    m_vlakno->wait();
}

Zmena Tdlouhaprace::proved(const QString& retezec, const QString& nazev, const Prace& prace) {
    bool skoncila = false;
    QEventLoop smycka;
    connect(this, &Tdlouhaprace::skoncila, &smycka, [&] {
        skoncila = true;
        smycka.quit();
    });
    // A loop left without the work's end is the program ending: the work stops and is waited for.
    auto cekej = [&](const std::function<bool()>& hotovo) {
        while (!hotovo()) {
            skoncila = false;
            smycka.exec();
            if (!skoncila && !hotovo()) {
                zrus();
                pockejnakonec();
            }
        }
    };
    cekej([this] { return !m_bezi; });

    auto ukol = std::make_shared<Ukol>();
    ukol->retezec = retezec;
    ukol->prace = prace;
    m_ukol = ukol;
    m_bezi = true;
    m_zrusit = false;
    {
        const QMutexLocker z(&m_zamek);
        m_pracuje = true;
        m_uvolneno = false;
    }
    Q_EMIT zacala(nazev);
    QMetaObject::invokeMethod(
        m_pracovnik, [this, ukol] { beh(ukol); }, Qt::QueuedConnection);
    cekej([&ukol] { return ukol->skoncen; });

    switch (ukol->stav) {
    case Ukol::Stav::chyba:
        throw Chyba(ukol->chyba, ukol->druh);
    case Ukol::Stav::zruseno:
        throw Zruseno();
    default:
        return ukol->zmena;
    }
}

void Tdlouhaprace::zrus() {
    m_zrusit = true;
    const QMutexLocker z(&m_zamek);
    if (m_pracuje && m_prerus)
        m_prerus();
    m_zmena.wakeAll();
}

void Tdlouhaprace::pockejnakonec() {
    {
        QMutexLocker z(&m_zamek);
        while (m_pracuje)
            m_zmena.wait(&m_zamek);
    }
    if (m_ukol)
        dokonci(m_ukol);
}

void Tdlouhaprace::posli(std::function<void()> f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void Tdlouhaprace::naokne(std::function<void()> f) {
    // Not a blocking queued call: the window may be waiting for this thread itself, after a stop.
    auto hotovo = std::make_shared<bool>(false);
    posli([this, f = std::move(f), hotovo] {
        f();
        const QMutexLocker z(&m_zamek);
        *hotovo = true;
        m_zmena.wakeAll();
    });
    QMutexLocker z(&m_zamek);
    while (!*hotovo && !m_zrusit)
        m_zmena.wait(&m_zamek);
    if (!*hotovo)
        throw Zruseno();
}

void Tdlouhaprace::soubor(const QString& nazev) {
    posli([this, nazev] { Q_EMIT souborzmenen(nazev); });
}

void Tdlouhaprace::zastavna(qint64 bajty) {
    const QMutexLocker z(&m_zamek);
    m_zastavna = bajty;
    m_uvolneno = false;
}

void Tdlouhaprace::pokracuj() {
    const QMutexLocker z(&m_zamek);
    m_uvolneno = true;
    m_zmena.wakeAll();
}

// The worker's thread from here on, up to dokonci().

void Tdlouhaprace::beh(const std::shared_ptr<Ukol>& ukol) {
    Prubeh prubeh = [this, ukol](qint64 hotovo, qint64 celkem) {
        if (m_zrusit)
            throw Zruseno();
        QMutexLocker z(&m_zamek);
        const bool zastavit = m_zastavna >= 0 && hotovo >= m_zastavna;
        z.unlock();
        // Each transfer starts at 0; its rate is counted from there.
        if (hotovo == 0 || !ukol->zacatek.isValid())
            ukol->zacatek.start();
        const bool krajni = hotovo == 0 || hotovo == celkem || zastavit;
        if (krajni || !ukol->naposledy.isValid() || ukol->naposledy.elapsed() >= odstupprubehu) {
            ukol->naposledy.start();
            const qint64 ms = ukol->zacatek.elapsed();
            const qint64 rychlost = ms > 0 ? hotovo * 1000 / ms : 0;
            posli([this, hotovo, celkem, rychlost] { Q_EMIT this->prubeh(hotovo, celkem, rychlost); });
        }
        if (zastavit) {
            z.relock();
            m_zastavna = -1;
            posli([this, hotovo, celkem] { Q_EMIT zastaveno(hotovo, celkem); });
            while (!m_uvolneno && !m_zrusit)
                m_zmena.wait(&m_zamek);
            m_uvolneno = false;
            z.unlock();
        }
        if (m_zrusit)
            throw Zruseno();
    };

    Ukol::Stav stav = Ukol::Stav::hotovo;
    try {
        if (m_spojeni && (m_retezec != ukol->retezec || !m_spojeni->isOpen() || m_spojeni->ztraceno()))
            m_spojeni.reset();
        if (!m_spojeni) {
            auto spojeni = std::make_unique<Connection1>();
            spojeni->open(ukol->retezec);
            m_spojeni = std::move(spojeni);
            m_retezec = ukol->retezec;
        }
        {
            const QMutexLocker z(&m_zamek);
            m_prerus = m_spojeni->dialekt().prerusovac(m_spojeni->db());
        }
        if (m_zrusit)
            throw Zruseno();
        Uloziste uloziste(*m_spojeni);
        ukol->zmena = ukol->prace(uloziste, prubeh);
    } catch (const Zruseno&) {
        stav = Ukol::Stav::zruseno;
    } catch (const Chyba& e) {
        stav = Ukol::Stav::chyba;
        ukol->chyba = e.zprava();
        ukol->druh = e.druh();
    } catch (const std::exception& e) {
        stav = Ukol::Stav::chyba;
        ukol->chyba = QString::fromUtf8(e.what());
    } catch (...) {
        stav = Ukol::Stav::chyba;
        ukol->chyba = zprava(0);
    }
    // A statement the engine was told to stop fails with its own words: the user asked for that.
    if (stav == Ukol::Stav::chyba && m_zrusit)
        stav = Ukol::Stav::zruseno;
    {
        const QMutexLocker z(&m_zamek);
        m_prerus = {};
    }
    // After a failure or a stop the connection may still be busy with what was stopped, or have a stop
    // on its way: the next work opens a fresh one.
    if (stav != Ukol::Stav::hotovo || m_zrusit)
        m_spojeni.reset();
    {
        const QMutexLocker z(&m_zamek);
        ukol->stav = stav;
        m_pracuje = false;
        m_zmena.wakeAll();
    }
    posli([this, ukol] { dokonci(ukol); });
}

void Tdlouhaprace::dokonci(const std::shared_ptr<Ukol>& ukol) {
    if (ukol->skoncen)
        return;
    ukol->skoncen = true;
    if (m_ukol == ukol) {
        m_ukol.reset();
        m_bezi = false;
    }
    Q_EMIT skoncila();
}
