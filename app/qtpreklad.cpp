#include "app/qtpreklad.h"

#include "app/Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>

namespace {

QPointer<QTranslator>& nainstalovany() {
    static QPointer<QTranslator> t;
    return t;
}

} // namespace

bool nactiQtPreklad(QCoreApplication& app, const QString& jazyk) {
    if (QTranslator* stary = nainstalovany()) {
        QCoreApplication::removeTranslator(stary);
        delete stary;
    }

    const QString kod = jazyk == QLatin1String(Tdm::designJazyk) ? QStringLiteral("cs") : jazyk.trimmed();
    // The code comes from a language file and becomes part of a file name: letters and one "_" only.
    static const QRegularExpression platny(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z]{2,4})?$"));
    if (!platny.match(kod).hasMatch())
        return false;

    auto* preklad = new QTranslator(&app);
    const QString soubor = QStringLiteral("qtbase_") + kod + QStringLiteral(".qm");
    const QStringList slozky = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& slozka : slozky) {
        // Only the exact file: QTranslator::load would otherwise fall back to "qtbase.qm" and the like.
        const QString cesta = QDir(slozka).filePath(soubor);
        if (QFileInfo::exists(cesta) && preklad->load(cesta)) {
            QCoreApplication::installTranslator(preklad);
            nainstalovany() = preklad;
            return true;
        }
    }
    delete preklad;
    return false;
}
