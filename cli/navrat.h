#pragma once

#include "util/chyba.h"

// The exit status of qvlctl, which scripts rely on.
namespace navrat {
constexpr int ok = 0;
// verify found a damaged content or one that belongs to nothing, export met a damaged one (and wrote the
// rest), or copy-to found a content that did not arrive whole.
constexpr int poskozeno = 1;
// The command line asks for something qvlctl does not do.
constexpr int pouziti = 2;
// Anything else failed: the connection, a statement, a file, a refused target, a wrong PIN.
constexpr int chyba = 3;
} // namespace navrat

// A command line qvlctl cannot run; the message says what is wrong with it.
class Chybapouziti : public Chyba {
public:
    using Chyba::Chyba;
};
