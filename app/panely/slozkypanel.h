#pragma once

#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "users/upravy.h"

#include <functional>
#include <optional>

class QBoxLayout;
class QFileDialog;
class QLineEdit;
class QMenu;
class QMimeData;
class QMouseEvent;
class QSplitter;
class QTableView;
class QTableWidget;
class QTimer;
class Otevrenekopie;
class Seznam;
class Teditacebar;
class Tokno;
class Trozlozeni;
struct Kopie;
struct Zmena;
struct Zmeneneseznamy;

// The tab "složky a soubory" (objectName "sasts"): the folder grid above the file grid of the current
// folder, their filters and context menus, adding files by the dialog and by a drop, opening with
// write-back and the editing bar, saving a copy, dragging files out, and deleting. It works through the
// window's store service and re-reads its lists from what an operation says it changed.
class Tslozkypanel : public QWidget {
    Q_OBJECT
public:
    Tslozkypanel(Tokno& okno, QWidget* parent);
    ~Tslozkypanel() override;

    // The folder list and the current folder's file list.
    Seznam* slozkyq() const { return m_slozkyq; }
    Seznam* souboryq() const { return m_souboryq; }

    // Opens both lists on the first folder.
    void otevriseznamy();
    // Re-opens a list and puts it back on the row it was on (by id); the first row when that is gone.
    // Re-opening the folder list re-queries the file list too, keeping its row and selection.
    void obnovdotaz(Seznam* seznam);
    // Re-reads what an operation of the store changed, keeping the rows, and shows its last file.
    void obnov(const Zmena& zmena);
    // Releases the statements the lists hold on the connection.
    void zavriseznamy();
    // Loads the rest of the half-read statements (SQLite keeps pages while one is open).
    void nactizbytek();

    qint64 idaktualnislozky() const;
    qint64 idaktualnihosouboru() const;
    // The current file when it has content to open or save (a stored name), with that name when asked; 0
    // otherwise.
    qint64 aktualnisoubor(QString* nazev = nullptr) const;
    bool prejdinaslozku(qint64 id);
    bool prejdinasoubor(qint64 id);
    int pocetslozek() const;
    int pocetsouboru() const;

    // While a long work runs, the grids take no edits (an edit would wait for the work's rows) and no
    // drops; everything else of them stays usable.
    void setPracebezi(bool bezi);

    // The commands of the panel, run by the window's actions.
    void pridatslozku();
    void odstranitslozku();
    void pridatsoubor();
    void odstranitsoubor();
    void odstranitsoubory();
    void otevritsoubor();
    void ulozitsouborjako();
    // The versions dialog of the current file.
    void verze();
    // Re-reads both lists and makes the folder (and the file, when given) current.
    void ukaz(qint64 idslozky, qint64 idsouboru);
    void vbrsloupc1();
    void vbrsloupc2();

    // Files dropped on the file grid, as full paths in the order the drag source lists them: refuses what
    // is not a file (message 34 each), stores the rest in the current folder, re-reads the lists.
    void dropfiletargetDrop(const QStringList& soubory);
    // Stores every file of seznam in the folder idslozky, with a status text per file.
    void souborydodb(const QStringList& seznam, qint64 idslozky);
    // Deletes every file of the folder, resets the key counter, shrinks, re-reads the file list and shows
    // message 17.
    void odstranitsouboryslozky(qint64 idslozky);

    // The editing bar's buttons for the copy of key klic, and the removal of every copy at closing (a
    // changed copy is offered for writing back first).
    void editacehotovo(int klic);
    void editacezahodit(int klic);
    void smazkopie();

    // Fresh copies of the selected files as text/uri-list, with a status text per file; null when none
    // of them is in the database any more. The picture under the pointer while dragging.
    QMimeData* datatahusouboru();
    QPixmap DropFileSourceGetDragImage(const QStringList& nazvy) const;
    // The file grid's mouse, in viewport coordinates; true when a move was taken for a drag.
    void souborygridMouseDown(QMouseEvent* e);
    bool souborygridMouseMove(QMouseEvent* e);

    // Finds files in all folders by the text of the search field "hledejle" (letter case ignored, accents
    // kept apart) into the list "nalezygrid"; its current entry's folder and file become current.
    void hledej();
    void prejdinanalez();

    // The layout of "pos.ini": splitters, grids and their filters.
    void obnovsplittery(const Trozlozeni& r);
    void obnovgridy(const Trozlozeni& r);
    void zapamatujrozlozeni(Trozlozeni& r) const;
    // Every filter text of a grid ("slozkygrid", "souborygrid") by the objectName of its field; setFiltry
    // puts such texts back and ignores names the grid does not have.
    QMap<QString, QString> filtry(const QString& grid) const;
    void setFiltry(const QString& grid, const QMap<QString, QString>& filtry);
    // The fields whose columns the column chooser offers for the grid.
    QStringList vybersloupcu(const QString& grid) const;

    // --- Other workstations ---
    // Reads again the lists another workstation changed, keeping the current rows, the selection, the
    // view, the order and the filters; when the current file is gone the grid moves to its neighbour and
    // the status bar says why. False, reading nothing, while a value is being edited in a grid: the caller
    // tries again once the editor has closed.
    bool obnovzmeny(const Zmeneneseznamy& zmeny);
    // Decides whether the registry has edit leases and starts their heartbeat; then reads them.
    void pripravupravy();
    // Reads the live leases again and marks their files in the file grid.
    void nactiupravy();
    bool upravydostupne() const { return m_upravydostupne; }
    // The live lease on a file, as last read.
    std::optional<Uprava> upravasouboru(qint64 id) const;
    // The files this run holds a lease on.
    QList<qint64> mojeupravy() const { return m_moje.values(); }
    // An administrator ends the lease on the current file, whoever holds it, after a question.
    void ukoncitupravu();
    // Ends every lease of this run (at exit).
    void uvolnivsechnyupravy();
    // The tool tip of a lease: "upravuje Jana (PC-12) od 10:32".
    static QString popisupravy(const Uprava& uprava);

Q_SIGNALS:
    // The current folder or file changed, or a list was re-read.
    void zmenaradku();

protected:
    // Enter in the search field or its list goes to the file found; arrows walk the list.
    bool eventFilter(QObject* objekt, QEvent* udalost) override;

private:
    class Tdropfiletarget;
    class Tdropfilesource;

    void vytvorgridy();
    void vytvorpopup();
    void vytvorfiltry();
    void pripojtahy();
    void vytvorhledani(QBoxLayout* rozlozeni);
    void otevrisoubory();
    void prejdinaslozkupodlenazvu(const QString& nazev);
    QTableView* gridseznamu(Seznam* seznam) const;
    QTableView* grid(const QString& nazev) const;
    QLineEdit* hlavnifiltr(QTableView* grid) const;
    QFileDialog* dialogsouboru();
    QStringList bezdatabaze(const QStringList& soubory);
    QString vyberulozeni(const QString& nazev);
    // The long works of the panel: adding files (krok runs on the window's thread before each file),
    // a fresh copy of a stored file (false when no row has that id any more).
    Zmena pridejsoubory(qint64 idslozky, const QStringList& cesty, const std::optional<QString>& prava,
                        const std::function<void(const QString&)>& krok);
    bool kopiesouboru(qint64 id, const QString& nazev, Kopie& kopie);
    Otevrenekopie* kopie();
    void dokoncikopii(int klic);
    bool zapiskopii(int klic);
    void ukazeditaci(int klic);
    // A copy leaves the panel (and the editing bar): this run's lease on its file ends with its last copy.
    void odeberkopii(int klic);

    // How a file is opened, after its lease: written back under this run's lease, written back without
    // one (the user chose to open it anyway, or the registry has none), as a read-only copy, or not at all.
    enum class Otevreni { upravy, bezupravy, jenprocteni, zadne };
    Otevreni vezmiupravu(qint64 id, const QString& nazev);
    void uvolniupravu(qint64 id);
    void tepupravy();
    Upravy upravy();
    QVariant doplneksouboru(qint64 id, const QString& pole, int role) const;

    Tokno& m_okno;
    Seznam* m_slozkyq = nullptr;
    Seznam* m_souboryq = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTableView* slozkygrid = nullptr;
    QTableView* souborygrid = nullptr;
    QLineEdit* slozkyfiltr = nullptr;
    QLineEdit* souboryfiltr = nullptr;
    QLineEdit* hledejle = nullptr;
    QTableWidget* nalezygrid = nullptr;
    QTimer* m_hledani = nullptr;
    QMenu* slozkypopup = nullptr;
    QMenu* souborypopup = nullptr;
    QFileDialog* souboryDialog = nullptr;
    QFileDialog* sd1 = nullptr;
    Teditacebar* editacebar = nullptr;
    Otevrenekopie* m_kopie = nullptr;
    // No re-query of the files while the folder list itself is being re-opened.
    bool m_obnovujeslozky = false;
    bool m_pracebezi = false;
    qint64 m_poslednipridany = 0;
    QPoint m_tahod;
    bool m_tahdetekce = false;
    // The leases: every live one by file, those of this run, and the heartbeat.
    QHash<qint64, Uprava> m_upravy;
    QSet<qint64> m_moje;
    QString m_relace = Upravy::novarelace();
    QTimer* m_tep = nullptr;
    bool m_upravydostupne = false;
};
