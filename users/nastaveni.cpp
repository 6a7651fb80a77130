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
std::optional<QByteArray> aktualniini;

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

Tinisoubor nactinastaveni(const QString& programovaSlozka, QString* necitelny,
                          std::optional<QByteArray>* ini) {
    const QDir slozka(programovaSlozka);
    const QString sni = slozka.filePath(snisoubor);
    const QString cestaini = slozka.filePath(inisoubor);
    Tinisoubor vysledek;
    QString nic; // the first file that is there but gives nothing
    if (QFileInfo::exists(sni)) {
        const std::optional<QByteArray> data = obsah(sni);
        if (data)
            vysledek = zsnidat(*data);
        if (vysledek.prazdny())
            nic = sni;
    }
    if (ini)
        ini->reset();
    if (QFileInfo::exists(cestaini)) {
        // An administrator hands settings over in the plain file: what it names wins over the ciphered file.
        if (const std::optional<QByteArray> data = obsah(cestaini)) {
            const Tinisoubor prednost(zutf8(*data));
            if (vysledek.prazdny())
                vysledek = prednost;
            else
                for (const QString& sekce : prednost.sekce())
                    for (const QString& klic : prednost.klice(sekce))
                        vysledek.zapistext(sekce, klic, prednost.ctitext(sekce, klic));
            if (ini)
                *ini = *data;
        } else if (nic.isEmpty() && vysledek.prazdny()) {
            // Reported only where the defaults now apply; readable ciphered settings stand as they are.
            nic = cestaini;
        }
    }
    if (!nic.isEmpty() && necitelny)
        *necitelny = nic;
    return vysledek;
}

void ulozinastaveni(const QString& programovaSlozka, const Tinisoubor& nastaveni,
                    const std::optional<QByteArray>& ini) {
    const QDir slozka(programovaSlozka);
    zapisatomicky(slozka.filePath(snisoubor), snidata(nastaveni));
    // Only the plain file whose content is now ciphered goes; one placed or changed during the run waits for
    // the next start.
    const QString cestaini = slozka.filePath(inisoubor);
    if (ini && QFileInfo::exists(cestaini) && obsah(cestaini) == ini)
        QFile::remove(cestaini);
}

Tinisoubor* nastaveni() {
    return aktualni ? &*aktualni : nullptr;
}

void nastavnastaveni(const Tinisoubor& nastaveni, const std::optional<QByteArray>& ini) {
    aktualni = nastaveni;
    aktualniini = ini;
}

std::optional<QByteArray> nactenyini() {
    return aktualniini;
}

void uvolninastaveni() {
    aktualni.reset();
    aktualniini.reset();
}

bool spravauzivatelu(const Tinisoubor& nastaveni) {
    return nastaveni.ctibool(sekcesetup, QStringLiteral("uchb"), true);
}

bool spravauzivatelu() {
    return aktualni && spravauzivatelu(*aktualni);
}
