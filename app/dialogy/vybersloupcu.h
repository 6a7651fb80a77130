#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTableView;

// "výběr sloupců": which of a grid's columns are shown, in which order and how wide. Offers only the
// columns named by their fields; a hidden key column never appears. OK applies the choice to the grid's
// header, Cancel leaves the grid as it was.
class Tvybersloupcu : public QDialog {
    Q_OBJECT
public:
    Tvybersloupcu(QTableView* grid, const QStringList& pole, QWidget* parent = nullptr);

    // Shows the dialog for the grid; true when the user confirmed and the choice was applied.
    static bool vyber(QTableView* grid, const QStringList& pole, QWidget* parent = nullptr);

    // Applies the dialog's state to the grid.
    void pouzij();

private:
    void posun(int smer);
    void zmenenradek();

    QTableView* m_grid;
    QListWidget* m_sloupce;
    QPushButton* m_nahoru;
    QPushButton* m_dolu;
    QSpinBox* m_sirka;
};
