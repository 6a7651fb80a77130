/*
 * Success, a Chyba and a Zruseno from the download each lead to one odeslihlaseni call before
 * control leaves.
 */
#include "update/aktualizace.h"

#include "update/odeslihlaseni.h"
#include "util/chyba.h"
#include "util/zruseno.h"

QString provedaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni, const QString& databaze,
                          const Tprubehstahovani& prubehstahovani,
                          const std::function<void(const QString& zprava)>& chyba,
                          const std::function<bool()>& zrusit) {
    // Serves as both the reported status and the return value, so "ok" stands unless the Chyba
    // handler replaces it.
    QString stav = QStringLiteral("ok");
    try {
        stahniaktualizaci(novaver, nastaveni, prubehstahovani, zrusit);
    } catch (const Chyba& e) {
        stav = e.zprava();
        if (chyba)
            chyba(stav);
    } catch (const Zruseno&) {
        // Reports here because the rethrow skips the call below.
        odeslihlaseni(QStringLiteral("The update was cancelled"), novaver.soubory, databaze, nastaveni);
        throw;
    }
    odeslihlaseni(stav, novaver.soubory, databaze, nastaveni);
    return stav;
}
