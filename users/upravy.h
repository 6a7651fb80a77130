#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Connection1;

// An edit lease: a stored file opened in its program by a user on a computer, from a time. The lease
// belongs to one run of the program (relace), so two runs of one user never take each other's lease.
struct Uprava {
    qint64 idsouboru = 0;
    QString uzivatel;
    QString pocitac;
    QString relace;
    // Since when, in local time.
    QDateTime od;
    // The file's folder and name, as the lists of leases show them (filled by seznam()).
    QString slozka;
    QString soubor;
};

// The edit leases of a registry (table upravy, from its schema step 3), over the connection given. A
// lease is taken when a file is opened in its program, renewed by a heartbeat while the copy is open
// (obnov), and released at write-back, at "zahodit", when the copy leaves the editing bar and at exit. A
// lease whose heartbeat stopped (a crashed program, a lost network) ends by itself once it is older than
// the registry's lease time (nastaveni_registru, key upravy_minuty, default 5 minutes): it is then neither
// listed nor in anyone's way, and the next taker replaces it. Times are the database's clock, so the
// workstations' clocks need not agree. A lease never blocks reading, saving a copy or dragging out.
class Upravy {
public:
    // Leases of the user uzivatel on this computer (pocitac) for this run of the program (relace).
    Upravy(Connection1& spojeni, QString uzivatel, QString pocitac = nazevpocitace(),
           QString relace = novarelace());

    // This computer's name as other workstations see it, and a fresh id for a run of the program.
    static QString nazevpocitace();
    static QString novarelace();

    // Whether the database has the leases (false before its step 3, and nothing then is taken or shown).
    bool dostupne();

    // Takes the lease on the file for this run. When another run holds a live lease on it, nothing is
    // taken and that lease is given back; otherwise (taken, renewed as this run's own, or no such file)
    // nothing. A dead lease is replaced.
    std::optional<Uprava> vezmi(qint64 idsouboru);
    // The heartbeat: renews every lease of this run.
    void obnov();
    // Ends this run's lease on the file; nothing when this run holds none.
    void uvolni(qint64 idsouboru);
    // Ends every lease of this run (at exit).
    void uvolnivse();
    // An administrator ends whoever's lease on the file (the caller checks the right); false when there was
    // no live one.
    bool ukonci(qint64 idsouboru);

    // The live lease on a file, if any.
    std::optional<Uprava> drzitel(qint64 idsouboru);
    // Every live lease by file id (no folder and file names), for marking the file grid.
    QHash<qint64, Uprava> aktivni();
    // Every live lease with its folder and file names, ordered by folder, file, id.
    QList<Uprava> seznam();

    // The registry's lease time in minutes (at least 1), and setting it (an administrator's setting).
    int minuty();
    void setMinuty(int minuty);
    static constexpr int vychoziminuty = 5;
    // How often a run renews its leases, in seconds: a third of the lease time, at least one second and at
    // most a minute.
    static int intervalobnovy(int minuty);

    const QString& relace() const { return m_relace; }
    const QString& uzivatel() const { return m_uzivatel; }
    const QString& pocitac() const { return m_pocitac; }

private:
    Connection1& m_spojeni;
    QString m_uzivatel;
    QString m_pocitac;
    QString m_relace;
    // Whether the database has the leases, asked once.
    std::optional<bool> m_dostupne;
};
