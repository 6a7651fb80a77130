/*
 * Puts a filter bar above a grid's column titles and a row of filter fields below them, all inside
 * the header itself. Typed text goes straight to the proxy, whose signals come back here: before
 * rows go, the current row is moved, and afterwards the count and the grid's geometry are
 * refreshed. The widgets' height hints feed both the header's size hint and its viewport margins,
 * and the fields are placed again whenever columns or the scroll position change.
 */
#include "app/mrizky/filtrhlavicka.h"

#include "app/Tdm.h"
#include "app/mrizky/filtr.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

// The proxy's filtered fields must be set before this runs: the edits are created here, one per
// field, and a field listed later gets none.
Tfiltrhlavicka::Tfiltrhlavicka(QTableView* grid, Tfiltr* filtr, const QString& predpona)
    : QHeaderView(Qt::Horizontal, grid), m_grid(grid), m_filtr(filtr) {
    // A header made by hand is not clickable by default, unlike the one a table view creates, and
    // clicks on the titles are what sort the grid.
    setSectionsClickable(true);
    setHighlightSections(false);

    m_bar = new QWidget(this);
    m_bar->setObjectName(predpona + "bar");
    auto* vodorovne = new QHBoxLayout(m_bar);
    vodorovne->setContentsMargins(2, 2, 2, 2);
    vodorovne->setSpacing(6);
    m_text = new QLineEdit(m_bar);
    m_text->setObjectName(predpona);
    Tdm::nastavZpravu(m_text, "placeholderText", 121);
    m_text->setClearButtonEnabled(true);
    m_text->setFixedWidth(220);
    m_pocet = new QLabel(m_bar);
    m_pocet->setObjectName(predpona + "pocet");
    m_zrusit = new QToolButton(m_bar);
    m_zrusit->setObjectName(predpona + "zrusit");
    m_zrusit->setText(QStringLiteral("zrušit filtry"));
    m_zrusit->setAutoRaise(true);
    vodorovne->addWidget(m_text);
    vodorovne->addWidget(m_pocet);
    vodorovne->addWidget(m_zrusit);
    vodorovne->addStretch(1);
    connect(m_text, &QLineEdit::textChanged, filtr, &Tfiltr::setFiltr);

    for (const QString& pole : filtr->filtrovanaPole()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(predpona + "_" + pole);
        Tdm::nastavZpravu(edit, "placeholderText", 121);
        edit->setClearButtonEnabled(true);
        // Filled before textChanged is connected, so taking over a filter already in force does
        // not set it a second time.
        edit->setText(filtr->filtrPole(pole));
        edit->hide();
        connect(edit, &QLineEdit::textChanged, filtr,
                [filtr, pole](const QString& text) { filtr->setFiltrPole(pole, text); });
        m_edity.insert(pole, edit);
    }
    // Clearing goes through textChanged, so each filter is dropped the same way as if the user had
    // emptied its field; a field already empty emits nothing.
    connect(m_zrusit, &QToolButton::clicked, this, [this] {
        m_text->clear();
        for (QLineEdit* e : std::as_const(m_edity))
            e->clear();
    });

    connect(this, &QHeaderView::sectionResized, this, &Tfiltrhlavicka::rozmisti);
    connect(this, &QHeaderView::sectionMoved, this, &Tfiltrhlavicka::rozmisti);
    connect(this, &QHeaderView::sectionCountChanged, this, &Tfiltrhlavicka::rozmisti);
    // The table view moves the titles first (its own connection is older), then the fields follow.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Tfiltrhlavicka::rozmisti);

    // This has to run during the signal itself, while the rows about to go are still in the proxy
    // and zustane can answer for them.
    connect(filtr, &Tfiltr::predzmenou, this, &Tfiltrhlavicka::presunaktualni);
    connect(filtr, &Tfiltr::filtrZmenen, this, &Tfiltrhlavicka::ukazpocet);
    // The grid sets its scroll range only on its next layout; a paint before that finds the row header
    // scrolled past its shortened end and draws every row's title, 45 ms for 9,000 rows. The range is
    // set at once instead.
    connect(filtr, &Tfiltr::filtrZmenen, this,
            [this] { QMetaObject::invokeMethod(m_grid, "updateGeometries", Qt::DirectConnection); });
    // The numbers also change when the list is read again or rows come and go under an unchanged
    // filter.
    connect(filtr, &QAbstractItemModel::modelReset, this, &Tfiltrhlavicka::ukazpocet);
    connect(filtr, &QAbstractItemModel::rowsInserted, this, &Tfiltrhlavicka::ukazpocet);
    connect(filtr, &QAbstractItemModel::rowsRemoved, this, &Tfiltrhlavicka::ukazpocet);
    ukazpocet();
}

void Tfiltrhlavicka::ukazpocet() {
    bool aktivni = !m_filtr->filtr().isEmpty();
    for (const QString& pole : m_filtr->filtrovanaPole())
        aktivni = aktivni || !m_filtr->filtrPole(pole).isEmpty();
    m_pocet->setVisible(aktivni);
    m_zrusit->setVisible(aktivni);
    // Rows shown over rows in the source: 12 kept of 9000 reads "12 / 9000".
    if (aktivni && m_filtr->sourceModel())
        m_pocet->setText(
            QStringLiteral("%1 / %2").arg(m_filtr->rowCount()).arg(m_filtr->sourceModel()->rowCount()));
}

void Tfiltrhlavicka::presunaktualni() {
    QItemSelectionModel* vyber = m_grid->selectionModel();
    // Indexes can be mapped to the source only when they belong to this proxy, and the grid may
    // have no model yet or show another one.
    if (!vyber || vyber->model() != m_filtr)
        return;
    const QModelIndex aktualni = vyber->currentIndex();
    if (!aktualni.isValid() || m_filtr->zustane(m_filtr->mapToSource(aktualni).row()))
        return;
    auto zustava = [this](int radek) {
        return m_filtr->zustane(m_filtr->mapToSource(m_filtr->index(radek, 0)).row());
    };
    QModelIndex novy;
    // Upwards first; the loop below starts only if nothing was found here. With row 5 current and
    // rows 3 and 6 staying, row 4 is passed over, 3 is taken and 6 is not asked about.
    for (int r = aktualni.row() - 1; r >= 0 && !novy.isValid(); --r)
        if (zustava(r))
            novy = m_filtr->index(r, aktualni.column());
    for (int r = aktualni.row() + 1; r < m_filtr->rowCount() && !novy.isValid(); ++r)
        if (zustava(r))
            novy = m_filtr->index(r, aktualni.column());
    // NoUpdate moves the current index and leaves the selection as it is. When no row stays, novy
    // is invalid and the grid is left without a current row.
    vyber->setCurrentIndex(novy, QItemSelectionModel::NoUpdate);
}

int Tfiltrhlavicka::vyskabaru() const {
    return m_bar->sizeHint().height();
}

int Tfiltrhlavicka::vyskaeditu() const {
    // The edits are set up alike, so the first one gives the height for the whole row.
    return m_edity.isEmpty() ? 0 : m_edity.first()->sizeHint().height();
}

QSize Tfiltrhlavicka::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Must add the same two heights that updateGeometries takes as margins, or the titles would
    // not get their own full height.
    s.setHeight(s.height() + vyskabaru() + vyskaeditu());
    return s;
}

void Tfiltrhlavicka::updateGeometries() {
    // The bar above the titles, the fields below them, each in a margin of the titles' viewport.
    setViewportMargins(0, vyskabaru(), 0, vyskaeditu());
    // The margins are set before this call so that the base class works with the viewport they
    // leave.
    QHeaderView::updateGeometries();
    rozmisti();
}

void Tfiltrhlavicka::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    rozmisti();
}

int Tfiltrhlavicka::sloupecpole(const QString& pole) const {
    // Gives -1 for a field the query does not have and for a source that is no SQL model; rozmisti
    // then hides the edit.
    if (auto* sql = qobject_cast<QSqlQueryModel*>(m_filtr->sourceModel()))
        return sql->record().indexOf(pole);
    return -1;
}

void Tfiltrhlavicka::rozmisti() {
    m_bar->setGeometry(0, 0, width(), vyskabaru());
    const int vyska = vyskaeditu();
    // The edits are children of the header, not of its viewport, so they are placed from the
    // header's bottom: height 80 with edits of 26 gives y = 54. The left margin is 0, so the
    // viewport's x positions hold unchanged.
    const int y = height() - vyska;
    for (auto it = m_edity.cbegin(); it != m_edity.cend(); ++it) {
        QLineEdit* edit = it.value();
        const int sloupec = sloupecpole(it.key());
        // The source may already have a column for which the header has no section yet.
        if (sloupec < 0 || sloupec >= count() || isSectionHidden(sloupec)) {
            edit->hide();
            continue;
        }
        edit->setGeometry(sectionViewportPosition(sloupec), y, sectionSize(sloupec), vyska);
        edit->show();
    }
}
