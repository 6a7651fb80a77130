#pragma once

#include "db/dialekt.h"
#include "db/initstring.h"
#include "db/obsah.h"
#include "db/stroj.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class QIODevice;

// The one database connection of the program. It opens from an OLE DB-style init string, owns the
// QSqlDatabase and the dialect of its engine, knows its server and current database, and composes its
// connection string back from what is in force, so that opening that string connects the same way.
class Connection1 {
public:
    Connection1();
    ~Connection1();
    Connection1(const Connection1&) = delete;
    Connection1& operator=(const Connection1&) = delete;

    // Connects as the string says; an empty Initial Catalog or "master" means no database chosen. An Initial
    // Catalog naming the program's own database qvl that the server does not have yet connects with no
    // database chosen, so the start-up can create it. Throws Chyba saying what failed, of the kind
    // druhretezce when the string cannot be read or names no known engine and druhpripojeni otherwise.
    // The settings stay known after a failure, so connectionString() gives back what was tried (the
    // string itself when it could not be read).
    void open(const QString& connectionString);
    void close();
    bool isOpen() const;

    // The engine and its dialect of the last open(); dialekt() throws Chyba before any open().
    Stroj stroj() const;
    const Dialekt& dialekt() const;
    QSqlDatabase& db() { return m_db; }

    // The current database, empty when none is chosen (SQL Server reports its own, usually "master").
    QString database() const { return m_databaze; }
    // The Data Source as the connection string gives it.
    QString server() const;
    // Switches to another database of the same server; an empty name (or "master" on an engine without
    // one) goes back to no database. Throws Chyba and stays where it was when the switch fails.
    void switchDatabase(const QString& nazev);
    // The settings in force as an init string, the current database included.
    QString connectionString() const;
    // The session set-up of the engine; repeated by itself on every later reconnection.
    void sessionSetup();
    // Whether cesta names one of the files of the open database (its file or journals), through whatever
    // name or link: compared by device and inode, without opening anything.
    bool jesouboremdatabaze(const QString& cesta) const;
    // Whether the server has ended the connection (terminated its session, restarted, went away).
    bool ztraceno() const;
    // Connects again to the same database with the same session set-up when the connection was lost;
    // nothing otherwise. Throws Chyba when the server cannot be reached yet.
    void obnovspojeni();

    // A stored file's content, moved between the database and a device in chunks.
    void ulozobsah(qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh = {});
    void nactiobsah(qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh = {});
    // The file idsouboru gets the content of idpuvodniho, by reference where the engine keeps contents so.
    void odkazobsah(qint64 idpuvodniho, qint64 idsouboru);

    // The engine a Provider names; throws Chyba naming the supported providers.
    static Stroj strojprovidera(const QString& provider);
    static QString nazevstroje(Stroj stroj);
    // What a connection string says about where to connect and how long to wait for the login.
    static Pripojeni pripojeniz(const InitString& nastaveni);

    // The kinds of a failed open().
    static constexpr QLatin1String druhretezce{"ConnectionStringError"};
    static constexpr QLatin1String druhpripojeni{"ConnectionError"};
    // The program's own database.
    static constexpr QLatin1String vychozi{"qvl"};
    // True for the names meaning "no database chosen".
    static bool zadnadatabaze(const QString& nazev);

private:
    void pripoj(const QString& nazev);
    bool chybivychozi();

    QString m_jmeno;
    QSqlDatabase m_db;
    std::unique_ptr<Dialekt> m_dialekt;
    InitString m_nastaveni;
    QString m_retezec;       // the string of the last open(), as it came
    bool m_precteno = false; // whether it could be read as an init string
    QString m_databaze;
    bool m_relace = false;
    bool m_otevreno = false;
    // Closed on purpose, not lost.
    bool m_zavreno = false;
};
