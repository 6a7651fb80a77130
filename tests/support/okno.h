#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

class Connection1;
class QAction;
class QTableView;
class TForm1;
class Tslozkypanel;
class Tuzivatelepanel;
class Uloziste;

namespace testfixture {

// Triggers the action of that objectName on the window as a user does, through its wiring and the error
// display. False, triggering nothing, when the window has no such action or it is disabled or hidden;
// proc then says why.
bool spustakci(QWidget* okno, const QString& nazev, QString* proc = nullptr);

// The next run of the program in the folder of an earlier one: a window started there, or null when its
// start-up failed.
std::unique_ptr<TForm1> dalsibeh(const QString& slozka);

// Start-up on PostgreSQL makes sure qvl exists and, creating it, would move to it. Tests whose window
// starts without a database named let it be there already, as on every server the program has run on.
// True when this call made it: the test drops it at its end. Nothing happens without a test server.
bool pgEnsureQvl();

// The main window of one run, started as the program starts: a program folder of its own whose connection
// file names a database of the engine ("SQLite" or "PostgreSQL") made fresh for it (a database of its own
// on PostgreSQL, dropped at the end). The message boxes are in test mode and the records of earlier boxes
// are cleared once the window has started.
class Okno {
public:
    struct Volby {
        // The database is made and named in the connection file (otherwise the file names none and the
        // start makes "qvl" itself).
        bool databaze = true;
        // Runs on the fresh database before the start (users, rows); false fails the preparation.
        std::function<bool(Connection1& spojeni)> naplneni;
        // Runs on the program folder before the start (settings and layout files); false fails it.
        std::function<bool(const QString& slozka)> slozka;
        // Whether the constructor starts the window (FormCreate); otherwise start() does.
        bool spustit = true;
    };

    explicit Okno(const QString& stroj, const QString& tag = QStringLiteral("okno"));
    Okno(const QString& stroj, const QString& tag, const Volby& volby);
    ~Okno();
    Okno(const Okno&) = delete;
    Okno& operator=(const Okno&) = delete;

    // Whether the folder, the database and (when asked) the start went well; chyba() says what failed.
    bool pripraveno() const { return m_pripraveno; }
    QString chyba() const { return m_chyba; }
    // Runs the start-up (FormCreate) of a window made with spustit false; its result.
    bool start();

    TForm1& form() { return *m_form; }
    TForm1* operator->() { return m_form.get(); }
    // Ends the run as closing the window does (the closing steps) and destroys the window.
    void zavri();

    Connection1& c();
    Uloziste& uloziste();
    Tslozkypanel& slozky();
    Tuzivatelepanel& uzivatele();

    bool pg() const { return m_stroj == QLatin1String("PostgreSQL"); }
    QString slozka() const { return m_slozka.path(); }
    QString databaze() const { return m_databaze; }
    // The connection string of the database, as the connection file holds it.
    QString connectionString() const;

    // Every text set on the status bar since the window was made.
    QStringList texty;

    // The window's action, or null.
    QAction* akce(const QString& nazev) const;
    // Triggers an action as a user does (spustakci); false with the reason in chyba() when it cannot.
    bool klikni(const QString& akce);
    // A child of the window by objectName.
    template <class T = QWidget> T* najdi(const QString& nazev) const {
        return okno() ? okno()->template findChild<T*>(nazev) : nullptr;
    }
    // The window as a widget (null after zavri()).
    QWidget* okno() const;
    QTableView* grid(const QString& nazev) const;

    // A new folder through the store, the lists re-read and the folder made current; its id, 0 on failure.
    qint64 novaslozka(const QString& nazev);

private:
    void priprav(const Volby& volby);
    bool selhalo(const QString& chyba);
    QString tag() const;

    QString m_stroj;
    QString m_tag;
    QString m_databaze;
    QTemporaryDir m_slozka;
    std::unique_ptr<TForm1> m_form;
    bool m_pripraveno = false;
    QString m_chyba;
};

} // namespace testfixture
