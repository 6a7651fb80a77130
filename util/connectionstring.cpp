#include "util/fce_import_so.h"

#include <QStringList>

namespace {

bool mezera(QChar c) {
    return c.unicode() <= 0x20;
}

// Where the item starting at zacatek ends (at its ";" or the end of the text), and its key: the text up to
// the first "=" that is not doubled. A value in " or ' runs to its closing quote (the quote doubled inside
// it), so a ";" inside it does not end the item; an unclosed quote runs to the end.
qsizetype konecpolozky(const QString& s, qsizetype zacatek, QString& klic) {
    const qsizetype n = s.size();
    qsizetype i = zacatek;
    while (i < n && s[i] != u';') {
        if (s[i] == u'=') {
            if (i + 1 < n && s[i + 1] == u'=') {
                i += 2;
                continue;
            }
            break;
        }
        ++i;
    }
    klic = s.mid(zacatek, i - zacatek);
    if (i >= n || s[i] == u';')
        return i;
    ++i;
    while (i < n && mezera(s[i]) && s[i] != u';')
        ++i;
    if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
        const QChar uvozovka = s[i++];
        while (i < n) {
            if (s[i] == uvozovka) {
                if (i + 1 < n && s[i + 1] == uvozovka) {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
    }
    while (i < n && s[i] != u';')
        ++i;
    return i;
}

} // namespace

QString upravconnectionstring(const QString& s) {
    if (!s.contains(u';'))
        return {};
    // Items that the data-link editor saves but the connection cannot take, matched anywhere in an item's
    // key. Values are never looked into: a password may hold any of these texts or a ";" and still
    // reaches the connection whole.
    static const QStringList vynechat = {
        QStringLiteral("Server SPN"),   QStringLiteral("Initial File Name"),
        QStringLiteral("Access Token"), QStringLiteral("Extended Properties"),
        QStringLiteral("Login Prompt"),
    };
    QString vysledek;
    qsizetype i = 0;
    while (true) {
        QString klic;
        const qsizetype konec = konecpolozky(s, i, klic);
        bool ponechat = true;
        for (const QString& text : vynechat) {
            if (klic.contains(text, Qt::CaseInsensitive)) {
                ponechat = false;
                break;
            }
        }
        if (ponechat)
            vysledek += s.mid(i, konec - i) + u';';
        if (konec >= s.size())
            break;
        i = konec + 1;
    }
    vysledek.chop(1);
    return vysledek;
}
