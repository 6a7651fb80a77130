#pragma once

#include "db/obsah.h"
#include "store/uloziste.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class Connection1;
class QThread;

// Long work of the store (adding, copies out, write-back, saving a copy, the shrink) on a thread of its
// own, over a connection of its own opened from the main connection's string, so the window keeps
// painting and answering while a file moves. One work at a time; what it reports (progress, the file it
// moves) comes to the window's thread in order. A stop asked for is seen at the next chunk, and a running
// statement is cancelled through the engine: the work's transaction is rolled back and its temporary
// files removed on the way out, as for any failure.
class Tdlouhaprace : public QObject {
    Q_OBJECT
public:
    // The work: runs on the worker's thread with a store over the worker's connection, and calls prubeh
    // after each chunk it moves (prubeh throws Zruseno once a stop is asked for).
    using Prace = std::function<Zmena(Uloziste& uloziste, const Prubeh& prubeh)>;

    explicit Tdlouhaprace(QObject* parent = nullptr);
    ~Tdlouhaprace() override;
    Tdlouhaprace(const Tdlouhaprace&) = delete;
    Tdlouhaprace& operator=(const Tdlouhaprace&) = delete;

    // Runs prace over a connection opened from retezec (kept open for the next work while the string is
    // the same) and waits for its end in a local event loop, so the window stays usable meanwhile; a work
    // already running is waited for first. nazev names what moves, for the progress text. Gives what
    // prace gave; throws its Chyba, or Zruseno when it was stopped.
    Zmena proved(const QString& retezec, const QString& nazev, const Prace& prace);
    bool bezi() const { return m_bezi; }
    // Stops the running work at once; nothing when none runs.
    void zrus();
    // Waits, blocking, until the running work has ended (after zrus(), a moment).
    void pockejnakonec();

    // From inside a work: runs f on the window's thread, in order with the progress reported so far, and
    // waits for it (a stop asked for meanwhile ends the wait by Zruseno).
    void naokne(std::function<void()> f);
    // From inside a work: the file that moves from now on.
    void soubor(const QString& nazev);

    // For tests: the worker halts at the first progress that reaches bajty (0: the start of a transfer),
    // reports zastaveno and waits there until pokracuj() or zrus().
    void zastavna(qint64 bajty);
    void pokracuj();

Q_SIGNALS:
    // A work has started, moving nazev.
    void zacala(const QString& nazev);
    // The file the work moves now.
    void souborzmenen(const QString& nazev);
    // At most about ten times a second, and at the start and end of each transfer: bytes moved of celkem
    // (-1: not known yet) at rychlost bytes a second (0 when too early to say).
    void prubeh(qint64 hotovo, qint64 celkem, qint64 rychlost);
    // The test halt has been reached.
    void zastaveno(qint64 hotovo, qint64 celkem);
    // The work has ended, however it ended.
    void skoncila();

private:
    struct Ukol;

    // Posts f to the window's thread without waiting.
    void posli(std::function<void()> f);
    void beh(const std::shared_ptr<Ukol>& ukol);
    void dokonci(const std::shared_ptr<Ukol>& ukol);

    QThread* m_vlakno = nullptr;
    QObject* m_pracovnik = nullptr;
    // Lives and dies on the worker's thread.
    std::unique_ptr<Connection1> m_spojeni;
    QString m_retezec;

    bool m_bezi = false;
    std::shared_ptr<Ukol> m_ukol;
    std::atomic<bool> m_zrusit{false};

    QMutex m_zamek;
    QWaitCondition m_zmena;
    bool m_pracuje = false;
    std::function<void()> m_prerus;
    qint64 m_zastavna = -1;
    bool m_uvolneno = false;
};
