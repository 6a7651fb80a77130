#pragma once

#include <QByteArray>
#include <QString>

// Names of files and folders as the disk holds them: bytes, which are UTF-8 on a system of today but may be
// in an older 8-bit encoding in archives from elsewhere (Windows-1250 or ISO-8859-2 in Czech ones).

// The length of the valid UTF-8 sequence at the start of b (zbyva bytes at most, at least 1), 0 when there
// is none: no overlong form, no surrogate, nothing past U+10FFFF.
qsizetype delkautf8(const uchar* b, qsizetype zbyva);

// The name to store for a name on disk, and how it was read.
struct Nazevdisku {
    QString nazev;
    // Empty for a name in UTF-8; otherwise how it was read, for the message that says so.
    QString cteni;
};

// Valid UTF-8 as it is. A name that holds more UTF-8 letters beyond ASCII than bytes that are no part of
// UTF-8 is UTF-8 with faults: each such byte becomes U+FFFD. Any other name is an 8-bit one: Windows-1250
// when it holds a byte from 0x80 to 0x9F (control codes in ISO-8859-2, letters such as š, ť, ž in
// Windows-1250), ISO-8859-2 otherwise. The two agree on every Czech letter except Š, Ť, Ž, š, ť and ž.
Nazevdisku nazevdisku(const QByteArray& bajty);
