#pragma once

#include "app/okno/okno.h"
#include "db/zmeny.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTabWidget;
class QTimer;
class Chyba;
class Connection1;
class Seznam;
class Tdlouhaprace;
class Tkospanel;
class Tnastavenipanel;
class Trozlozeni;
class Tslozkypanel;
class Tuzivatelepanel;
class Uloziste;
struct Obnoveno;
struct Taktualizace;
struct Tnovaverze;

// The main window. It keeps the system's names: every command is an action of am1 (objectName the
// action's name) whose handler runs through proved(), the tabs and bars carry their names, and the
// handlers forward to the panels that do the work: folders and files, users, settings. nastavakce()
// alone decides which actions are enabled and visible.
class TForm1 : public QMainWindow, public Tokno {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder of the program file, where the connection, settings and layout files lie.
    void setProgramovaSlozka(const QString& slozka);
    QString programovaSlozka() const override { return m_programovaslozka; }
    bool historie() const override { return m_historie; }

    // The start-up sequence: connects, makes sure the database exists, opens the lists. False when the
    // program must end without showing the window.
    bool FormCreate();
    // Runs once, when the window is first shown.
    void FormShow();

    // The one database connection and the store service on it.
    ::Connection1& connection() override { return *m_connection; }
    Uloziste& uloziste() override { return *m_uloziste; }
    // Long work of the store on the worker's own connection: the progress in pb1 and beside the status
    // text, with the button zrusitub (and Esc) to stop it.
    Zmena dlouhaprace(const QString& nazev,
                      const std::function<Zmena(Uloziste&, const Prubeh&)>& prace) override;
    Tdlouhaprace& prace() override { return *m_prace; }

    // The panels.
    Tslozkypanel* slozkypanel() const { return m_slozky; }
    Tuzivatelepanel* uzivatelepanel() const { return m_uzivatele; }
    Tnastavenipanel* nastavenipanel() const { return m_nastaveni; }
    Tkospanel* kospanel() const { return m_kos; }

    // --- Versions and the trash ---
    // Removes what has expired from the trash and the versions; a failure is said in the status bar and
    // the start goes on.
    void vycistihistorii();
    // The retention settings of the settings tab, read from and written to the registry.
    void nactiuchovani();
    void ulozuchovani();
    // Shows in the lists what a restore from the trash put back.
    void ukazobnovene(const Obnoveno& obnoveno);

    // --- Other workstations ---
    // Starts watching the registry for changes of its lists by other workstations; the lists they changed
    // are read again once the window is idle (no command, box, long work or edit under way). Nothing where
    // the registry cannot tell (SQL Server, a database not yet upgraded).
    void sledujzmeny();
    Zmeny* zmeny() const { return m_zmeny; }
    // Whether changes of other workstations wait for the window to be idle.
    bool cekajizmeny() const { return !m_cekajicizmeny.prazdne(); }
    // The lists changed since the window last read them, waiting for the window to be idle.
    void prijmizmeny(const Zmeneneseznamy& zmeny);

    // The registry's lease time in the settings tab, read from and written to the registry.
    void nactinastaveniuprav();
    void ulozupravy();

    // The connection files in the program folder.
    QString getconnectionstringfromudl(const QString& udlfile, bool sifrovane) const;
    bool vytvorsdlsoubor();
    bool zapissdl(const QString& s);
    bool zapisudl(const QString& s);
    // Opens a plain connection file in the connection editor, modally, and returns when it is closed.
    void otevriudl(const QString& udl);

    // The database and its tables. vytvordb shows its own error box and gives false when it fails.
    bool vytvordb(const QString& dbname);
    bool databazeexistuje(const QString& nazevdatabaze);
    int txthodnotaexistuje(const QString& tabulka, const QString& pole, const QString& hodnota);

    // Re-opens a list of a panel and puts it back on the row it was on.
    void obnovdotaz(Seznam* seznam);
    // Recomputes the stored size of one folder from its files; re-reads nothing.
    void prepocitejslozku(int idslozky);
    // Shrinks the current database with the status texts of the shrink, as a long work; an error rises to
    // the caller and the status bar keeps saying the shrink runs, a stop by the user ends it quietly.
    void shrinkdb() override;
    // Users defined in the database, as the user list shows them.
    int pocetuzivatelu() const;

    // --- Login ---
    // The login step of a run that asks nothing (user management off, the connection not open, or no user
    // defined): makes the built-in administrator the current user and gives true. False, changing nothing,
    // when the login window must ask. The last step of FormCreate; the login window runs it again.
    bool prihlasbezokna();
    // Whether the current user is an administrator; the handlers of what only administrators see refuse
    // everybody else.
    bool spravcesmi() const;
    // What the window shows and enables depends on who works (an administrator or not), from where (a
    // program inside the temporary folder offers no connection settings), on the connection and on the
    // current rows of the lists. Decided here alone, whenever any of those changes.
    void nastavakce() override;
    // The mouse released over uchb: message 41 when user management is on and no user is defined.
    void uchbMouseUp();

    // --- Local settings, layout and language ---
    void nactiini();
    void ulozini();
    void nactijazyk();
    void prejdinaposledni();
    void nactirozlozeni();
    void obnovrozlozenigridu();
    void zapamatujrozlozeni();
    void zapisrozlozeni();

    // --- Updates ---
    // The update mode of a program file named "qvla": puts itself in the place of "qvl" and starts it (or
    // says why it could not). True when the program runs in that mode and must end.
    bool aktualizacnirezim();
    // Starts the background check of the update server when it can be reached; its answer comes to
    // ukaznovaverzi, which offers a new version, and aktualizaceprogramu downloads and installs it with
    // prubehstahovani moving pb1 and zrusitub (and Esc) to stop the download, as for long work.
    void kontrolaaktualizace();
    void ukaznovaverzi(const Tnovaverze& newver);
    void aktualizaceprogramu(const Tnovaverze& novaver);
    void prubehstahovani(qint64 hotovo, qint64 celkem);
    // For tests: changes the update's settings (its time limits) once they are made, before the check.
    void upravaktualizaci(std::function<void(Taktualizace&)> uprava) {
        m_upravaaktualizace = std::move(uprava);
    }

    // The progress of a long work: bytes done of celkem, at rychlost bytes a second.
    void prubehprace(qint64 hotovo, qint64 celkem, qint64 rychlost);
    // zrusitub and Esc: stops the running long work or the update's download.
    void zrusprace();

    // The single text of the status bar sb1.
    void setStatus(const QString& text) override;
    QString status() const;

    // Runs one command or handler; an error it throws is shown in the standard error display and ends
    // only that command.
    void proved(const std::function<void()>& f) override;
    // Opens the connection again when the server has ended it, re-reading the lists on their rows.
    void obnovspojeni();

    QAction* akce(const char* nazev) const override;
    void vlozlistu(QWidget* lista) override;

Q_SIGNALS:
    // Every text set on the status bar sb1, as it is set.
    void statusZmenen(const QString& text);

public Q_SLOTS:
    // Action handlers.
    void slozkyaExecute();
    void pridatslozkuaExecute();
    void odstranitslozkuaExecute();
    void aktualizovatslozkyaExecute();
    void souboryaExecute();
    void otevritsouboraExecute();
    void ulozitsouborjakoaExecute();
    void verzeaExecute();
    void ukoncitupravuaExecute();
    void pridatsouboraExecute();
    void odstranitsouboraExecute();
    void odstranitsouboryaExecute();
    void aktualizovatsouboryaExecute();
    void nastrojeaExecute();
    void databazeaExecute();
    void odatabaziaExecute();
    void osqlserveruaExecute();
    void pripojeniaExecute();
    void novadbaExecute();
    void shrinkdbaExecute();
    void webstrankaaExecute();

    // Handlers of the panels' own controls, by their names.
    void vbrsloupc1Click();
    void vbrsloupc2Click();
    void odstranituivatele1Click();
    void pridatubClick();
    void stornoubClick();
    void ugridDblClick();

public:
    // Steps of the panels that the system names.
    void vymazuform();
    void dropfiletargetDrop(const QStringList& soubory);
    void souborydodb(const QStringList& seznam, int idslozky);
    void odstranitsouboryslozky(int idslozky);
    void smazkopie();

protected:
    // Closing steps; run once per run, when the window closes for whatever reason (the user, a signal,
    // the end of the desktop session).
    virtual void FormClose();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void vytvorakce();
    void vytvorokno();
    void vytvormenu();
    void vytvorprubeh();
    bool odlozzavreni();

    QString cesta(const QString& soubor) const;
    QString nacticonnectionstring();
    void otevriseznamy();

    // The recovery after a failed connection at start-up: the two error boxes, the connection editor on
    // the failing settings (precteny is the string as the file gave it), "mssqlqvl.sdl" written from what
    // the editor saved and the plain file removed. The caller then ends the program.
    void obnovapripojeni(const Chyba& chyba, const QString& precteny);

    QMenuBar* ammb = nullptr;
    QObject* am1 = nullptr;
    QTabWidget* pc1 = nullptr;
    QProgressBar* pb1 = nullptr;
    QStatusBar* sb1 = nullptr;
    QLabel* m_sb1text = nullptr;
    QLabel* m_prubehtext = nullptr;
    QPushButton* zrusitub = nullptr;
    QShortcut* m_zrusitesc = nullptr;
    Tslozkypanel* m_slozky = nullptr;
    Tuzivatelepanel* m_uzivatele = nullptr;
    Tnastavenipanel* m_nastaveni = nullptr;
    Tkospanel* m_kos = nullptr;
    // The open registry keeps versions and a trash (decided once it is open).
    bool m_historie = false;

    Tdlouhaprace* m_prace = nullptr;
    Zmeny* m_zmeny = nullptr;
    Zmeneneseznamy m_cekajicizmeny;
    QTimer* m_odlozenezmeny = nullptr;
    // Commands running now (a box or a local loop inside one lets other events through).
    int m_vprovedeni = 0;
    void provedzmeny();
    bool zaneprazdneno() const;
    // What a long work moves, for its progress text.
    QString m_prubehnazev;
    // Commands inside a long work (running or ending), and a closing asked for meanwhile: the window
    // closes once they have all ended.
    int m_vpraci = 0;
    bool m_zavritpotom = false;

    bool m_formclose = false;
    bool m_formshow = false;
    QString m_programovaslozka;
    std::unique_ptr<::Connection1> m_connection;
    std::unique_ptr<Uloziste> m_uloziste;
    std::unique_ptr<Taktualizace> m_aktualizace;
    std::function<void(Taktualizace&)> m_upravaaktualizace;
    // The update's download runs, and a stop has been asked for.
    bool m_stahovani = false;
    bool m_zrusitstahovani = false;

    // The layout is written by a member's destructor: members go before the child widgets do.
    struct Tposini {
        Tposini();
        ~Tposini();
        std::unique_ptr<Trozlozeni> rozlozeni;
        QString cesta;       // where the layout was read from
        bool zapsat = false; // taken from the window at closing
    };
    Tposini m_posini;
};
