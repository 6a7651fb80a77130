#pragma once

#include "update/novaverze.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The signed version reply. Beside verze, popis and soubory, the document element holds
//   <poradi>7</poradi>                      the release's sequence number (1 and up)
//   <platnost>2027-01-31</platnost>         the last day (UTC) the reply may be believed
//   <soubor nazev="qvla" delka="123" sha256="64 hex digits"/>   one per file to download
// and the exact bytes of the reply are signed with Ed25519 (a 64-byte detached signature).

// The signature verifies with the 32-byte public key.
bool overpodpis(const QByteArray& telo, const QByteArray& podpis, const QByteArray& klic);

// Reads a reply whose signature has verified into vysledek. Throws Chyba when the reply is not
// well-formed, lacks a valid sequence, expiry or file list, has a sequence below nejnizsiporadi or has
// expired before dnes; then nothing is stored. Otherwise reads verze, popis and soubory in that order, the
// first child element of each name, and throws when one holds elements instead of text, keeping what was
// stored before it.
void ctiodpoved(const QByteArray& telo, quint64 nejnizsiporadi, const QDate& dnes, Tnovaverze& vysledek);

// The highest sequence accepted in the program folder, 0 when none was; throws Chyba when the file holds
// something else than a number.
quint64 ctiporadi(const QString& programovaslozka);
// Records the sequence atomically; throws Chyba.
void zapisporadi(const QString& programovaslozka, quint64 poradi);
