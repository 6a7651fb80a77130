/*
 * Ciphering must keep the text's length and be undone by the same key. Without a line break the
 * key is empty and all the input is text.
 */
#include "fuzz/vstupy.h"

#include "users/nastaveni.h"
#include "util/fce_import_so.h"

bool fuzz::sifra(const QByteArray& data) {
    const qsizetype konecklice = data.indexOf('\n');
    const QString klic = QString::fromUtf8(konecklice < 0 ? QByteArray() : data.left(konecklice));
    const QString text = QString::fromUtf8(konecklice < 0 ? data : data.mid(konecklice + 1));
    const QString sifra = sifruj(text, klic, true);
    if (sifra.size() != text.size() || sifruj(sifra, klic, false) != text)
        return false;
    zsnidat(data);
    return true;
}
