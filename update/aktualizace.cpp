#include "update/aktualizace.h"

#include "update/odeslihlaseni.h"
#include "util/chyba.h"

QString provedaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni, const QString& databaze,
                          const Tprubehstahovani& prubehstahovani,
                          const std::function<void(const QString& zprava)>& chyba) {
    QString stav = QStringLiteral("ok");
    try {
        stahniaktualizaci(novaver, nastaveni, prubehstahovani);
    } catch (const Chyba& e) {
        stav = e.zprava();
        if (chyba)
            chyba(stav);
    }
    odeslihlaseni(stav, novaver.soubory, databaze, nastaveni);
    return stav;
}
