#pragma once

#include <QHash>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

// Texts compared as the database compares them: Czech order ("ch" after "h"), letter case ignored,
// accents not.
int porovnejcesky(const QString& a, const QString& b);
bool stejnecesky(const QString& a, const QString& b);

// The rows of a list as a grid shows them: narrowed by a text filter over some of its fields and by a
// filter per field, and sorted by a column the user chose (text in Czech order, numbers as numbers, dates
// as dates). Filters match wherever the text occurs in the value, ignoring letter case.
class Tfiltr : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit Tfiltr(QObject* parent = nullptr);

    // The fields the text filter looks in and that may have a filter of their own.
    void setFiltrovanaPole(const QStringList& pole);
    const QStringList& filtrovanaPole() const { return m_pole; }

    // The text filter: a row stays when any of the filtered fields contains it.
    void setFiltr(const QString& text);
    QString filtr() const { return m_filtr; }
    // The filter of one field: a row stays when that field contains it.
    void setFiltrPole(const QString& pole, const QString& text);
    QString filtrPole(const QString& pole) const { return m_filtrpole.value(pole); }

    // Every engine's values look alike: dates (SQLite keeps them as text) as "d.M.yyyy H:mm", decimals
    // with two places, numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // While predzmenou is being emitted: whether a source row now shown stays after the change.
    bool zustane(int sourceRow) const;

Q_SIGNALS:
    void filtrZmenen();
    // A changed filter is about to hide rows at once. A grid whose current row goes moves it first to the
    // nearest row above that stays, else below, else none, as it does when rows are removed one by one.
    void predzmenou();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    enum class Druh { text, cislo, datum, datumtext };
    Druh druhSloupce(int sloupec) const;
    int sloupecPole(const QString& pole) const;
    void zmenenfiltr();
    bool prijimaradek(int sourceRow) const;
    // The filter's texts with their columns, found once for a pass over all the rows.
    struct Hledani {
        int sloupec;
        const QString* text;
        const QByteArray* ascii;
    };
    struct Hledanifiltru {
        std::vector<Hledani> kazde;   // each must match (the fields' own filters)
        std::vector<Hledani> nektere; // one must match (the filter over the listed fields)
    };
    Hledanifiltru hledani() const;
    bool prijima(int sourceRow, const Hledanifiltru& h) const;
    bool obsahuje(int sourceRow, const Hledani& h) const;
    void zapomen();
    // Each source row's place in the order of a column, equal values sharing one, worked out once for
    // the rows as they are (the sort then compares two numbers per step); null when the source model
    // cannot say that its rows changed.
    const QList<int>* poradi(int sloupec) const;
    QList<int> spocitejporadi(int sloupec) const;

    QStringList m_pole;
    QString m_filtr;
    QMap<QString, QString> m_filtrpole;
    // The texts sought, in ASCII small letters, or null where a text is not ASCII.
    QByteArray m_filtrascii;
    QMap<QString, QByteArray> m_filtrpoleascii;
    mutable QHash<int, Druh> m_druhy;
    mutable QHash<int, bool> m_desetinne;
    mutable QHash<QString, int> m_sloupce;
    mutable QHash<int, QList<int>> m_poradi;
    mutable quint64 m_verzeporadi = 0;
    mutable const QList<int>* m_posledniporadi = nullptr;
    mutable int m_poslednisloupec = -1;
    const class Teditovatelnymodel* m_zdroj = nullptr;
    // Worked out for a filter change: which source rows the new filter keeps, and while the rows are
    // sorted anew, where each stood (the order of equal values is kept as the row-by-row change keeps it).
    std::vector<char> m_prijate;
    std::vector<int> m_predchozi;
    bool m_zmena = false;
};
