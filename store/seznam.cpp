/*
 * Runs the statement given at construction and holds its rows in a model with a sorting and
 * filtering proxy over it. otevri() binds, executes and fills the model, then emits otevreno();
 * zavri() empties it. The row numbers of hodnota() and radeksid() are the model's, so a row of the
 * proxy must be mapped first.
 */
#include "store/seznam.h"

#include "util/chyba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Seznam::Seznam(const QString& nazev, const QString& prikaz, QObject* parent)
    : QObject(parent), m_prikaz(prikaz) {
    setObjectName(nazev);
    m_model.setObjectName(nazev);
    m_proxy.setSourceModel(&m_model);
    m_proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy.setSortLocaleAware(true);
    m_proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void Seznam::otevri(const QSqlDatabase& db, const QVariantMap& parametry) {
    QSqlQuery q(db);
    if (!q.prepare(m_prikaz))
        throw Chyba(q.lastError().text());
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        throw Chyba(q.lastError().text());
    // Until here a failed prepare or exec leaves the previous rows in place.
    m_model.setQuery(std::move(q));
    if (m_model.lastError().isValid())
        throw Chyba(m_model.lastError().text());
    m_otevren = true;
    Q_EMIT otevreno();
}

void Seznam::zavri() {
    m_model.clear();
    m_otevren = false;
}

QVariant Seznam::hodnota(int radek, const QString& pole) const {
    return m_model.record(radek).value(pole);
}

int Seznam::radeksid(qint64 id) {
    const int sloupec = m_model.record().indexOf("id");
    if (sloupec < 0)
        return -1;
    // The model loads its rows in batches: fetch on until the row is there or the list ends.
    for (int r = 0;; ++r) {
        // With 256 rows loaded, r = 256 fetches the next batch before that row is read.
        if (r == m_model.rowCount()) {
            if (!m_model.canFetchMore())
                return -1;
            m_model.fetchMore();
            // A fetch that brought nothing ends the search, which would otherwise repeat forever.
            if (r == m_model.rowCount())
                return -1;
        }
        if (m_model.data(m_model.index(r, sloupec)).toLongLong() == id)
            return r;
    }
}
