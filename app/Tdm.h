#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

// The data module: the message table and the language in force. The entry point creates it before any
// window; message(N) reads it.
class Tdm {
public:
    static constexpr int pocetZprav = 56;

    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    static Tdm* instance();

    // The text of entry N in the current language; empty past the end and for an empty entry.
    QString message(int n) const;

    // The design text of entry N, whatever language is in force.
    static QString designText(int n);

private:
    QHash<int, QString> m_preklady;
};

// message(N) of the data module in force (the design text when none exists yet).
QString message(int n);
