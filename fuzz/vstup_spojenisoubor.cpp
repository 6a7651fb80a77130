/*
 * Runs one input through the decoder, the line splitter and, by way of a real file, the connection
 * file reader in both its forms.
 */
#include "fuzz/vstupy.h"

#include "db/spojenisoubory.h"
#include "util/chyba.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

bool zapis(const QString& cesta, const QByteArray& data) {
    QFile soubor(cesta);
    return soubor.open(QIODevice::WriteOnly | QIODevice::Truncate) && soubor.write(data) == data.size();
}

} // namespace

bool fuzz::spojenisoubor(const QByteArray& data) {
    const QString text = dekodujtext(data);
    const QStringList radky = radkytextu(text);
    qsizetype delka = 0;
    for (const QString& radek : radky) {
        if (radek.contains(u'\r') || radek.contains(u'\n'))
            return false;
        delka += radek.size();
    }
    // Splitting may only remove characters: "a\r\nb" gives lines totalling 2 of the 4 in the text.
    if (delka > text.size())
        return false;
    zwindows1250(data);

    // One folder serves the whole process, and each input overwrites the same file, which zapis
    // truncates first.
    static QTemporaryDir slozka;
    if (!slozka.isValid())
        return false;
    const QString cesta = slozka.filePath(QStringLiteral("mssqlqvl.udl"));
    if (!zapis(cesta, data))
        return false;
    for (const bool sifrovane : {false, true}) {
        try {
            pripravconnectionstring(getconnectionstringfromudl(cesta, sifrovane));
        } catch (const Chyba&) {
            // A file the reader refuses is an answer too.
        }
    }
    return true;
}
