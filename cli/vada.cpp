/*
 * Compares the stored size with the real one as whole hundredths of a kilobyte, so no
 * floating-point values are tested for equality.
 */
#include "cli/vada.h"

#include "store/velikost.h"

#include <cmath>

namespace {

QString kb(qint64 setin) {
    return QStringLiteral("%1.%2").arg(setin / 100).arg(setin % 100, 2, 10, QChar(u'0'));
}

} // namespace

QString vadaobsahu(const QVariant& velikost, qint64 bajtu) {
    if (velikost.isNull())
        return QStringLiteral("no stored size, content of %1 bytes").arg(bajtu);
    // Rounding matters: 0.29 * 100.0 falls just below 29, and truncation would give 28.
    const qint64 ulozeno = std::llround(velikost.toDouble() * 100.0);
    const qint64 obsah = velikostvsetinach(bajtu);
    if (ulozeno == obsah)
        return {};
    return QStringLiteral("stored %1 kB, content %2 kB (%3 bytes)").arg(kb(ulozeno), kb(obsah)).arg(bajtu);
}
