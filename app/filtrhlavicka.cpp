/*
 * Extends a grid's horizontal header with a strip of line edits below the titles. Typing in one
 * goes straight to the filter through setFiltrPole(), while rozmisti() puts the edits back under
 * their columns when sections resize, move or change in number, the grid scrolls or the header
 * recomputes its geometry. sizeHint() asks for the extra height and updateGeometries() reserves it
 * as a margin, both from vyskaeditu(), so the two agree.
 */
#include "app/filtrhlavicka.h"

#include "store/filtr.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

Tfiltrhlavicka::Tfiltrhlavicka(QTableView* grid, Tfiltr* filtr, const QString& predpona)
    : QHeaderView(Qt::Horizontal, grid), m_filtr(filtr) {
    setSectionsClickable(true);
    setHighlightSections(false);
    for (const QString& pole : filtr->filtrovanaPole()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(predpona + "_" + pole);
        edit->setPlaceholderText(QStringLiteral("filtr"));
        edit->setClearButtonEnabled(true);
        // Set before textChanged is connected, so a filter already in force is shown without being
        // sent back.
        edit->setText(filtr->filtrPole(pole));
        edit->hide();
        connect(edit, &QLineEdit::textChanged, filtr,
                [filtr, pole](const QString& text) { filtr->setFiltrPole(pole, text); });
        m_edity.insert(pole, edit);
    }
    connect(this, &QHeaderView::sectionResized, this, &Tfiltrhlavicka::rozmisti);
    connect(this, &QHeaderView::sectionMoved, this, &Tfiltrhlavicka::rozmisti);
    connect(this, &QHeaderView::sectionCountChanged, this, &Tfiltrhlavicka::rozmisti);
    // The table view moves the titles first (its own connection is older), then the fields follow.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Tfiltrhlavicka::rozmisti);
}

int Tfiltrhlavicka::vyskaeditu() const {
    return m_edity.isEmpty() ? 0 : m_edity.first()->sizeHint().height();
}

QSize Tfiltrhlavicka::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + vyskaeditu());
    return s;
}

void Tfiltrhlavicka::updateGeometries() {
    // The titles keep the upper part; the fields lie in the margin below them.
    setViewportMargins(0, 0, 0, vyskaeditu());
    QHeaderView::updateGeometries();
    rozmisti();
}

int Tfiltrhlavicka::sloupecpole(const QString& pole) const {
    // The field's place in the record is the logical column number that rozmisti() needs; without
    // an SQL source model the result is -1 and the edit stays hidden.
    if (auto* sql = qobject_cast<QSqlQueryModel*>(m_filtr->sourceModel()))
        return sql->record().indexOf(pole);
    return -1;
}

void Tfiltrhlavicka::rozmisti() {
    const int vyska = vyskaeditu();
    // A header 50 high with edits 22 high puts them at y = 28, inside the bottom margin.
    const int y = height() - vyska;
    for (auto it = m_edity.cbegin(); it != m_edity.cend(); ++it) {
        QLineEdit* edit = it.value();
        const int sloupec = sloupecpole(it.key());
        if (sloupec < 0 || sloupec >= count() || isSectionHidden(sloupec)) {
            edit->hide();
            continue;
        }
        edit->setGeometry(sectionViewportPosition(sloupec), y, sectionSize(sloupec), vyska);
        edit->show();
    }
}
