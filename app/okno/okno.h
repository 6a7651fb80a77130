#pragma once

#include "db/obsah.h"

#include <QString>
#include <functional>

class Connection1;
class QAction;
class QWidget;
class Tdlouhaprace;
class Uloziste;
struct Zmena;

// What a panel of the main window may ask of the window: the one connection and store, the status bar,
// the standard error display, the window's actions, the shrink with its status texts, and a word that the
// state its actions depend on has changed.
class Tokno {
public:
    virtual ~Tokno() = default;

    virtual Connection1& connection() = 0;
    virtual Uloziste& uloziste() = 0;
    virtual QString programovaSlozka() const = 0;
    // Whether the open registry keeps versions and a trash.
    virtual bool historie() const = 0;

    virtual void setStatus(const QString& text) = 0;
    // Runs a step; an error it throws is shown in the standard error display and ends only that step.
    virtual void proved(const std::function<void()>& f) = 0;
    // The window's action of that objectName.
    virtual QAction* akce(const char* nazev) const = 0;
    // Shrinks the database with the status texts of the shrink.
    virtual void shrinkdb() = 0;
    // Places a bar between the tabs and the progress bar.
    virtual void vlozlistu(QWidget* lista) = 0;
    // The current rows, the role or the connection changed: the actions' state is decided again.
    virtual void nastavakce() = 0;

    // Runs a long work of the store (a transfer, the shrink) on the worker's own connection, showing its
    // progress with a way to stop it, and waits for it while the window stays usable. nazev names what
    // moves. Gives what the work gave; throws its Chyba, or Zruseno when the user stopped it.
    virtual Zmena dlouhaprace(const QString& nazev,
                              const std::function<Zmena(Uloziste&, const Prubeh&)>& prace) = 0;
    // The worker, for what a work reports from its thread and whether one runs.
    virtual Tdlouhaprace& prace() = 0;
};
