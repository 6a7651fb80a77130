#pragma once

#include <QString>
#include <QVariant>

// What is wrong with a stored content of that many bytes for its row's stored size (kilobytes, as
// soubory.velikost holds them); empty when nothing is. verify lists it, export refuses such a content.
QString vadaobsahu(const QVariant& velikost, qint64 bajtu);
