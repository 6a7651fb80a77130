/*
 * Turns a connection string into an ordered list of items and back. Parsing walks the text once
 * with a single index, reading a key up to its "=", then a quoted or bare value, and stores each
 * pair through nastav, so a repeated key never makes a second item. Composing applies the reverse
 * quoting, so its output parses back to the same values. Lookups scan the list linearly, ignoring
 * letter case.
 */
#include "db/initstring.h"

#include "util/chyba.h"
#include "util/zpravy.h"

namespace {

bool mezera(QChar c) {
    return c.unicode() <= 0x20;
}

QString bezmezer(QStringView s) {
    qsizetype zacatek = 0;
    qsizetype konec = s.size();
    while (zacatek < konec && mezera(s[zacatek]))
        ++zacatek;
    while (konec > zacatek && mezera(s[konec - 1]))
        --konec;
    return s.mid(zacatek, konec - zacatek).toString();
}

// Quotes are added only where the parser would otherwise misread the value. A quote in the middle,
// as in ab"c, needs none, because the parser looks for one only at the start.
QString uvozhodnotu(const QString& hodnota) {
    // A leading "=" would read back as the doubled "=" of the key.
    const bool nutne = hodnota.contains(u';') || hodnota.startsWith(u'"') || hodnota.startsWith(u'\'') ||
                       hodnota.startsWith(u'=') ||
                       (!hodnota.isEmpty() && (mezera(hodnota.front()) || mezera(hodnota.back())));
    if (!nutne)
        return hodnota;
    // Picking the quote the value lacks avoids doubling: a;"b becomes 'a;"b'. With both kinds
    // present, the double quotes are doubled.
    if (hodnota.contains(u'"') && !hodnota.contains(u'\''))
        return u'\'' + hodnota + u'\'';
    QString h = hodnota;
    h.replace(u'"', QStringLiteral("\"\""));
    return u'"' + h + u'"';
}

} // namespace

InitString InitString::parse(const QString& text) {
    InitString vysledek;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QString predchozi; // the key of the item before
    while (i < n) {
        while (i < n && (mezera(text[i]) || text[i] == u';'))
            ++i;
        if (i >= n)
            break;

        QString klic;
        bool rovnase = false;
        while (i < n) {
            const QChar c = text[i];
            if (c == u'=') {
                // Pairs are taken from the left, so "a==b=c" gives the key "a=b" and the value
                // "c", and "a===c" gives the key "a=".
                if (i + 1 < n && text[i + 1] == u'=') {
                    klic += u'=';
                    i += 2;
                    continue;
                }
                rovnase = true;
                ++i;
                break;
            }
            if (c == u';')
                break;
            klic += c;
            ++i;
        }
        klic = bezmezer(klic);
        // The local klic does not hide the namespace of that name, since a name before "::" is
        // looked up only among namespaces and types.
        if (!rovnase) {
            // After a password, such an item is most likely the rest of a password with a ";" that was not
            // put in quotes: it is not shown.
            if (predchozi.compare(klic::password, Qt::CaseInsensitive) == 0)
                throw Chyba(zprava(100));
            throw Chyba(zprava(80).arg(klic));
        }

        while (i < n && mezera(text[i]) && text[i] != u';')
            ++i;
        QString hodnota;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar uvozovka = text[i++];
            bool uzavreno = false;
            while (i < n) {
                // A doubled quote stands for one and the value goes on; a single one closes it:
                // "a""b" reads as a"b.
                if (text[i] == uvozovka) {
                    if (i + 1 < n && text[i + 1] == uvozovka) {
                        hodnota += uvozovka;
                        i += 2;
                        continue;
                    }
                    uzavreno = true;
                    ++i;
                    break;
                }
                hodnota += text[i++];
            }
            if (!uzavreno)
                throw Chyba(zprava(81).arg(klic));
            // Only blanks may follow the closing quote. The ";" itself is left for the skip at the
            // top of the outer loop.
            while (i < n && text[i] != u';') {
                if (!mezera(text[i]))
                    throw Chyba(zprava(82).arg(klic));
                ++i;
            }
        } else {
            const qsizetype zacatek = i;
            while (i < n && text[i] != u';')
                ++i;
            hodnota = bezmezer(QStringView(text).mid(zacatek, i - zacatek));
        }
        // An item with an empty key, such as "=x", is dropped without an error.
        if (!klic.isEmpty())
            vysledek.nastav(klic, hodnota);
        predchozi = klic;
    }
    return vysledek;
}

QString InitString::compose() const {
    QString vysledek;
    for (const Polozka& p : m_polozky) {
        if (!vysledek.isEmpty())
            vysledek += u';';
        QString k = p.klic;
        k.replace(u'=', QStringLiteral("=="));
        vysledek += k + u'=' + uvozhodnotu(p.hodnota);
    }
    return vysledek;
}

bool InitString::obsahuje(QStringView klic) const {
    for (const Polozka& p : m_polozky)
        if (p.klic.compare(klic, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An empty result can also mean a key present with an empty value; obsahuje tells the two apart.
QString InitString::hodnota(QStringView klic) const {
    for (const Polozka& p : m_polozky)
        if (p.klic.compare(klic, Qt::CaseInsensitive) == 0)
            return p.hodnota;
    return {};
}

// An existing item keeps its place and the spelling of its key; only the value changes.
void InitString::nastav(const QString& klic, const QString& hodnota) {
    for (Polozka& p : m_polozky) {
        if (p.klic.compare(klic, Qt::CaseInsensitive) == 0) {
            p.hodnota = hodnota;
            return;
        }
    }
    m_polozky.append({klic, hodnota});
}

void InitString::odeber(QStringView klic) {
    m_polozky.removeIf([&](const Polozka& p) { return p.klic.compare(klic, Qt::CaseInsensitive) == 0; });
}
