#pragma once

#include "util/lngsoubor.h"
#include "util/zpravy.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <qnamespace.h>

class QObject;
class QTableWidget;
class QWidget;

// The data module: the message table and the language in force. The entry point creates it before any
// window; message(N) reads it.
class Tdm {
public:
    static constexpr int pocetZprav = velikosttabulkyzprav;
    static constexpr const char* designJazyk = "Design language";
    // A header role through which a grid's model may name a column's field for window translation
    // ("<grid objectName>.<field>"); QSqlQueryModel columns are named by their record without it.
    static constexpr int rolePole = Qt::UserRole + 0x71;

    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    static Tdm* instance();

    // The text of entry N in the current language; empty past the end and for an empty entry.
    QString message(int n) const;

    // The design text of entry N, whatever language is in force.
    static QString designText(int n);

    // Loads a language file and makes it the current language. A missing, unreadable or unsigned file puts
    // the design language in force and gives false. Windows already shown keep their captions until
    // prelozOkno runs for them again.
    bool nactiJazyk(const QString& cestaLng);
    void nastavDesignJazyk();
    // "Design language", or the name the file gives (its file name when it gives none).
    QString jazyk() const;
    // The language of Qt's own texts that goes with the current language: "cs" for the design language,
    // the file's "qt" key otherwise (empty when it has none).
    QString qtJazyk() const;

    // Replaces the captions of the window and its controls from the file's section named by the window's
    // objectName; with the design language (or no such section) restores the design captions. Each
    // control's design caption is remembered the first time it is translated. `uzidl`, `pridatub`,
    // `stornoub` and objects with the property "qvlNeprekladat" set to true are never touched.
    void prelozOkno(QWidget* okno) const;

    // Gives the Qt property vlastnost of o ("placeholderText", "toolTip") the text of entry n, now and each
    // time prelozOkno translates its window: a text a control takes from the message table when it is made
    // follows the language chosen later, as captions do.
    static void nastavZpravu(QObject* o, const char* vlastnost, int n);
    // The same for the column titles of a list widget, one entry per column.
    static void nastavZpravySloupcu(QTableWidget* grid, const QList<int>& cisla);

    // The program's folder of language files.
    static QString jazykovaSlozka(const QString& programovaSlozka);

private:
    std::optional<LngSoubor> m_soubor;
    QString m_nazevSouboru;
};

// message(N) of the data module in force (the design text when none exists yet).
QString message(int n);
