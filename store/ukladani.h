#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// Copies the file zdroj to cil as Uloziste::ulozjako writes a stored file: cil is replaced only once the
// whole copy is written. Throws Chyba.
void ulozkopiijako(const QString& zdroj, const QString& cil);

// What dragging files out offers: the copies as a list of local file addresses (text/uri-list).
QMimeData* datatahu(const QStringList& cesty);
