#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class Connection1;
class Seznam;

// The main window. Its components carry their names as objectName and are reachable as members; every
// command is an action of am1 whose handler runs through proved().
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder of the program file, where the connection, settings and layout files lie.
    void setProgramovaSlozka(const QString& slozka);
    QString programovaSlozka() const { return m_programovaslozka; }

    // The start-up sequence: connects, makes sure the database exists, opens the lists. False when the
    // program must end without showing the window.
    bool FormCreate();
    // Runs once, when the window is first shown.
    void FormShow();

    // The one database connection.
    ::Connection1& connection() { return *m_connection; }

    // The connection files in the program folder.
    QString getconnectionstringfromudl(const QString& udlfile, bool sifrovane) const;
    bool vytvorsdlsoubor();
    bool zapissdl(const QString& s);
    bool zapisudl(const QString& s);

    // The database and its tables.
    bool vytvordb(const QString& dbname);
    bool databazeexistuje(const QString& nazevdatabaze);
    int txthodnotaexistuje(const QString& tabulka, const QString& pole, const QString& hodnota);

    // The folder list, the current folder's file list and the user list.
    Seznam* slozkyq = nullptr;
    Seznam* souboryq = nullptr;
    Seznam* uquery = nullptr;

    // Re-opens a list and puts it back on the row it was on (by id); the first row when that is gone.
    // Re-opening the folder list re-queries the file list too.
    void obnovdotaz(Seznam* seznam);
    // Recomputes the stored size of one folder from its files; re-reads nothing.
    void prepocitejslozku(int idslozky);
    // The id of the current row of the folder or file list, 0 when there is none.
    qint64 idaktualnislozky() const;
    qint64 idaktualnihosouboru() const;
    // Makes the row of that id current; returns false, changing nothing, when the list has none.
    bool prejdinaslozku(qint64 id);
    bool prejdinasoubor(qint64 id);

    // --- Folders and the grids (in-place editing, filters, column chooser) ---

    // --- Adding files ---

    // --- Opening, write-back, saving and dragging out ---

    // --- Deleting and database tools ---

    // --- Login and user administration ---

    // --- Local settings, layout and language ---

    // The single text of the status bar sb1.
    void setStatus(const QString& text);
    QString status() const;

    // Runs one command or handler; an error it throws is shown in the standard error display and ends
    // only that command.
    void proved(const std::function<void()>& f);

    // Column layout of the three grids, to be called after a model has been set on the grid. Columns are
    // found by field name, so the statement's column order does not matter.
    void nastavsloupceslozek();
    void nastavsloupcesouboru();
    void nastavsloupceuzivatelu();
    // Sets every column of the grid, first to last, to the given width.
    void nastavsirkysloupcu(QTableView* grid, int width);

    // The menu bar and its action owner.
    QMenuBar* ammb = nullptr;
    QObject* am1 = nullptr;

    // Actions, in the order of the main menu.
    QAction* slozkya = nullptr;
    QAction* pridatslozkua = nullptr;
    QAction* odstranitslozkua = nullptr;
    QAction* aktualizovatslozkya = nullptr;
    QAction* souborya = nullptr;
    QAction* otevritsoubora = nullptr;
    QAction* ulozitsouborjakoa = nullptr;
    QAction* pridatsoubora = nullptr;
    QAction* odstranitsoubora = nullptr;
    QAction* odstranitsouborya = nullptr;
    QAction* aktualizovatsouborya = nullptr;
    QAction* nastrojea = nullptr;
    QAction* databazea = nullptr;
    QAction* odatabazia = nullptr;
    QAction* osqlserverua = nullptr;
    QAction* pripojenia = nullptr;
    QAction* novadba = nullptr;
    QAction* shrinkdba = nullptr;
    QAction* webstrankaa = nullptr;

    // Tabs and their contents.
    QTabWidget* pc1 = nullptr;
    QWidget* sasts = nullptr;
    QTableView* slozkygrid = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTableView* souborygrid = nullptr;
    QWidget* uzivatelets = nullptr;
    QWidget* upanel = nullptr;
    QLineEdit* jmenoule = nullptr;
    QLineEdit* hesloule = nullptr;
    QLabel* typl = nullptr;
    QComboBox* typucb = nullptr;
    QLineEdit* telefonule = nullptr;
    QLineEdit* emailule = nullptr;
    QPushButton* pridatub = nullptr;
    QPushButton* stornoub = nullptr;
    QLabel* uzidl = nullptr;
    QSplitter* usplitter = nullptr;
    QTableView* ugrid = nullptr;
    QWidget* nastavenits = nullptr;
    QCheckBox* uchb = nullptr;

    QProgressBar* pb1 = nullptr;
    QStatusBar* sb1 = nullptr;

    // Context menus of the grids and their own entries.
    QMenu* slozkypopup = nullptr;
    QMenu* souborypopup = nullptr;
    QMenu* upopup = nullptr;
    QAction* vbrsloupc1 = nullptr;
    QAction* vbrsloupc2 = nullptr;
    QAction* odstranituivatele1 = nullptr;

public Q_SLOTS:
    // Action handlers.
    void slozkyaExecute();
    void pridatslozkuaExecute();
    void odstranitslozkuaExecute();
    void aktualizovatslozkyaExecute();
    void souboryaExecute();
    void otevritsouboraExecute();
    void ulozitsouborjakoaExecute();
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

    // Handlers of the grids' and the user editor's own controls.
    void vbrsloupc1Click();
    void vbrsloupc2Click();
    void odstranituivatele1Click();
    void pridatubClick();
    void stornoubClick();
    void ugridDblClick();

protected:
    // Closing steps; run once per run, when the window closes for whatever reason (the user, a signal,
    // the end of the desktop session).
    virtual void FormClose();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void vytvorokno();
    void vytvorakce();
    void vytvormenu();
    void vytvorpopup();

    // Start-up and lists.
    QString cesta(const QString& soubor) const;
    QString nacticonnectionstring();
    void vytvorseznamy();
    void otevriseznamy();
    void otevrisoubory();
    qint64 idaktualni(Seznam* seznam, QTableView* grid) const;
    bool prejdinaradek(Seznam* seznam, QTableView* grid, qint64 id);
    QTableView* gridseznamu(Seznam* seznam) const;

    QLabel* m_sb1text = nullptr;
    bool m_formclose = false;
    bool m_formshow = false;
    QString m_programovaslozka;
    std::unique_ptr<::Connection1> m_connection;
};
