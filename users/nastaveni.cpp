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

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<QByteArray> obsah(const QString& cesta) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = soubor.readAll();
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

Tinisoubor nactinastaveni(const QString& programovaSlozka) {
    const QDir slozka(programovaSlozka);
    if (QFileInfo::exists(slozka.filePath(snisoubor)))
        return zsnidat(obsah(slozka.filePath(snisoubor)).value_or(QByteArray()));
    if (const std::optional<QByteArray> ini = obsah(slozka.filePath(inisoubor)))
        return Tinisoubor(zutf8(*ini));
    return {};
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

bool spravauzivatelu() {
    return aktualni && aktualni->ctibool(sekcesetup, QStringLiteral("uchb"), false);
}
