/*
 * Writes rows of the table uzivatele and builds the text of their audit notes. The insert and the
 * update prepare their statement, bind it through one shared helper and then run it, so both must
 * keep the same placeholder names. The note entry reaches them as finished text.
 */
#include "users/uzivatele.h"

#include "db/Connection1.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// Must run after the statement is prepared, since preparing drops earlier bindings; :pid is left
// to the update.
void navaz(QSqlQuery& q, const Tudajeuzivatele& udaje, const QString& poznamka) {
    q.bindValue(QStringLiteral(":pjmeno"), udaje.jmeno);
    q.bindValue(QStringLiteral(":ppin"), udaje.pin);
    q.bindValue(QStringLiteral(":ptyp"), udaje.typ);
    q.bindValue(QStringLiteral(":ptelefon"), udaje.telefon);
    q.bindValue(QStringLiteral(":pemail"), udaje.email);
    q.bindValue(QStringLiteral(":ppoznamka"), poznamka);
}

} // namespace

QString datumcaspoznamky(const QDateTime& kdy) {
    const QLocale mistni = QLocale::system();
    QString text = mistni.toString(kdy.date(), QLocale::ShortFormat);
    // Compared to the millisecond: 00:00:00.000 gives the date alone, 00:00:00.001 still adds the
    // time.
    if (kdy.time() != QTime(0, 0))
        text += u' ' + mistni.toString(kdy.time(), QLocale::LongFormat);
    return text;
}

QString zaznampoznamky(const QString& udalost, const QDateTime& kdy, const QString& jmeno) {
    return udalost + QStringLiteral(": ") + datumcaspoznamky(kdy) + QStringLiteral(", ") + jmeno;
}

void vlozuzivatele(Connection1& spojeni, const Tudajeuzivatele& udaje, const QString& poznamka) {
    QSqlQuery q(spojeni.db());
    sql::priprav(q, QStringLiteral("insert into uzivatele (jmeno,pin,typ,telefon,email,poznamka)values "
                                   "(:pjmeno,:ppin,:ptyp,:ptelefon,:pemail,:ppoznamka)"));
    navaz(q, udaje, poznamka);
    sql::proved(q);
}

void zmenuzivatele(Connection1& spojeni, qint64 id, const Tudajeuzivatele& udaje, const QString& poznamka) {
    QSqlQuery q(spojeni.db());
    // The dialect supplies the expression that appends to the note; it has to contain :ppoznamka,
    // which navaz binds.
    sql::priprav(q, QStringLiteral("update uzivatele set jmeno=:pjmeno,pin=:ppin,typ=:ptyp,telefon=:ptelefon,"
                                   "email=:pemail,poznamka=") +
                        spojeni.dialekt().pripojpoznamku() + QStringLiteral(" where id=:pid"));
    navaz(q, udaje, poznamka);
    q.bindValue(QStringLiteral(":pid"), id);
    sql::proved(q);
}

void odstranuzivatele(Connection1& spojeni, qint64 id) {
    QSqlQuery q(spojeni.db());
    // An id that matches no row leaves the table unchanged.
    sql::priprav(q, QStringLiteral("delete from uzivatele where id=:pid"));
    q.bindValue(QStringLiteral(":pid"), id);
    sql::proved(q);
}
