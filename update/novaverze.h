#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// A file of the offered release as the signed reply lists it: its remote name (the part after
// "/data/qvl/"), its exact length and its SHA-256.
struct Tsouborvydani {
    QString nazev;
    qint64 delka = 0;
    QByteArray sha256; // 32 bytes
};

// Why a check learnt nothing it could believe: no connection to the server (or no network at all), a
// time limit reached, an answer that is not a reply (an error status), a signature that does not verify
// with the maker's key, a release older than one accepted before, an expired reply, a reply not of the
// agreed form, or anything else (the accepted sequence cannot be read).
enum class Tselhani { zadne, spojeni, limit, odpoved, podpis, starsi, prosla, vadna, jine };

// The version the update server offers. verze, soubory and popis are the reply's elements; all three are
// empty when nothing was learnt, and popis holds the error text after a failed check, whose kind is in
// selhani (zadne only after a check that succeeded). The rest comes with the signature and is filled only
// in a reply that verified.
struct Tnovaverze {
    QString verze;
    QString soubory;
    QString popis;
    Tselhani selhani = Tselhani::zadne;
    quint64 poradi = 0;                 // the release's sequence number, only ever growing
    QDate platnost;                     // the reply holds through this day (UTC)
    QList<Tsouborvydani> seznamsouboru; // every file to download, the new program included
};

// Where and how the update is fetched. The window fills it from the build settings and the local settings
// (vychozinastaveniaktualizace); tests point it at a local server with a key of their own.
struct Taktualizace {
    QString server;           // base address, http or https, without the trailing "/"
    QByteArray klic;          // the maker's Ed25519 public key, 32 bytes
    QString program;          // the running program file
    QString programovaslozka; // the folder of the installation, where the accepted sequence is kept too
    int necinnostms = 30000;  // a request that receives nothing for this long fails
    int dotazms = 60000;      // the whole version query (reply and signature) at most this long
    int stazenims = 900000;   // each download at most this long
};

// The file names of the update: the new program as it is downloaded and started, the program it replaces,
// and the file keeping the highest accepted sequence number.
QString aktualizacniprogram();
QString hlavniprogram();
QString souborporadi();

// The program folder's own data, which a release never carries and an update never writes: a SQLite
// database ("<name>.sqlite" with its "-wal", "-shm" and "-journal" files), the local settings ("qvl.ini",
// "qvl.sni"), the connection files ("mssqlqvl.sdl", "mssqlqvl.udl"), the layout ("pos.ini") and the
// accepted sequence (souborporadi()). cesta is a path relative to the program folder; its name part is
// compared, in whatever folder, without regard to letter case. The maker's tool and the update both ask
// here.
bool jedatovysoubor(const QString& cesta);

// The settings from the build, overridden by non-empty updateserver and updatekey (base64) values of the
// local settings. program is the running program file; its folder is the program folder.
Taktualizace vychozinastaveniaktualizace(const QString& program, const QString& updateserver = {},
                                         const QString& updatekey = {});

// The server is worth asking: it is on this machine's loopback, or jeinternet finds a connection.
bool serverdostupny(const QString& server);

// The decision of ukaznovaverzi: the offer names a version and it differs, as text, from the running
// program's (older ones are offered too).
bool nabizinovou(const Tnovaverze& newver, const QString& verzeprogramu);

// The version query: GET server + "/data/qvl/qvla.php" and its signature at the same address + ".sig".
// The reply is believed only when the signature verifies with the key, its sequence is not lower than the
// highest accepted before and it has not expired; then its sequence is recorded. Never throws: a failure
// leaves verze empty (unless the signed reply itself stored it before failing), puts the error's text into
// popis and its kind into selhani; so does a server that serverdostupny finds out of reach.
Tnovaverze nactinovaverzi(const Taktualizace& nastaveni);
