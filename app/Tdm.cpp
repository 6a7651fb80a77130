#include "app/Tdm.h"

namespace {

const char16_t* const designTexts[Tdm::pocetZprav] = {
#include "app/zpravy_text.inc"
};

Tdm* aktualni = nullptr;

} // namespace

Tdm::Tdm() { aktualni = this; }

Tdm::~Tdm() {
    if (aktualni == this)
        aktualni = nullptr;
}

Tdm* Tdm::instance() { return aktualni; }

QString Tdm::designText(int n) {
    if (n < 0 || n >= pocetZprav)
        return {};
    return QString::fromUtf16(designTexts[n]);
}

QString Tdm::message(int n) const {
    if (n < 0 || n >= pocetZprav || designText(n).isEmpty())
        return {};
    auto it = m_preklady.constFind(n);
    return it != m_preklady.constEnd() ? *it : designText(n);
}

QString message(int n) {
    if (Tdm* dm = Tdm::instance())
        return dm->message(n);
    return Tdm::designText(n);
}
