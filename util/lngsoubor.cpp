/*
 * Reads a language file into sections of key and value pairs, plus a table of messages by number.
 * nacti checks the size and reads the bytes, zDat decodes them, parses the lines and demands the
 * signature section, and rozvinKody expands the escape codes of each value. The message table is
 * built from its section only after all lines are read, so repeated keys are settled by then. A
 * failure gives an empty optional and, when the caller passed a string for it, a reason.
 */
#include "util/lngsoubor.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A language file is a few kilobytes; anything this large is not one.
constexpr qint64 nejvetsiVelikost = 16 * 1024 * 1024;

// The caller may pass no string for the reason, so the pointer is tested here for all the failure
// paths.
bool nastavChybu(QString* chyba, const QString& text) {
    if (chyba)
        *chyba = text;
    return false;
}

std::optional<QString> dekoduj(const QByteArray& data) {
    QStringDecoder::Encoding kodovani = QStringDecoder::Utf8;
    qsizetype zacatek = 0;
    // A byte-order mark picks the encoding and is skipped, so it cannot become part of the first
    // line; without one the data is read as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF")) {
        zacatek = 3;
    } else if (data.startsWith("\xFF\xFE")) {
        kodovani = QStringDecoder::Utf16LE;
        zacatek = 2;
    } else if (data.startsWith("\xFE\xFF")) {
        kodovani = QStringDecoder::Utf16BE;
        zacatek = 2;
    }
    // Stateless makes a character cut off at the end of the data an error, where a decoder with
    // state would wait for more bytes.
    QStringDecoder dekoder(kodovani, QStringDecoder::Flag::Stateless);
    QString text = dekoder.decode(QByteArrayView(data).sliced(zacatek));
    if (dekoder.hasError())
        return std::nullopt;
    return text;
}

int hexHodnota(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<LngSoubor> LngSoubor::nacti(const QString& cesta, QString* chyba) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly)) {
        nastavChybu(chyba, soubor.errorString());
        return std::nullopt;
    }
    // Tested before reading, so that an oversized file is not loaded into memory.
    if (soubor.size() > nejvetsiVelikost) {
        nastavChybu(chyba, QStringLiteral("the file is too large for a language file"));
        return std::nullopt;
    }
    const QByteArray data = soubor.readAll();
    // readAll returns whatever it got and does not report a failure itself.
    if (soubor.error() != QFileDevice::NoError) {
        nastavChybu(chyba, soubor.errorString());
        return std::nullopt;
    }
    return zDat(data, chyba);
}

std::optional<LngSoubor> LngSoubor::zDat(const QByteArray& data, QString* chyba) {
    const std::optional<QString> text = dekoduj(data);
    if (!text) {
        nastavChybu(chyba, QStringLiteral("the file is not valid UTF-8 or UTF-16 text"));
        return std::nullopt;
    }

    LngSoubor lng;
    bool podepsany = false;
    // Null until the first header, so pairs before it are ignored. It points into m_sekce, where a
    // new section may move the entries; it is therefore set anew at each header and must not be
    // kept across another insertion.
    QHash<QString, QString>* sekce = nullptr;
    for (QStringView radek : QStringView(*text).split(u'\n')) {
        // Trimming also removes the carriage return of a CRLF line end.
        radek = radek.trimmed();
        if (radek.isEmpty() || radek.startsWith(u';'))
            continue;
        if (radek.startsWith(u'[') && radek.endsWith(u']')) {
            const QString nazev = radek.sliced(1, radek.size() - 2).trimmed().toString();
            if (nazev == QLatin1String(podpis))
                podepsany = true;
            // A repeated header finds the existing section and adds to it.
            sekce = &lng.m_sekce[nazev];
            continue;
        }
        const qsizetype rovnitko = radek.indexOf(u'=');
        if (rovnitko <= 0 || !sekce)
            continue;
        const QString klic = radek.first(rovnitko).trimmed().toString();
        if (klic.isEmpty())
            continue;
        // Trimmed first and expanded after, so blanks or line breaks written as codes at the ends
        // of a value survive.
        sekce->insert(klic, rozvinKody(radek.sliced(rovnitko + 1).trimmed().toString()));
    }
    if (!podepsany) {
        nastavChybu(chyba, QStringLiteral("the file lacks the section [%1]").arg(QLatin1String(podpis)));
        return std::nullopt;
    }

    const QHash<QString, QString> zpravy = lng.m_sekce.value(QLatin1String(sekceZprav));
    for (auto it = zpravy.cbegin(); it != zpravy.cend(); ++it) {
        bool cislo = false;
        const int n = it.key().toInt(&cislo);
        // "+5" would also convert to 5 and could displace the message of the key "5", as the hash
        // has no fixed order.
        if (cislo && n >= 0 && !it.key().startsWith(u'+'))
            lng.m_zpravy.insert(n, it.value());
    }
    return lng;
}

QString LngSoubor::rozvinKody(const QString& hodnota) {
    if (!hodnota.contains(u'\\'))
        return hodnota;
    QString vysledek;
    vysledek.reserve(hodnota.size());
    // A single pass from left to right: two backslashes followed by n give one backslash and the
    // letter n, not a line break.
    for (qsizetype i = 0; i < hodnota.size(); ++i) {
        const QChar c = hodnota.at(i);
        if (c != u'\\' || i + 1 >= hodnota.size()) {
            vysledek.append(c);
            continue;
        }
        const QChar dalsi = hodnota.at(i + 1);
        if (dalsi == u'n') {
            vysledek.append(u'\n');
            ++i;
        } else if (dalsi == u't') {
            vysledek.append(u'\t');
            ++i;
        } else if (dalsi == u'\\') {
            vysledek.append(u'\\');
            ++i;
        } else if (dalsi == u'u' && hodnota.size() - i >= 6) {
            int kod = 0;
            bool platny = true;
            for (qsizetype j = i + 2; j < i + 6; ++j) {
                const int h = hexHodnota(hodnota.at(j));
                if (h < 0) {
                    platny = false;
                    break;
                }
                kod = kod * 16 + h;
            }
            if (platny) {
                vysledek.append(QChar(char16_t(kod)));
                i += 5;
            } else {
                // Only the backslash is added; the u and what follows are handled as ordinary text
                // in the next passes.
                vysledek.append(c);
            }
        } else {
            vysledek.append(c);
        }
    }
    return vysledek;
}

QString LngSoubor::nazev() const {
    return m_sekce.value(QLatin1String(podpis)).value(QStringLiteral("name"));
}

QString LngSoubor::qtJazyk() const {
    return m_sekce.value(QLatin1String(podpis)).value(QStringLiteral("qt"));
}

QHash<QString, QString> LngSoubor::sekce(const QString& nazev) const {
    // An unknown name gives an empty hash and adds no section.
    return m_sekce.value(nazev);
}
