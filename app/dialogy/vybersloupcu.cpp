/*
 * Edits a grid's column layout on a working copy. The constructor reads the offered columns from
 * the header into list items, each holding its column number and width; moving, ticking and
 * resizing then change those items alone. pouzij is the one step that writes to the header, and
 * vyber calls it only after OK. The stored numbers are logical ones, which stay valid while
 * sections move, whereas positions in the header are visual ones and change.
 */
#include "app/dialogy/vybersloupcu.h"

#include "app/Tdm.h"

#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The item's column of the grid and its width are kept in the item.
constexpr int rolesloupec = Qt::UserRole;
constexpr int rolesirka = Qt::UserRole + 1;

// Goes down through any stacked proxies to the query model, whose record knows the field names.
// Gives -1 for an unknown field or when the chain ends in another kind of model. The number is
// then used on the grid's outer model as well, so the proxies between must not reorder columns.
int sloupecpole(QAbstractItemModel* model, const QString& pole) {
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    auto* sql = qobject_cast<QSqlQueryModel*>(model);
    return sql ? sql->record().indexOf(pole) : -1;
}

} // namespace

Tvybersloupcu::Tvybersloupcu(QTableView* grid, const QStringList& pole, QWidget* parent)
    : QDialog(parent), m_grid(grid) {
    setObjectName("vybersloupcu");
    setWindowTitle(QStringLiteral("výběr sloupců"));

    m_sloupce = new QListWidget(this);
    m_sloupce->setObjectName("sloupcelb");
    m_nahoru = new QPushButton(QStringLiteral("nahoru"), this);
    m_nahoru->setObjectName("nahorub");
    m_dolu = new QPushButton(QStringLiteral("dolů"), this);
    m_dolu->setObjectName("dolub");
    m_sirka = new QSpinBox(this);
    m_sirka->setObjectName("sirkase");
    m_sirka->setRange(10, 2000);
    m_sirka->setSuffix(QStringLiteral(" px"));
    auto* sirkal = new QLabel(QStringLiteral("šířka"), this);
    sirkal->setObjectName("sirkal");
    sirkal->setBuddy(m_sirka);
    auto* tlacitka = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    tlacitka->setObjectName("tlacitka");
    tlacitka->button(QDialogButtonBox::Ok)->setObjectName("okb");
    tlacitka->button(QDialogButtonBox::Cancel)->setObjectName("stornob");
    tlacitka->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("storno"));

    auto* vpravo = new QVBoxLayout;
    vpravo->addWidget(m_nahoru);
    vpravo->addWidget(m_dolu);
    vpravo->addSpacing(12);
    vpravo->addWidget(sirkal);
    vpravo->addWidget(m_sirka);
    vpravo->addStretch(1);
    auto* stred = new QHBoxLayout;
    stred->addWidget(m_sloupce, 1);
    stred->addLayout(vpravo);
    auto* svislo = new QVBoxLayout(this);
    svislo->addLayout(stred, 1);
    svislo->addWidget(tlacitka);

    // The offered columns in the order the grid shows them.
    QHeaderView* hlavicka = grid->horizontalHeader();
    QList<int> sloupce;
    for (const QString& p : pole) {
        // Fields the statement does not return, and all fields of a grid without a model, are left
        // out instead of failing.
        const int c = grid->model() ? sloupecpole(grid->model(), p) : -1;
        if (c >= 0)
            sloupce.append(c);
    }
    std::sort(sloupce.begin(), sloupce.end(),
              [hlavicka](int a, int b) { return hlavicka->visualIndex(a) < hlavicka->visualIndex(b); });
    for (int c : sloupce) {
        auto* polozka =
            new QListWidgetItem(grid->model()->headerData(c, Qt::Horizontal).toString(), m_sloupce);
        // Neither editing nor dragging is allowed, so the titles stay fixed and the order changes
        // only through posun.
        polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        polozka->setCheckState(hlavicka->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
        polozka->setData(rolesloupec, c);
        // A hidden section reports the width 0, so the default width is offered in its place;
        // otherwise a column ticked on again would come back with no width.
        const int sirka =
            hlavicka->isSectionHidden(c) ? hlavicka->defaultSectionSize() : hlavicka->sectionSize(c);
        polozka->setData(rolesirka, sirka);
    }

    connect(m_nahoru, &QPushButton::clicked, this, [this] { posun(-1); });
    connect(m_dolu, &QPushButton::clicked, this, [this] { posun(1); });
    connect(m_sloupce, &QListWidget::currentRowChanged, this, &Tvybersloupcu::zmenenradek);
    connect(m_sirka, &QSpinBox::valueChanged, this, [this](int sirka) {
        if (QListWidgetItem* p = m_sloupce->currentItem())
            p->setData(rolesirka, sirka);
    });
    connect(tlacitka, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(tlacitka, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_sloupce->setCurrentRow(0);
    // In an empty list setCurrentRow changes nothing and sends no signal; this call then disables
    // the buttons and the width.
    zmenenradek();
    // Runs once the widgets have their texts and object names; without a Tdm the literal texts
    // above stay.
    if (Tdm* dm = Tdm::instance())
        dm->prelozOkno(this);
    resize(320, 300);
}

// Fits the controls to the current row: the first cannot go up, the last cannot go down, and with
// no row everything is disabled.
void Tvybersloupcu::zmenenradek() {
    const int radek = m_sloupce->currentRow();
    m_nahoru->setEnabled(radek > 0);
    m_dolu->setEnabled(radek >= 0 && radek < m_sloupce->count() - 1);
    m_sirka->setEnabled(radek >= 0);
    if (QListWidgetItem* p = m_sloupce->currentItem()) {
        // Without the blocker, showing a width would write it back to the item. A column 2400 wide
        // shows as 2000, the top of the range, but its item keeps 2400 until the user changes the
        // number.
        const QSignalBlocker blok(m_sirka);
        m_sirka->setValue(p->data(rolesirka).toInt());
    }
}

void Tvybersloupcu::posun(int smer) {
    const int radek = m_sloupce->currentRow();
    const int novy = radek + smer;
    if (radek < 0 || novy < 0 || novy >= m_sloupce->count())
        return;
    // takeItem hands the item over with its tick, column and width, and insertItem gives it back
    // to the list. Taking it out moves the current row to a neighbour, so the row is set again and
    // repeated clicks keep moving the same column.
    QListWidgetItem* p = m_sloupce->takeItem(radek);
    m_sloupce->insertItem(novy, p);
    m_sloupce->setCurrentRow(novy);
}

void Tvybersloupcu::pouzij() {
    QHeaderView* hlavicka = m_grid->horizontalHeader();
    // The offered columns take the places they held among themselves, in the new order; the columns
    // never offered stay where they are.
    QList<int> mista;
    // The places are collected before the first move, since moving changes them. Columns listed in
    // the order of places 4, 1 and 3 give 1, 3 and 4 after sorting.
    for (int i = 0; i < m_sloupce->count(); ++i)
        mista.append(hlavicka->visualIndex(m_sloupce->item(i)->data(rolesloupec).toInt()));
    std::sort(mista.begin(), mista.end());
    for (int i = 0; i < m_sloupce->count(); ++i) {
        const QListWidgetItem* p = m_sloupce->item(i);
        const int c = p->data(rolesloupec).toInt();
        // moveSection works with visual positions, and every move shifts other sections, so the
        // column's position is looked up afresh each time. The calls below take the logical
        // number.
        hlavicka->moveSection(hlavicka->visualIndex(c), mista[i]);
        hlavicka->setSectionHidden(c, false);
        // The width is set while the section is shown; hiding it afterwards lets the header
        // remember that width for the next time it appears.
        hlavicka->resizeSection(c, p->data(rolesirka).toInt());
        hlavicka->setSectionHidden(c, p->checkState() != Qt::Checked);
    }
}

// The dialog lives only for this call. When it is not accepted, pouzij is not reached and the
// header keeps its state.
bool Tvybersloupcu::vyber(QTableView* grid, const QStringList& pole, QWidget* parent) {
    Tvybersloupcu dialog(grid, pole, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.pouzij();
    return true;
}
