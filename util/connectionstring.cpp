#include "util/fce_import_so.h"

#include <QStringList>

QString upravconnectionstring(const QString& s) {
    if (!s.contains(u';'))
        return {};
    // Items that the data-link editor saves but the connection cannot take; matched anywhere in an item,
    // key or value, so a value that itself held a ";" loses only the part naming the item.
    static const QStringList vynechat = {
        QStringLiteral("Server SPN"),   QStringLiteral("Initial File Name"),
        QStringLiteral("Access Token"), QStringLiteral("Extended Properties"),
        QStringLiteral("Login Prompt"),
    };
    QString vysledek;
    for (const QString& polozka : s.split(u';')) {
        bool ponechat = true;
        for (const QString& text : vynechat) {
            if (polozka.contains(text, Qt::CaseInsensitive)) {
                ponechat = false;
                break;
            }
        }
        if (ponechat)
            vysledek += polozka + u';';
    }
    vysledek.chop(1);
    return vysledek;
}
