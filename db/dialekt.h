#pragma once

#include "db/obsah.h"
#include "db/stroj.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QIODevice;
class QSqlDatabase;
class QSqlQuery;

// What a connection string says about where to connect, read once by the connection.
struct Pripojeni {
    QString server;   // Data Source as given
    QString uzivatel; // User ID
    QString heslo;    // Password
    bool integrovane = false;
    int casovylimit = 20; // seconds to wait for the login (Connect Timeout)
};

// The one place that knows how the engines differ: session set-up, databases (exist, create, switch),
// the schema, quoting of identifiers and the maintenance statements. Nothing else asks which engine runs.
// The SQL Server dialect sends the program's own T-SQL word for word, with identifiers quoted.
class Dialekt {
public:
    explicit Dialekt(Pripojeni pripojeni) : m_pripojeni(std::move(pripojeni)) {}
    virtual ~Dialekt() = default;
    Dialekt(const Dialekt&) = delete;
    Dialekt& operator=(const Dialekt&) = delete;

    virtual Stroj stroj() const = 0;
    const Pripojeni& pripojeni() const { return m_pripojeni; }

    // --- identifiers ---
    // The identifier quoted for this engine, so that it can never carry other SQL.
    virtual QString uvoz(const QString& identifikator) const = 0;
    // A database name typed by a user or read from a connection string: not empty, at most 128 characters,
    // no control character, no path separator, no quote and no ";". Throws Chyba otherwise.
    static void zkontrolujnazev(const QString& nazev);

    // --- connecting ---
    // The Qt SQL driver.
    virtual QString ovladac() const = 0;
    // Sets up db to connect to the database nazev; an empty name means "no database chosen".
    virtual void nastavpripojeni(QSqlDatabase& db, const QString& nazev) const = 0;
    // The database a connection with none chosen is on ("master" on SQL Server, none elsewhere).
    virtual QString vychozidatabaze() const { return {}; }
    // What must hold on every physical connection before the first statement.
    virtual void popripojeni(QSqlDatabase& db) const;
    // Statements of the session set-up, in order.
    virtual QStringList prikazyrelace() const = 0;
    // Runs the session set-up on db.
    virtual void nastavrelaci(QSqlDatabase& db) const;
    // Gives back the space a failed write took outside the database proper (SQLite's write-ahead file);
    // nothing where the server looks after it. Never throws.
    virtual void uvolnimisto(QSqlDatabase& db) const;
    // The files on this machine that make up the open database db (an embedded engine's database file and
    // its journals); none for a server.
    virtual QStringList souborydatabaze(const QSqlDatabase& db) const;
    // Whether the server has ended the open connection db; false where the engine cannot tell.
    virtual bool ztraceno(const QSqlDatabase& db) const;
    // The statement that switches an open connection to another database, or empty when this engine
    // switches by connecting again.
    virtual QString prikazprepnuti(const QString& nazev) const;
    // The name of the existing database that nazev denotes (the engines compare names without regard to
    // letter case); nazev itself when the engine does that on its own.
    virtual QString skutecnynazev(QSqlDatabase& db, const QString& nazev) const;

    // --- databases ---
    // The statement that finds a database by name (:pname), empty for an engine that needs none.
    virtual QString dotazexistence() const = 0;
    virtual bool databazeexistuje(QSqlDatabase& db, const QString& nazev) const;
    // Statements run on the present connection to create the database and set its collation.
    // connectionString is the connection's current one in lower case; programovaSlozka ends with a separator.
    virtual QStringList prikazyvytvoreni(const QString& nazev, const QString& connectionString,
                                         const QString& programovaSlozka) const = 0;
    virtual void vytvordatabazi(QSqlDatabase& db, const QString& nazev, const QString& connectionString,
                                const QString& programovaSlozka) const;
    // Removes a database the program has just begun to create, from a connection that is not on it.
    virtual void zrusdatabazi(QSqlDatabase& db, const QString& nazev) const;
    // Statements run in the new database before its tables are created.
    virtual QStringList prikazynovedatabaze() const { return {}; }
    // The schema script as the program carries it.
    QString skript() const;
    // Creates the tables in the database db is on.
    virtual void vytvortabulky(QSqlDatabase& db) const;

    // The statement that lists the databases of the server a connection is on, one name a row; empty for an
    // engine that needs none.
    virtual QString dotazdatabazi() const = 0;
    // The databases the connection's server (the folder, on SQLite) holds, as a person would pick one,
    // ordered by name.
    virtual QStringList databaze(QSqlDatabase& db) const;

    // --- checks and maintenance ---
    QString dotazpocet(const QString& tabulka, const QString& pole) const;
    // Statement of the size report: one row whose columns are reported by name, database_name, log_size_mb,
    // row_size_mb and total_size_mb, the sizes in megabytes with two decimals. SQL Server reports through
    // this statement alone; PostgreSQL asks for the write-ahead log first, SQLite asks the file system.
    virtual QString dotazvelikost() const = 0;
    virtual QList<QPair<QString, QVariant>> velikost(QSqlDatabase& db) const;
    // The server report: statements tried in order, the first that succeeds gives the text.
    virtual QStringList dotazyserveru() const = 0;
    QString server(QSqlDatabase& db) const;
    virtual QStringList prikazyshrink(const QString& nazev) const = 0;
    virtual void shrink(QSqlDatabase& db, const QString& nazev) const;
    // Room for the day the disk fills up, where the database lies on this computer's disk: a file of a
    // few megabytes beside the database that a removal for good gives up when it meets a full disk, so that
    // its own log fits, and that the shrink takes again once there is room. Elsewhere nothing happens.
    virtual void zajistirezervu(QSqlDatabase& db) const;
    // Gives the room up; true when there was some to give.
    virtual bool uvolnirezervu(QSqlDatabase& db) const;
    // Highest id of a table of the program (tabulka is the program's own constant name).
    virtual QString dotaznejvyssiid(const QString& tabulka) const = 0;
    // Sets the key counter of the table so that the next row gets nejvyssi + 1.
    virtual void reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const = 0;
    // The statement that keeps other connections from inserting into the table until the transaction
    // ends, run before the highest id is read for a reseed; empty where no lock is taken (SQLite never
    // hands out an id at or below one already in the table, whatever its counter says).
    virtual QString prikazzamceni(const QString& tabulka) const;
    // Recomputes a folder's size in megabytes from its files' kilobytes; NULL when it has no files.
    virtual QString prikazprepocetslozky(int idslozky) const;
    // The insert of a new file row, with the column prava or without it; its one result row holds the new
    // id. The content is bound empty as :pdatasouboru and follows through the content interface.
    virtual QString prikazvlozsouboru(bool sprava) const;
    // The expression that appends :ppoznamka to the note column.
    virtual QString pripojpoznamku() const = 0;
    // The condition that the text column sloupec contains the text bound as parametr, letter case ignored
    // and accents kept apart as the Czech collation compares. No engine takes LIKE for it: SQLite's LIKE
    // folds ASCII only, and PostgreSQL refuses it on a nondeterministic collation.
    virtual QString obsahuje(const QString& sloupec, const QString& parametr) const = 0;
    // Statements run before (zapnout) and after inserts that give the key column of tabulka its value, as
    // copying a whole registry does; none where the engine takes a given id as it is.
    virtual QStringList prikazyvlastniid(const QString& tabulka, bool zapnout) const;

    // --- workstations ---
    // The channel the database notifies a change of the lists on; empty where the engine notifies none.
    virtual QString kanalzmen() const { return {}; }
    // Where the engine has no notifications: the statement whose one value changes whenever another
    // connection has written the database, and the statement of the lists changed since :pporadi (rows of
    // the list's name and its count). Empty where there is no such way.
    virtual QString dotazverzedat() const { return {}; }
    virtual QString dotazzmenenychseznamu() const { return {}; }
    // The database's clock now, in whole seconds since 1970 (UTC), as an expression.
    virtual QString vyrazted() const = 0;

    // --- transactions and contents ---
    // Whether a transaction is open on db; false where the engine cannot tell (the transaction guard
    // then knows its own).
    virtual bool transakceotevrena(QSqlDatabase& db) const;
    // Replaces the content of the file idsouboru with what zdroj yields from its current position to its
    // end. Runs inside the transaction open on db, if any, so the caller can make a row and its content one
    // unit; otherwise in one of its own. Throws Chyba with the database's or device's message.
    virtual void ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj,
                           const Prubeh& prubeh) const = 0;
    // Writes the content of the file idsouboru to cil. A file without content writes nothing.
    virtual void nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil,
                            const Prubeh& prubeh) const = 0;
    // The size of the file's stored content in bytes (0 when it has none).
    virtual qint64 velikostobsahu(QSqlDatabase& db, qint64 idsouboru) const;
    // What was recorded of the file's content when it was stored (its size, and its digest where one is).
    virtual Zaznamobsahu zaznamobsahu(QSqlDatabase& db, qint64 idsouboru) const;
    // Gives the file idsouboru the content of the file idpuvodniho: on SQLite and PostgreSQL both then refer
    // to the same content, no byte copied; SQL Server copies the column on the server. Runs inside the
    // transaction open on db, if any.
    virtual void odkazobsah(QSqlDatabase& db, qint64 idpuvodniho, qint64 idsouboru) const;
    // Something another thread may call to stop the statement running on db at once (the engine's own
    // cancel), so that a long statement does not outlast a stop the user asked for; valid while db stays
    // open. Empty where the engine offers none.
    virtual std::function<void()> prerusovac(QSqlDatabase& db) const;

protected:
    virtual QString zdrojskriptu() const = 0;
    // Throws Chyba unless tabulka is a plain name of the program's tables.
    static void zkontrolujtabulku(const QString& tabulka);

private:
    Pripojeni m_pripojeni;
};

std::unique_ptr<Dialekt> vytvordialekt(Stroj stroj, const Pripojeni& pripojeni);

// Statements with every failure turned into Chyba carrying the database's message.
namespace sql {
void priprav(QSqlQuery& q, const QString& prikaz);
void proved(QSqlQuery& q);
void provedprikaz(QSqlDatabase& db, const QString& prikaz);
// Splits a script of the program at ";" ending a line; the scripts hold no other ";".
QStringList rozdelskript(const QString& skript);
// For tests of a lost server: sonda is called before every statement of a store operation is sent (the
// transaction's begin and commit included), so a test can end the session at each boundary. None in the
// program.
void nastavsondu(std::function<void()> sonda);
void sonda();
} // namespace sql
