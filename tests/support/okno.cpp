/*
 * Prepares, starts and ends the program's main window for a test. The constructor runs priprav(),
 * which goes from the folder over the database and the connection file to the window, each step
 * resting on the ones before. Failures there, a thrown Chyba included, end in selhalo(), so a test
 * asks pripraveno() before it uses the window.
 */
#include "support/okno.h"

#include "app/Hlaseni.h"
#include "app/mrizky/seznam.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "store/uloziste.h"
#include "support/testfixture.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace testfixture {

// The checks come first because trigger() on a disabled action does nothing and reports nothing;
// here the caller learns which condition failed.
bool spustakci(QWidget* okno, const QString& nazev, QString* proc) {
    auto duvod = [proc, &nazev](const QString& text) {
        if (proc)
            *proc = nazev + ": " + text;
        return false;
    };
    QAction* akce = okno ? okno->findChild<QAction*>(nazev) : nullptr;
    if (!akce)
        return duvod(QStringLiteral("no such action"));
    if (!akce->isEnabled())
        return duvod(QStringLiteral("disabled"));
    if (!akce->isVisible())
        return duvod(QStringLiteral("hidden"));
    akce->trigger();
    return true;
}

// Makes no database and writes no connection file: the window starts from what the earlier run
// left in the folder.
std::unique_ptr<TForm1> dalsibeh(const QString& slozka) {
    auto okno = std::make_unique<TForm1>();
    okno->setProgramovaSlozka(slozka);
    if (!okno->FormCreate())
        return nullptr;
    return okno;
}

bool pgEnsureQvl() {
    if (!pgServer().available())
        return false;
    Connection1 c;
    c.open(pgConnectionString());
    // False here too, so the caller does not drop a database that was there before.
    if (::databazeexistuje(c, "qvl"))
        return false;
    QTemporaryDir slozka;
    ::vytvordb(c, "qvl", slozka.path());
    return true;
}

Okno::Okno(const QString& stroj, const QString& tag) : Okno(stroj, tag, Volby{}) {}

Okno::Okno(const QString& stroj, const QString& tag, const Volby& volby) : m_stroj(stroj), m_tag(tag) {
    // Set before the preparation, so that boxes shown during the start-up already meet the test
    // mode.
    Hlaseni::setTestovaciRezim(true);
    try {
        priprav(volby);
    } catch (const Chyba& e) {
        selhalo(e.zprava());
    }
}

void Okno::priprav(const Volby& volby) {
    if (!m_slozka.isValid()) {
        selhalo(QStringLiteral("no temporary program folder"));
        return;
    }
    if (pg() && !pgServer().available()) {
        selhalo(QStringLiteral("no PostgreSQL server for the tests"));
        return;
    }
    // The PostgreSQL server is shared, so the name must be unique; on SQLite the temporary folder
    // already keeps runs apart and "qvl" will do.
    m_databaze = pg() ? uniqueDatabaseName(tag()) : QStringLiteral("qvl");
    if (volby.databaze) {
        Connection1 c;
        // This connection string names no database yet, since the next step makes it.
        c.open(pg() ? pgConnectionString() : sqliteConnectionString(slozka()));
        vytvordb(c, m_databaze, slozka());
        if (volby.naplneni && !volby.naplneni(c)) {
            selhalo(QStringLiteral("the database could not be filled"));
            return;
        }
        c.close();
    }
    const QString retezec = volby.databaze ? connectionString()
                                           : (pg() ? pgConnectionString() : sqliteConnectionString(slozka()));
    if (!zapissdl(slozka(), retezec)) {
        selhalo(QStringLiteral("the connection file could not be written"));
        return;
    }
    if (volby.slozka && !volby.slozka(slozka())) {
        selhalo(QStringLiteral("the program folder could not be prepared"));
        return;
    }
    m_form = std::make_unique<TForm1>();
    m_form->setProgramovaSlozka(slozka());
    // Connected before the start, so the texts of the start-up are collected too.
    QObject::connect(m_form.get(), &TForm1::statusZmenen, m_form.get(),
                     [this](const QString& text) { texty << text; });
    // Set ahead of start(), which takes it back through selhalo() when the start-up fails.
    m_pripraveno = true;
    if (volby.spustit)
        start();
}

QString Okno::tag() const {
    return m_tag;
}

// Also false when there is no window, either because the preparation stopped early or after
// zavri().
bool Okno::start() {
    if (!m_form)
        return false;
    if (!m_form->FormCreate())
        return selhalo(QStringLiteral("the start-up ended the program"));
    Hlaseni::vycisti();
    return true;
}

// Keeps the first failure, since later ones tend to follow from it. Returns false so that a caller
// can pass it straight on.
bool Okno::selhalo(const QString& chyba) {
    if (m_chyba.isEmpty())
        m_chyba = chyba;
    m_pripraveno = false;
    return false;
}

Okno::~Okno() {
    // The window goes first, because its open connection could keep PostgreSQL from dropping the
    // database. The name is empty when the preparation ended before choosing one.
    m_form.reset();
    if (pg() && !m_databaze.isEmpty())
        pgDropDatabase(m_databaze);
}

// The destructor only destroys the window; here close() comes first. A second call does nothing.
void Okno::zavri() {
    if (!m_form)
        return;
    m_form->close();
    m_form.reset();
}

QString Okno::connectionString() const {
    return pg() ? pgConnectionString(m_databaze) : sqliteConnectionString(slozka(), m_databaze);
}

// This and the next three accessors go through m_form unchecked, so they need a window that
// exists.
Connection1& Okno::c() {
    return m_form->connection();
}

Uloziste& Okno::uloziste() {
    return m_form->uloziste();
}

Tslozkypanel& Okno::slozky() {
    return *m_form->slozkypanel();
}

Tuzivatelepanel& Okno::uzivatele() {
    return *m_form->uzivatelepanel();
}

QWidget* Okno::okno() const {
    return m_form.get();
}

QAction* Okno::akce(const QString& nazev) const {
    return m_form ? m_form->findChild<QAction*>(nazev) : nullptr;
}

bool Okno::klikni(const QString& akce) {
    QString proc;
    if (spustakci(m_form.get(), akce, &proc))
        return true;
    // Replaces the earlier text and leaves pripraveno() alone: a refused click does not make the
    // window unusable.
    m_chyba = proc;
    return false;
}

QTableView* Okno::grid(const QString& nazev) const {
    return najdi<QTableView>(nazev);
}

// Takes the highest id for the new folder's, which holds as long as nothing else adds folders
// meanwhile.
qint64 Okno::novaslozka(const QString& nazev) {
    try {
        uloziste().pridejslozku(nazev, aktualniuzivatel().jmeno);
        QSqlQuery q(c().db());
        q.setForwardOnly(true);
        if (!q.exec("select max(id) from slozky") || !q.next())
            return 0;
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        // The list is read again first, so that it holds the new folder when prejdinaslozku()
        // looks for it.
        slozky().obnovdotaz(slozky().slozkyq());
        return slozky().prejdinaslozku(id) ? id : 0;
    } catch (const Chyba& e) {
        selhalo(e.zprava());
        return 0;
    }
}

} // namespace testfixture
