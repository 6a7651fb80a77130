/*
 * Keeps the list of the program's users: a row of entry fields above a grid, with a splitter
 * between them. A double click copies a user into the fields and the user's id into the hidden
 * label uzidl, and the add button later reads that label to choose between changing that user and
 * inserting a new one. After a write the list is read again through obnovdotaz() and the fields
 * are emptied, which also ends the editing. The handlers of clicks run through m_okno.proved() and
 * do nothing unless an administrator is logged in.
 */
#include "app/panely/uzivatelepanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/rozlozeni.h"
#include "app/mrizky/seznam.h"
#include "app/mrizky/sloupce.h"
#include "app/okno/okno.h"
#include "app/okno/vzhled.h"
#include "db/Connection1.h"
#include "db/schema.h"
#include "store/seznamy.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The designed widths of the editor's fields: at the designed window size they have these, and they grow
// in proportion as the window grows.
constexpr int sirkajmena = 130;
// Serves as both the minimum width and the stretch of a field, so it also sets the share of the
// width the field gets as the window grows.
constexpr int sirkapole = 100;

} // namespace

Tuzivatelepanel::Tuzivatelepanel(Tokno& okno, QWidget* parent) : QWidget(parent), m_okno(okno) {
    setObjectName("uzivatelets");
    auto* rozlozeni = new QVBoxLayout(this);
    rozlozeni->setContentsMargins(0, 0, 0, 0);
    usplitter = new QSplitter(Qt::Vertical, this);
    usplitter->setObjectName("usplitter");
    usplitter->setHandleWidth(3);
    usplitter->setChildrenCollapsible(false);
    auto* upanel = new QWidget(usplitter);
    upanel->setObjectName("upanel");
    upanel->setMinimumHeight(60);
    // Has to come before the connections below, because it creates pridatub and stornoub.
    vytvoreditor(upanel);

    ugrid = new QTableView(usplitter);
    nastavgrid(ugrid, "ugrid", QAbstractItemView::SingleSelection);
    ugrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usplitter->addWidget(upanel);
    usplitter->addWidget(ugrid);
    // Added height goes to the grid, and the editor row keeps its own.
    usplitter->setStretchFactor(0, 0);
    usplitter->setStretchFactor(1, 1);
    // The sizes ask for more height than a window has, and QSplitter fits them to what there is,
    // so the grid gets nearly all of it.
    usplitter->setSizes({70, 10000});
    rozlozeni->addWidget(usplitter);

    m_uquery = new Seznam("uquery", prikazuzivatele(), this);
    ugrid->setModel(m_uquery->proxy());
    // The columns are set up on a signal, as the constructor does not open the list: that is left
    // to otevriseznam().
    connect(m_uquery, &Seznam::novesloupce, this, [this] { nastavsloupceuzivatelu(ugrid); });
    // The user list sorts on a title click too, in the same order rules.
    ugrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator. With the section set to -1 first,
    // the rows stay in the order of the query until a title is clicked.
    ugrid->setSortingEnabled(true);

    upopup = new QMenu(this);
    upopup->setObjectName("upopup");
    upopup->setFont(pismoMenu());
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to map it, not the grid, whose header would shift the menu.
    connect(ugrid, &QWidget::customContextMenuRequested, upopup,
            [this](const QPoint& misto) { upopup->popup(ugrid->viewport()->mapToGlobal(misto)); });
    const QString text = QStringLiteral("odstranit uživatele");
    QAction* odstranit = upopup->addAction(text);
    odstranit->setObjectName("odstranituivatele1");
    odstranit->setIconText(text);

    // Turns a handler into a slot without parameters, so that signals with different arguments,
    // such as the index of a double click, can share it. The handler's pointer is captured by
    // value because the slot outlives this call.
    auto proved = [this](void (Tuzivatelepanel::*obsluha)()) {
        return [this, obsluha] {
            m_okno.proved([this, obsluha] { (this->*obsluha)(); });
        };
    };
    connect(odstranit, &QAction::triggered, this, proved(&Tuzivatelepanel::odstranituivatele1Click));
    connect(ugrid, &QAbstractItemView::doubleClicked, this, proved(&Tuzivatelepanel::ugridDblClick));
    connect(pridatub, &QPushButton::clicked, this, proved(&Tuzivatelepanel::pridatubClick));
    connect(stornoub, &QPushButton::clicked, this, proved(&Tuzivatelepanel::stornoubClick));
}

Tuzivatelepanel::~Tuzivatelepanel() = default;

// Labels above their fields in one row, then the buttons, where the design puts them at the designed
// window size; the fields grow with the window.
void Tuzivatelepanel::vytvoreditor(QWidget* upanel) {
    auto* mrizka = new QGridLayout(upanel);
    mrizka->setHorizontalSpacing(0);
    mrizka->setVerticalSpacing(3);

    // Each control in its column, after the gap the design leaves before it.
    int sloupec = 0;
    // Gaps are columns of their own without stretch, so they stay fixed while the fields grow. All
    // three helpers advance sloupec, so the order of the calls is the order on screen: jmenoule
    // takes column 0, its gap 1, hesloule 2, and so on to stornoub in 12 and the empty rest in 13.
    auto mezera = [&](int sirka) {
        mrizka->setColumnMinimumWidth(sloupec, sirka);
        ++sloupec;
    };
    // Keeps the last label made; its height is needed for the top margin at the end.
    QLabel* popisek = nullptr;
    auto pridej = [&](QWidget* pole, const char* nazev, const QString& popis, int sirka) {
        pole->setObjectName(nazev);
        pole->setMinimumWidth(sirka);
        // Ignored makes the layout disregard the width hint of the control, so the minimum width
        // and the stretch alone decide.
        pole->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        pole->setFixedHeight(24);
        popisek = new QLabel(popis, upanel);
        popisek->setObjectName(nazev == QLatin1String("typucb") ? QStringLiteral("typl")
                                                                : QString::fromLatin1(nazev) + "popis");
        popisek->setBuddy(pole);
        mrizka->addWidget(popisek, 0, sloupec, Qt::AlignLeft | Qt::AlignBottom);
        mrizka->addWidget(pole, 1, sloupec);
        mrizka->setColumnStretch(sloupec, sirka);
        ++sloupec;
    };
    auto tlacitko = [&](const char* nazev, const QString& text, int sirka) {
        auto* b = new QPushButton(text, upanel);
        b->setObjectName(nazev);
        b->setFixedSize(sirka, 25);
        mrizka->addWidget(b, 1, sloupec++, Qt::AlignLeft | Qt::AlignTop);
        return b;
    };

    jmenoule = new QLineEdit(upanel);
    pridej(jmenoule, "jmenoule", QStringLiteral("jméno"), sirkajmena);
    mezera(7);
    hesloule = new QLineEdit(upanel);
    hesloule->setEchoMode(QLineEdit::Password);
    hesloule->setStyleSheet("lineedit-password-character: 42");
    pridej(hesloule, "hesloule", QStringLiteral("heslo (pin)"), sirkapole);
    mezera(10);
    typucb = new QComboBox(upanel);
    typucb->setEditable(true);
    typucb->addItems({"administrator", "user"});
    // Adding items selects the first one. Without this a new user would silently become an
    // administrator, and the check for an empty type would not catch a missing choice.
    typucb->setCurrentIndex(-1);
    pridej(typucb, "typucb", QStringLiteral("typ"), sirkapole);
    mezera(6);
    telefonule = new QLineEdit(upanel);
    pridej(telefonule, "telefonule", QStringLiteral("telefon"), sirkapole);
    mezera(8);
    emailule = new QLineEdit(upanel);
    pridej(emailule, "emailule", QStringLiteral("email"), sirkapole);
    mezera(6);
    pridatub = tlacitko("pridatub", QStringLiteral("přidat"), 80);
    mezera(6);
    stornoub = tlacitko("stornoub", QStringLiteral("storno"), 52);
    // The id of the user being edited; never shown.
    uzidl = new QLabel(QStringLiteral("uzidl"), upanel);
    // The label starts with a word, not a number, so pridatubClick() inserts until a double click
    // puts an id here.
    uzidl->setObjectName("uzidl");
    uzidl->hide();
    // The columns share the width in proportion to their stretch: with this much for the empty rest on the
    // right, the fields have their designed widths at the designed window width.
    mrizka->setColumnStretch(sloupec, (sirkajmena + 4 * sirkapole) / 4);
    // The empty row below takes the spare height, so the fields stay at the top when the splitter
    // is pulled down.
    mrizka->setRowStretch(2, 1);
    // The fields' tops 31 pixels down, their labels 3 pixels above them.
    mrizka->setContentsMargins(5, 31 - 3 - popisek->sizeHint().height(), 5, 4);
}

void Tuzivatelepanel::otevriseznam() {
    m_uquery->otevri(m_okno.connection());
}

// Reads the list again and stays on the same user. The id is taken before the query reopens, since
// row numbers may mean other users afterwards; if it is gone, the first user is chosen, and an
// empty list is left without a choice.
void Tuzivatelepanel::obnovdotaz() {
    const qint64 id = idaktualni(m_uquery, ugrid);
    m_uquery->otevri(m_okno.connection());
    if (!(id > 0 && prejdinaradek(m_uquery, ugrid, id)))
        if (const qint64 prvni = prvniid(m_uquery))
            prejdinaradek(m_uquery, ugrid, prvni);
}

void Tuzivatelepanel::zavriseznam() {
    if (m_uquery)
        m_uquery->zavri();
}

// QSqlQueryModel may load a long result in batches, so it is asked until nothing remains.
void Tuzivatelepanel::nactizbytek() {
    QSqlQueryModel* model = m_uquery->model();
    while (model->canFetchMore())
        model->fetchMore();
}

int Tuzivatelepanel::pocetuzivatelu() const {
    return m_uquery->pocetradku();
}

// Judges by the first visible column in screen order and then stops. Only an open list whose
// column is wider than 1000 pixels has its widths set anew.
void Tuzivatelepanel::srovnejsirky() {
    QHeaderView* hlavicka = ugrid->horizontalHeader();
    for (int v = 0; v < hlavicka->count(); ++v) {
        const int sloupec = hlavicka->logicalIndex(v);
        if (hlavicka->isSectionHidden(sloupec))
            continue;
        if (m_uquery->jeotevren() && ugrid->columnWidth(sloupec) > 1000)
            nastavsirkysloupcu(ugrid, 150);
        break;
    }
}

bool Tuzivatelepanel::spravcesmi() const {
    return jeadministrator(aktualniuzivatel());
}

// Emptying uzidl matters most: the next add then inserts a user instead of changing the one loaded
// before.
void Tuzivatelepanel::vymazuform() {
    jmenoule->clear();
    hesloule->clear();
    typucb->setCurrentIndex(-1);
    // The type can be typed freely and match no item, so its text is emptied as well as the index.
    typucb->setEditText(QString());
    uzidl->clear();
    telefonule->clear();
    emailule->clear();
}

// Gives a row of the source model, as hodnota() expects, not of the sorted view. An empty list
// gives -1, and a list without a current cell gives source row 0.
int Tuzivatelepanel::radekuzivatele() const {
    if (m_uquery->pocetradku() == 0)
        return -1;
    const QModelIndex index = ugrid->currentIndex();
    if (!index.isValid())
        return 0;
    return m_uquery->proxy()->mapToSource(index).row();
}

void Tuzivatelepanel::setPracebezi(bool bezi) {
    pridatub->setEnabled(!bezi);
}

void Tuzivatelepanel::pridatubClick() {
    if (!spravcesmi())
        return;
    auto odmitni = [](int zprava, QWidget* kam) {
        Hlaseni::show(message(zprava), message(0), Hlaseni::Druh::chyba);
        kam->setFocus();
    };

    // The texts go back into the fields in the form in which they are checked and stored, so the
    // user sees what will be saved.
    const QString jmeno = orizni(jmenoule->text());
    const QString heslo = orizni(hesloule->text());
    const QString typ = orizni(typucb->currentText());
    jmenoule->setText(jmeno);
    hesloule->setText(heslo);
    typucb->setEditText(typ);

    Connection1& spojeni = m_okno.connection();
    if (jmeno.isEmpty())
        return odmitni(36, jmenoule);
    if (heslo.isEmpty())
        return odmitni(37, hesloule);
    if (typ.isEmpty())
        return odmitni(38, typucb);
    if (txthodnotaexistuje(spojeni, "uzivatele", "jmeno", jmeno) > 0)
        return odmitni(47, jmenoule);
    // The search for a duplicate and the write below use this same stored form, not the text
    // entered.
    const QString pin = ulozenypin(heslo);
    if (txthodnotaexistuje(spojeni, "uzivatele", "pin", pin) > 0)
        return odmitni(48, hesloule);
    // The length is that of the entered text: three characters are refused, four pass.
    if (heslo.size() < 4)
        return odmitni(48, hesloule);

    // The check entry is deliberately not masked.
    const Hlaseni::Vstup kontrola = Hlaseni::prompt(message(45), QString(), QString());
    // Cancelling keeps the form as it is, so the user can try again.
    if (!kontrola.ok)
        return;
    if (orizni(kontrola.text) != heslo)
        return odmitni(46, hesloule);

    const Tudajeuzivatele udaje{jmeno, pin, typ, orizni(telefonule->text()), orizni(emailule->text())};
    const QDateTime ted = QDateTime::currentDateTime();
    bool cislo = false;
    // The text "17" converts and changes user 17; an empty label or the initial word does not
    // convert, and a new user is inserted.
    const qint64 id = uzidl->text().toLongLong(&cislo);
    if (cislo)
        zmenuzivatele(spojeni, id, udaje, zaznampoznamky(message(39), ted, aktualniuzivatel().jmeno));
    else
        vlozuzivatele(spojeni, udaje, zaznampoznamky(message(40), ted, aktualniuzivatel().jmeno));
    // If the write throws, this and the lines below are skipped and the form keeps its entries.
    obnovdotaz();
    // The first user makes the grid's delete command available.
    m_okno.nastavakce();
    vymazuform();
}

void Tuzivatelepanel::stornoubClick() {
    if (!spravcesmi())
        return;
    vymazuform();
}

void Tuzivatelepanel::ugridDblClick() {
    if (!spravcesmi())
        return;
    const int radek = radekuzivatele();
    if (radek < 0)
        return;
    jmenoule->setText(m_uquery->hodnota(radek, "jmeno").toString());
    typucb->setEditText(m_uquery->hodnota(radek, "typ").toString());
    emailule->setText(m_uquery->hodnota(radek, "email").toString());
    telefonule->setText(m_uquery->hodnota(radek, "telefon").toString());
    uzidl->setText(m_uquery->hodnota(radek, "id").toString());
    // The password is not loaded, and an empty one is refused, so each change of a user needs it
    // entered again.
    hesloule->clear();
    // Narrow fields show the beginning of what was loaded.
    for (QLineEdit* edit : {jmenoule, typucb->lineEdit(), emailule, telefonule})
        edit->setCursorPosition(0);
}

void Tuzivatelepanel::odstranituivatele1Click() {
    if (!spravcesmi())
        return;
    const int radek = radekuzivatele();
    if (radek < 0)
        return;
    // Name and id are both taken before the question, so the user named in it is the one deleted.
    const QString jmeno = m_uquery->hodnota(radek, "jmeno").toString();
    const qint64 id = m_uquery->hodnota(radek, "id").toLongLong();
    if (Hlaseni::show(message(42) + u' ' + jmeno + u' ' + message(43), message(3), Hlaseni::Druh::otazka) !=
        Hlaseni::Odpoved::ano)
        return;
    odstranuzivatele(m_okno.connection(), id);
    // The deleted id is no longer found, so the first remaining user becomes current.
    obnovdotaz();
    m_okno.nastavakce();
    // Without users there is nobody to log in as.
    if (m_uquery->pocetradku() == 0)
        Q_EMIT zadnyuzivatel();
}

void Tuzivatelepanel::obnovsplittery(const Trozlozeni& r) {
    r.obnovsplitter(usplitter);
}

void Tuzivatelepanel::obnovgridy(const Trozlozeni& r) {
    r.obnovgrid(ugrid);
}

void Tuzivatelepanel::zapamatujrozlozeni(Trozlozeni& r) const {
    r.ulozsplitter(usplitter);
    // Without columns there is no layout to store, and the one r already holds is left alone.
    if (ugrid->horizontalHeader()->count() == 0)
        return;
    r.ulozgrid(ugrid);
    // This grid has no filter fields, so an empty map is stored for it.
    r.nastavhodnotu(ugrid->objectName(), QStringLiteral("filtry"), QVariantMap());
}
