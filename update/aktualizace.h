#pragma once

#include "update/novaverze.h"
#include "update/stahovani.h"

#include <QString>

#include <functional>

// The update run behind the window's aktualizaceprogramu, without its texts: downloads and installs the
// offered release (stahniaktualizaci); when that fails, hands the error's message to chyba (the window
// shows its box there) before anything else; then sends the usage report with the outcome and the
// offer's soubory, ignoring its failure. Returns stav: "ok" when "qvla" is in place and may be started,
// otherwise the error's message. Never throws a Chyba; when zrusit stopped the download, throws Zruseno
// after the report (whose status then says the update was cancelled), with no box.
QString provedaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni, const QString& databaze,
                          const Tprubehstahovani& prubehstahovani,
                          const std::function<void(const QString& zprava)>& chyba,
                          const std::function<bool()>& zrusit = {});
