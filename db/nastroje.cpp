/*
 * Presents what the connection's dialect reports as text for the user, and serves the connection
 * editor through a Connection1 local to each call, so those calls leave the program's own
 * connection alone.
 */
#include "db/nastroje.h"

#include "db/Connection1.h"
#include "db/initstring.h"

#include <QVariant>

namespace {

QString hodnota(const QVariant& v, const QLocale& jazyk) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 12.5 becomes 12.50, or 12,50 where jazyk has a decimal comma.
        return jazyk.toString(v.toDouble(), 'f', 2);
    default:
        return v.toString();
    }
}

} // namespace

QString zpravaovelikosti(Connection1& spojeni, const QLocale& jazyk) {
    if (!spojeni.isOpen())
        return {};
    QString text;
    for (const auto& [nazev, v] : spojeni.dialekt().velikost(spojeni.db()))
        text += nazev + QStringLiteral(": ") + hodnota(v, jazyk) + QStringLiteral("\r\n");
    return text;
}

QString zpravaoserveru(Connection1& spojeni) {
    return spojeni.dialekt().server(spojeni.db());
}

QStringList seznamdatabazi(const QString& connectionString) {
    InitString s = InitString::parse(connectionString);
    // Removed before connecting, so the list does not depend on the named database being one that
    // can be opened.
    s.odeber(klic::initialCatalog);
    Connection1 spojeni;
    spojeni.open(s.compose());
    return spojeni.dialekt().databaze(spojeni.db());
}

void zkusspojeni(const QString& connectionString) {
    Connection1 spojeni;
    spojeni.open(connectionString);
}
