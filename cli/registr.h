#pragma once

#include <QString>

class Connection1;

// The user to stamp written rows with: the built-in administrator without a name; with one, that user of
// the table uzivatele, proved by the PIN ctipin() gives when user management is on in the folder's local
// settings. Throws Chyba when there is no such user or the PIN is not that user's.
QString prihlasuzivatele(Connection1& spojeni, const QString& programovaSlozka, const QString& jmeno);

// Whether the user prihlasuzivatele() accepted for jmeno is an administrator: the built-in one without a
// name, else the user's type in uzivatele.
bool jespravce(Connection1& spojeni, const QString& jmeno);
