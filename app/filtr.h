#pragma once

#include <QHash>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QStringList>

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

Q_SIGNALS:
    void filtrZmenen();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    enum class Druh { text, cislo, datum, datumtext };
    Druh druhSloupce(int sloupec) const;
    int sloupecPole(const QString& pole) const;
    void zmenenfiltr();

    QStringList m_pole;
    QString m_filtr;
    QMap<QString, QString> m_filtrpole;
    mutable QHash<int, Druh> m_druhy;
    mutable QHash<int, bool> m_desetinne;
};
