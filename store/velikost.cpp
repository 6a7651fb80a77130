#include "store/velikost.h"

qint64 velikostvsetinach(qint64 bajtu) {
    // Whole kilobytes and the rest apart, so that no product can overflow.
    const qint64 cele = bajtu / 1024;
    const qint64 zbytek = bajtu % 1024;
    const qint64 desetitisiciny = cele * 10000 + (zbytek * 10000 + 512) / 1024;
    return (desetitisiciny + 50) / 100;
}

QString velikostkb(qint64 bajtu) {
    const qint64 setiny = velikostvsetinach(bajtu);
    return QStringLiteral("%1.%2").arg(setiny / 100).arg(setiny % 100, 2, 10, QLatin1Char('0'));
}
