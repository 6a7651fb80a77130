#pragma once

#include <QHeaderView>
#include <QMap>

class QLineEdit;
class QTableView;
class Tfiltr;

// The column titles of a grid with a row of filter fields under them, one under each filtered column,
// moving and sizing with their columns. A field's text is the filter of its column in the grid's proxy.
class Tfiltrhlavicka : public QHeaderView {
    Q_OBJECT
public:
    // The fields are named predpona + "_" + the column's field, e.g. "slozkyfiltr_nazev".
    Tfiltrhlavicka(QTableView* grid, Tfiltr* filtr, const QString& predpona);

    // The filter fields by field name.
    const QMap<QString, QLineEdit*>& edity() const { return m_edity; }

    QSize sizeHint() const override;

protected:
    void updateGeometries() override;

private:
    void rozmisti();
    int vyskaeditu() const;
    int sloupecpole(const QString& pole) const;

    Tfiltr* m_filtr;
    QMap<QString, QLineEdit*> m_edity;
};
