#pragma once

#include "util/chyba.h"

#include <QString>

// The message of the Chyba that f throws, "(no error)" when it throws none: a test compares it, so an
// unexpected error fails that test with its message instead of ending the whole run.
template <typename F> QString chybaz(F&& f) {
    try {
        f();
    } catch (const Chyba& e) {
        return e.zprava();
    }
    return QStringLiteral("(no error)");
}

inline const QString bezchyby = QStringLiteral("(no error)");
