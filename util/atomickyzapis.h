#pragma once

#include <QByteArray>
#include <QString>

// Writes the file at cesta so that it either keeps its old content or holds the whole new one, readable
// by the owner only (0600): a temporary file in the same folder, synced, renamed over the target, and the
// folder synced. Throws Chyba with the system's message and the path when any step fails; the temporary
// file is removed then.
void zapisatomicky(const QString& cesta, const QByteArray& obsah);
