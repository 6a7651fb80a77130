/*
 * Shows the folder list above the files of its current folder. Each list is a Seznam whose proxy
 * feeds one grid, and a move of the current folder row runs the file query again through
 * otevrisoubory(), bound to that folder's id. obnovdotaz() notes the current ids and the
 * selection, opens the lists again and puts the cursor back. While the folder list is being
 * filled, m_obnovujeslozky holds back the row handler, so the files are opened once, at the end.
 * Commands come from the window's shared actions, and Tokno::proved reports the errors of row
 * moves and menu commands.
 */
#include "app/panely/slozkypanel.h"

#include "app/dialogy/vybersloupcu.h"
#include "app/mrizky/filtrhlavicka.h"
#include "app/mrizky/seznam.h"
#include "app/mrizky/sloupce.h"
#include "app/okno/okno.h"
#include "app/okno/vzhled.h"
#include "store/seznamy.h"
#include "store/uloziste.h"
#include "util/chyba.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The columns the column chooser offers, in the grids' designed order.
const QStringList vybratelneslozky = {"nazev", "popis", "vytvoril", "vytvoreno", "velikost"};
const QStringList vybratelnesoubory = {"nazevsouboru", "popis",   "nahral",  "upravil",
                                       "nahrano",      "zmeneno", "velikost"};

// The file grid paints its current row lime green, over the selection colour.
class TaktualniRadek : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        auto* grid = qobject_cast<const QAbstractItemView*>(option->widget);
        // The comparison is by row, so each cell in the current row gets the colour, not just the
        // current cell.
        if (!grid || grid->currentIndex().row() != index.row())
            return;
        // A style paints the highlight for a selected cell, which would hide the brush set below.
        // The selection itself stays as it was; only the painting leaves it out.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = QColor(0x00, 0xff, 0x00);
        // With the selected state gone the text is drawn in the Text colour, which is fixed to
        // black so it stays readable on the green in a dark palette too.
        option->palette.setColor(QPalette::Text, Qt::black);
    }
};

// A grid whose whole current row is repainted when the current cell moves, so the row colour follows.
class TsouboryGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        viewport()->update();
    }
};

// Gives the grid its head with the filter bar and the column filters, and title-click sorting that
// keeps the list's own order until a title is clicked. Returns the text filter.
QLineEdit* pridejfiltry(QTableView* grid, Tfiltr* filtr, const QString& predpona) {
    auto* hlavicka = new Tfiltrhlavicka(grid, filtr, predpona);
    grid->setHorizontalHeader(hlavicka);
    // This must precede setSortingEnabled(true), which sorts at once by the section the indicator
    // names. Section -1 names none, so the query's order survives.
    hlavicka->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    return hlavicka->filtr();
}

} // namespace

Tslozkypanel::Tslozkypanel(Tokno& okno, QWidget* parent) : QWidget(parent), m_okno(okno) {
    setObjectName("sasts");
    // The timer is only created and connected here; it ticks once something starts it.
    m_tep = new QTimer(this);
    connect(m_tep, &QTimer::timeout, this, &Tslozkypanel::tepupravy);
    // The grids come first, because the menus attach to them.
    vytvorgridy();
    vytvorpopup();
    pripojtahy();
}

Tslozkypanel::~Tslozkypanel() = default;

void Tslozkypanel::vytvorgridy() {
    auto* rozlozeni = new QVBoxLayout(this);
    rozlozeni->setContentsMargins(0, 0, 0, 0);
    rozlozeni->setSpacing(2);
    vytvorhledani(rozlozeni);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    slozkygrid = new QTableView(Splitter1);
    nastavgrid(slozkygrid, "slozkygrid", QAbstractItemView::SingleSelection);
    souborygrid = new TsouboryGrid(Splitter1);
    nastavgrid(souborygrid, "souborygrid", QAbstractItemView::ExtendedSelection);
    souborygrid->setItemDelegate(new TaktualniRadek(souborygrid));
    // A double-click opens the file, so editing starts from the keyboard only.
    souborygrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Splitter1->addWidget(slozkygrid);
    Splitter1->addWidget(souborygrid);
    // Extra height goes to the file grid; the folder grid keeps its size when the window grows.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({97, 10000});
    rozlozeni->addWidget(Splitter1);

    m_slozkyq = new Seznam("slozkyq", prikazslozky(), this);
    m_souboryq = new Seznam("souboryq", prikazsoubory(), this);
    // Runs before setModel() because it replaces both horizontal headers, and the models then
    // attach to the final ones.
    vytvorfiltry();
    slozkygrid->setModel(m_slozkyq->proxy());
    souborygrid->setModel(m_souboryq->proxy());

    // A list that gets its columns anew gets the designed column layout.
    connect(m_slozkyq, &Seznam::novesloupce, this, [this] {
        nastavsloupceslozek(slozkygrid);
        rozsirdatumy(m_slozkyq, slozkygrid, {"vytvoreno"});
    });
    connect(m_souboryq, &Seznam::novesloupce, this, [this] {
        nastavsloupcesouboru(souborygrid);
        rozsirdatumy(m_souboryq, souborygrid, {"nahrano", "zmeneno"});
    });

    // The file list always shows the current folder's files.
    connect(slozkygrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // While the folder list is being re-opened its current row moves through intermediate
        // states; the code doing that opens the files itself afterwards.
        if (!m_obnovujeslozky)
            m_okno.proved([this] { otevrisoubory(); });
        // otevrisoubory() emits this too, but not when it was held back or ended in an error, and
        // the receivers must still learn that the folder row moved.
        Q_EMIT zmenaradku();
    });
    connect(souborygrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tslozkypanel::zmenaradku);
    connect(souborygrid, &QAbstractItemView::doubleClicked, m_okno.akce("otevritsoubora"), &QAction::trigger);
}

void Tslozkypanel::vytvorfiltry() {
    // Folders can be edited in name and description, files in the description only.
    m_slozkyq->model()->nastavupravy("slozky", {"nazev", "popis"});
    m_souboryq->model()->nastavupravy("soubory", {"popis"});
    m_souboryq->model()->setDoplnek(
        [this](qint64 id, const QString& pole, int role) { return doplneksouboru(id, pole, role); });
    m_slozkyq->proxy()->setFiltrovanaPole({"nazev", "popis", "vytvoril"});
    m_souboryq->proxy()->setFiltrovanaPole({"nazevsouboru", "popis", "nahral", "upravil"});
    // An edit that cannot be written is reported like a failed command, once the editor has closed.
    for (Seznam* seznam : {m_slozkyq, m_souboryq})
        connect(
            seznam->model(), &Teditovatelnymodel::chybazapisu, this,
            [this](const QString& zprava) { m_okno.proved([&] { throw Chyba(zprava); }); },
            Qt::QueuedConnection);

    slozkyfiltr = pridejfiltry(slozkygrid, m_slozkyq->proxy(), "slozkyfiltr");
    souboryfiltr = pridejfiltry(souborygrid, m_souboryq->proxy(), "souboryfiltr");
    // The filters sit in the folder grid's head: the grid grows by their height, so its rows keep the
    // designed room instead of hiding behind them.
    const int filtry = static_cast<Tfiltrhlavicka*>(slozkygrid->horizontalHeader())->vyskafiltru();
    // Replaces the sizes set in vytvorgridy(): filters 24 pixels high make the folder grid 121
    // pixels instead of 97.
    Splitter1->setSizes({97 + filtry, 10000});
}

void Tslozkypanel::vytvorpopup() {
    auto popup = [this](const char* nazev, QTableView* grid) {
        auto* menu = new QMenu(this);
        menu->setObjectName(nazev);
        menu->setFont(pismoMenu());
        // A scroll area reports the position in viewport coordinates. Mapping from the grid itself
        // would shift the menu by the size of the headers.
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [menu, grid](const QPoint& misto) { menu->popup(grid->viewport()->mapToGlobal(misto)); });
        return menu;
    };
    // Adds a command the panel handles itself. It runs inside proved(), so an error ends in the
    // standard display instead of escaping into the event loop.
    auto vlastni = [this](QMenu* menu, const char* nazev, void (Tslozkypanel::*obsluha)()) {
        const QString text = QStringLiteral("výběr sloupců");
        QAction* a = menu->addAction(text);
        a->setObjectName(nazev);
        a->setIconText(text);
        connect(a, &QAction::triggered, this,
                [this, obsluha] { m_okno.proved([this, obsluha] { (this->*obsluha)(); }); });
    };
    // The menus hold the window's own QAction objects, so an action the window disables is
    // disabled here as well. The actions must exist before the panel is built.
    auto akce = [this](std::initializer_list<const char*> nazvy) {
        QList<QAction*> seznam;
        for (const char* n : nazvy)
            seznam.append(m_okno.akce(n));
        return seznam;
    };

    slozkypopup = popup("slozkypopup", slozkygrid);
    slozkypopup->addActions(akce({"pridatslozkua", "odstranitslozkua"}));
    slozkypopup->addSeparator();
    slozkypopup->addAction(m_okno.akce("aktualizovatslozkya"));
    vlastni(slozkypopup, "vbrsloupc1", &Tslozkypanel::vbrsloupc1);

    souborypopup = popup("souborypopup", souborygrid);
    souborypopup->addAction(m_okno.akce("otevritsoubora"));
    souborypopup->addSeparator();
    souborypopup->addActions(akce({"pridatsoubora", "odstranitsoubora", "odstranitsouborya",
                                   "ulozitsouborjakoa", "verzea", "ukoncitupravua"}));
    souborypopup->addSeparator();
    souborypopup->addAction(m_okno.akce("aktualizovatsouborya"));
    vlastni(souborypopup, "vbrsloupc2", &Tslozkypanel::vbrsloupc2);
}

// --- lists ---

void Tslozkypanel::otevriseznamy() {
    {
        m_obnovujeslozky = true;
        // The guard clears the flag even when otevri() throws. Left set, it would stop the file
        // list from following the folder for good.
        const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
        m_slozkyq->otevri(m_okno.connection());
        if (const qint64 id = prvniid(m_slozkyq))
            prejdinaslozku(id);
    }
    // Outside the block on purpose: the folder row has settled, and one query fetches the files
    // however often the row moved before.
    otevrisoubory();
}

void Tslozkypanel::otevrisoubory() {
    // The folder comes from the grid's current row at this moment, so callers place the folder
    // cursor first.
    const qint64 idslozky = idaktualni(m_slozkyq, slozkygrid);
    // With no current folder the list is empty: no row's idslozky equals NULL.
    m_souboryq->otevri(
        m_okno.connection(),
        {{":id", idslozky > 0 ? QVariant(idslozky) : QVariant(QMetaType(QMetaType::LongLong))}});
    if (const qint64 id = prvniid(m_souboryq))
        prejdinasoubor(id);
    // Sent even when the new list is empty, so receivers also notice that no file is current any
    // more.
    Q_EMIT zmenaradku();
}

void Tslozkypanel::zavriseznamy() {
    for (Seznam* seznam : {m_slozkyq, m_souboryq})
        if (seznam)
            seznam->zavri();
}

// QSqlQueryModel may fetch its rows in batches as the view scrolls. The loop pulls in the rest,
// for work that needs whole lists.
void Tslozkypanel::nactizbytek() {
    for (Seznam* seznam : {m_slozkyq, m_souboryq}) {
        QSqlQueryModel* model = seznam->model();
        while (model->canFetchMore())
            model->fetchMore();
    }
}

QTableView* Tslozkypanel::gridseznamu(Seznam* seznam) const {
    // Whatever is not the folder list is taken for the file list, so the argument must be one of
    // the two.
    return seznam == m_slozkyq ? slozkygrid : souborygrid;
}

QTableView* Tslozkypanel::grid(const QString& nazev) const {
    if (nazev == slozkygrid->objectName())
        return slozkygrid;
    if (nazev == souborygrid->objectName())
        return souborygrid;
    return nullptr;
}

qint64 Tslozkypanel::idaktualnislozky() const {
    return idaktualni(m_slozkyq, slozkygrid);
}
qint64 Tslozkypanel::idaktualnihosouboru() const {
    return idaktualni(m_souboryq, souborygrid);
}
// Gives the current file's id, or 0 when the list is empty, no row is current or the row has no
// name. nazev may be null; it is left untouched on the early returns, but receives the empty name
// when that is the reason for the 0.
qint64 Tslozkypanel::aktualnisoubor(QString* nazev) const {
    if (m_souboryq->pocetradku() == 0)
        return 0;
    const qint64 id = idaktualnihosouboru();
    const int radek = m_souboryq->radeksid(id);
    if (id <= 0 || radek < 0)
        return 0;
    const QString vseznamu = m_souboryq->hodnota(radek, "nazevsouboru").toString();
    if (nazev)
        *nazev = vseznamu;
    return vseznamu.isEmpty() ? 0 : id;
}
bool Tslozkypanel::prejdinaslozku(qint64 id) {
    return prejdinaradek(m_slozkyq, slozkygrid, id);
}
bool Tslozkypanel::prejdinasoubor(qint64 id) {
    return prejdinaradek(m_souboryq, souborygrid, id);
}
int Tslozkypanel::pocetslozek() const {
    return m_slozkyq->pocetradku();
}
int Tslozkypanel::pocetsouboru() const {
    return m_souboryq->pocetradku();
}

void Tslozkypanel::obnovdotaz(Seznam* seznam) {
    QTableView* grid = gridseznamu(seznam);
    // The ids and the selection are read before otevri(), because re-opening replaces the rows
    // they come from.
    const qint64 id = idaktualni(seznam, grid);
    if (seznam == m_slozkyq) {
        const qint64 idsouboru = idaktualnihosouboru();
        const QList<qint64> vybrane = vybraneid(m_souboryq, souborygrid);
        {
            m_obnovujeslozky = true;
            const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
            m_slozkyq->otevri(m_okno.connection());
            // A folder that is gone (or filtered out of view) leaves the cursor on the first row.
            if (!(id > 0 && prejdinaslozku(id)))
                if (const qint64 prvni = prvniid(m_slozkyq))
                    prejdinaslozku(prvni);
        }
        otevrisoubory();
        // Back on the same folder, the file list comes back on the same file and selection.
        if (idaktualnislozky() == id)
            vyberradky(m_souboryq, souborygrid, idsouboru, vybrane);
        return;
    }
    // For the file list id is already the current file, and the folder row does not move.
    const QList<qint64> vybrane = vybraneid(m_souboryq, souborygrid);
    otevrisoubory();
    vyberradky(m_souboryq, souborygrid, id, vybrane);
}

void Tslozkypanel::obnov(const Zmena& zmena) {
    if (zmena.prazdna())
        return;
    // Re-opening the folder list re-queries the file list as well, keeping both rows.
    obnovdotaz(m_slozkyq);
    // Of several new files the last becomes current, provided the change belongs to the folder on
    // view. A change elsewhere leaves the restored row alone.
    if (!zmena.soubory.isEmpty() && zmena.idslozky == idaktualnislozky())
        prejdinasoubor(zmena.soubory.constLast());
    // Comes last, since the actions are decided from the rows that are current now.
    m_okno.nastavakce();
}

void Tslozkypanel::setPracebezi(bool bezi) {
    // A repeated true would store NoEditTriggers over the saved triggers, and the later false
    // would then restore a grid that cannot be edited.
    if (bezi == m_pracebezi)
        return;
    m_pracebezi = bezi;
    for (QTableView* grid : {slozkygrid, souborygrid}) {
        if (bezi) {
            // Each grid keeps its own triggers in a dynamic property, as the two grids differ: the
            // file grid does not edit on a double-click. The flags are stored as int and converted
            // back when the work ends.
            grid->setProperty("spoustece", int(grid->editTriggers()));
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            grid->setEditTriggers(QAbstractItemView::EditTriggers(grid->property("spoustece").toInt()));
        }
    }
}

void Tslozkypanel::vbrsloupc1() {
    Tvybersloupcu::vyber(slozkygrid, vybratelneslozky, this);
}

void Tslozkypanel::vbrsloupc2() {
    Tvybersloupcu::vyber(souborygrid, vybratelnesoubory, this);
}

// Gives the same lists that vbrsloupc1() and vbrsloupc2() offer, looked up by the grid's
// objectName; an unknown name gives an empty list.
QStringList Tslozkypanel::vybersloupcu(const QString& nazev) const {
    if (nazev == slozkygrid->objectName())
        return vybratelneslozky;
    if (nazev == souborygrid->objectName())
        return vybratelnesoubory;
    return {};
}
