#include "cli/pin.h"

#include "cli/vypis.h"
#include "util/chyba.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input without its line end; false at the end of input before any character.
bool ctiradek(std::string& radek) {
    radek.clear();
    int c = 0;
    bool neco = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        neco = true;
        if (c == '\n')
            break;
        radek.push_back(char(c));
    }
    if (!radek.empty() && radek.back() == '\r')
        radek.pop_back();
    return neco;
}

} // namespace

bool ctitajne(const QString& vyzva, QString& text) {
    std::string radek;
    bool precteno = false;
    if (isatty(STDIN_FILENO)) {
        std::fputs(tisknutelne(vyzva).toUtf8().constData(), stderr);
        std::fflush(stderr);
        termios puvodni{};
        const bool terminal = tcgetattr(STDIN_FILENO, &puvodni) == 0;
        if (terminal) {
            termios bezozveny = puvodni;
            bezozveny.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &bezozveny);
        }
        precteno = ctiradek(radek);
        if (terminal)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &puvodni);
        std::fputs("\n", stderr);
    } else {
        precteno = ctiradek(radek);
    }
    text = QString::fromLocal8Bit(radek.data(), qsizetype(radek.size()));
    // The copy in the buffer is wiped; the QString lives only as long as its user needs it.
    std::fill(radek.begin(), radek.end(), '\0');
    return precteno;
}

QString ctipin(const QString& vyzva) {
    QString pin;
    if (!ctitajne(vyzva, pin))
        throw Chyba(QStringLiteral("No PIN was given."));
    return pin;
}
