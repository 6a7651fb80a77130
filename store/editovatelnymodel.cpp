/*
 * Serves a query result whose listed columns can be edited in place, each edit going straight to
 * the database as an update of one row. setData compares the new value with the shown one, finds
 * the row's id in the result, has zapis write the field and read it back, and keeps what came back
 * in m_zapsane. data looks there before it asks the query, so an edit shows without running the
 * statement again. The keys are row and column positions, so they hold only until the next model
 * reset, which empties the map. Editing needs nastavupravy to be called first and a column named
 * id in the statement.
 */
#include "store/editovatelnymodel.h"

#include "db/dialekt.h"
#include "util/chyba.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Packs a cell's position into one key, row in the upper 32 bits and column in the lower: row 2,
// column 3 gives 2 * 4294967296 + 3 = 8589934595.
quint64 klic(int radek, int sloupec) {
    return (quint64(quint32(radek)) << 32) | quint32(sloupec);
}

// Null and an empty string count as the same empty cell; a number 0 does not.
bool prazdna(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

Teditovatelnymodel::Teditovatelnymodel(QObject* parent) : QSqlQueryModel(parent) {
    // The written values belong to the rows of one run of the statement.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_zapsane.clear(); });
}

void Teditovatelnymodel::nastavupravy(const QString& tabulka, const QStringList& pole) {
    m_tabulka = tabulka;
    m_upravitelna = pole;
}

QString Teditovatelnymodel::poleSloupce(int sloupec) const {
    return record().fieldName(sloupec);
}

Qt::ItemFlags Teditovatelnymodel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && m_upravitelna.contains(poleSloupce(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant Teditovatelnymodel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) && !m_zapsane.isEmpty()) {
        const auto it = m_zapsane.constFind(klic(index.row(), index.column()));
        if (it != m_zapsane.cend())
            return *it;
    }
    return QSqlQueryModel::data(index, role);
}

bool Teditovatelnymodel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QVariant stara = data(index, Qt::EditRole);
    // An editor opened and closed without a change writes nothing, an empty cell included.
    if (stara == value || (prazdna(stara) && prazdna(value)))
        return true;
    const int sloupecid = record().indexOf("id");
    if (sloupecid < 0)
        return false;
    // The id is read through the base class, so it is the one the query returned, whatever
    // m_zapsane holds.
    const qint64 id = QSqlQueryModel::data(index.siblingAtColumn(sloupecid)).toLongLong();
    try {
        m_zapsane.insert(klic(index.row(), index.column()), zapis(id, poleSloupce(index.column()), value));
    } catch (const Chyba& e) {
        Q_EMIT chybazapisu(e.zprava());
        return false;
    }
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant Teditovatelnymodel::zapis(qint64 id, const QString& pole, const QVariant& hodnota) {
    // The table and field names are the program's own, checked against the editable list.
    if (!m_upravitelna.contains(pole))
        throw Chyba(QStringLiteral("%1: %2").arg(m_tabulka, pole));
    const QString parametr = ":p" + pole;
    QSqlQuery q(m_db);
    sql::priprav(q, "update " + m_tabulka + " set " + pole + "=" + parametr + " where id=:pid");
    q.bindValue(parametr, hodnota);
    q.bindValue(":pid", id);
    sql::proved(q);
    q.finish();

    // Reading the field back shows the value as the database keeps it, which may differ from what
    // was typed in type, rounding or length.
    QSqlQuery cteni(m_db);
    sql::priprav(cteni, "select " + pole + " from " + m_tabulka + " where id=:pid");
    cteni.bindValue(":pid", id);
    sql::proved(cteni);
    // A row another workstation deleted meanwhile keeps showing what was typed.
    const QVariant ulozena = cteni.next() ? cteni.value(0) : hodnota;
    cteni.finish();
    return ulozena;
}
