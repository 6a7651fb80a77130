#pragma once

#include <QFrame>
#include <QMap>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The bar above the status bar listing the files whose copies are open in a program that could not be
// waited for: one row per file with its name, whether its copy has changed, and the buttons "hotovo"
// (write back when changed) and "zahodit" (remove the copy). Hidden while it has no rows. A long name is
// shortened in the middle (the whole name in its tool tip), so the buttons stay in reach; past a few rows
// the bar scrolls instead of taking the file grid's room.
class Teditacebar : public QFrame {
    Q_OBJECT
public:
    explicit Teditacebar(QWidget* parent = nullptr);

    void pridej(int klic, const QString& nazevsouboru);
    void nastavzmenu(int klic, bool zmenena);
    void odeber(int klic);
    int pocet() const { return static_cast<int>(m_radky.size()); }

    // Rows shown at once; more scroll.
    static constexpr int nejviceradku = 4;

Q_SIGNALS:
    void hotovo(int klic);
    void zahodit(int klic);

private:
    struct Radek {
        QWidget* radek = nullptr;
        QLabel* stav = nullptr;
    };
    void upravvysku();

    QScrollArea* m_svitek = nullptr;
    QVBoxLayout* m_rozlozeni = nullptr;
    QMap<int, Radek> m_radky;
};
