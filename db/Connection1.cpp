/*
 * Keeps one Qt database connection together with the dialect that knows its engine. open() parses
 * the string, picks the dialect and connects; pripoj() is the step shared by opening, switching
 * and reconnecting. The flags record whether the settings were readable, whether a connection ever
 * succeeded, whether the session set-up must be repeated and whether the closing was deliberate.
 * connectionString(), ztraceno() and obnovspojeni() answer from them, so their order of change
 * matters.
 */
#include "db/Connection1.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QFile>
#include <QSqlError>
#include <QUuid>
#include <sys/stat.h>

namespace {

QString nazevstroje(Stroj stroj) {
    switch (stroj) {
    case Stroj::SQLite:
        return QStringLiteral("SQLite");
    case Stroj::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case Stroj::SQLServer:
        return QStringLiteral("SQL Server");
    }
    return {};
}

// Surrounding blanks and letter case are ignored; every other text, the empty one included, counts
// as no.
bool ano(const QString& hodnota) {
    const QString h = hodnota.trimmed();
    return h.compare(QStringLiteral("SSPI"), Qt::CaseInsensitive) == 0 ||
           h.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           h.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Qt keeps connections in a registry by name, so a fresh UUID keeps two objects from replacing
// each other's connection.
Connection1::Connection1()
    : m_jmeno(QStringLiteral("qvl-Connection1-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Connection1::~Connection1() {
    close();
    // The handle is dropped first, because Qt expects no QSqlDatabase copy in use when its name is
    // removed.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_jmeno))
        QSqlDatabase::removeDatabase(m_jmeno);
}

Stroj Connection1::strojprovidera(const QString& provider) {
    const QString p = provider.trimmed();
    if (p.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
        return Stroj::SQLite;
    if (p.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return Stroj::PostgreSQL;
    // The SQL Server providers come with a version suffix ("SQLOLEDB.1", "SQLNCLI11", "MSOLEDBSQL19").
    for (const QString& sqlserver :
         {QStringLiteral("SQLOLEDB"), QStringLiteral("SQLNCLI"), QStringLiteral("MSOLEDBSQL")})
        if (p.startsWith(sqlserver, Qt::CaseInsensitive))
            return Stroj::SQLServer;
    if (p.isEmpty())
        throw Chyba(zprava(67) + u' ' + zprava(69), Connection1::druhretezce);
    throw Chyba(zprava(68).arg(p) + u' ' + zprava(69), Connection1::druhretezce);
}

bool Connection1::zadnadatabaze(const QString& nazev) {
    const QString n = nazev.trimmed();
    return n.isEmpty() || n.compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0;
}

QString Connection1::nazevstroje(Stroj stroj) {
    // The leading :: picks the free function above; without it the member would call itself
    // without end.
    return ::nazevstroje(stroj);
}

Pripojeni Connection1::pripojeniz(const InitString& nastaveni) {
    Pripojeni p;
    p.server = nastaveni.hodnota(klic::dataSource);
    p.uzivatel = nastaveni.hodnota(klic::userId);
    p.heslo = nastaveni.hodnota(klic::password);
    p.integrovane = ano(nastaveni.hodnota(klic::integratedSecurity));
    bool cislo = false;
    // Text that is not a number, zero and negative values leave the default of Pripojeni, 20
    // seconds.
    const int limit = nastaveni.hodnota(klic::connectTimeout).trimmed().toInt(&cislo);
    if (cislo && limit > 0)
        p.casovylimit = limit;
    return p;
}

void Connection1::open(const QString& connectionString) {
    close();
    m_dialekt.reset();
    // A new open() forgets the session set-up, so pripoj() does not run it here; sessionSetup()
    // has to be called again afterwards.
    m_relace = false;
    m_otevreno = false;
    m_databaze.clear();
    m_nastaveni = InitString();
    m_retezec = connectionString;
    m_precteno = false;

    // Declared outside the try because the message of a failed connection below names the engine.
    Stroj stroj = Stroj::SQLite;
    try {
        m_nastaveni = InitString::parse(connectionString);
        m_precteno = true;
        stroj = strojprovidera(m_nastaveni.hodnota(klic::provider));
    } catch (const Chyba& e) {
        throw Chyba(e.zprava(), druhretezce);
    }
    const Pripojeni p = pripojeniz(m_nastaveni);
    m_dialekt = vytvordialekt(stroj, p);

    try {
        QString katalog = m_nastaveni.hodnota(klic::initialCatalog).trimmed();
        if (zadnadatabaze(katalog))
            katalog.clear();
        else
            Dialekt::zkontrolujnazev(katalog);

        // The driver may differ from the last open: start from a fresh Qt connection.
        m_db = QSqlDatabase();
        if (QSqlDatabase::contains(m_jmeno))
            QSqlDatabase::removeDatabase(m_jmeno);
        m_db = QSqlDatabase::addDatabase(m_dialekt->ovladac(), m_jmeno);
        if (!m_db.isValid())
            throw Chyba(zprava(70).arg(m_dialekt->ovladac()));
        const QString nazev = katalog.isEmpty() ? QString() : m_dialekt->skutecnynazev(m_db, katalog);
        try {
            pripoj(nazev);
        } catch (const Chyba&) {
            // The program's own database that the server does not have yet: the start creates it once it is
            // on the server, so the connection goes there first. Any other missing database is an error.
            if (nazev.compare(vychozi, Qt::CaseInsensitive) != 0 || !chybivychozi())
                throw;
            // The connection made by chybivychozi() is kept. database() then reports the engine's
            // default, not qvl, which is how a caller can tell that the database is still to be
            // created.
            m_databaze = m_dialekt->vychozidatabaze();
            m_otevreno = true;
            return;
        }
        m_databaze = nazev.isEmpty() ? m_dialekt->vychozidatabaze() : nazev;
        m_otevreno = true;
    } catch (const Chyba& e) {
        // Every Chyba from the driver, the name check or the login gets the engine and server
        // added here, and the kind druhpripojeni.
        throw Chyba(zprava(66).arg(nazevstroje(stroj), p.server, e.zprava()), druhpripojeni);
    }
}

// Connects with no database chosen and tells whether the server lacks the program's own database; the
// connection stays open there when it does.
bool Connection1::chybivychozi() {
    try {
        pripoj(QString());
    } catch (const Chyba&) {
        // With false, open() rethrows the error of its first attempt, which says more about the
        // requested database than this one.
        return false;
    }
    bool chybi = false;
    try {
        // A failed lookup leaves chybi false: only a definite answer that the database is absent
        // lets the start-up create it.
        chybi = !m_dialekt->databazeexistuje(m_db, vychozi);
    } catch (const Chyba&) {
    }
    if (!chybi)
        m_db.close();
    return chybi;
}

void Connection1::pripoj(const QString& nazev) {
    m_dialekt->nastavpripojeni(m_db, nazev);
    if (!m_db.open())
        throw Chyba(m_db.lastError().text());
    // Cleared only once the driver has opened, so a failed attempt does not turn a deliberate
    // close into a lost connection.
    m_zavreno = false;
    try {
        m_dialekt->popripojeni(m_db);
        if (m_relace)
            m_dialekt->nastavrelaci(m_db);
    } catch (...) {
        // A connection whose set-up failed halfway must not stay open, or isOpen() would report it
        // as usable.
        m_db.close();
        throw;
    }
}

void Connection1::close() {
    // Set even when nothing is open; from here on ztraceno() is false and obnovspojeni() does not
    // reconnect.
    m_zavreno = true;
    if (m_db.isOpen())
        m_db.close();
}

bool Connection1::isOpen() const {
    return m_db.isOpen();
}

Stroj Connection1::stroj() const {
    return dialekt().stroj();
}

const Dialekt& Connection1::dialekt() const {
    if (!m_dialekt)
        throw Chyba(zprava(89));
    return *m_dialekt;
}

QString Connection1::server() const {
    return m_nastaveni.hodnota(klic::dataSource);
}

void Connection1::switchDatabase(const QString& nazev) {
    if (!isOpen())
        throw Chyba(zprava(88).arg(nazev, zprava(89)));
    QString cil = nazev;
    // An empty name goes to the engine's default. "master" does so only where that default is
    // empty; on SQL Server, whose default is "master", it takes the else branch and is switched to
    // as a real database.
    if (zadnadatabaze(nazev) && (nazev.trimmed().isEmpty() || m_dialekt->vychozidatabaze().isEmpty()))
        cil = m_dialekt->vychozidatabaze();
    else
        Dialekt::zkontrolujnazev(nazev);

    const QString prikaz = cil.isEmpty() ? QString() : m_dialekt->prikazprepnuti(cil);
    // An engine with a switching statement stays on the same physical connection, so its session
    // set-up need not be repeated. The others reconnect below.
    if (!prikaz.isEmpty()) {
        sql::provedprikaz(m_db, prikaz);
        m_databaze = cil;
        return;
    }

    // Resolved while the connection is still open, before the close below.
    const QString skutecny = cil.isEmpty() ? QString() : m_dialekt->skutecnynazev(m_db, cil);
    const QString puvodni = m_databaze;
    m_db.close();
    try {
        pripoj(skutecny);
    } catch (const Chyba& e) {
        // Stay usable where we were; the caller learns why the switch failed.
        try {
            // If this fails too, m_db stays closed but m_zavreno is still false, so ztraceno()
            // holds and obnovspojeni() can try again. m_databaze has not changed yet and still
            // names the old database.
            pripoj(puvodni);
        } catch (const Chyba&) {
        }
        throw Chyba(zprava(88).arg(nazev, e.zprava()));
    }
    m_databaze = skutecny;
}

QString Connection1::connectionString() const {
    // A string that could not be read is given back as it came, so it can be corrected.
    if (!m_precteno)
        return m_retezec;
    InitString s = m_nastaveni;
    // Until a connection has succeeded, the settings are what was tried, as they came.
    if (m_otevreno) {
        if (m_databaze.isEmpty())
            s.odeber(klic::initialCatalog);
        else
            s.nastav(klic::initialCatalog.toString(), m_databaze);
    }
    return s.compose();
}

void Connection1::sessionSetup() {
    if (!isOpen())
        throw Chyba(zprava(89));
    m_dialekt->nastavrelaci(m_db);
    // Set only after the statements succeeded; from then on pripoj() repeats them on each new
    // connection.
    m_relace = true;
}

bool Connection1::jesouboremdatabaze(const QString& cesta) const {
    if (!m_dialekt || !m_db.isOpen())
        return false;
    struct stat soubor {};
    // stat() follows symbolic links, and hard links share an inode, so another name for the same
    // file still matches. A path that does not exist is no database file.
    if (::stat(QFile::encodeName(cesta).constData(), &soubor) != 0)
        return false;
    for (const QString& s : m_dialekt->souborydatabaze(m_db)) {
        struct stat databaze {};
        if (::stat(QFile::encodeName(s).constData(), &databaze) == 0 && databaze.st_dev == soubor.st_dev &&
            databaze.st_ino == soubor.st_ino)
            return true;
    }
    return false;
}

bool Connection1::ztraceno() const {
    // Qt closes a connection whose server has gone on its own; libpq marks it bad.
    return m_otevreno && !m_zavreno && m_dialekt && (!m_db.isOpen() || m_dialekt->ztraceno(m_db));
}

void Connection1::obnovspojeni() {
    if (!ztraceno())
        return;
    // Closes m_db directly instead of through close(), which would mark the loss as deliberate. If
    // pripoj() then throws, ztraceno() stays true and a later call tries again.
    m_db.close();
    // The default name goes back to "none chosen", so the reconnection is made the way the first
    // one was.
    pripoj(m_databaze == m_dialekt->vychozidatabaze() ? QString() : m_databaze);
}

void Connection1::ulozobsah(qint64 idsouboru, QIODevice& zdroj, const Prubeh& prubeh) {
    dialekt().ulozobsah(m_db, idsouboru, zdroj, prubeh);
}

void Connection1::nactiobsah(qint64 idsouboru, QIODevice& cil, const Prubeh& prubeh) {
    dialekt().nactiobsah(m_db, idsouboru, cil, prubeh);
}

void Connection1::odkazobsah(qint64 idpuvodniho, qint64 idsouboru) {
    dialekt().odkazobsah(m_db, idpuvodniho, idsouboru);
}
