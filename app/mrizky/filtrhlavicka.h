#pragma once

#include <QHeaderView>
#include <QMap>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class Tfiltr;

// The head of a filtered grid: a bar with the text filter (objectName predpona), the count of shown rows
// while a filter narrows the list (predpona + "pocet") and a button dropping every filter
// (predpona + "zrusit"); under it the column titles; under those a row of filter fields, one under each
// filtered column (predpona + "_" + its field), moving and sizing with their columns. The texts are the
// filters of the grid's proxy.
class Tfiltrhlavicka : public QHeaderView {
    Q_OBJECT
public:
    Tfiltrhlavicka(QTableView* grid, Tfiltr* filtr, const QString& predpona);

    QLineEdit* filtr() const { return m_text; }
    // The column filter fields by field name.
    const QMap<QString, QLineEdit*>& edity() const { return m_edity; }

    QSize sizeHint() const override;
    // The height the filter bar and the column filters add to the plain column titles.
    int vyskafiltru() const { return vyskabaru() + vyskaeditu(); }

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rozmisti();
    void ukazpocet();
    int vyskabaru() const;
    int vyskaeditu() const;
    int sloupecpole(const QString& pole) const;
    void presunaktualni();

    QTableView* m_grid;
    Tfiltr* m_filtr;
    QWidget* m_bar;
    QLineEdit* m_text;
    QLabel* m_pocet;
    QToolButton* m_zrusit;
    QMap<QString, QLineEdit*> m_edity;
};
