/*
 * Decides whether a login is needed and establishes the current user, either as the built-in
 * administrator or from the row of uzivatele whose stored PIN matches. Both ways fill the
 * process-wide records behind aktualniuzivatel() and prihlasen().
 */
#include "users/prihlaseni.h"

#include "db/dialekt.h"
#include "users/tuzivatel.h"
#include "util/fce_import_so.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString orizni(const QString& text) {
    qsizetype zacatek = 0;
    qsizetype konec = text.size();
    while (zacatek < konec && text.at(zacatek).unicode() <= 0x20)
        ++zacatek;
    while (konec > zacatek && text.at(konec - 1).unicode() <= 0x20)
        --konec;
    return text.mid(zacatek, konec - zacatek);
}

QString ulozenypin(const QString& text) {
    // Trimming comes before hashing, so " 1234 " and "1234" have the same stored form. A change
    // here would stop PINs already stored from matching.
    return getmd5(orizni(text));
}

bool prihlaseninutne(bool spravauzivatelu, bool spojeniotevreno, int pocetuzivatelu) {
    return spravauzivatelu && spojeniotevreno && pocetuzivatelu > 0;
}

void prihlasjakovestavenyadministrator() {
    aktualniuzivatel() = vestavenyadministrator();
    prihlasen() = true;
}

bool prihlaspinem(QSqlDatabase& db, const QString& text) {
    QSqlQuery q(db);
    sql::priprav(q, QStringLiteral("select * from uzivatele where pin=:pheslo"));
    q.bindValue(QStringLiteral(":pheslo"), ulozenypin(text));
    sql::proved(q);
    if (!q.next()) {
        prihlasen() = false;
        return false;
    }
    tuzivatel u;
    u.jmeno = q.value(QStringLiteral("jmeno")).toString();
    // heslo takes the stored form from the database, not the text that was typed.
    u.heslo = q.value(QStringLiteral("pin")).toString();
    u.typ = q.value(QStringLiteral("typ")).toString();
    u.userid = q.value(QStringLiteral("id")).toInt();
    u.telefon = q.value(QStringLiteral("telefon")).toString();
    u.email = q.value(QStringLiteral("email")).toString();
    aktualniuzivatel() = u;
    prihlasen() = true;
    return true;
}
