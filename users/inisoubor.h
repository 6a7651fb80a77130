#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Settings as INI text held in memory, in the order they were read or added. Section and key names
// compare without regard to letter case and keep the spelling they were first given; sections and keys
// the program does not know are kept as they are and written back.
//
// Text form: for each section "[name]", then a line "key=value" per key, then an empty line; every line
// ends with CR LF. Reading trims every line, skips empty lines and lines starting with ";", continues a
// section named twice, takes a line without "=" as a key without value and ignores lines before the first
// section.
class Tinisoubor {
public:
    Tinisoubor() = default;
    explicit Tinisoubor(const QString& text) { nactitext(text); }

    // Adds what the text holds to the content.
    void nactitext(const QString& text);
    QString text() const;

    bool prazdny() const { return m_sekce.isEmpty(); }
    void vymaz() { m_sekce.clear(); }
    bool masekci(const QString& sekce) const;
    QStringList sekce() const;
    QStringList klice(const QString& sekce) const;

    // The value of a key; nothing when the section or the key is missing.
    std::optional<QString> hodnota(const QString& sekce, const QString& klic) const;

    // Readers with a default: the text as stored; an integer in decimal; a boolean that is true when its
    // value is a non-zero integer. A value that is not an integer counts as absent.
    QString ctitext(const QString& sekce, const QString& klic, const QString& vychozi = {}) const;
    qint64 ctiint(const QString& sekce, const QString& klic, qint64 vychozi) const;
    bool ctibool(const QString& sekce, const QString& klic, bool vychozi) const;

    // Writers: replace the key's value where it stands, or add the key (and its section) at the end.
    void zapistext(const QString& sekce, const QString& klic, const QString& hodnota);
    void zapisint(const QString& sekce, const QString& klic, qint64 hodnota);
    void zapisbool(const QString& sekce, const QString& klic, bool hodnota);

private:
    struct Polozka {
        QString klic;
        QString hodnota;
    };
    struct Sekce {
        QString nazev;
        QList<Polozka> polozky;
    };

    const Sekce* najdisekci(const QString& nazev) const;
    Sekce& sekcepro(const QString& nazev);

    QList<Sekce> m_sekce;
};
