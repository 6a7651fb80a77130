#pragma once

#include <QString>

// Reads a secret line: from the terminal with the prompt on standard error and without echo when standard
// input is a terminal, else one line of standard input (so a script can pipe it in and it never stands on
// a command line). The text is neither shown nor kept anywhere else. False when standard input ended
// before any character.
bool ctitajne(const QString& vyzva, QString& text);

// A password or PIN read so. Throws Chyba when nothing can be read.
QString ctipin(const QString& vyzva);
