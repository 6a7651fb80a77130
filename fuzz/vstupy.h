#pragma once

#include <QByteArray>

// What each parser's fuzz target does with one input. The targets under fuzz/ and the corpus replay of
// the tests call the same functions. Each returns false when a property that must hold for every input
// does not (a crash, a sanitizer report or a hang are findings on their own).
namespace fuzz {

// The connection files: the bytes decoded in every encoding the reader knows, split into lines, and the
// file read back from disk both as a plain data-link file and as the ciphered one.
bool spojenisoubor(const QByteArray& data);
// The connection-string cleaner and the init-string reader: a parsed string composed and read again
// gives the same items.
bool connectionstring(const QByteArray& data);
// The cipher: the first line is the key, the rest the text; deciphering what was ciphered gives the
// text back. The bytes also go through the decipher of the settings file.
bool sifra(const QByteArray& data);
// The settings INI reader: written and read again, the settings give the same text.
bool inisoubor(const QByteArray& data);
// The language file reader and its escape codes.
bool lngsoubor(const QByteArray& data);
// The layout file reader, from a file on disk.
bool rozlozeni(const QByteArray& data);

} // namespace fuzz
