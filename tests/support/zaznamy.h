#pragma once

#include "app/Hlaseni.h"

#include <QList>

// The boxes the window showed in test mode, as Hlaseni recorded them.

// The error boxes, in order.
QList<Hlaseni::Zaznam> chyby();
