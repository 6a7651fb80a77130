/*
 * Filters, sorts and formats the rows of a query model for a grid. druhSloupce decides once what
 * kind of values a column holds, and both data and lessThan act on that answer, which is kept
 * until the model is reset or replaced. Changes of a filter end in zmenenfiltr, which has the rows
 * tested again and then announces it. Filtering and sorting read the source model's values, not
 * the formatted texts data returns.
 */
#include "app/filtr.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Built on first use and then shared, because sorting calls it for every comparison of texts.
const QCollator& kolace() {
    static const QCollator k = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return k;
}

// Text that is not an ISO date gives an invalid value, which druhSloupce uses as its test. A date
// without a time counts as the start of that day, so "2026-05-03" is shown as "3.5.2026 0:00".
QDateTime datumztextu(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

bool jecislo(QMetaType typ) {
    switch (typ.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

int porovnejcesky(const QString& a, const QString& b) {
    return kolace().compare(a, b);
}

bool stejnecesky(const QString& a, const QString& b) {
    return porovnejcesky(a, b) == 0;
}

Tfiltr::Tfiltr(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // The kind of a column is read from the rows of the statement that ran last.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_druhy.clear();
        m_desetinne.clear();
    });
    // Both caches are keyed by column number alone, which says nothing about the columns of
    // another source model.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, [this] {
        m_druhy.clear();
        m_desetinne.clear();
    });
}

void Tfiltr::setFiltrovanaPole(const QStringList& pole) {
    m_pole = pole;
    zmenenfiltr();
}

void Tfiltr::setFiltr(const QString& text) {
    if (text == m_filtr)
        return;
    m_filtr = text;
    zmenenfiltr();
}

// A missing entry reads as empty text, so clearing a filter that is not set returns at once. Empty
// filters are never stored, and filterAcceptsRow need not test for them.
void Tfiltr::setFiltrPole(const QString& pole, const QString& text) {
    if (text == m_filtrpole.value(pole))
        return;
    if (text.isEmpty())
        m_filtrpole.remove(pole);
    else
        m_filtrpole.insert(pole, text);
    zmenenfiltr();
}

// The signal follows the new filtering, so its receivers already see the resulting rows.
void Tfiltr::zmenenfiltr() {
    invalidateRowsFilter();
    Q_EMIT filtrZmenen();
}

int Tfiltr::sloupecPole(const QString& pole) const {
    if (auto* sql = qobject_cast<QSqlQueryModel*>(sourceModel()))
        return sql->record().indexOf(pole);
    return -1;
}

// Every field filter has to match, and then the text filter has to match in at least one field of
// m_pole. A field the statement does not have therefore hides all rows when it has its own filter,
// but is merely passed over by the text filter. A text filter with no fields set lets no row
// through.
bool Tfiltr::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    auto obsahuje = [&](const QString& pole, const QString& text) {
        const int sloupec = sloupecPole(pole);
        if (sloupec < 0)
            return false;
        const QModelIndex i = sourceModel()->index(sourceRow, sloupec, sourceParent);
        return sourceModel()->data(i).toString().contains(text, Qt::CaseInsensitive);
    };
    for (auto it = m_filtrpole.cbegin(); it != m_filtrpole.cend(); ++it)
        if (!obsahuje(it.key(), it.value()))
            return false;
    if (m_filtr.isEmpty())
        return true;
    for (const QString& pole : m_pole)
        if (obsahuje(pole, m_filtr))
            return true;
    return false;
}

Tfiltr::Druh Tfiltr::druhSloupce(int sloupec) const {
    const auto it = m_druhy.constFind(sloupec);
    if (it != m_druhy.cend())
        return *it;
    Druh druh = Druh::text;
    if (auto* sql = qobject_cast<QSqlQueryModel*>(sourceModel())) {
        const QMetaType typ = sql->record().field(sloupec).metaType();
        if (jecislo(typ)) {
            druh = Druh::cislo;
            m_desetinne.insert(sloupec, typ.id() == QMetaType::Double || typ.id() == QMetaType::Float);
        } else if (typ.id() == QMetaType::QDateTime || typ.id() == QMetaType::QDate) {
            druh = Druh::datum;
        } else {
            // SQLite keeps dates as ISO text: a column whose first filled value reads as one is a date.
            for (int r = 0; r < sql->rowCount(); ++r) {
                // The first filled value decides for the whole column: "2026-05-03T09:05:00" makes
                // it a date, "abc" a text. If no loaded row has a value, the column counts as text
                // until the caches are cleared.
                const QVariant v = sql->data(sql->index(r, sloupec));
                if (v.isNull() || v.toString().isEmpty())
                    continue;
                if (v.typeId() == QMetaType::QString && datumztextu(v.toString()).isValid())
                    druh = Druh::datumtext;
                break;
            }
        }
    }
    m_druhy.insert(sloupec, druh);
    return druh;
}

// Only the displayed text and the alignment are changed; other roles, such as the one for editing,
// pass the value through as it is.
QVariant Tfiltr::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return QSortFilterProxyModel::data(index, role);
    const Druh druh = druhSloupce(index.column());
    if (role == Qt::TextAlignmentRole)
        return druh == Druh::cislo ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                   : QSortFilterProxyModel::data(index, role);
    const QVariant v = QSortFilterProxyModel::data(index, role);
    // Returned early so that an empty decimal stays empty instead of being shown as zero.
    if (v.isNull())
        return v;
    // Sizes are decimals of two places whichever engine returns them (a number, or text on PostgreSQL).
    if (druh == Druh::cislo && m_desetinne.value(index.column()))
        return QLocale().toString(v.toDouble(), 'f', 2);
    // Dates in the Czech way, short enough for their columns.
    if (druh == Druh::datum || druh == Druh::datumtext) {
        // "2026-05-03T09:05:00" comes out as "3.5.2026 9:05". A later value in a date column that
        // does not read as a date is shown unchanged.
        const QDateTime datum = druh == Druh::datum ? v.toDateTime() : datumztextu(v.toString());
        if (datum.isValid())
            return datum.toString(QStringLiteral("d.M.yyyy H:mm"));
    }
    return v;
}

// Two empty cells count as equal, as neither is less than the other, which sorting needs for a
// consistent order. The kind is taken from the left cell's column, since both cells belong to the
// sorted one.
bool Tfiltr::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = sourceModel()->data(left, sortRole());
    const QVariant b = sourceModel()->data(right, sortRole());
    // Empty cells come first, as the database sorts NULL.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    switch (druhSloupce(left.column())) {
    case Druh::cislo:
        return a.toDouble() < b.toDouble();
    case Druh::datum:
        return a.toDateTime() < b.toDateTime();
    case Druh::datumtext:
        return datumztextu(a.toString()) < datumztextu(b.toString());
    case Druh::text:
        break;
    }
    return porovnejcesky(a.toString(), b.toString()) < 0;
}
