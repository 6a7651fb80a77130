#include "app/seznam.h"

#include "db/Connection1.h"
#include "util/chyba.h"

#include <QSqlError>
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
    QSqlQuery q(spojeni.db());
    if (!q.prepare(m_prikaz))
        throw Chyba(q.lastError().text());
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        throw Chyba(q.lastError().text());
    const bool bezsloupcu = m_model.columnCount() == 0;
    m_model.setSpojeni(&spojeni);
    m_model.setQuery(std::move(q));
    if (m_model.lastError().isValid())
        throw Chyba(m_model.lastError().text());
    // Sorting and filtering see every row, and no statement is left half-read on the connection (a
    // half-read one keeps SQLite from vacuuming).
    while (m_model.canFetchMore())
        m_model.fetchMore();
    if (m_model.lastError().isValid())
        throw Chyba(m_model.lastError().text());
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
    return m_model.record(radek).value(pole);
}

int Seznam::radeksid(qint64 id) {
    const int sloupec = m_model.record().indexOf("id");
    if (sloupec < 0)
        return -1;
    // The model loads its rows in batches: fetch on until the row is there or the list ends.
    for (int r = 0;; ++r) {
        if (r == m_model.rowCount()) {
            if (!m_model.canFetchMore())
                return -1;
            m_model.fetchMore();
            if (r == m_model.rowCount())
                return -1;
        }
        if (m_model.data(m_model.index(r, sloupec)).toLongLong() == id)
            return r;
    }
}
