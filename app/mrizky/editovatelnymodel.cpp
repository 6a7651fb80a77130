/*
 * Serves a statement's rows to the grid from one of two stores, chosen by m_sbalene: packed rows
 * in m_radky, or Qt's own query model. Edits lie over both in m_zapsane, which data() consults
 * first and a model reset empties. setData() writes through zapis() and keeps the value that comes
 * back. m_verze rises with each load, clear and edit, which lets Tfiltr drop the sort order it has
 * cached.
 */
#include "app/mrizky/editovatelnymodel.h"

#include "db/ctenirad.h"
#include "store/slozky.h"
#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

namespace {

// The row takes the upper 32 bits and the column the lower, so no two cells share a key: row 2,
// column 3 gives 2 * 4294967296 + 3 = 8589934595.
quint64 klic(int radek, int sloupec) {
    return (quint64(quint32(radek)) << 32) | quint32(sloupec);
}

// Null and the empty string count as the same, since a text editor opened on a null cell may hand
// back an empty string; a number 0 is not empty.
bool prazdna(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

Teditovatelnymodel::Teditovatelnymodel(QObject* parent) : QSqlQueryModel(parent) {
    // The written values belong to the rows of one run of the statement.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_zapsane.clear(); });
}

void Teditovatelnymodel::nacti(QSqlQuery&& q) {
    if (!q.isForwardOnly()) {
        // A driver that holds the whole result itself converts a value when it is asked for it.
        beginResetModel();
        ++m_verze;
        m_sbalene = false;
        m_radky.vycisti();
        setQuery(std::move(q));
        zapamatujsloupce();
        endResetModel();
        // Qt's model may take its rows in blocks, so the rest are fetched here and a failure on
        // the way shows up in lastError() below.
        while (QSqlQueryModel::canFetchMore())
            QSqlQueryModel::fetchMore();
        if (lastError().isValid())
            throw Chyba(lastError().text());
        return;
    }
    // The rows are gathered in a local first, so an exception while reading leaves the model with
    // the rows it had.
    Radky radky;
    prectiradky(q, radky);
    nactiradky(std::move(radky), std::move(q));
}

void Teditovatelnymodel::nactiradky(Radky&& radky, QSqlQuery&& zaznam) {
    radky.dokonci();
    // Qt's query model counts nested resets, so the one inside setQuery() joins this pair and
    // views see a single reset, with rows and columns already matching.
    beginResetModel();
    ++m_verze;
    m_sbalene = true;
    // Must be read before zaznam is moved away below.
    m_sloupcu = zaznam.record().count();
    m_radky = std::move(radky);
    // Handed a forward-only statement, Qt's model takes its fields and reads no row; the error it notes
    // about that is none of the list's.
    setQuery(std::move(zaznam));
    setLastError(QSqlError());
    // Has to follow setQuery(), as record() describes the former statement until then.
    zapamatujsloupce();
    endResetModel();
}

QVariant Teditovatelnymodel::hodnotaradku(int radek, int sloupec) const {
    if (m_sbalene)
        return m_radky.hodnota(radek, sloupec);
    // Calls the base class by name to pass by the written values that this class's data() would
    // put first.
    return QSqlQueryModel::data(index(radek, sloupec));
}

bool Teditovatelnymodel::textradku(int radek, int sloupec, QByteArrayView& utf8) const {
    // For a cell written since loading, m_radky still holds the old bytes; false sends the caller
    // to data(), which has the new value. The isEmpty() test spares a hash lookup per cell while
    // nothing has been edited.
    if (!m_sbalene || (!m_zapsane.isEmpty() && m_zapsane.contains(klic(radek, sloupec))))
        return false;
    return m_radky.textutf8(radek, sloupec, utf8);
}

bool Teditovatelnymodel::textfiltruradku(int radek, int sloupec, QByteArrayView& utf8) const {
    if (!m_sbalene || (!m_zapsane.isEmpty() && m_zapsane.contains(klic(radek, sloupec))))
        return false;
    return m_radky.textneboprazdna(radek, sloupec, utf8);
}

qint64 Teditovatelnymodel::celeradku(int radek, int sloupec) const {
    qint64 x = 0;
    if (m_sbalene && m_radky.cele(radek, sloupec, x))
        return x;
    // What the packed rows cannot give as an integer goes through QVariant, where a null or a text
    // that is no number becomes 0.
    return hodnotaradku(radek, sloupec).toLongLong();
}

bool Teditovatelnymodel::casradku(int radek, int sloupec, qint64& cas) const {
    if (!m_sbalene || (!m_zapsane.isEmpty() && m_zapsane.contains(klic(radek, sloupec))))
        return false;
    return m_radky.casovyklic(radek, sloupec, cas);
}

void Teditovatelnymodel::clear() {
    beginResetModel();
    ++m_verze;
    // Hands the row count back to Qt's model, which is empty after its own clear(); m_sloupcu may
    // keep its old value, as it is read only while rows are packed.
    m_sbalene = false;
    m_radky.vycisti();
    QSqlQueryModel::clear();
    zapamatujsloupce();
    endResetModel();
}

int Teditovatelnymodel::rowCount(const QModelIndex& parent) const {
    if (!m_sbalene)
        return QSqlQueryModel::rowCount(parent);
    return parent.isValid() ? 0 : m_radky.pocet();
}

QModelIndex Teditovatelnymodel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_sbalene)
        return QSqlQueryModel::index(row, column, parent);
    if (parent.isValid() || row < 0 || row >= m_radky.pocet() || column < 0 || column >= m_sloupcu)
        return {};
    return createIndex(row, column);
}

bool Teditovatelnymodel::canFetchMore(const QModelIndex& parent) const {
    // Packed rows are already complete, so a view must not be led to ask the forward-only
    // statement for more.
    return !m_sbalene && QSqlQueryModel::canFetchMore(parent);
}

void Teditovatelnymodel::fetchMore(const QModelIndex& parent) {
    if (!m_sbalene)
        QSqlQueryModel::fetchMore(parent);
}

void Teditovatelnymodel::nastavupravy(const QString& tabulka, const QStringList& pole) {
    m_tabulka = tabulka;
    m_upravitelna = pole;
    // Editability is remembered per column, so a new list of fields has to be matched against the
    // current statement at once; nacti() and nactiradky() do the same when the statement changes.
    zapamatujsloupce();
}

// The names are asked for per value shown and per cell whose flags a view or a selection checks: record()
// would copy the whole record each time.
void Teditovatelnymodel::zapamatujsloupce() {
    const QSqlRecord r = record();
    m_pole.clear();
    m_upravitelne.clear();
    for (int i = 0; i < r.count(); ++i) {
        m_pole.append(r.fieldName(i));
        // With the columns id and nazev and only nazev editable, this gives false, true.
        m_upravitelne.append(m_upravitelna.contains(m_pole.constLast()));
    }
}

QString Teditovatelnymodel::poleSloupce(int sloupec) const {
    return m_pole.value(sloupec);
}

Qt::ItemFlags Teditovatelnymodel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && m_upravitelne.value(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void Teditovatelnymodel::setDoplnek(Doplnek doplnek) {
    m_doplnek = std::move(doplnek);
}

void Teditovatelnymodel::doplnekzmenen() {
    // Without rows there is no valid first or last cell to announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DecorationRole, Qt::ToolTipRole, Qt::FontRole});
}

QVariant Teditovatelnymodel::data(const QModelIndex& index, int role) const {
    // Once a supplement is set, these three roles are answered here alone, and a statement without
    // an id column shows no marks.
    if (m_doplnek && index.isValid() &&
        (role == Qt::DecorationRole || role == Qt::ToolTipRole || role == Qt::FontRole)) {
        const int sloupecid = m_pole.indexOf(QStringLiteral("id"));
        if (sloupecid < 0)
            return {};
        return m_doplnek(celeradku(index.row(), sloupecid), poleSloupce(index.column()), role);
    }
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) && !m_zapsane.isEmpty()) {
        const auto it = m_zapsane.constFind(klic(index.row(), index.column()));
        if (it != m_zapsane.cend())
            return *it;
    }
    if (!m_sbalene)
        return QSqlQueryModel::data(index, role);
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_radky.hodnota(index.row(), index.column());
}

bool Teditovatelnymodel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QVariant stara = data(index, Qt::EditRole);
    // An editor opened and closed without a change writes nothing, an empty cell included.
    if (stara == value || (prazdna(stara) && prazdna(value)))
        return true;
    // Without an id the row cannot be found in its table, so the edit is refused.
    const int sloupecid = record().indexOf("id");
    if (sloupecid < 0)
        return false;
    const qint64 id = hodnotaradku(index.row(), sloupecid).toLongLong();
    try {
        // zapis() runs before the insert, so when it throws, the cell keeps its old value. The
        // value kept is the one it returns, which may differ from what was typed.
        m_zapsane.insert(klic(index.row(), index.column()), zapis(id, poleSloupce(index.column()), value));
    } catch (const Chyba& e) {
        Q_EMIT chybazapisu(e.zprava());
        return false;
    }
    // Raised before the signal, so that a proxy sorting again in response finds its cached order
    // out of date.
    ++m_verze;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant Teditovatelnymodel::zapis(qint64 id, const QString& pole, const QVariant& hodnota) {
    // Checked here too, because callers can reach this without setData() and its flags test. The
    // written value is only returned: m_zapsane and the views learn of it through setData().
    if (!m_upravitelna.contains(pole) || !m_spojeni)
        throw Chyba(QStringLiteral("%1: %2").arg(m_tabulka, pole));
    return zapispole(*m_spojeni, m_tabulka, pole, id, hodnota);
}
