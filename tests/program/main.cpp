#include "app/Hlaseni.h"
#include "app/program.h"

#include <QApplication>

// The program as the tests start it as a process of their own: when the environment holds
// QVL_TEST_ODPOVEDI, its boxes are answered from that comma-separated list ("ano", "ne", "ok"; a box with
// none left gets OK or No) and each is written to the standard error as "caption: text". The program a
// user runs has no such way in.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const char* promenna = "QVL_TEST_ODPOVEDI";
    if (qEnvironmentVariableIsSet(promenna)) {
        Hlaseni::setTestovaciRezim(true);
        Hlaseni::setVypisNaStderr(true);
        const QString odpovedi = qEnvironmentVariable(promenna);
        for (const QString& o : odpovedi.split(u',', Qt::SkipEmptyParts))
            Hlaseni::pripravOdpoved(o == QLatin1String("ano")  ? Hlaseni::Odpoved::ano
                                    : o == QLatin1String("ne") ? Hlaseni::Odpoved::ne
                                                               : Hlaseni::Odpoved::ok);
        // The answers are this process's own; a program it starts meets its boxes unanswered.
        qputenv(promenna, QByteArray());
    }
    return spustprogram(app);
}
