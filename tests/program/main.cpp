#include "app/Hlaseni.h"
#include "app/okno/TForm1.h"
#include "app/panely/slozkypanel.h"
#include "app/program.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

// Once the window is shown, makes the file current and opens it as F4 does ("folder id:file id").
void otevripozdeji(const QString& co) {
    const QStringList id = co.split(u':');
    if (id.size() != 2)
        return;
    auto* casovac = new QTimer(qApp);
    QObject::connect(casovac, &QTimer::timeout, qApp, [casovac, id] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* okno = qobject_cast<TForm1*>(w);
            if (!okno || !okno->isVisible())
                continue;
            casovac->stop();
            casovac->deleteLater();
            okno->proved([&] { okno->slozkypanel()->ukaz(id.at(0).toLongLong(), id.at(1).toLongLong()); });
            okno->akce("otevritsoubora")->trigger();
            return;
        }
    });
    casovac->start(50);
}

} // namespace

// The program as the tests start it as a process of their own: when the environment holds
// QVL_TEST_ODPOVEDI, its boxes are answered from that comma-separated list ("ano", "ne", "ok"; a box with
// none left gets OK or No) and each is written to the standard error as "caption: text"; QVL_TEST_OTEVRIT
// ("folder id:file id") opens that file once the window is shown. The program a user runs has no such
// way in.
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
    if (const QString otevrit = qEnvironmentVariable("QVL_TEST_OTEVRIT"); !otevrit.isEmpty()) {
        qputenv("QVL_TEST_OTEVRIT", QByteArray());
        otevripozdeji(otevrit);
    }
    return spustprogram(app);
}
