#pragma once

#include "app/mrizky/editovatelnymodel.h"
#include "app/mrizky/filtr.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class Connection1;

// One list of the window: the rows of one statement, shown through a proxy that sorts and filters. Some
// of its fields may be editable in the grid (model()->nastavupravy).
class Seznam : public QObject {
    Q_OBJECT
public:
    Seznam(const QString& nazev, const QString& prikaz, QObject* parent = nullptr);

    // Runs the statement with the given named parameters and loads every row. Throws Chyba.
    void otevri(Connection1& spojeni, const QVariantMap& parametry = {});
    void zavri();
    bool jeotevren() const { return m_otevren; }

    Teditovatelnymodel* model() { return &m_model; }
    Tfiltr* proxy() { return &m_proxy; }
    const QString& prikaz() const { return m_prikaz; }

    // Rows of the list and the value of a field in a row (by the model's row).
    int pocetradku() const { return m_model.rowCount(); }
    QVariant hodnota(int radek, const QString& pole) const;
    // The id of a model row, or 0.
    qint64 idradku(int radek) const;
    // The model row whose id equals id, or -1.
    int radeksid(qint64 id);
    // The model rows of those ids that are in the list, in one pass over it.
    QHash<qint64, int> radkysid(const QList<qint64>& id);

Q_SIGNALS:
    void otevreno();
    // The list got its columns anew (the first open, or the first after zavri): a grid showing it must
    // set up its columns again.
    void novesloupce();

private:
    void dokonciotevreni(bool bezsloupcu);

    QString m_prikaz;
    Teditovatelnymodel m_model;
    Tfiltr m_proxy;
    bool m_otevren = false;
};
