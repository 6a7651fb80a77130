#pragma once

#include <QString>

class QCoreApplication;

// Qt's own texts (standard buttons of message boxes, file and input dialogs) in the interface's language.
//
// jazyk is the language of Qt's translation, as Tdm::qtJazyk() gives it: "cs" for the design language (its
// name "Design language" is taken as "cs" too), otherwise what the language file's "qt" key says, e.g. "en"
// or "de". The translation "qtbase_<jazyk>.qm" is looked for in Qt's translations folder, then in
// "translations" next to the program. The translation loaded before is removed first, so an empty or
// unknown language leaves Qt's built-in English texts. Gives whether a translation was loaded.
bool nactiQtPreklad(QCoreApplication& app, const QString& jazyk);
