#pragma once

#include "update/novaverze.h"

#include <QList>
#include <QString>

#include <functional>

// An item of soubory: the remote part (after server + "/data/qvl/") and the local file name relative to
// the program folder.
struct Tpolozkaaktualizace {
    QString vzdaleny;
    QString mistni;
};

// Splits soubory at ";" into remote=local items, split at the first "="; empty pieces are skipped. Throws
// Chyba for an item without "=" or with an empty part, for a local name that would leave the program
// folder (absolute or containing "..") and for one of the program folder's own data (jedatovysoubor).
QList<Tpolozkaaktualizace> rozdelsoubory(const QString& soubory);

// Bytes received so far and the expected total of the current download (-1 when unknown).
using Tprubehstahovani = std::function<void(qint64 hotovo, qint64 celkem)>;

// Downloads and installs the offered release into the program folder. Throws Chyba at the first failing
// step, with nothing replaced and no temporary file left:
//  1. the items of soubory are checked (rozdelsoubory) and each must be in the signed file list;
//  2. the new program and every item are downloaded into temporary files in the program folder, each
//     stopping at its listed length and compared with its SHA-256 (so a read-only folder fails here,
//     before anything is downloaded);
//  3. only when all of them match: the running program (nastaveni.program) and each existing local file
//     are copied to their names + ".old", each copy with the mode of its original, then the new program is
//     renamed into place as "qvla" (with the running program's permissions) and every item over its local
//     name (keeping the old file's permissions).
// A failed download throws "Error downloading URL: " and the address, followed by the reason.
void stahniaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni,
                       const Tprubehstahovani& prubehstahovani = {});
