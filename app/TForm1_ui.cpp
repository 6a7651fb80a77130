/*
 * Builds the window in code: the command actions, the tabs with their grids and panels, the status
 * bar, the main menu and the grids' right-click menus. One table describes the commands;
 * vytvorakce turns it into actions, which the main menu and the right-click menus then share, so a
 * command's state and text are the same in both. Handlers connected here are run through proved.
 * The order of calls matters: vytvorakce comes first, because vytvorokno connects otevritsoubora
 * and the menus insert the actions, and vytvorpopup also needs the grids that vytvorokno creates.
 */
#include "app/TForm1.h"

#include "qvl_config.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One command of the window. The two member pointers let a single loop in vytvorakce fill the
// right TForm1 field and connect the right method, so a new command needs a row here, its field
// and method, and a place in a menu.
struct Akce {
    const char* nazev;
    // The plain title, used as icon text and tooltip. Null marks a command whose texts are all
    // taken from QVL_WEB_ADDRESS; polozka is then not read.
    const char16_t* popisek;
    const char16_t* polozka; // the menu entry, "&" before the access key
    const char16_t* kategorie;
    // A Qt key code, 0 for no shortcut.
    int zkratka;
    QAction* TForm1::*clen;
    void (TForm1::*obsluha)();
};

// Every command of the window, in the order of the main menu.
const Akce akce[] = {
    {"slozkya", u"složky", u"&složky", u"složky", 0, &TForm1::slozkya, &TForm1::slozkyaExecute},
    {"pridatslozkua", u"přidat složku", u"&přidat složku", u"složky", Qt::Key_F7, &TForm1::pridatslozkua,
     &TForm1::pridatslozkuaExecute},
    {"odstranitslozkua", u"odstranit složku", u"&odstranit složku", u"složky", Qt::Key_F8,
     &TForm1::odstranitslozkua, &TForm1::odstranitslozkuaExecute},
    {"aktualizovatslozkya", u"aktualizovat složky", u"&aktualizovat složky", u"složky", 0,
     &TForm1::aktualizovatslozkya, &TForm1::aktualizovatslozkyaExecute},
    {"souborya", u"soubory", u"s&oubory", u"soubory", 0, &TForm1::souborya, &TForm1::souboryaExecute},
    {"otevritsoubora", u"otevřít/spustit", u"o&tevřít/spustit", u"soubory", Qt::Key_F4,
     &TForm1::otevritsoubora, &TForm1::otevritsouboraExecute},
    {"ulozitsouborjakoa", u"uložit soubor jako", u"&uložit soubor jako", u"soubory", Qt::Key_F5,
     &TForm1::ulozitsouborjakoa, &TForm1::ulozitsouborjakoaExecute},
    {"pridatsoubora", u"přidat soubor", u"&přidat soubor", u"soubory", 0, &TForm1::pridatsoubora,
     &TForm1::pridatsouboraExecute},
    {"odstranitsoubora", u"odstranit soubor", u"&odstranit soubor", u"soubory", 0, &TForm1::odstranitsoubora,
     &TForm1::odstranitsouboraExecute},
    {"odstranitsouborya", u"odstranit všechny soubory", u"o&dstranit všechny soubory", u"soubory", 0,
     &TForm1::odstranitsouborya, &TForm1::odstranitsouboryaExecute},
    {"aktualizovatsouborya", u"aktualizovat soubory", u"&aktualizovat soubory", u"soubory", 0,
     &TForm1::aktualizovatsouborya, &TForm1::aktualizovatsouboryaExecute},
    {"nastrojea", u"nástroje", u"&nástroje", u"nástroje", 0, &TForm1::nastrojea, &TForm1::nastrojeaExecute},
    {"databazea", u"databáze", u"&databáze", u"nástroje", 0, &TForm1::databazea, &TForm1::databazeaExecute},
    {"odatabazia", u"o databázi", u"&o databázi", u"databáze", 0, &TForm1::odatabazia,
     &TForm1::odatabaziaExecute},
    {"osqlserverua", u"o sqlserveru", u"o &sqlserveru", u"databáze", 0, &TForm1::osqlserverua,
     &TForm1::osqlserveruaExecute},
    {"pripojenia", u"nastavení připojení a výběr databáze", u"&nastavení připojení a výběr databáze",
     u"databáze", 0, &TForm1::pripojenia, &TForm1::pripojeniaExecute},
    {"novadba", u"vytvořit novou databázi", u"&vytvořit novou databázi", u"databáze", 0, &TForm1::novadba,
     &TForm1::novadbaExecute},
    {"shrinkdba", u"shrink databáze", u"s&hrink databáze", u"databáze", 0, &TForm1::shrinkdba,
     &TForm1::shrinkdbaExecute},
    {"webstrankaa", nullptr, nullptr, u"", 0, &TForm1::webstrankaa, &TForm1::webstrankaaExecute},
};

// The size is in pixels, not points, so it does not follow the screen's DPI. The second family is
// used where the first is not installed.
QFont pismoMenu() {
    QFont pismo;
    pismo.setFamilies({"Segoe UI", "DejaVu Sans"});
    pismo.setPixelSize(12);
    return pismo;
}

// The file grid paints its current row lime green, over the selection colour.
class TaktualniRadek : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model, so the colours must be changed after it or
    // they would be overwritten.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        auto* grid = qobject_cast<const QAbstractItemView*>(option->widget);
        // Comparing rows and not cells colours the full width. With no current cell the row is -1,
        // which matches no painted cell.
        if (!grid || grid->currentIndex().row() != index.row())
            return;
        // A selected cell would be drawn with the highlight colour over the green brush, so the
        // flag is removed for this row. Other selected rows keep the usual selection colour.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = QColor(0x00, 0xff, 0x00);
        option->palette.setColor(QPalette::Text, Qt::black);
    }
};

// A grid whose whole current row is repainted when the current cell moves, so the row colour follows.
class TsouboryGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // The cursor can move without the selection changing, as with Ctrl and an arrow key.
    // Refreshing just the old and new cell would then leave the rest of the old row green.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        viewport()->update();
    }
};

void nastavgrid(QTableView* grid, const char* nazev, QAbstractItemView::SelectionMode vyber) {
    grid->setObjectName(nazev);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(vyber);
    // Makes the grid emit customContextMenuRequested, the signal vytvorpopup opens its menus on.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Row height follows the font: a font 15 pixels high gives rows of 19.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
}

QSplitter* novysplitter(const char* nazev, QWidget* rodic) {
    auto* s = new QSplitter(Qt::Vertical, rodic);
    s->setObjectName(nazev);
    s->setHandleWidth(3);
    // Keeps the user from dragging a pane down to nothing.
    s->setChildrenCollapsible(false);
    return s;
}

// An edit with its label above it, placed as in the designed panel.
QLineEdit* popsanyedit(QWidget* panel, const char* nazev, const QString& popis, int x, int sirka) {
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(nazev);
    // Fields share the top edge 31, and the label is placed upwards from it: a label 16 pixels
    // high gets y = 31 - 16 - 3 = 12.
    edit->setGeometry(x, 31, sirka, 24);
    auto* label = new QLabel(popis, panel);
    label->setObjectName(QString::fromLatin1(nazev) + "popis");
    label->setBuddy(edit);
    // Must come before the move, which uses the label's final height.
    label->adjustSize();
    label->move(x, 31 - label->height() - 3);
    return edit;
}

} // namespace

// Makes one QAction per table row, owned by am1, and stores it in its TForm1 field. Until this has
// run, those fields do not point to usable actions.
void TForm1::vytvorakce() {
    am1 = new QObject(this);
    am1->setObjectName("am1");
    for (const Akce& a : akce) {
        // This local name hides the table of the same name inside the loop body; the loop has
        // already taken its range from the table.
        auto* akce = new QAction(am1);
        akce->setObjectName(a.nazev);
        if (a.popisek) {
            akce->setText(QString::fromUtf16(a.polozka));
            akce->setIconText(QString::fromUtf16(a.popisek));
            akce->setToolTip(QString::fromUtf16(a.popisek));
        } else {
            const QString adresa = QStringLiteral(QVL_WEB_ADDRESS);
            // In a menu text a single "&" marks an access key, so it is doubled to be shown: "a&b"
            // becomes "a&&b". The icon text and tooltip take the address unchanged.
            akce->setText(QString(adresa).replace("&", "&&"));
            akce->setIconText(adresa);
            akce->setToolTip(adresa);
        }
        akce->setProperty("kategorie", QString::fromUtf16(a.kategorie));
        if (a.zkratka)
            akce->setShortcut(QKeySequence(a.zkratka));
        this->*a.clen = akce;
        // Copied so that the lambda holds the method pointer itself and not the loop's reference.
        const auto obsluha = a.obsluha;
        connect(akce, &QAction::triggered, this,
                [this, obsluha] { proved([this, obsluha] { (this->*obsluha)(); }); });
        // Shortcuts work whether or not a menu has been opened.
        addAction(akce);
    }
}

// Creates the tabs, the progress bar and the status bar, then connects the signals once the
// widgets exist. The user panel and the settings tab use fixed coordinates, so moving or widening
// one field there means adjusting its neighbours by hand.
void TForm1::vytvorokno() {
    auto* stred = new QWidget(this);
    auto* svislo = new QVBoxLayout(stred);
    svislo->setContentsMargins(0, 0, 0, 0);
    svislo->setSpacing(0);

    pc1 = new QTabWidget(stred);
    pc1->setObjectName("pc1");
    svislo->addWidget(pc1, 1);

    // Folders and files.
    sasts = new QWidget(pc1);
    sasts->setObjectName("sasts");
    auto* sastsLayout = new QVBoxLayout(sasts);
    sastsLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = novysplitter("Splitter1", sasts);
    slozkygrid = new QTableView(Splitter1);
    nastavgrid(slozkygrid, "slozkygrid", QAbstractItemView::SingleSelection);
    souborygrid = new TsouboryGrid(Splitter1);
    nastavgrid(souborygrid, "souborygrid", QAbstractItemView::ExtendedSelection);
    // The view does not take ownership of a delegate, so the grid is passed as its parent to have
    // it deleted together with the grid.
    souborygrid->setItemDelegate(new TaktualniRadek(souborygrid));
    // A double-click opens the file, so editing starts from the keyboard only.
    souborygrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The splitter was already the grids' parent; adding them here fixes the order, folders above
    // files.
    Splitter1->addWidget(slozkygrid);
    Splitter1->addWidget(souborygrid);
    // Factors 0 and 1 give the extra height to the file grid when the window grows.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Asks for 97 pixels for the folders and more than fits for the files. vytvorfiltry later asks
    // again with the height of the filters added to the 97.
    Splitter1->setSizes({97, 10000});
    sastsLayout->addWidget(Splitter1);
    pc1->addTab(sasts, QStringLiteral("složky a soubory"));

    // Users: the editor panel above the user grid.
    uzivatelets = new QWidget(pc1);
    uzivatelets->setObjectName("uzivatelets");
    auto* uLayout = new QVBoxLayout(uzivatelets);
    uLayout->setContentsMargins(0, 0, 0, 0);
    usplitter = novysplitter("usplitter", uzivatelets);
    upanel = new QWidget(usplitter);
    upanel->setObjectName("upanel");
    // The lowest widget, the add button, ends at 31 + 25 = 56, so a height of 60 keeps the whole
    // row of fields in view.
    upanel->setMinimumHeight(60);
    // Each x leaves a small gap after the field before: this one ends at 5 + 130 = 135 and the
    // next starts at 142.
    jmenoule = popsanyedit(upanel, "jmenoule", QStringLiteral("jméno"), 5, 130);
    hesloule = popsanyedit(upanel, "hesloule", QStringLiteral("heslo (pin)"), 142, 100);
    hesloule->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is an asterisk.
    hesloule->setStyleSheet("lineedit-password-character: 42");
    typl = new QLabel(QStringLiteral("typ"), upanel);
    typl->setObjectName("typl");
    typl->adjustSize();
    typl->move(248, 9);
    typucb = new QComboBox(upanel);
    typucb->setObjectName("typucb");
    // Lets the user type a value other than the two offered, so code reading the text cannot count
    // on one of them.
    typucb->setEditable(true);
    typucb->addItems({"administrator", "user"});
    // Filling an empty combo box selects its first item; resetting to -1 afterwards leaves the
    // field blank.
    typucb->setCurrentIndex(-1);
    typucb->setGeometry(252, 31, 100, 24);
    typl->setBuddy(typucb);
    telefonule = popsanyedit(upanel, "telefonule", QStringLiteral("telefon"), 358, 100);
    emailule = popsanyedit(upanel, "emailule", QStringLiteral("email"), 466, 100);
    pridatub = new QPushButton(QStringLiteral("přidat"), upanel);
    pridatub->setObjectName("pridatub");
    pridatub->setGeometry(572, 31, 80, 25);
    stornoub = new QPushButton(QStringLiteral("storno"), upanel);
    stornoub->setObjectName("stornoub");
    stornoub->setGeometry(658, 31, 52, 25);
    uzidl = new QLabel(QStringLiteral("uzidl"), upanel);
    uzidl->setObjectName("uzidl");
    uzidl->move(635, 9);
    uzidl->hide();
    ugrid = new QTableView(usplitter);
    nastavgrid(ugrid, "ugrid", QAbstractItemView::SingleSelection);
    // Turns off editing in the cells, so a double-click goes to ugridDblClick without also opening
    // an editor.
    ugrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usplitter->addWidget(upanel);
    usplitter->addWidget(ugrid);
    usplitter->setStretchFactor(0, 0);
    usplitter->setStretchFactor(1, 1);
    usplitter->setSizes({70, 10000});
    uLayout->addWidget(usplitter);
    pc1->addTab(uzivatelets, QStringLiteral("uživatelé"));

    // Settings.
    nastavenits = new QWidget(pc1);
    nastavenits->setObjectName("nastavenits");
    uchb = new QCheckBox(QStringLiteral("zapnout správu uživatelů"), nastavenits);
    uchb->setObjectName("uchb");
    uchb->setGeometry(243, 27, 469, 17);
    pc1->addTab(nastavenits, QStringLiteral("nastavení"));
    pc1->setCurrentIndex(0);

    pb1 = new QProgressBar(stred);
    pb1->setObjectName("pb1");
    pb1->setFixedHeight(8);
    pb1->setTextVisible(false);
    // Progress is given as 0 to 100; QProgressBar ignores a value outside its range.
    pb1->setRange(0, 100);
    pb1->setValue(0);
    svislo->addWidget(pb1);
    setCentralWidget(stred);

    sb1 = new QStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setMinimumHeight(19);
    m_sb1text = new QLabel(sb1);
    m_sb1text->setObjectName("sb1text");
    QFont tucne = font();
    tucne.setBold(true);
    m_sb1text->setFont(tucne);
    m_sb1text->setStyleSheet("color: red");
    // Shows a message holding "<" or "&" literally instead of having it read as rich text.
    m_sb1text->setTextFormat(Qt::PlainText);
    // A long message must not widen the window.
    m_sb1text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sb1->addWidget(m_sb1text, 1);
    setStatusBar(sb1);

    // Goes through the action, so a double-click does nothing while the command is disabled, and
    // proved is already in the action's own connection.
    connect(souborygrid, &QAbstractItemView::doubleClicked, otevritsoubora, &QAction::trigger);
    connect(ugrid, &QAbstractItemView::doubleClicked, this, [this] { proved([this] { ugridDblClick(); }); });
    connect(pridatub, &QPushButton::clicked, this, [this] { proved([this] { pridatubClick(); }); });
    connect(stornoub, &QPushButton::clicked, this, [this] { proved([this] { stornoubClick(); }); });
    // Called last, when the window's widgets have been created.
    pripojspravuuzivatelu();
}

// Builds the menu bar from the shared actions. Each heading is itself a command from the table
// that gets a menu attached.
void TForm1::vytvormenu() {
    ammb = new QMenuBar(this);
    ammb->setObjectName("ammb");
    ammb->setFont(pismoMenu());
    setMenuBar(ammb);

    // A heading action carries its menu, so hiding or disabling the action hides or disables the
    // whole menu with everything under it.
    auto nadpis = [this](QAction* heading, const char* nazev, QWidget* rodic) {
        auto* menu = new QMenu(rodic);
        menu->setObjectName(nazev);
        menu->setFont(pismoMenu());
        heading->setMenu(menu);
        menu->setTitle(heading->text());
        // Runs the heading's own command just before its menu appears, since opening a menu does
        // not trigger the action that carries it.
        connect(menu, &QMenu::aboutToShow, heading, &QAction::trigger);
        return menu;
    };

    QMenu* slozky = nadpis(slozkya, "slozkymenu", ammb);
    slozky->addActions({pridatslozkua, odstranitslozkua, aktualizovatslozkya});
    QMenu* soubory = nadpis(souborya, "souborymenu", ammb);
    soubory->addActions({otevritsoubora, ulozitsouborjakoa, pridatsoubora, odstranitsoubora,
                         odstranitsouborya, aktualizovatsouborya});
    QMenu* nastroje = nadpis(nastrojea, "nastrojemenu", ammb);
    QMenu* databaze = nadpis(databazea, "databazemenu", nastroje);
    databaze->addActions({odatabazia, osqlserverua, pripojenia, novadba, shrinkdba});
    // databazea already carries its menu, so adding the action makes it a submenu of nastroje.
    nastroje->addAction(databazea);

    // webstrankaa has no menu attached, so clicking it in the bar runs its command directly.
    ammb->addActions({slozkya, souborya, nastrojea, webstrankaa});
}

void TForm1::vytvorpopup() {
    auto popup = [this](const char* nazev, QTableView* grid) {
        auto* menu = new QMenu(this);
        menu->setObjectName(nazev);
        menu->setFont(pismoMenu());
        // Item views report the position relative to the viewport, so it is mapped from there;
        // mapping from the grid would shift the menu by the size of the headers.
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [menu, grid](const QPoint& misto) { menu->popup(grid->viewport()->mapToGlobal(misto)); });
        return menu;
    };
    // Adds an entry that belongs to one right-click menu and is not in the command table. The
    // method pointer is captured by value, because the parameter is gone by the time the entry is
    // clicked.
    auto vlastni = [this](QMenu* menu, const char* nazev, const QString& text, void (TForm1::*obsluha)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(nazev);
        a->setIconText(text);
        connect(a, &QAction::triggered, this,
                [this, obsluha] { proved([this, obsluha] { (this->*obsluha)(); }); });
        return a;
    };

    // These are the same action objects as in the main menu, so disabling or hiding one takes
    // effect in both places.
    slozkypopup = popup("slozkypopup", slozkygrid);
    slozkypopup->addActions({pridatslozkua, odstranitslozkua});
    slozkypopup->addSeparator();
    slozkypopup->addAction(aktualizovatslozkya);
    vbrsloupc1 =
        vlastni(slozkypopup, "vbrsloupc1", QStringLiteral("výběr sloupců"), &TForm1::vbrsloupc1Click);

    souborypopup = popup("souborypopup", souborygrid);
    souborypopup->addAction(otevritsoubora);
    souborypopup->addSeparator();
    souborypopup->addActions({pridatsoubora, odstranitsoubora, odstranitsouborya, ulozitsouborjakoa});
    souborypopup->addSeparator();
    souborypopup->addAction(aktualizovatsouborya);
    vbrsloupc2 =
        vlastni(souborypopup, "vbrsloupc2", QStringLiteral("výběr sloupců"), &TForm1::vbrsloupc2Click);

    // Removing a user has no entry in the main menu, so its action is created here.
    upopup = popup("upopup", ugrid);
    odstranituivatele1 = vlastni(upopup, "odstranituivatele1", QStringLiteral("odstranit uživatele"),
                                 &TForm1::odstranituivatele1Click);
}
