/*
 * Loads the bytes as a layout and converts three stored values; nothing is compared, so reaching
 * the end is the whole test.
 */
#include "fuzz/vstupy.h"

#include "app/mrizky/rozlozeni.h"

bool fuzz::rozlozeni(const QByteArray& data) {
    Trozlozeni rozlozeni;
    rozlozeni.nactidata(data);
    rozlozeni.hodnota(QStringLiteral("TForm1"), QStringLiteral("geometrie")).toByteArray();
    rozlozeni.hodnota(QStringLiteral("souborygrid"), QStringLiteral("sloupce")).toByteArray();
    rozlozeni.hodnota(QStringLiteral("souborygrid"), QStringLiteral("filtry")).toMap();
    return true;
}
