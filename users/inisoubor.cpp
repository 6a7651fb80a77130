/*
 * Turns INI text into an ordered list of sections with their key and value pairs, answers lookups
 * on it and writes it back as text. Reading and writing reach a section through sekcepro, which
 * creates it when missing, while lookups go through najdisekci, which leaves the content
 * unchanged. The typed readers all rest on hodnota and the typed writers on zapistext, so the
 * rules for matching names and for repeated keys sit in those few places. Comment lines and the
 * original spacing are dropped at reading and do not come back in the output.
 */
#include "users/inisoubor.h"

#include <QRegularExpression>

namespace {

bool stejne(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QString konecradku = QStringLiteral("\r\n");

// Without the characters up to U+0020 at both ends.
QString orez(const QString& s) {
    qsizetype zacatek = 0;
    qsizetype konec = s.size();
    while (zacatek < konec && s[zacatek].unicode() <= 0x20)
        ++zacatek;
    while (konec > zacatek && s[konec - 1].unicode() <= 0x20)
        --konec;
    return s.mid(zacatek, konec - zacatek);
}

} // namespace

// Appends without looking for an existing key, so text read on top of earlier content does not
// override it: hodnota finds the older entry first. To let new values win, pass them through
// zapistext.
void Tinisoubor::nactitext(const QString& text) {
    Sekce* aktualni = nullptr;
    const QStringList radky = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& surovy : radky) {
        const QString radek = orez(surovy);
        if (radek.isEmpty() || radek.startsWith(u';'))
            continue;
        if (radek.startsWith(u'[') && radek.endsWith(u']')) {
            // sekcepro may grow m_sekce and move its elements, which would leave an older pointer
            // dangling; aktualni is replaced by the same call. The name between the brackets is
            // not trimmed again, so "[ setup ]" is a different section from "[setup]".
            aktualni = &sekcepro(radek.mid(1, radek.size() - 2));
            continue;
        }
        if (!aktualni)
            continue;
        // The first "=" divides the line, so "a = b = c" gives key "a" and value "b = c".
        const qsizetype rovnitko = radek.indexOf(u'=');
        if (rovnitko < 0)
            aktualni->polozky.append({radek, QString()});
        else
            aktualni->polozky.append({orez(radek.left(rovnitko)), orez(radek.mid(rovnitko + 1))});
    }
}

QString Tinisoubor::text() const {
    QString vysledek;
    for (const Sekce& s : m_sekce) {
        vysledek += u'[' + s.nazev + u']' + konecradku;
        // A key read from a line without "=" has an empty value and is written as "key=".
        for (const Polozka& p : s.polozky)
            vysledek += p.klic + u'=' + p.hodnota + konecradku;
        vysledek += konecradku;
    }
    return vysledek;
}

const Tinisoubor::Sekce* Tinisoubor::najdisekci(const QString& nazev) const {
    for (const Sekce& s : m_sekce)
        if (stejne(s.nazev, nazev))
            return &s;
    return nullptr;
}

// The reference points into m_sekce and holds only until another section is added or the content
// is cleared.
Tinisoubor::Sekce& Tinisoubor::sekcepro(const QString& nazev) {
    for (Sekce& s : m_sekce)
        if (stejne(s.nazev, nazev))
            return s;
    m_sekce.append({nazev, {}});
    return m_sekce.last();
}

bool Tinisoubor::masekci(const QString& sekce) const {
    return najdisekci(sekce) != nullptr;
}

QStringList Tinisoubor::sekce() const {
    QStringList vysledek;
    for (const Sekce& s : m_sekce)
        vysledek.append(s.nazev);
    return vysledek;
}

QStringList Tinisoubor::klice(const QString& sekce) const {
    QStringList vysledek;
    if (const Sekce* s = najdisekci(sekce))
        for (const Polozka& p : s->polozky)
            vysledek.append(p.klic);
    return vysledek;
}

// With a repeated key the first entry counts, the same one that zapistext replaces. A key with an
// empty value gives an empty text, not nullopt.
std::optional<QString> Tinisoubor::hodnota(const QString& sekce, const QString& klic) const {
    if (const Sekce* s = najdisekci(sekce))
        for (const Polozka& p : s->polozky)
            if (stejne(p.klic, klic))
                return p.hodnota;
    return std::nullopt;
}

QString Tinisoubor::ctitext(const QString& sekce, const QString& klic, const QString& vychozi) const {
    return hodnota(sekce, klic).value_or(vychozi);
}

qint64 Tinisoubor::ctiint(const QString& sekce, const QString& klic, qint64 vychozi) const {
    const std::optional<QString> h = hodnota(sekce, klic);
    if (!h)
        return vychozi;
    // The whole value must be a number that fits 64 bits: "12" is read as 12, while "12x", an
    // empty text or a number out of range gives vychozi.
    bool ok = false;
    const qint64 cislo = h->toLongLong(&ok, 10);
    return ok ? cislo : vychozi;
}

// Words are not understood: "true" is no integer and gives vychozi, while "-1" and "2" both count
// as true.
bool Tinisoubor::ctibool(const QString& sekce, const QString& klic, bool vychozi) const {
    const std::optional<QString> h = hodnota(sekce, klic);
    if (!h)
        return vychozi;
    bool ok = false;
    const qint64 cislo = h->toLongLong(&ok, 10);
    return ok ? cislo != 0 : vychozi;
}

void Tinisoubor::zapistext(const QString& sekce, const QString& klic, const QString& hodnota) {
    Sekce& s = sekcepro(sekce);
    for (Polozka& p : s.polozky) {
        if (stejne(p.klic, klic)) {
            p.hodnota = hodnota;
            return;
        }
    }
    s.polozky.append({klic, hodnota});
}

void Tinisoubor::zapisint(const QString& sekce, const QString& klic, qint64 hodnota) {
    zapistext(sekce, klic, QString::number(hodnota));
}

void Tinisoubor::zapisbool(const QString& sekce, const QString& klic, bool hodnota) {
    zapistext(sekce, klic, hodnota ? QStringLiteral("1") : QStringLiteral("0"));
}
