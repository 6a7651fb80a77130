#pragma once

// The fault driver: one core operation runs in a child process that is killed with SIGKILL at a random
// instant; then what it leaves is checked as the next start of the program would meet it.

#include "store/otevirani.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Connection1;
class Uloziste;

namespace zabij {

// The operations the driver knows, by the names of the command line.
inline const QStringList operace = {QStringLiteral("pridani"),      QStringLiteral("zapiszpet"),
                                    QStringLiteral("mazaniSlozky"), QStringLiteral("nastaveni"),
                                    QStringLiteral("spojeni"),      QStringLiteral("dokoseSouboru"),
                                    QStringLiteral("dokoseSlozky"), QStringLiteral("obnoveni"),
                                    QStringLiteral("vysypani"),     QStringLiteral("vycisteni")};
// Operations on files of the program folder only: the engine plays no part in them.
bool jensoubory(const QString& operace);
// Operations on the versions and the trash: the registry must be wholly as before or wholly as after.
bool jehistorie(const QString& operace);

// What one check found.
struct Nalez {
    int integrita = 0; // pragma integrity_check not ok, or the lists of the next start fail
    int obsah = 0;     // a row whose content is not one whole known file, or whose size disagrees
    int osirele = 0;   // content without its row
    int useknute = 0;  // a settings or connection file neither the old nor the new one
    int smes = 0;      // rows of folders, files, versions and the trash neither as before nor as after
    QStringList popis; // what was wrong, for the report
    int celkem() const { return integrita + obsah + osirele + useknute + smes; }
};

// The database as the next start meets it: integrity (SQLite), the three lists, every row's content whole
// and one of the known files (by digest), its size column right, and no content without its row.
void zkontrolujdatabazi(Connection1& spojeni, const QSet<QByteArray>& znameotisky, Nalez& nalez);

// The files of a program folder: each must read back as one of the two versions written.
void zkontrolujnastaveni(const QString& slozka, const QStringList& verze, Nalez& nalez);
void zkontrolujspojeni(const QString& slozka, const QStringList& verze, Nalez& nalez);

// The child: runs the operation on the database of the connection string and the files given; says
// "pripraven" on its standard output just before the operation starts. Returns the exit code.
int dite(const QStringList& argumenty);

// Makes ready what the history operation works on (again after a round that changed it), from the files
// c0..c5; returns the child's argument: the file, folder or trash item, none for emptying and purging.
QString pripravhistorii(Uloziste& uloziste, const QString& operace, const QStringList& c);
// The rows of folders, files, the trash and versions as sorted lines without ids, each content as its digest
// (taken once per content into otisky) and length; a content whose chunks are not whole or not one of the
// known files is counted in nalez.
QStringList snimek(Connection1& spojeni, const QSet<QByteArray>& znameotisky, QHash<qint64, QString>& otisky,
                   Nalez& nalez);
// The lines as the operation leaves them when it completes.
QStringList pooperaci(const QString& operace, const QStringList& pred);

// The two versions of the settings and connection files the child writes in turn.
QStringList verzenastaveni();
QStringList verzespojeni();

} // namespace zabij
