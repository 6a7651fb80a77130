#pragma once

#include "update/novaverze.h"

#include <QByteArray>
#include <QDate>
#include <QLatin1String>
#include <QString>

// The signed version reply. Beside verze, popis and soubory, the document element holds
//   <poradi>7</poradi>                      the release's sequence number (1 and up)
//   <platnost>2027-01-31</platnost>         the last day (UTC) the reply may be believed
//   <soubor nazev="qvla" delka="123" sha256="64 hex digits"/>   one per file to download
// and the exact bytes of the reply are signed with Ed25519 (a 64-byte detached signature).

// The kinds of a refused reply, as Chyba::druh() names them: not signed by the maker's key, older than one
// accepted before, expired, and not a reply of the form above.
inline constexpr QLatin1String druhpodpisu("podpis");
inline constexpr QLatin1String druhstarsi("starsi");
inline constexpr QLatin1String druhprosle("prosla");
inline constexpr QLatin1String druhvadne("vadna");

// The signature verifies with the 32-byte public key.
bool overpodpis(const QByteArray& telo, const QByteArray& podpis, const QByteArray& klic);

// Reads a reply whose signature has verified into vysledek. Throws Chyba when the reply is not
// well-formed, lacks a valid sequence, expiry or file list (druhvadne), has a sequence below
// nejnizsiporadi (druhstarsi) or has expired before dnes (druhprosle); then nothing is stored. Otherwise
// reads verze, popis and soubory in that order, the first child element of each name, and throws (druhvadne)
// when one holds elements instead of text, keeping what was stored before it.
void ctiodpoved(const QByteArray& telo, quint64 nejnizsiporadi, const QDate& dnes, Tnovaverze& vysledek);

// The highest sequence accepted in the program folder, 0 when none was; throws Chyba when the file holds
// something else than a number.
quint64 ctiporadi(const QString& programovaslozka);
// Records the sequence atomically; throws Chyba.
void zapisporadi(const QString& programovaslozka, quint64 poradi);
