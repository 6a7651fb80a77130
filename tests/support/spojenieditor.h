#pragma once

#include "support/modalniodpoved.h"

#include <QString>
#include <functional>
#include <memory>

class Tspojenidialog;

namespace testfixture {

// What the connection editor showed when a test answered it.
struct Editor {
    bool otevren = false;
    QString soubor;   // the path of the plain file it was opened on
    QString obsah;    // the connection string that file held when the editor opened
    QString server;   // the server field as the editor showed it
    QString databaze; // the database field as the editor showed it
};

// Answers the connection editor as a person does: notes what it shows, lets uprav fill its controls
// (found by objectName), then clicks OK (ok) or storno. A modal dialog of another kind is left open, so
// the watcher reports it.
ModalniOdpoved::Odpoved odpovezeditoru(std::shared_ptr<Editor> editor,
                                       std::function<void(Tspojenidialog& dialog)> uprav, bool ok);

// Sets a line edit of the dialog as a user types it (the old text selected and replaced).
void napis(QWidget* dialog, const QString& nazev, const QString& text);
// Chooses the entry of a combo box of the dialog that shows text.
bool vyber(QWidget* dialog, const QString& nazev, const QString& text);

} // namespace testfixture
