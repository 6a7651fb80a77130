/*
 * Turns stored text and raw file names into output that cannot steer a terminal. nazevzbajtu()
 * hides each byte outside UTF-8 in a lone surrogate, and tisknutelne() later writes it out as an
 * escape. vysledek() and zprava() escape what they are given, so callers pass raw text; text
 * escaped beforehand would get its backslashes doubled.
 */
#include "cli/vypis.h"

#include "cli/nazvydisku.h"

#include <cstdio>

namespace {

// A byte of a name that is no UTF-8 travels as a lone low surrogate, as no valid text can hold one.
constexpr char16_t bajtovyzacatek = 0xDC80;

bool bajtnazvu(char16_t c) {
    return c >= bajtovyzacatek && c <= 0xDCFF;
}

bool nahradit(char32_t c) {
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString hex(uint hodnota, int mist) {
    return QStringLiteral("%1").arg(hodnota, mist, 16, QChar(u'0'));
}

} // namespace

QString tisknutelne(const QString& text) {
    QString vysledek;
    vysledek.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A proper pair is copied whole. Taken singly, the low half of U+1F4C4, which is 0xDCC4,
        // would pass for a kept byte.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            vysledek.append(text.at(i));
            vysledek.append(text.at(++i));
            continue;
        }
        // The order of the tests counts: the short escapes come before the general "\xHH", and
        // kept bytes before the surrogate test, which would match them too.
        if (c == u'\\')
            vysledek.append(QStringLiteral("\\\\"));
        else if (c == u'\t')
            vysledek.append(QStringLiteral("\\t"));
        else if (c == u'\n')
            vysledek.append(QStringLiteral("\\n"));
        else if (c == u'\r')
            vysledek.append(QStringLiteral("\\r"));
        else if (c < 0x80 && nahradit(c))
            vysledek.append(QStringLiteral("\\x") + hex(c, 2));
        else if (bajtnazvu(c))
            vysledek.append(QStringLiteral("\\x") + hex(c - 0xDC00, 2));
        else if (nahradit(c) || QChar::isSurrogate(c))
            vysledek.append(QStringLiteral("\\u") + hex(c, 4));
        else
            vysledek.append(QChar(c));
    }
    return vysledek;
}

QString nazevzbajtu(const QByteArray& nazev) {
    QString vysledek;
    const auto* b = reinterpret_cast<const uchar*>(nazev.constData());
    const qsizetype n = nazev.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype delka = delkautf8(b + i, n - i);
        if (delka > 0) {
            vysledek.append(QString::fromUtf8(nazev.constData() + i, delka));
            i += delka;
        } else {
            // Only bytes from 0x80 up get here, as ASCII has length 1: 0xE8 becomes U+DCE8 and is
            // later shown as "\xe8".
            vysledek.append(QChar(char16_t(0xDC00 + b[i])));
            ++i;
        }
    }
    return vysledek;
}

void vysledek(const QStringList& pole) {
    QStringList tisk;
    tisk.reserve(pole.size());
    // Fields are escaped before joining, so the only real tabs in the line are the separators.
    for (const QString& p : pole)
        tisk.append(tisknutelne(p));
    std::fputs((tisk.join(u'\t') + u'\n').toUtf8().constData(), stdout);
}

void zprava(const QString& text) {
    // Standard output is flushed first, so that results printed earlier come before the message
    // when both streams lead to the same place.
    std::fflush(stdout);
    std::fputs((QStringLiteral("qvlctl: ") + tisknutelne(text) + u'\n').toUtf8().constData(), stderr);
}
