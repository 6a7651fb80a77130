#pragma once

#include "users/inisoubor.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <optional>

// The local settings of an installation: "qvl.ini" (plain, handed over by an administrator) and "qvl.sni"
// (ciphered, written at every normal exit), both in the program folder, section "setup".
inline constexpr QLatin1String inisoubor("qvl.ini");
inline constexpr QLatin1String snisoubor("qvl.sni");
inline constexpr QLatin1String sekcesetup("setup");

// The settings of a program folder: "qvl.sni" when it exists, with a "qvl.ini" beside it applied over it
// (each key the plain file names takes its value from there; every other key keeps the ciphered value),
// else "qvl.ini" alone, else nothing. A file that is there but gives nothing (it cannot be read, is larger
// than nejvetsikonfigurace, or is a "qvl.sni" without a "setup" section, written with another key text for
// example) adds nothing, and its path goes to necitelny when given (a "qvl.ini" only when no ciphered
// settings were read, so that the defaults apply). The bytes of the "qvl.ini" that was applied go to ini
// when given (nothing when none was).
Tinisoubor nactinastaveni(const QString& programovaSlozka, QString* necitelny = nullptr,
                          std::optional<QByteArray>* ini = nullptr);
// Writes the settings into "qvl.sni" atomically and readable by the owner only, then deletes "qvl.ini"
// when it still holds exactly the bytes ini that were applied at loading: a plain file placed or changed
// since is kept for the next start. Throws Chyba when "qvl.sni" cannot be written ("qvl.ini" is then
// kept).
void ulozinastaveni(const QString& programovaSlozka, const Tinisoubor& nastaveni,
                    const std::optional<QByteArray>& ini = std::nullopt);

// The bytes of "qvl.sni" for the settings: the INI text ciphered as a whole, UTF-8 with a byte-order
// mark, lines ending with CR LF; and the settings such bytes hold.
QByteArray snidata(const Tinisoubor& nastaveni);
Tinisoubor zsnidat(const QByteArray& data);

// The settings object of the run: it exists from nactiini to ulozini of the main window, together with the
// bytes of the "qvl.ini" it was loaded with, which saving may then delete.
Tinisoubor* nastaveni();
void nastavnastaveni(const Tinisoubor& nastaveni, const std::optional<QByteArray>& ini = std::nullopt);
std::optional<QByteArray> nactenyini();
void uvolninastaveni();

// Whether user management is on: key "uchb" of section "setup", on when missing or not an integer. The
// check box and the login step both read it here, so empty or unreadable settings never turn the login
// off.
bool spravauzivatelu(const Tinisoubor& nastaveni);
// The same for the settings of the run; off when they have not been loaded (the run that only installs an
// update).
bool spravauzivatelu();
