#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// A language file (".lng"): translations of the message table and of window captions.
//
// The file is INI-like text, UTF-8; a byte-order mark for UTF-8, UTF-16 LE or UTF-16 BE is honoured.
// It must hold the section header "[LANGUAGE_FILE]" (the signature) somewhere; a file without it is
// refused. Example:
//
//     [LANGUAGE_FILE]
//     name=English                  the language's name, reported by Tdm::jazyk()
//     qt=en                         optional: Qt's own translation to load ("qtbase_en")
//
//     [Messages]
//     0=error                       message N by its index
//     13=The file has changed, do you want to update it in the database?
//
//     [TForm1]                      a window, by its objectName
//     pridatslozkua=&add folder     an action, menu, button, label, check box or group box by objectName
//     sasts=folders and files       a tab, by the objectName of its page
//     slozkygrid.nazev=folder name  a grid column: the grid's objectName, ".", the column's field name
//     TForm1=the window title       the window itself
//
// Lines: "[section]", "key=value" (split at the first "="), empty lines, and comments starting with ";".
// Keys and values are trimmed of surrounding white space; other lines are ignored. Section names and keys
// are case-sensitive; a repeated key keeps its last value.
//
// Values may hold escape codes, turned into characters when the file is read:
//     \n  new line      \t  tab      \\  a backslash
//     \uXXXX  the UTF-16 code unit XXXX (4 hexadecimal digits), e.g. \u010D for "č"; a character outside
//             the basic plane is written as its two surrogates, \uD83D\uDE00
// A backslash followed by anything else stays as it is.
class LngSoubor {
public:
    static constexpr const char* podpis = "LANGUAGE_FILE";
    static constexpr const char* sekceZprav = "Messages";

    // Reads and parses the file; nothing when it is missing, unreadable, not valid text or unsigned.
    // The reason goes to chyba when given.
    static std::optional<LngSoubor> nacti(const QString& cesta, QString* chyba = nullptr);
    // Parses the bytes of a file.
    static std::optional<LngSoubor> zDat(const QByteArray& data, QString* chyba = nullptr);

    // Turns the escape codes of a value into the characters they stand for.
    static QString rozvinKody(const QString& hodnota);

    // "name" and "qt" of the [LANGUAGE_FILE] section (empty when missing).
    QString nazev() const;
    QString qtJazyk() const;

    // Translations of the message table by index (only keys that are non-negative integers).
    const QHash<int, QString>& zpravy() const { return m_zpravy; }

    // The section's key=value pairs with escape codes already turned into characters; empty when the file
    // has no such section.
    QHash<QString, QString> sekce(const QString& nazev) const;
    bool maSekci(const QString& nazev) const { return m_sekce.contains(nazev); }

private:
    QHash<QString, QHash<QString, QString>> m_sekce;
    QHash<int, QString> m_zpravy;
};
