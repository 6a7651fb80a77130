#pragma once

#include "update/novaverze.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The usage report sent after an update run: ten name=value lines, in this order.
struct Thlaseni {
    QString program; // the running program file, full path
    QString soubory; // the update's soubory, unchanged
    QString os;      // popissystemu()
    QString verze;   // the version being replaced, getverzesouboru of the program
    QString iplocal;
    QString uzivatelpc;
    QString pc;
    QString databaze; // the database of the open connection
    bool isadmin = false;
    QString status; // "ok" or the message of the error that stopped the update
};

// The operating system as "name (Version major.minor, Build n, 64-bit Edition)".
QString popissystemu();

// Form encoding: A-Z, a-z, 0-9, "*", "-", ".", "_" stay, a space becomes "+", every other character its
// UTF-8 bytes as "%" and two upper-case hexadecimal digits.
QByteArray kodujformular(const QString& text);

// The body of the report's POST: the lines' names and values encoded separately, joined with "=" and "&".
QByteArray telohlaseni(const Thlaseni& hlaseni);

// The report with the values of this moment.
Thlaseni sestavhlaseni(const QString& stav, const QString& soubory, const QString& databaze,
                       const Taktualizace& nastaveni);

// The report may go to the server: over https, or over http only to this computer, as it names the user,
// the computer, its address and the database.
bool hlaseniprojdeskryte(const QUrl& server);

// Sends the report as a form POST to server + "/data/qvl/logqvl.php", the configured update server, and
// discards the reply; to a server hlaseniprojdeskryte refuses nothing is sent. Every error, the time-out
// included, is swallowed.
void odeslihlaseni(const QString& stav, const QString& soubory, const QString& databaze,
                   const Taktualizace& nastaveni);
