#pragma once

#include <QDateTime>
#include <QString>

class Connection1;

// What the user editor writes into a row of uzivatele: texts already trimmed, the PIN in its stored form.
struct Tudajeuzivatele {
    QString jmeno;
    QString pin;
    QString typ;
    QString telefon;
    QString email;
};

// A moment as the audit note writes it: the short date and the long time of the user's regional
// settings, the time left out at exactly midnight.
QString datumcaspoznamky(const QDateTime& kdy);

// One audit note entry: the event's text, ": ", the moment, ", " and the name of who did it.
QString zaznampoznamky(const QString& udalost, const QDateTime& kdy, const QString& jmeno);

// Inserts a user whose note is the given entry.
void vlozuzivatele(Connection1& spojeni, const Tudajeuzivatele& udaje, const QString& poznamka);
// Rewrites the user id and appends the entry to its note, with no separator (a NULL note stays NULL).
void zmenuzivatele(Connection1& spojeni, qint64 id, const Tudajeuzivatele& udaje, const QString& poznamka);
// Deletes the user id.
void odstranuzivatele(Connection1& spojeni, qint64 id);
