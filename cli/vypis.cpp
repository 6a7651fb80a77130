#include "cli/vypis.h"

#include <cstdio>

void vysledek(const QString& radek) {
    std::fputs((radek + u'\n').toUtf8().constData(), stdout);
}

void zprava(const QString& text) {
    std::fflush(stdout);
    std::fputs((QStringLiteral("qvlctl: ") + text + u'\n').toUtf8().constData(), stderr);
}
