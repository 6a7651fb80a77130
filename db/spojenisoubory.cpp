#include "db/spojenisoubory.h"
#include "util/atomickyzapis.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace {

// Bytes 0x80 to 0xFF of Windows-1250. The five bytes the code page leaves undefined stand for the C1
// control of the same value, as Windows itself decodes them.
constexpr std::array<char16_t, 128> windows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

QString zutf16(const QByteArray& bajty, bool littleEndian) {
    QString text;
    text.reserve(bajty.size() / 2 + 1);
    qsizetype i = 0;
    for (; i + 1 < bajty.size(); i += 2) {
        const auto prvni = uchar(bajty[i]);
        const auto druhy = uchar(bajty[i + 1]);
        text.append(QChar(char16_t(littleEndian ? prvni | druhy << 8 : prvni << 8 | druhy)));
    }
    if (i < bajty.size())
        text.append(QChar::ReplacementCharacter);
    return text;
}

QString zutf8(const QByteArray& bajty, bool* platne) {
    QStringDecoder dekoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = dekoder.decode(bajty);
    if (platne)
        *platne = !dekoder.hasError();
    return text;
}

// UTF-16 LE with its byte-order mark, each line followed by CR LF.
QByteArray souborutf16(const QStringList& radky) {
    QByteArray bajty("\xFF\xFE", 2);
    for (const QString& radek : radky) {
        for (QChar c : radek + QStringLiteral("\r\n")) {
            bajty.append(char(c.unicode() & 0xFF));
            bajty.append(char(c.unicode() >> 8));
        }
    }
    return bajty;
}

bool zapis(const QString& cesta, const QByteArray& obsah) {
    try {
        zapisatomicky(cesta, obsah);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

QString cestavslozce(const QString& programovaSlozka, QLatin1String nazev) {
    return QDir(programovaSlozka).filePath(nazev);
}

} // namespace

QString zwindows1250(const QByteArray& bajty) {
    QString text;
    text.reserve(bajty.size());
    for (char b : bajty) {
        const auto u = uchar(b);
        text.append(QChar(u < 0x80 ? char16_t(u) : windows1250[u - 0x80]));
    }
    return text;
}

QString dekodujtext(const QByteArray& bajty) {
    if (bajty.startsWith("\xEF\xBB\xBF"))
        return zutf8(bajty.mid(3), nullptr);
    if (bajty.startsWith("\xFF\xFE"))
        return zutf16(bajty.mid(2), true);
    if (bajty.startsWith("\xFE\xFF"))
        return zutf16(bajty.mid(2), false);
    bool platne = false;
    QString text = zutf8(bajty, &platne);
    return platne ? text : zwindows1250(bajty);
}

QStringList radkytextu(const QString& text) {
    QStringList radky;
    qsizetype zacatek = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            radky.append(text.mid(zacatek, i - zacatek));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            zacatek = i;
        } else {
            ++i;
        }
    }
    if (zacatek < text.size())
        radky.append(text.mid(zacatek));
    return radky;
}

QString getconnectionstringfromudl(const QString& udlfile, bool sifrovane) {
    QFile soubor(udlfile);
    if (!soubor.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(udlfile), soubor.errorString()));
    if (soubor.size() > nejvetsikonfigurace)
        throw Chyba(QStringLiteral("%1: the file is %2 bytes long, far more than any connection file, and is "
                                   "not read.")
                        .arg(QDir::toNativeSeparators(udlfile))
                        .arg(soubor.size()));
    const QByteArray bajty = soubor.read(soubor.size() + 1);
    if (soubor.error() != QFileDevice::NoError)
        throw Chyba(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(udlfile), soubor.errorString()));
    const QStringList radky = radkytextu(dekodujtext(bajty));

    QString vysledek;
    if (sifrovane) {
        for (const QString& radek : radky)
            vysledek += radek + QStringLiteral("\r\n");
        return sifruj(vysledek, klicovytext(), false);
    }
    for (const QString& radek : radky) {
        if (!radek.isEmpty() && !radek.startsWith(u'[') && !radek.startsWith(u';'))
            vysledek += radek;
    }
    return vysledek;
}

bool zapissdl(const QString& programovaSlozka, const QString& s) {
    return zapis(cestavslozce(programovaSlozka, sdlsoubor), souborutf16({sifruj(s, klicovytext(), true)}));
}

void zapisudlsoubor(const QString& cesta, const QString& s) {
    zapisatomicky(cesta,
                  souborutf16({QStringLiteral("[oledb]"),
                               QStringLiteral("; Everything after this line is an OLE DB initstring"), s}));
}

bool zapisudl(const QString& programovaSlozka, const QString& s) {
    // The atomic rename replaces an older file, so it is not deleted first: a failed write keeps it.
    try {
        zapisudlsoubor(cestavslozce(programovaSlozka, udlsoubor), s);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

bool vytvorsdlsoubor(const QString& programovaSlozka, const QString& aktualniConnectionString) {
    const QString udl = cestavslozce(programovaSlozka, udlsoubor);
    QString s = aktualniConnectionString;
    if (QFileInfo::exists(udl)) {
        try {
            s = getconnectionstringfromudl(udl, false);
        } catch (const Chyba&) {
            return false;
        }
    }
    return zapissdl(programovaSlozka, s);
}

QString bezkoncuradku(QString text) {
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString pripravconnectionstring(const QString& s) {
    // The empty values in quotes ("") that the data-link editor writes for a Native Client provider read as
    // empty values; quotes are never removed, so a quoted value (a password with a ";") stays whole.
    return upravconnectionstring(bezkoncuradku(s));
}
