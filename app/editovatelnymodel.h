#pragma once

#include <QHash>
#include <QSqlQueryModel>
#include <QStringList>

class Connection1;

// The rows of a list statement, some of whose fields the user may edit in the grid. A committed edit is
// written to its table at once, by the row's id, and the row shows the stored value afterwards without
// the statement being run again, so the grid keeps its current row, selection and scroll position.
class Teditovatelnymodel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit Teditovatelnymodel(QObject* parent = nullptr);

    // The table the rows come from and the fields that may be edited; none by default.
    void nastavupravy(const QString& tabulka, const QStringList& pole);
    // The connection the writes go over; set by whoever runs the statement.
    void setSpojeni(Connection1* spojeni) { m_spojeni = spojeni; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Writes one field of the row whose id is id and returns the value stored. Throws Chyba.
    QVariant zapis(qint64 id, const QString& pole, const QVariant& hodnota);

Q_SIGNALS:
    // An edit could not be written; the grid keeps the old value.
    void chybazapisu(const QString& zprava);

private:
    QString poleSloupce(int sloupec) const;

    QString m_tabulka;
    QStringList m_upravitelna;
    Connection1* m_spojeni = nullptr;
    // Values written since the statement last ran, by model row and column.
    QHash<quint64, QVariant> m_zapsane;
};
