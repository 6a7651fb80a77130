#include "app/dialogy/kopieprocteni.h"

#include "app/dialogy/Tspojenidialog.h"
#include "store/otevirani.h"
#include "util/fce_import_so.h"

#include <QFile>

namespace {

// A program that ends this soon after its start has handed the file to another process (an instance
// already running), which may still read the copy.
constexpr qint64 predani = 2000;

} // namespace

void otevrijenprocteni(const Kopie& kopie, QWidget* rodic) {
    QFile::setPermissions(kopie.cesta,
                          QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    if (Tspojenidialog::jeudl(kopie.cesta)) {
        Tspojenidialog::otevri(kopie.cesta, rodic);
        return;
    }
    // The caller may be gone when the program ends: nothing of it is used afterwards.
    const Spusteni spusteni = spustacekej(kopie.cesta, {}, kopie.slozka);
    if (spusteni.proces && !spusteni.preruseno && spusteni.trvani >= predani)
        smazkopii(kopie);
}
