/*
 * Parses settings, writes them out and parses that: the second output must equal the first, not
 * the raw input, and each listed value must match.
 */
#include "fuzz/vstupy.h"

#include "users/inisoubor.h"

bool fuzz::inisoubor(const QByteArray& data) {
    const Tinisoubor ini(QString::fromUtf8(data));
    const QString text = ini.text();
    const Tinisoubor znovu(text);
    if (znovu.text() != text)
        return false;
    for (const QString& sekce : ini.sekce()) {
        for (const QString& klic : ini.klice(sekce)) {
            if (ini.hodnota(sekce, klic) != znovu.hodnota(sekce, klic))
                return false;
            ini.ctiint(sekce, klic, 0);
        }
    }
    return true;
}
