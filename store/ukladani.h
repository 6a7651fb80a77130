#pragma once

#include "db/obsah.h"

#include <QString>
#include <QStringList>

class Connection1;
class QMimeData;

// The stored name of the file id, or a null string when no row has that id. Throws Chyba.
QString ulozenynazev(Connection1& spojeni, qint64 id);

// Writes the content of the file id to cil, creating it or replacing what is there; the old file stays
// whole until the new content has been read in full. Throws Chyba.
void ulozsouborjako(Connection1& spojeni, qint64 id, const QString& cil, const Prubeh& prubeh = {});

// Copies the file zdroj to cil the same way: cil is replaced only once the whole copy is written.
void ulozkopiijako(const QString& zdroj, const QString& cil);

// What dragging files out offers: the copies as a list of local file addresses (text/uri-list).
QMimeData* datatahu(const QStringList& cesty);
