/*
 * Prepares and fills read-only history tables: nastavhistorii sets the columns and single-row
 * selection, pridejradek appends a row with its id hidden in the first cell, and idradku reads the
 * id of the current row back. The date and size helpers format values as text.
 */
#include "app/dialogy/historietabulka.h"

#include "app/Tdm.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

void nastavhistorii(QTableWidget* tabulka, const QList<int>& titulky) {
    tabulka->setColumnCount(int(titulky.size()));
    Tdm::nastavZpravySloupcu(tabulka, titulky);
    tabulka->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabulka->setSelectionMode(QAbstractItemView::SingleSelection);
    tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabulka->verticalHeader()->hide();
    // The vertical header sets the row height even while hidden.
    tabulka->verticalHeader()->setDefaultSectionSize(tabulka->fontMetrics().height() + 4);
    tabulka->horizontalHeader()->setStretchLastSection(true);
    tabulka->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString datumhistorie(const QDateTime& datum) {
    return datum.isValid() ? datum.toString(QStringLiteral("d.M.yyyy H:mm")) : QString();
}

// Divides by 1024 and uses the default locale: 1536 bytes give 1.50 or 1,50.
QString velikosthistorie(qint64 bajty) {
    return QLocale().toString(double(bajty) / 1024.0, 'f', 2);
}

// cisla lists the column indexes to align right. The id needs column 0, so texty must not be
// empty.
void pridejradek(QTableWidget* tabulka, qint64 id, const QStringList& texty, const QList<int>& cisla) {
    const int radek = tabulka->rowCount();
    tabulka->insertRow(radek);
    for (int c = 0; c < texty.size(); ++c) {
        auto* bunka = new QTableWidgetItem(texty.at(c));
        if (cisla.contains(c))
            bunka->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == 0)
            bunka->setData(Qt::UserRole, id);
        tabulka->setItem(radek, c, bunka);
    }
}

// 0 means no current row or no first cell, so it cannot serve as a real id.
qint64 idradku(const QTableWidget* tabulka) {
    const int radek = tabulka->currentRow();
    if (radek < 0 || !tabulka->item(radek, 0))
        return 0;
    return tabulka->item(radek, 0)->data(Qt::UserRole).toLongLong();
}
