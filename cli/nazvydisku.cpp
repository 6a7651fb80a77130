#include "cli/nazvydisku.h"

#include "util/windows1250.h"

namespace {

// ISO-8859-2 from 0xA0 to 0xBF, where it differs from Windows-1250; from 0xC0 on the two are the same.
constexpr char16_t iso88592[32] = {
    0x00a0, 0x0104, 0x02d8, 0x0141, 0x00a4, 0x013d, 0x015a, 0x00a7, 0x00a8, 0x0160, 0x015e,
    0x0164, 0x0179, 0x00ad, 0x017d, 0x017b, 0x00b0, 0x0105, 0x02db, 0x0142, 0x00b4, 0x013e,
    0x015b, 0x02c7, 0x00b8, 0x0161, 0x015f, 0x0165, 0x017a, 0x02dd, 0x017e, 0x017c,
};

} // namespace

qsizetype delkautf8(const uchar* b, qsizetype zbyva) {
    const uchar c = b[0];
    if (c < 0x80)
        return 1;
    qsizetype delka = 0;
    uchar od = 0x80, po = 0xbf; // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        delka = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        delka = 3;
        if (c == 0xe0)
            od = 0xa0;
        else if (c == 0xed)
            po = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        delka = 4;
        if (c == 0xf0)
            od = 0x90;
        else if (c == 0xf4)
            po = 0x8f;
    } else {
        return 0;
    }
    if (zbyva < delka || b[1] < od || b[1] > po)
        return 0;
    for (qsizetype k = 2; k < delka; ++k)
        if (b[k] < 0x80 || b[k] > 0xbf)
            return 0;
    return delka;
}

Nazevdisku nazevdisku(const QByteArray& bajty) {
    const auto* b = reinterpret_cast<const uchar*>(bajty.constData());
    const qsizetype n = bajty.size();
    qsizetype chybnych = 0;
    qsizetype vicebajtovych = 0;
    bool ridici = false; // a byte from 0x80 to 0x9F
    for (qsizetype i = 0; i < n;) {
        const qsizetype delka = delkautf8(b + i, n - i);
        if (b[i] >= 0x80 && b[i] <= 0x9f)
            ridici = true;
        if (delka == 0) {
            ++chybnych;
            ++i;
        } else {
            if (delka > 1)
                ++vicebajtovych;
            i += delka;
        }
    }
    if (chybnych == 0)
        return {QString::fromUtf8(bajty), {}};

    Nazevdisku vysledek;
    // A name of UTF-8 with a fault here and there (cut off in the middle of a letter) holds more letters
    // of UTF-8 than bytes that are none; an 8-bit name only now and then two bytes that happen to be one.
    if (vicebajtovych > chybnych) {
        for (qsizetype i = 0; i < n;) {
            const qsizetype delka = delkautf8(b + i, n - i);
            if (delka == 0) {
                vysledek.nazev.append(QChar::ReplacementCharacter);
                ++i;
            } else {
                vysledek.nazev.append(QString::fromUtf8(bajty.constData() + i, delka));
                i += delka;
            }
        }
        vysledek.cteni = QStringLiteral("UTF-8, %1 invalid byte(s) replaced by U+FFFD").arg(chybnych);
        return vysledek;
    }
    vysledek.cteni = ridici ? QStringLiteral("Windows-1250") : QStringLiteral("ISO-8859-2");
    vysledek.nazev.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = b[i];
        if (c < 0x80)
            vysledek.nazev.append(QChar(c));
        else if (!ridici && c >= 0xa0 && c <= 0xbf)
            vysledek.nazev.append(QChar(iso88592[c - 0xa0]));
        else {
            // A byte the code page leaves undefined is no letter of a name.
            const char16_t z = windows1250[c - 0x80];
            vysledek.nazev.append(QChar(z >= 0x80 && z < 0xa0 ? char16_t(0xfffd) : z));
        }
    }
    return vysledek;
}
