/*
 * Turns the bytes of a connection file into a connection string and writes such strings back as
 * files. Reading goes from raw bytes through dekodujtext and radkytextu to lines, which are then
 * either passed through sifruj or stripped of their header and joined. Writing goes through
 * souborutf16 and an atomic write. A failed read rises as Chyba from getconnectionstringfromudl,
 * while zapissdl, zapisudl and vytvorsdlsoubor give false instead. Nothing is kept between calls.
 */
#include "db/spojenisoubory.h"
#include "util/atomickyzapis.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"
#include "util/windows1250.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Joins bytes in pairs: 41 00 is U+0041 in little-endian order and U+4100 in big-endian. An odd
// last byte becomes a replacement character, so a cut-off file shows it.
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
    // The decoding runs on conversion to QString, so hasError has to be asked after this line;
    // with auto here it would be asked too early.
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
            // Low byte first, to match the mark above: U+010D is written as 0D 01.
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
        // Where char is signed, a byte from 0x80 up would be negative and index before the table;
        // as uchar, 0x8A gives index 10.
        const auto u = uchar(b);
        text.append(QChar(u < 0x80 ? char16_t(u) : windows1250[u - 0x80]));
    }
    return text;
}

// A byte-order mark decides first and is cut off. Without one, the bytes count as UTF-8 if they
// decode without error, and the single-byte table is the fallback, since it takes whatever bytes
// it is given.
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

// CR LF, a lone CR and a lone LF each end one line: "a\r\n\nb" gives "a", "" and "b". A break at
// the very end adds no empty line after it.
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
        throw Chyba(zprava(134).arg(QDir::toNativeSeparators(udlfile)).arg(soubor.size()));
    const QByteArray bajty = soubor.read(soubor.size() + 1);
    // A failed read also returns bytes, possibly none, so the error has to be asked for
    // separately.
    if (soubor.error() != QFileDevice::NoError)
        throw Chyba(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(udlfile), soubor.errorString()));
    const QStringList radky = radkytextu(dekodujtext(bajty));

    QString vysledek;
    if (sifrovane) {
        // Every line, the last included, gets CR LF again, whichever breaks the file had.
        for (const QString& radek : radky)
            vysledek += radek + QStringLiteral("\r\n");
        return sifruj(vysledek, klicovytext(), false);
    }
    // Remaining lines are joined with nothing between them, so a string split over two lines
    // becomes whole again.
    for (const QString& radek : radky) {
        if (!radek.isEmpty() && !radek.startsWith(u'[') && !radek.startsWith(u';'))
            vysledek += radek;
    }
    return vysledek;
}

bool zapissdl(const QString& programovaSlozka, const QString& s) {
    return zapis(cestavslozce(programovaSlozka, sdlsoubor), souborutf16({sifruj(s, klicovytext(), true)}));
}

// The two header lines start with "[" and ";", which getconnectionstringfromudl skips, so s alone
// is read back. Unlike zapisudl, this lets Chyba through.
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

// An existing plain file takes precedence over the string passed in; if it cannot be read, nothing
// is written.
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
