#pragma once

#include <QString>

// Reads a password or PIN: from the terminal with the prompt on standard error and without echo when
// standard input is a terminal, else one line of standard input (so a script can pipe it in and it never
// stands on a command line). The text is neither shown nor kept anywhere else. Throws Chyba when nothing
// can be read.
QString ctipin(const QString& vyzva);
