/*
 * Runs statements for the tests and turns a failure into a warning and a plain return value, so
 * the calling test decides what follows.
 */
#include "support/dotazy.h"

#include "db/Connection1.h"
#include "util/chyba.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

QVariant hodnotadotazu(QSqlDatabase& db, const QString& dotaz) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A statement that ran but gave no row takes the same path as one that failed.
    if (!q.exec(dotaz) || !q.next()) {
        qWarning() << dotaz << q.lastError().text();
        return QStringLiteral("<chyba>");
    }
    const QVariant v = q.value(0);
    // The value is copied out by now; finishing frees the result before the caller goes on with
    // the connection.
    q.finish();
    return v;
}

bool provedprikaz(QSqlDatabase& db, const QString& prikaz) {
    QSqlQuery q(db);
    if (!q.exec(prikaz)) {
        qWarning() << prikaz << q.lastError().text();
        return false;
    }
    return true;
}

std::unique_ptr<Connection1> otevrispojeni(const QString& retezec) {
    auto c = std::make_unique<Connection1>();
    try {
        c->open(retezec);
        c->sessionSetup();
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return nullptr;
    }
    return c;
}
