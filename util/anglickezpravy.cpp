// The English source of the message table, apart from the table itself, which parsers are built with alone.
#include "util/lngsoubor.h"
#include "util/zpravy.h"

#include <memory>

Zdrojzprav anglickezpravy() {
    Q_INIT_RESOURCE(resources);
    auto anglicky = std::make_shared<const QHash<int, QString>>(
        LngSoubor::nacti(QStringLiteral(":/lng/english.lng")).value_or(LngSoubor()).zpravy());
    return [anglicky](int n) {
        const QString design = designzprava(n);
        const QString text = anglicky->value(n);
        return design.isEmpty() || text.isEmpty() ? design : text;
    };
}
