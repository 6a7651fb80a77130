#include "app/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "util/chyba.h"

#include <exception>

// The standard error display: an error that a command does not catch itself is shown in an error box
// and ends only that command; nothing is thrown through the event loop.
void TForm1::proved(const std::function<void()>& f) {
    QString text;
    try {
        f();
        return;
    } catch (const Chyba& e) {
        text = e.zprava();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = message(0);
    }
    Hlaseni::show(text, message(0), Hlaseni::Druh::chyba);
}
