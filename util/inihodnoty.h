#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// Reads the values of an INI text in the form Qt's settings class writes (groups, its escapes, quoted
// values, comma lists, @ByteArray and @String values), keyed "group/key" with keys of [General] at the top
// level, as that class gives them. It never decodes binary variants as a whole: a @Variant value is read
// only when it is a map of texts (what the program itself writes for filters), each length checked
// against the bytes present before anything is allocated; any other @Variant, @DateTime, @Rect, @Size
// or @Point value is left out. A hostile file therefore costs no more memory than its own size.
QMap<QString, QVariant> inihodnoty(const QByteArray& data);
