#include "cli/nazvydisku.h"

namespace {

// Windows-1250 from 0x80 to 0xFF; the five bytes it leaves undefined give U+FFFD.
constexpr char16_t windows1250[128] = {
    0x20ac, 0xfffd, 0x201a, 0xfffd, 0x201e, 0x2026, 0x2020, 0x2021, 0xfffd, 0x2030, 0x0160, 0x2039, 0x015a,
    0x0164, 0x017d, 0x0179, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0xfffd, 0x2122,
    0x0161, 0x203a, 0x015b, 0x0165, 0x017e, 0x017a, 0x00a0, 0x02c7, 0x02d8, 0x0141, 0x00a4, 0x0104, 0x00a6,
    0x00a7, 0x00a8, 0x00a9, 0x015e, 0x00ab, 0x00ac, 0x00ad, 0x00ae, 0x017b, 0x00b0, 0x00b1, 0x02db, 0x0142,
    0x00b4, 0x00b5, 0x00b6, 0x00b7, 0x00b8, 0x0105, 0x015f, 0x00bb, 0x013d, 0x02dd, 0x013e, 0x017c, 0x0154,
    0x00c1, 0x00c2, 0x0102, 0x00c4, 0x0139, 0x0106, 0x00c7, 0x010c, 0x00c9, 0x0118, 0x00cb, 0x011a, 0x00cd,
    0x00ce, 0x010e, 0x0110, 0x0143, 0x0147, 0x00d3, 0x00d4, 0x0150, 0x00d6, 0x00d7, 0x0158, 0x016e, 0x00da,
    0x0170, 0x00dc, 0x00dd, 0x0162, 0x00df, 0x0155, 0x00e1, 0x00e2, 0x0103, 0x00e4, 0x013a, 0x0107, 0x00e7,
    0x010d, 0x00e9, 0x0119, 0x00eb, 0x011b, 0x00ed, 0x00ee, 0x010f, 0x0111, 0x0144, 0x0148, 0x00f3, 0x00f4,
    0x0151, 0x00f6, 0x00f7, 0x0159, 0x016f, 0x00fa, 0x0171, 0x00fc, 0x00fd, 0x0163, 0x02d9,
};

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
        else
            vysledek.nazev.append(QChar(windows1250[c - 0x80]));
    }
    return vysledek;
}
