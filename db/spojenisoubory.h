#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The connection files in the program folder: "mssqlqvl.sdl" (ciphered, kept between runs) and
// "mssqlqvl.udl" (the plain data-link file, present only while the connection is being edited).
//
// Reading the ciphered file gives the connection string followed by the CR LF of its line, exactly as it
// was stored; getconnectionstringfromudl leaves it there. Whoever hands the string to the connection
// strips it with bezkoncuradku.

inline constexpr QLatin1String sdlsoubor("mssqlqvl.sdl");
inline constexpr QLatin1String udlsoubor("mssqlqvl.udl");

// Connection and settings files hold a few hundred bytes; a file larger than this is not one of them and
// is not read.
inline constexpr qint64 nejvetsikonfigurace = 1024 * 1024;

// The connection string of a connection file; sifrovane for the ciphered form. Throws Chyba naming the
// file when it is missing, cannot be read or is larger than nejvetsikonfigurace.
QString getconnectionstringfromudl(const QString& udlfile, bool sifrovane);

// Write "mssqlqvl.sdl" from the given string, "mssqlqvl.udl" from the given string, and "mssqlqvl.sdl"
// from "mssqlqvl.udl" when that exists, else from the connection's current string. Each writes
// atomically with owner-only permissions and returns false, showing nothing, when it fails.
bool zapissdl(const QString& programovaSlozka, const QString& s);
bool zapisudl(const QString& programovaSlozka, const QString& s);
bool vytvorsdlsoubor(const QString& programovaSlozka, const QString& aktualniConnectionString);
// Writes a plain data-link file at cesta in the format zapisudl writes; throws Chyba with the system's
// message when it cannot.
void zapisudlsoubor(const QString& cesta, const QString& s);

// The text without the line breaks (CR, LF) at its end.
QString bezkoncuradku(QString text);

// A connection string as a connection file gives it, made ready for the connection: the line break at its
// end gone and the keys the connection cannot use left out (upravconnectionstring). Every item that stays
// is kept as written, its quoting included, so each value reads back as written.
QString pripravconnectionstring(const QString& s);

// The pieces of reading a connection file, visible for tests.
// Text of a file's bytes: the byte-order mark decides (UTF-8, UTF-16 LE, UTF-16 BE); without one valid
// UTF-8 is UTF-8 and anything else Windows-1250, the code page such files are written in.
QString dekodujtext(const QByteArray& bajty);
QString zwindows1250(const QByteArray& bajty);
// Lines split at CR LF, LF or CR; a break at the very end does not start another line.
QStringList radkytextu(const QString& text);
