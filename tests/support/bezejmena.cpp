/*
 * Fills the table of a data-driven test with eight rows: for both engines an empty and a NULL
 * name, each once with the list read again and once without.
 */
#include "support/bezejmena.h"

#include <QString>
#include <QTest>
#include <QVariant>

void bezejmenapripady() {
    QTest::addColumn<QString>("stroj");
    QTest::addColumn<QVariant>("nazev");
    QTest::addColumn<bool>("vseznamu");
    for (const char* stroj : {"SQLite", "PostgreSQL"}) {
        QTest::addRow("%s empty, listed", stroj) << stroj << QVariant(QString("")) << true;
        // A QVariant made from the type alone is null, while QString("") above is empty but not
        // null.
        QTest::addRow("%s NULL, listed", stroj) << stroj << QVariant(QMetaType(QMetaType::QString)) << true;
        QTest::addRow("%s empty since", stroj) << stroj << QVariant(QString("")) << false;
        QTest::addRow("%s NULL since", stroj) << stroj << QVariant(QMetaType(QMetaType::QString)) << false;
    }
}
