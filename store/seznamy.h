#pragma once

#include <QString>

// The statements of the window's three lists. None of them fetches a stored content or a PIN digest.

// Every folder.
QString prikazslozky();
// The files of the folder :id, without their contents.
QString prikazsoubory();
// Every user, by name, without the stored PIN.
QString prikazuzivatele();
