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

// Downloads and installs the offered release into the program folder, all or nothing. Throws Chyba at the
// first failing step, with the program folder as it was before and no temporary file left:
//  1. the items of soubory are checked (rozdelsoubory) and each must be in the signed file list;
//  2. the new program and every item are downloaded into temporary files in the program folder, each
//     stopping at its listed length and compared with its SHA-256 (so a read-only folder fails here,
//     before anything is downloaded), and given the mode it will have: the new program the running
//     program's, an item that of the file it replaces (rw-r--r-- for a new one);
//  3. only when all of them match: the running program (nastaveni.program) and each existing local file
//     are copied to temporary files, each with the mode of its original;
//  4. the copies are renamed over the names + ".old", then the new program over "qvla" and every item over
//     its local name (making its folders). Should one of them fail, every file put in place is put back
//     (the very file that was there, so with its mode), what was new is removed with the folders made
//     for it, and the error is thrown.
// A failed download throws "Error downloading URL: " and the address, followed by the reason. zrusit is
// asked during the downloads and once more when the copies are taken: true stops the update, nothing in
// place yet, with Zruseno.
void stahniaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni,
                       const Tprubehstahovani& prubehstahovani = {},
                       const std::function<bool()>& zrusit = {});
