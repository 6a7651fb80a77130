#include "users/nastaveni.h"

#include "db/spojenisoubory.h"
#include "util/atomickyzapis.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

std::optional<Tinisoubor> aktualni;

// The file's bytes, or nothing when it is missing, cannot be read or is too large for a settings file.
std::optional<QByteArray> obsah(const QString& cesta) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly) || soubor.size() > nejvetsikonfigurace)
        return std::nullopt;
    // Room for what the file holds, not for the largest file allowed: this runs at every start.
    QByteArray data = soubor.read(soubor.size() + 1);
    if (soubor.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

QString zutf8(QByteArray data) {
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return QString::fromUtf8(data);
}

} // namespace

QByteArray snidata(const Tinisoubor& nastaveni) {
    // The cipher leaves CR and LF in place, so the ciphered text keeps the lines of the plain one.
    return QByteArray("\xEF\xBB\xBF") + sifruj(nastaveni.text(), klicovytext(), true).toUtf8();
}

Tinisoubor zsnidat(const QByteArray& data) {
    QString text;
    for (const QString& radek : radkytextu(dekodujtext(data)))
        text += radek + QStringLiteral("\r\n");
    Tinisoubor vysledek(sifruj(text, klicovytext(), false));
    // Text deciphered with the wrong key is noise: nothing of it is kept.
    if (!vysledek.masekci(sekcesetup))
        vysledek.vymaz();
    return vysledek;
}

Tinisoubor nactinastaveni(const QString& programovaSlozka, QString* necitelny) {
    const QDir slozka(programovaSlozka);
    const QString sni = slozka.filePath(snisoubor);
    const QString ini = slozka.filePath(inisoubor);
    std::optional<Tinisoubor> vysledek;
    QString soubor;
    if (QFileInfo::exists(sni)) {
        soubor = sni;
        if (const std::optional<QByteArray> data = obsah(sni)) {
            vysledek = zsnidat(*data);
            if (vysledek->prazdny())
                vysledek.reset();
        }
    } else if (QFileInfo::exists(ini)) {
        soubor = ini;
        if (const std::optional<QByteArray> data = obsah(ini))
            vysledek = Tinisoubor(zutf8(*data));
    } else {
        vysledek = Tinisoubor();
    }
    if (!vysledek && necitelny)
        *necitelny = soubor;
    return vysledek.value_or(Tinisoubor());
}

void ulozinastaveni(const QString& programovaSlozka, const Tinisoubor& nastaveni) {
    const QDir slozka(programovaSlozka);
    zapisatomicky(slozka.filePath(snisoubor), snidata(nastaveni));
    if (QFileInfo::exists(slozka.filePath(inisoubor)) && QFileInfo::exists(slozka.filePath(snisoubor)))
        QFile::remove(slozka.filePath(inisoubor));
}

Tinisoubor* nastaveni() {
    return aktualni ? &*aktualni : nullptr;
}

void nastavnastaveni(const Tinisoubor& nastaveni) {
    aktualni = nastaveni;
}

void uvolninastaveni() {
    aktualni.reset();
}

bool spravauzivatelu(const Tinisoubor& nastaveni) {
    return nastaveni.ctibool(sekcesetup, QStringLiteral("uchb"), true);
}

bool spravauzivatelu() {
    return aktualni && spravauzivatelu(*aktualni);
}
