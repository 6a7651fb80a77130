/*
 * Checks that a connection string, once parsed, survives being composed and parsed again; input
 * the parser refuses with Chyba counts as a pass.
 */
#include "fuzz/vstupy.h"

#include "db/initstring.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

namespace {

// Items are compared by position, so a changed order is a difference too; equal sizes come first
// because one index walks both lists.
bool stejne(const InitString& a, const InitString& b) {
    if (a.polozky().size() != b.polozky().size())
        return false;
    for (qsizetype i = 0; i < a.polozky().size(); ++i) {
        if (a.polozky()[i].klic != b.polozky()[i].klic || a.polozky()[i].hodnota != b.polozky()[i].hodnota)
            return false;
    }
    return true;
}

} // namespace

bool fuzz::connectionstring(const QByteArray& data) {
    const QString text = QString::fromUtf8(data);
    upravconnectionstring(text);
    try {
        const InitString prvni = InitString::parse(text);
        const InitString druhy = InitString::parse(prvni.compose());
        if (!stejne(prvni, druhy))
            return false;
    } catch (const Chyba&) {
        // A string that is not an init string is refused; the connection reports it.
    }
    return true;
}
