#include "util/fce_import_so.h"

#include "qvl_config.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString formatujverzi(int hlavni, int vedlejsi, int vydani, int sestaveni) {
    return QString::asprintf("%d.%02d.%02d.%02d", hlavni, vedlejsi, vydani, sestaveni);
}

// Only the program carries a version here, compiled in from the build; any other file has none.
QString getverzesouboru(const QString& soubor) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString dotaz = QFileInfo(soubor).canonicalFilePath();
    if (dotaz.isEmpty() || dotaz != program)
        return {};
    const QStringList casti = QStringLiteral(QVL_VERSION).split(u'.');
    int cisla[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < casti.size(); ++i)
        cisla[i] = casti.at(i).toInt();
    return formatujverzi(cisla[0], cisla[1], cisla[2], cisla[3]);
}
