#pragma once

#include <QString>

// The desktop handler of the window tests (tests/data/handler): a private XDG data and configuration
// folder under slozka whose default application for text files is a script that does to the file it is
// given what the file "instrukce" in the handler folder says, and notes the paths it got in "cesty" there.
// Set before GIO first looks, that is before the QApplication; false when the folder could not be made.
bool pripravobsluhu(const QString& slozka);
// The handler's folder under slozka.
QString slozkaobsluhy(const QString& slozka);
