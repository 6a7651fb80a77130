#pragma once

#include <QMainWindow>
#include <QMap>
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
class Trozlozeni;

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
    // The text filters above the folder and the file grid; each grid also has a filter field under the
    // title of every filtered column ("slozkyfiltr_nazev", "souboryfiltr_popis", ...).
    QLineEdit* slozkyfiltr = nullptr;
    QLineEdit* souboryfiltr = nullptr;
    // Every filter text of a grid by the objectName of its field, empty ones included, for the layout
    // file; setFiltry puts such texts back and ignores names the grid does not have.
    QMap<QString, QString> filtry(QTableView* grid) const;
    void setFiltry(QTableView* grid, const QMap<QString, QString>& filtry);
    // The fields whose columns the column chooser offers for the grid (never a hidden key column).
    QStringList vybersloupcu(QTableView* grid) const;

    // --- Adding files ---
    // The open dialog of "přidat soubor": several files at once, no filter, no title of its own; made when
    // first needed.
    class QFileDialog* souboryDialog = nullptr;
    // Files dropped on the file grid, as full paths in the order the drag source lists them: refuses
    // what is not a file (message 34 each), stores the rest in the current folder, re-reads the lists.
    void dropfiletargetDrop(const QStringList& soubory);
    // Stores every file of seznam in the folder idslozky, with a status text per file.
    void souborydodb(const QStringList& seznam, int idslozky);

    // --- Opening, write-back, saving and dragging out ---
    // The save dialog of "uložit soubor jako"; made when first needed.
    class QFileDialog* sd1 = nullptr;
    // The bar of the files whose copies are being edited in a program that could not be waited for
    // (objectName "editacebar"), one row per file; made with its first row.
    class Teditacebar* editacebar = nullptr;
    // The buttons of one row of that bar: "hotovo" compares the copy with what was written and offers to
    // write it back (message 13); "zahodit" removes the copy, offering the same first when it changed.
    void editacehotovo(int klic);
    void editacezahodit(int klic);
    // Removes every temporary copy this window has written; a changed copy is offered for writing back
    // first. A step of the closing.
    void smazkopie();
    // The file grid's mouse, in viewport coordinates: a press does nothing of its own; a move with the
    // left button down more than 50 pixels below the grid's top adds the current row to the selection
    // and, past the drag distance, drags the selected files out. True when the move was taken for that.
    void souborygridMouseDown(QMouseEvent* e);
    bool souborygridMouseMove(QMouseEvent* e);
    // Fresh copies of the selected files, in the order of the selection, as text/uri-list, with a status
    // text per file; null when none of them is in the database any more.
    class QMimeData* datatahusouboru();
    // The picture under the pointer while dragging: the files' names, or their count when there are many.
    QPixmap DropFileSourceGetDragImage(const QStringList& nazvy) const;

    // --- Deleting and database tools ---
    // Deletes every file of the folder, resets the key counter of soubory, shrinks the database, re-opens
    // the file list and shows message 17.
    void odstranitsouboryslozky(int idslozky);
    // Shrinks the current database with the status texts of the shrink; an error rises to the caller and
    // the status bar keeps saying the shrink runs.
    void shrinkdb();

    // --- Login and user administration ---
    // The login step of a run that asks nothing (user management off, the connection not open, or no user
    // defined): makes the built-in administrator the current user and gives true. False, changing nothing,
    // when the login window must ask. The last step of FormCreate; the login window runs it again.
    bool prihlasbezokna();
    // Whether the current user is an administrator; the handlers of what only administrators see refuse
    // everybody else.
    bool spravcesmi() const;
    // What the window shows depends on who works and from where: a user who is not an administrator loses
    // the tabs uzivatelets and nastavenits and the tools menu (nastrojea); a program started from inside
    // the temporary folder offers no connection settings (pripojenia). Run when the window is shown.
    void nastavviditelnost();
    // Empties the user editor: jmenoule, hesloule, typucb, uzidl, telefonule, emailule.
    void vymazuform();
    // The mouse released over uchb: message 41 when user management is on and no user is defined.
    void uchbMouseUp();

    // --- Local settings, layout and language ---
    // The local settings (users/nastaveni.h): loaded early in start-up, with the check box uchb and the
    // language they name; saved at closing with the current folder and file and released.
    void nactiini();
    void ulozini();
    // The language file named by key "jazyk" of section "setup" (a file name in the language folder);
    // the design language when there is none or it cannot be read. Translates the window.
    void nactijazyk();
    // The folder and file that were current at the last exit become current again when they still exist.
    void prejdinaposledni();
    // The layout of "pos.ini": read with the window's geometry and splitters before start-up, put on the
    // grids once the lists have their columns, taken at closing and written when the window is destroyed.
    void nactirozlozeni();
    void obnovrozlozenigridu();
    void zapamatujrozlozeni();
    void zapisrozlozeni();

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

    // Login and user administration: the mouse watch on uchb, and the model row of the grid's current user
    // (the first row when none is current; -1 when the list is empty).
    void pripojspravuuzivatelu();
    int radekuzivatele() const;

    // Local settings, layout and language. The layout is written by a member's destructor: members go
    // before the child widgets do.
    struct Tposini {
        Tposini();
        ~Tposini();
        std::unique_ptr<Trozlozeni> rozlozeni;
        QString cesta;      // where the layout was read from
        bool zapsat = false; // taken from the window at closing
    };
    QVariant filtrygridu(QTableView* grid) const;
    void nastavfiltrygridu(QTableView* grid, const QVariant& filtry);
    Tposini m_posini;

    // Folders and the grids: the filter bars, and no re-query of the files while the folder list
    // itself is being re-opened.
    void vytvorfiltry();
    void prejdinaslozkupodlenazvu(const QString& nazev);
    // Makes the row of id aktualni current and selects the rows of vybrane beside it.
    void vyberradky(Seznam* seznam, QTableView* grid, qint64 aktualni, const QList<qint64>& vybrane);
    bool m_obnovujeslozky = false;

    // Adding files: the dialog made on first use, the drop target of the file grid (made with the window),
    // and the id of the last file souborydodb stored.
    class QFileDialog* dialogsouboru();
    QObject* vytvordropfiletarget();
    QObject* m_dropfiletarget = vytvordropfiletarget();
    qint64 m_poslednipridany = 0;

    // Opening, write-back, saving and dragging out: the copies this window keeps, the drag source on the
    // file grid (made with the window) and where a possible drag began.
    class Otevrenekopie* kopie();
    void dokoncikopii(int klic);
    bool zapiskopii(int klic);
    void ukazeditaci(int klic);
    QString vyberulozeni(const QString& nazev);
    QObject* vytvordropfilesource();
    class Otevrenekopie* m_kopie = nullptr;
    QObject* m_dropfilesource = vytvordropfilesource();
    QPoint m_tahod;
    bool m_tahdetekce = false;
};
