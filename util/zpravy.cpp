/*
 * Texts come from the registered source when one is set, otherwise from the compiled-in table.
 */
#include "util/zpravy.h"

namespace {

const char16_t* const designtexty[velikosttabulkyzprav] = {
#include "util/zpravy_text.inc"
};

// Constructed on first call, so even static initialisers can register a source.
Zdrojzprav& zdroj() {
    static Zdrojzprav z;
    return z;
}

} // namespace

QString designzprava(int n) {
    if (n < 0 || n >= velikosttabulkyzprav)
        return {};
    return QString::fromUtf16(designtexty[n]);
}

void nastavzdrojzprav(Zdrojzprav z) {
    zdroj() = std::move(z);
}

QString zprava(int n) {
    // The source receives n as given, out-of-range values included.
    if (zdroj())
        return zdroj()(n);
    return designzprava(n);
}
