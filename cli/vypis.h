#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Results go to standard output, one line each; messages (what was done, what failed) to standard error.
// Both are made printable on the way out: stored names are anybody's text, and a terminal takes some
// characters as commands.

// One result line: the fields, each made printable, separated by tabs.
void vysledek(const QStringList& pole);
// One message line, made printable whole.
void zprava(const QString& text);

// The text with every character a terminal would act on written out: "\t", "\n", "\r", "\xHH" for the
// other C0 controls and DEL, "\uHHHH" for the C1 controls and the bidirectional embeddings, overrides
// and isolates (U+202A to U+202E, U+2066 to U+2069), and the backslash itself doubled, so that every
// line means one thing. A byte that nazevzbajtu() kept from a name that is no UTF-8 shows as "\xHH".
QString tisknutelne(const QString& text);

// A file name as the disk holds it, for messages: UTF-8 as it is, and each byte that is no part of valid
// UTF-8 kept aside (as U+DC80 to U+DCFF), so that tisknutelne() shows it as "\xHH".
QString nazevzbajtu(const QByteArray& nazev);
