#pragma once

#include "db/radky.h"

#include <QHash>
#include <QSqlQueryModel>
#include <QStringList>

#include <functional>

class Connection1;

// The rows of a list statement, some of whose fields the user may edit in the grid. A committed edit is
// written to its table at once, by the row's id, and the row shows the stored value afterwards without
// the statement being run again, so the grid keeps its current row, selection and scroll position.
// Rows of a forward-only statement are read whole and kept packed (Radky), and Qt's model keeps the
// statement's fields only, so record() names and types the columns as before; a scrollable statement
// stays with Qt's model, which asks the driver for each value.
class Teditovatelnymodel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit Teditovatelnymodel(QObject* parent = nullptr);

    // Takes every row of an executed statement. Throws Chyba when reading fails; a forward-only one
    // leaves the rows it had then.
    void nacti(QSqlQuery&& q);
    // Takes rows read and packed elsewhere, and the fields of the statement they come from (zaznam, run,
    // its rows not read).
    void nactiradky(Radky&& radky, QSqlQuery&& zaznam);
    void clear() override;
    // The value of a field as the statement gave it, without the edits written since.
    QVariant hodnotaradku(int radek, int sloupec) const;
    // The UTF-8 bytes of a text value as the grid shows it, when the rows keep it so (packed, not written
    // since); false otherwise, and for anything but a text.
    bool textradku(int radek, int sloupec, QByteArrayView& utf8) const;
    // The packed text, or an empty one for a null, as a filter searches it (Radky::textneboprazdna).
    bool textfiltruradku(int radek, int sloupec, QByteArrayView& utf8) const;
    // An integer field as the statement gave it (an id), without a QVariant when the rows are packed.
    qint64 celeradku(int radek, int sloupec) const;
    // The same for a local date and time: its place on one scale of days and milliseconds (Radky).
    bool casradku(int radek, int sloupec, qint64& cas) const;
    // Grows with every change of a value or of the rows, so what was worked out from them can tell that it
    // is out of date.
    quint64 verze() const { return m_verze; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Asked for twice per comparison while a proxy sorts: answered without asking for the counts again.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The column of a field of the statement, or -1.
    int sloupec(const QString& pole) const { return m_pole.indexOf(pole); }

    // The table the rows come from and the fields that may be edited; none by default.
    void nastavupravy(const QString& tabulka, const QStringList& pole);
    // What a row shows beyond its values (a mark and a tool tip): asked with the row's id, the field of the
    // column and the role, for the decoration, tool tip and font roles only; an invalid value shows
    // nothing.
    using Doplnek = std::function<QVariant(qint64 id, const QString& pole, int role)>;
    void setDoplnek(Doplnek doplnek);
    // The rows' marks changed: the grid paints them again.
    void doplnekzmenen();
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
    void zapamatujsloupce();

    QString m_tabulka;
    QStringList m_upravitelna;
    // The statement's field names and which of them may be edited, by column.
    QStringList m_pole;
    QList<bool> m_upravitelne;
    Connection1* m_spojeni = nullptr;
    Doplnek m_doplnek;
    Radky m_radky;
    bool m_sbalene = false;
    int m_sloupcu = 0;
    quint64 m_verze = 0;
    // Values written since the statement last ran, by model row and column.
    QHash<quint64, QVariant> m_zapsane;
};
