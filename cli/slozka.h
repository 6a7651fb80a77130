#pragma once

#include <QList>
#include <QString>

class Connection1;

// A folder of the registry as the subcommands need it.
struct Slozka {
    qint64 id = 0;
    QString nazev;
    QString prava;
};

// The folders whose name equals nazev, oldest first: exactly (letter case too) when any is, else as the
// database's Czech collation compares. Throws Chyba.
QList<Slozka> slozkyjmenem(Connection1& spojeni, const QString& nazev);
