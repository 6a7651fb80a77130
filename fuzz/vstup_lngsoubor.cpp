/*
 * A refused language file must come with an error message, and an accepted one must hold no
 * negative message number; the other calls only have to finish.
 */
#include "fuzz/vstupy.h"

#include "util/lngsoubor.h"

bool fuzz::lngsoubor(const QByteArray& data) {
    QString chyba;
    const std::optional<LngSoubor> lng = LngSoubor::zDat(data, &chyba);
    if (!lng)
        return !chyba.isEmpty();
    lng->nazev();
    lng->qtJazyk();
    for (auto it = lng->zpravy().cbegin(); it != lng->zpravy().cend(); ++it) {
        if (it.key() < 0)
            return false;
    }
    lng->sekce(QStringLiteral("TForm1"));
    return true;
}
