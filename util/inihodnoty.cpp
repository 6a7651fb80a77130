/*
 * Turns the bytes of a settings file into a map of values without Qt's general variant reader.
 * inihodnoty cuts the bytes into lines and remembers the current group; klic decodes group and key
 * names, and each value passes two steps in a fixed order: odescapuj undoes quotes, escapes and
 * comma lists, then hodnota interprets the @ forms, handing a binary map on to mapatextu. A value
 * that cannot be read comes back as an empty optional and costs only its own key; the lines after
 * it are still read.
 */
#include "util/inihodnoty.h"

#include <QDataStream>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

// The value after '=' as Qt's writer escapes it: a text, or a list when a comma stands outside quotes.
// Follows that reader's rules, so both read the same file the same way.
QVariant odescapuj(QByteArrayView s) {
    static constexpr char kody[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QString text;
    QStringList seznam;
    bool jeseznam = false;
    // The first flag says whether the scan stands inside quotes now, the second whether the
    // current item has held a quote at all. An item that has is not trimmed by orizni.
    bool vuvozovkach = false;
    bool hodnotavuvozovkach = false;
    qsizetype limit = 0; // trailing spaces before this stay: they were escaped or quoted
    qsizetype i = 0;
    // Moving limit to the end of the text so far means that orizni can shorten only what is added
    // later.
    const auto vynechmezery = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        limit = text.size();
    };
    // Cuts unescaped blanks from the end of an item. In an item of "a", an escaped tab and a plain
    // space, limit is 2, so the space goes and the tab stays.
    const auto orizni = [&] {
        if (hodnotavuvozovkach)
            return;
        qsizetype n = text.size();
        while (n > limit && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
            --n;
        text.truncate(n);
    };
    vynechmezery();
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\\') {
            if (++i >= s.size())
                break;
            const char k = s[i++];
            bool znamy = false;
            for (const auto& kod : kody) {
                if (k == kod[0]) {
                    text += QLatin1Char(kod[1]);
                    limit = text.size();
                    znamy = true;
                    break;
                }
            }
            if (znamy)
                continue;
            // Gives -1 for a character that is no digit in the base, which ends the number in the
            // loop below.
            const auto cislice = [](char z, int zaklad) -> int {
                if (z >= '0' && z <= '7')
                    return z - '0';
                if (zaklad == 16 && z >= '8' && z <= '9')
                    return z - '0';
                if (zaklad == 16 && z >= 'a' && z <= 'f')
                    return z - 'a' + 10;
                if (zaklad == 16 && z >= 'A' && z <= 'F')
                    return z - 'A' + 10;
                return -1;
            };
            if (k == 'x' || (k >= '0' && k <= '7')) {
                const int zaklad = k == 'x' ? 16 : 8;
                // An octal escape already has its first digit in k, a hexadecimal one has none
                // yet. For \101 the value runs 1, 8, 65, which is "A"; for \x41 it runs 4, 65. The
                // number of digits is not limited, and the cast keeps the low 16 bits.
                char16_t hodnota = k == 'x' ? 0 : char16_t(k - '0');
                if (k == 'x' && (i >= s.size() || cislice(s[i], 16) < 0)) {
                    // "\x" without a digit is dropped, as the writer's reader does.
                    limit = text.size();
                    continue;
                }
                while (i < s.size() && cislice(s[i], zaklad) >= 0)
                    hodnota = char16_t(hodnota * zaklad + cislice(s[i++], zaklad));
                text += QChar(hodnota);
                limit = text.size();
                continue;
            }
            if ((k == '\n' || k == '\r') && i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != k)
                ++i;
            // An unknown escape adds nothing, neither the backslash nor its letter: a\qb gives ab.
            limit = text.size();
            continue;
        }
        if (c == '"') {
            // A quote only switches the mode and adds no text. Blanks after a closing quote are
            // skipped, so "a" b reads as ab.
            ++i;
            hodnotavuvozovkach = true;
            vuvozovkach = !vuvozovkach;
            if (!vuvozovkach)
                vynechmezery();
            continue;
        }
        // A comma outside quotes closes the item and resets the quote flag for the next one. The
        // value a, "b,c" gives the two items a and b,c.
        if (c == ',' && !vuvozovkach) {
            orizni();
            jeseznam = true;
            seznam.append(text);
            text.clear();
            hodnotavuvozovkach = false;
            ++i;
            vynechmezery();
            continue;
        }
        // The run takes its first byte unchecked: a comma inside quotes arrives here as plain
        // text, and stopping at it again would keep the loop from moving on.
        qsizetype j = i + 1;
        while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',')
            ++j;
        text += QString::fromUtf8(s.sliced(i, j - i));
        i = j;
    }
    orizni();
    // The last item has no comma after it, so it is added here; a value ending in a comma gets an
    // empty last item.
    if (jeseznam) {
        seznam.append(text);
        return seznam;
    }
    return text;
}

// A Qt 4 stream string: its byte length (all ones for a null string), then UTF-16 big-endian.
std::optional<QString> ctitext(QDataStream& d, qsizetype& zbyva) {
    quint32 delka = 0;
    // zbyva counts the bytes the stream still holds and must be lowered with every read, as the
    // checks here and in mapatextu rest on it alone.
    if (zbyva < 4)
        return std::nullopt;
    d >> delka;
    zbyva -= 4;
    if (delka == 0xffffffffu)
        return QString();
    // Both tests must come before the text is allocated: an odd length cannot be whole 16-bit
    // units, and one beyond the remaining bytes would let the file choose how much memory is
    // taken.
    if (delka % 2 != 0 || qsizetype(delka) > zbyva)
        return std::nullopt;
    QString text(qsizetype(delka / 2), Qt::Uninitialized);
    for (QChar& z : text) {
        quint16 u = 0;
        d >> u;
        z = QChar(u);
    }
    zbyva -= delka;
    return text;
}

// A map of texts in Qt's variant stream, read without trusting any count it holds.
std::optional<QVariant> mapatextu(const QByteArray& data) {
    constexpr quint32 typmapa = 8;
    constexpr quint32 typtext = 10;
    QDataStream d(data);
    d.setVersion(QDataStream::Qt_4_0);
    qsizetype zbyva = data.size();
    // Streams of this version carry no null flag after the type.
    quint32 typ = 0;
    quint32 pocet = 0;
    if (zbyva < 8)
        return std::nullopt;
    d >> typ >> pocet;
    zbyva -= 8;
    if (typ != typmapa)
        return std::nullopt;
    QVariantMap mapa;
    // The count is only an upper bound for the loop. An entry takes at least 12 bytes (key length,
    // type, value length), so a count too large for the data ends in a refusal once the bytes run
    // out.
    for (quint32 n = 0; n < pocet; ++n) {
        const std::optional<QString> klic = ctitext(d, zbyva);
        if (!klic || zbyva < 4)
            return std::nullopt;
        d >> typ;
        zbyva -= 4;
        if (typ != typtext)
            return std::nullopt;
        const std::optional<QString> hodnota = ctitext(d, zbyva);
        if (!hodnota)
            return std::nullopt;
        // A stream map lists repeated keys newest first; the first one read wins, as in Qt's reader.
        if (!mapa.contains(*klic))
            mapa.insert(*klic, *hodnota);
    }
    return QVariant(mapa);
}

// Two results must be kept apart: an empty optional means the value is refused, an invalid
// QVariant is the value @Invalid() itself. inihodnoty stores neither under a key, but inside a
// list an invalid element keeps its position. A doubled @ stands for one, so @@home gives @home.
std::optional<QVariant> hodnota(const QString& text) {
    if (!text.startsWith(u'@'))
        return QVariant(text);
    if (text.startsWith(QLatin1String("@@")))
        return QVariant(text.mid(1));
    // The text between the prefix and the final bracket: @String(abc) has 12 characters and its
    // prefix 8, so 3 are taken from position 8.
    const auto obsah = [&](QLatin1String predpona) -> std::optional<QString> {
        if (!text.startsWith(predpona) || !text.endsWith(u')'))
            return std::nullopt;
        return text.mid(predpona.size(), text.size() - predpona.size() - 1);
    };
    // The bytes stand in the text as one character each, up to 0xFF, and Latin-1 turns them back
    // one for one.
    if (const auto b = obsah(QLatin1String("@ByteArray(")))
        return QVariant(b->toLatin1());
    if (const auto t = obsah(QLatin1String("@String(")))
        return QVariant(*t);
    if (const auto v = obsah(QLatin1String("@Variant(")))
        return mapatextu(v->toLatin1());
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.startsWith(QLatin1String("@DateTime(")) || text.startsWith(QLatin1String("@Rect(")) ||
        text.startsWith(QLatin1String("@Size(")) || text.startsWith(QLatin1String("@Point(")))
        return std::nullopt;
    // Any other text starting with @ stays as written, including a @String( or @Variant( without
    // its closing bracket.
    return QVariant(text);
}

// A key or group name as the writer escapes it: %XX and %UXXXX, and '\' for '/'.
QString klic(QByteArrayView s) {
    QString vysledek;
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\\') {
            vysledek += u'/';
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < s.size()) {
            // %U is followed by four digits, a plain % by two: %U010D gives the character 0x010D,
            // %20 a space.
            const qsizetype zacatek = s[i + 1] == 'U' ? i + 2 : i + 1;
            const qsizetype cislic = s[i + 1] == 'U' ? 4 : 2;
            if (zacatek + cislic <= s.size()) {
                bool ok = false;
                const uint z = QByteArray(s.sliced(zacatek, cislic).data(), cislic).toUInt(&ok, 16);
                if (ok) {
                    vysledek += QChar(char16_t(z));
                    i = zacatek + cislic;
                    continue;
                }
            }
        }
        // A % that starts no valid code is taken here as an ordinary character, since the run
        // begins past it.
        qsizetype j = i + 1;
        while (j < s.size() && s[j] != '\\' && s[j] != '%')
            ++j;
        vysledek += QString::fromUtf8(s.sliced(i, j - i));
        i = j;
    }
    return vysledek.trimmed();
}

} // namespace

QMap<QString, QVariant> inihodnoty(const QByteArray& data) {
    QMap<QString, QVariant> hodnoty;
    QString skupina;
    QByteArrayView zbytek(data);
    if (zbytek.startsWith("\xef\xbb\xbf"))
        zbytek = zbytek.sliced(3);
    while (!zbytek.isEmpty()) {
        // A line ends at a line break that no backslash continues.
        qsizetype konec = 0;
        while (konec < zbytek.size() && zbytek[konec] != '\n' && zbytek[konec] != '\r') {
            // The byte after a backslash is stepped over with it, so an escaped line feed stays in
            // the line for odescapuj. The bound keeps konec within the data when the backslash is
            // the last byte.
            if (zbytek[konec] == '\\' && konec + 1 < zbytek.size())
                ++konec;
            ++konec;
        }
        QByteArrayView radek = zbytek.first(konec).trimmed();
        zbytek = zbytek.sliced(konec);
        while (!zbytek.isEmpty() && (zbytek[0] == '\n' || zbytek[0] == '\r'))
            zbytek = zbytek.sliced(1);

        if (radek.isEmpty() || radek[0] == ';')
            continue;
        if (radek[0] == '[') {
            const qsizetype zavorka = radek.indexOf(']');
            // Without a closing bracket the rest of the line is the name.
            skupina = klic(radek.sliced(1, (zavorka < 0 ? radek.size() : zavorka) - 1));
            // Keys of General get no prefix. A group really named General is written %General,
            // which klic leaves alone because "Ge" is not a hexadecimal number.
            if (skupina == QLatin1String("General"))
                skupina.clear();
            else if (skupina == QLatin1String("%General"))
                skupina = QStringLiteral("General");
            continue;
        }
        const qsizetype rovnitko = radek.indexOf('=');
        if (rovnitko <= 0)
            continue;
        const QString nazev = klic(radek.first(rovnitko));
        if (nazev.isEmpty())
            continue;
        const QString cely = skupina.isEmpty() ? nazev : skupina + u'/' + nazev;
        if (hodnoty.contains(cely))
            continue;
        // Escapes must be undone before hodnota looks at the text, as the bytes inside @ByteArray(
        // and @Variant( are themselves written as escapes.
        const QVariant surova = odescapuj(radek.sliced(rovnitko + 1));
        std::optional<QVariant> h;
        if (surova.typeId() == QMetaType::QStringList) {
            QVariantList seznam;
            for (const QString& prvek : surova.toStringList()) {
                const std::optional<QVariant> p = hodnota(prvek);
                if (!p)
                    break;
                seznam.append(*p);
            }
            // One refused element drops the whole list: the loop stopped early, so the sizes
            // differ. A shortened list would shift the later elements.
            if (seznam.size() == surova.toStringList().size())
                h = QVariant(seznam);
        } else {
            h = hodnota(surova.toString());
        }
        if (h && h->isValid())
            hodnoty.insert(cely, *h);
    }
    return hodnoty;
}
