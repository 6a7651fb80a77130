/*
 * Loads a statement's rows into a model with a filtering proxy over it, and finds rows by their
 * id. Opening reads everything first and then hands it to the model; new columns are announced
 * before the opening itself, so a grid can set them up first. Row numbers here are the model's,
 * not the grid's.
 */
#include "app/mrizky/seznam.h"

#include "db/Connection1.h"
#include "db/ctenirad.h"
#include "db/radky.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

Seznam::Seznam(const QString& nazev, const QString& prikaz, QObject* parent)
    : QObject(parent), m_prikaz(prikaz) {
    setObjectName(nazev);
    m_model.setObjectName(nazev);
    m_proxy.setObjectName(nazev + "filtr");
    m_proxy.setSourceModel(&m_model);
}

void Seznam::otevri(Connection1& spojeni, const QVariantMap& parametry) {
    // Asked before the rows are loaded, as loading is what brings the columns.
    const bool bezsloupcu = m_model.columnCount() == 0;
    Radky radky;
    QSqlQuery zaznam;
    QSqlDatabase db = spojeni.db();
    // Sorting and filtering see every row, read once and kept packed.
    nactiseznam(db, m_prikaz, parametry, radky, zaznam);
    // The model is untouched until here, so a read that throws leaves the earlier rows in place.
    m_model.setSpojeni(&spojeni);
    m_model.nactiradky(std::move(radky), std::move(zaznam));
    dokonciotevreni(bezsloupcu);
}

void Seznam::dokonciotevreni(bool bezsloupcu) {
    m_otevren = true;
    if (bezsloupcu && m_model.columnCount() > 0)
        Q_EMIT novesloupce();
    Q_EMIT otevreno();
}

void Seznam::zavri() {
    m_model.clear();
    m_model.setSpojeni(nullptr);
    m_otevren = false;
}

QVariant Seznam::hodnota(int radek, const QString& pole) const {
    if (radek < 0 || radek >= m_model.rowCount())
        return {};
    return m_model.data(m_model.index(radek, m_model.sloupec(pole)), Qt::EditRole);
}

int Seznam::radeksid(qint64 id) {
    const int sloupec = m_model.sloupec("id");
    if (sloupec < 0)
        return -1;
    // Searches from the top for each call; for many ids radkysid needs just one pass.
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.celeradku(r, sloupec) == id)
            return r;
    return -1;
}

qint64 Seznam::idradku(int radek) const {
    const int sloupec = m_model.sloupec("id");
    if (radek < 0 || radek >= m_model.rowCount() || sloupec < 0)
        return 0;
    return m_model.celeradku(radek, sloupec);
}

QHash<qint64, int> Seznam::radkysid(const QList<qint64>& id) {
    QHash<qint64, int> radky;
    const int sloupec = m_model.sloupec("id");
    if (sloupec < 0 || id.isEmpty())
        return radky;
    // The set drops repeated ids: 7, 7, 9 leaves two to find.
    QSet<qint64> hledane(id.cbegin(), id.cend());
    radky.reserve(hledane.size());
    for (int r = 0; r < m_model.rowCount() && !hledane.isEmpty(); ++r) {
        const qint64 x = m_model.celeradku(r, sloupec);
        // An id is removed when found, so its first row counts, and the loop ends once none are
        // left.
        if (hledane.remove(x))
            radky.insert(x, r);
    }
    return radky;
}
