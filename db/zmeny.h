#pragma once

#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class Connection1;
class QTimer;

// The lists of the registry that changed: by name as the database tells them ("slozky", "soubory <folder
// id>", "kos", "uzivatele", "upravy"), or all of them when it is not known which (after the connection to
// the server came back).
struct Zmeneneseznamy {
    bool vse = false;
    bool slozky = false;
    // The folders whose file lists changed.
    QSet<qint64> soubory;
    bool kos = false;
    bool uzivatele = false;
    bool upravy = false;

    // Adds a list by its name; a name the program does not know means every list may have changed.
    void pridej(const QString& seznam);
    void pridej(const Zmeneneseznamy& dalsi);
    bool prazdne() const;
    bool slozkysouboru(qint64 idslozky) const { return vse || soubory.contains(idslozky); }
    bool seznamslozek() const { return vse || slozky; }
    bool seznamkose() const { return vse || kos; }
    bool seznamuzivatelu() const { return vse || uzivatele; }
    bool seznamuprav() const { return vse || upravy; }
};

Q_DECLARE_METATYPE(Zmeneneseznamy)

// Watches the registry for changes of its lists, by whichever workstation or program: on PostgreSQL
// through the server's notifications, on SQLite by asking the database's data version a few times a
// second and, when another connection has written, which lists its triggers counted since. It keeps a
// connection of its own, opened from the registry's connection string, so the window's statements and
// long works never hold a notification back. A lost server connection is tried again every few seconds;
// when it comes back, every list is said to have changed, since what happened meanwhile is not known.
class Zmeny : public QObject {
    Q_OBJECT
public:
    explicit Zmeny(QObject* parent = nullptr);
    ~Zmeny() override;
    Zmeny(const Zmeny&) = delete;
    Zmeny& operator=(const Zmeny&) = delete;

    // Starts watching the registry retezec names. False when there is nothing to watch there: an engine
    // without a way to tell (SQL Server) or a database without the lists' triggers (made by an older
    // program and not yet upgraded). Throws Chyba when the connection cannot be opened.
    bool sleduj(const QString& retezec);
    void zastav();
    bool sleduje() const { return m_sleduje; }
    // Whether the watching connection is up (false while a lost one is being tried again).
    bool pripojeno() const { return m_pripojeno; }

    // How often SQLite is asked and a lost connection is tried again, in milliseconds (tests shorten them).
    void setIntervaly(int dotaz, int kontrola);

Q_SIGNALS:
    // Lists changed; several changes close together come as one.
    void zmeneno(const Zmeneneseznamy& zmeny);
    // The watching connection was lost (false) or came back (true).
    void spojeni(bool pripojeno);

private:
    bool otevri();
    void oznameni(const QString& kanal, const QVariant& obsah);
    void zeptejse();
    qint64 verzedat();
    void zkontroluj();
    void ztraceno();
    void pridej(const Zmeneneseznamy& zmeny);

    std::unique_ptr<Connection1> m_spojeni;
    QString m_retezec;
    QString m_kanal;
    QTimer* m_dotaz = nullptr;
    QTimer* m_kontrola = nullptr;
    QTimer* m_spojovani = nullptr;
    Zmeneneseznamy m_cekajici;
    qint64 m_verzedat = -1;
    qint64 m_poradi = 0;
    bool m_sleduje = false;
    bool m_pripojeno = false;
};
