#pragma once

#include "db/dialekt.h"

// Microsoft SQL Server through QODBC and FreeTDS: the program's own T-SQL, identifiers in [ ].
class DialektSqlServer : public Dialekt {
public:
    using Dialekt::Dialekt;
    Stroj stroj() const override { return Stroj::SQLServer; }
    QString uvoz(const QString& identifikator) const override;
    QString ovladac() const override;
    void nastavpripojeni(QSqlDatabase& db, const QString& nazev) const override;
    QString vychozidatabaze() const override;
    QStringList prikazyrelace() const override;
    QString prikazprepnuti(const QString& nazev) const override;
    QString dotazexistence() const override;
    QString dotazdatabazi() const override;
    QStringList prikazyvytvoreni(const QString& nazev, const QString& connectionString,
                                 const QString& programovaSlozka) const override;
    void vytvortabulky(QSqlDatabase& db) const override;
    QString dotazvelikost() const override;
    QStringList dotazyserveru() const override;
    QStringList prikazyshrink(const QString& nazev) const override;
    QString dotaznejvyssiid(const QString& tabulka) const override;
    QString prikazreseed(const QString& tabulka, qint64 nejvyssi) const;
    void reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const override;
    QString pripojpoznamku() const override;
    QString vyrazted() const override;
    QString obsahuje(const QString& sloupec, const QString& parametr) const override;
    QStringList prikazyvlastniid(const QString& tabulka, bool zapnout) const override;
    QString prikazvlozsouboru(bool sprava) const override;
    void ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) const override;
    void nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) const override;
    qint64 velikostobsahu(QSqlDatabase& db, qint64 idsouboru) const override;
    Zaznamobsahu zaznamobsahu(QSqlDatabase& db, qint64 idsouboru) const override;
    void odkazobsah(QSqlDatabase& db, qint64 idpuvodniho, qint64 idsouboru) const override;

    // The ODBC connection string for the database nazev (empty: master).
    QString odbcretezec(const QString& nazev) const;
    // The options QODBC sets before connecting: FreeTDS waits forever for a silent server without them.
    static QString odbcvolby(int limit = 20);
    // The FreeTDS driver: its name in braces when odbcinst knows one, else the path of its library,
    // empty when neither is found.
    static QString ovladacfreetds();

protected:
    QString zdrojskriptu() const override;
};

// PostgreSQL through QPSQL: identifiers in " ", one database per connection, Czech rules by an ICU
// collation created in every database of the program.
class DialektPostgreSql : public Dialekt {
public:
    using Dialekt::Dialekt;
    Stroj stroj() const override { return Stroj::PostgreSQL; }
    QString uvoz(const QString& identifikator) const override;
    QString ovladac() const override;
    void nastavpripojeni(QSqlDatabase& db, const QString& nazev) const override;
    QStringList prikazyrelace() const override;
    bool ztraceno(const QSqlDatabase& db) const override;
    QString skutecnynazev(QSqlDatabase& db, const QString& nazev) const override;
    QString dotazexistence() const override;
    QString dotazdatabazi() const override;
    QStringList prikazyvytvoreni(const QString& nazev, const QString& connectionString,
                                 const QString& programovaSlozka) const override;
    void vytvordatabazi(QSqlDatabase& db, const QString& nazev, const QString& connectionString,
                        const QString& programovaSlozka) const override;
    QStringList prikazynovedatabaze() const override;
    QString dotazvelikost() const override;
    // Whether the login may read the write-ahead log's folder, and the folder's size in bytes.
    static QString dotazsmiwal();
    static QString dotazwal();
    QList<QPair<QString, QVariant>> velikost(QSqlDatabase& db) const override;
    QStringList dotazyserveru() const override;
    QStringList prikazyshrink(const QString& nazev) const override;
    QString dotaznejvyssiid(const QString& tabulka) const override;
    void reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const override;
    QString prikazzamceni(const QString& tabulka) const override;
    QString pripojpoznamku() const override;
    QString kanalzmen() const override;
    QString vyrazted() const override;
    QString obsahuje(const QString& sloupec, const QString& parametr) const override;
    bool transakceotevrena(QSqlDatabase& db) const override;
    std::function<void()> prerusovac(QSqlDatabase& db) const override;
    void ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) const override;
    void nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) const override;

    // Host and port of the Data Source ("host", "host:port", "[v6 address]:port"); port 0 when not given.
    static QPair<QString, int> hostaport(const QString& server);

protected:
    QString zdrojskriptu() const override;
};

// SQLite: the Data Source is a folder, a database is the file "<name>.sqlite" in it. Czech rules come
// from the collation "czech" registered on every connection.
class DialektSqlite : public Dialekt {
public:
    using Dialekt::Dialekt;
    Stroj stroj() const override { return Stroj::SQLite; }
    QString uvoz(const QString& identifikator) const override;
    QString ovladac() const override;
    void nastavpripojeni(QSqlDatabase& db, const QString& nazev) const override;
    void popripojeni(QSqlDatabase& db) const override;
    QStringList prikazyrelace() const override;
    QStringList souborydatabaze(const QSqlDatabase& db) const override;
    void uvolnimisto(QSqlDatabase& db) const override;
    QString skutecnynazev(QSqlDatabase& db, const QString& nazev) const override;
    QString dotazexistence() const override;
    bool databazeexistuje(QSqlDatabase& db, const QString& nazev) const override;
    QString dotazdatabazi() const override;
    QStringList databaze(QSqlDatabase& db) const override;
    QStringList prikazyvytvoreni(const QString& nazev, const QString& connectionString,
                                 const QString& programovaSlozka) const override;
    void vytvordatabazi(QSqlDatabase& db, const QString& nazev, const QString& connectionString,
                        const QString& programovaSlozka) const override;
    void zrusdatabazi(QSqlDatabase& db, const QString& nazev) const override;
    QString dotazvelikost() const override;
    QList<QPair<QString, QVariant>> velikost(QSqlDatabase& db) const override;
    QStringList dotazyserveru() const override;
    QStringList prikazyshrink(const QString& nazev) const override;
    void shrink(QSqlDatabase& db, const QString& nazev) const override;
    void zajistirezervu(QSqlDatabase& db) const override;
    bool uvolnirezervu(QSqlDatabase& db) const override;
    QString dotaznejvyssiid(const QString& tabulka) const override;
    void reseed(QSqlDatabase& db, const QString& tabulka, qint64 nejvyssi) const override;
    QString pripojpoznamku() const override;
    QString dotazverzedat() const override;
    QString dotazzmenenychseznamu() const override;
    QString vyrazted() const override;
    QString obsahuje(const QString& sloupec, const QString& parametr) const override;
    QString prikazprepocetslozky(int idslozky) const override;
    bool transakceotevrena(QSqlDatabase& db) const override;
    std::function<void()> prerusovac(QSqlDatabase& db) const override;
    void ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) const override;
    void nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) const override;

    // The file of the database nazev: the one whose name matches without regard to letter case, the exact
    // spelling first; empty when the folder holds none.
    QString soubordatabaze(const QString& nazev) const;
    // Registers the collation "czech" on an open SQLite connection and turns off double-quoted strings;
    // throws Chyba when it cannot.
    static void registrujkolaci(QSqlDatabase& db);
    // Registers the function obsahujetext(text, hledany) that obsahuje() calls; throws Chyba when it cannot.
    static void registrujhledani(QSqlDatabase& db);

protected:
    QString zdrojskriptu() const override;

private:
    void zkontrolujslozku() const;
};
