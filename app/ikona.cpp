#include "app/ikona.h"

#include <QString>

// The resources of a static library are registered only when asked for by name.
static void nactiikony() {
    Q_INIT_RESOURCE(ikony);
}

QIcon ikonaprogramu() {
    nactiikony();
    QIcon ikona;
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
        ikona.addFile(QStringLiteral(":/ikony/qvl-%1.png").arg(n), QSize(n, n));
    return ikona;
}
