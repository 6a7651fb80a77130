#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// An OLE DB init string: items "key=value" separated by ";". Keys compare without regard to letter case;
// a value may be enclosed in " or ' (the enclosing quote doubled inside it), which it must be when it holds
// a ";" or begins or ends with a blank; a "=" inside a key is written "==". Characters up to U+0020 around
// keys and unquoted values do not count, so the CR LF that a ciphered connection file leaves at the end of
// the string makes no difference.
class InitString {
public:
    struct Polozka {
        QString klic;
        QString hodnota;
    };

    // Throws Chyba when an item has no "=" or a quoted value is not closed.
    static InitString parse(const QString& text);
    // The items in their order, each value quoted only when it must be.
    QString compose() const;

    bool obsahuje(QStringView klic) const;
    // The value of the key, empty when absent; of a key given twice, the last one counts.
    QString hodnota(QStringView klic) const;
    // Replaces the value where the key stands, or appends the item.
    void nastav(const QString& klic, const QString& hodnota);
    void odeber(QStringView klic);

    const QList<Polozka>& polozky() const { return m_polozky; }

private:
    QList<Polozka> m_polozky;
};

// The keys the connection reads; any others are kept and written back as they came.
namespace klic {
inline constexpr QStringView provider = u"Provider";
inline constexpr QStringView dataSource = u"Data Source";
inline constexpr QStringView initialCatalog = u"Initial Catalog";
inline constexpr QStringView userId = u"User ID";
inline constexpr QStringView password = u"Password";
inline constexpr QStringView integratedSecurity = u"Integrated Security";
inline constexpr QStringView persistSecurityInfo = u"Persist Security Info";
inline constexpr QStringView connectTimeout = u"Connect Timeout";
} // namespace klic
