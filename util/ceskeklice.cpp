#include "util/ceskeklice.h"

#include "util/mista.h"
#include "util/velkyblok.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#ifdef QVL_ICU
#include <unicode/ucol.h>
#endif

#ifdef QVL_ICU

namespace {

// The collator Qt's own opens for Czech, case ignored (normalized, secondary strength, digits one by one,
// punctuation counted), opened once.
const UCollator* icukolace() {
    static const UCollator* const kolace = [] {
        UErrorCode stav = U_ZERO_ERROR;
        UCollator* k = ucol_open("cs", &stav);
        ucol_setAttribute(k, UCOL_NORMALIZATION_MODE, UCOL_ON, &stav);
        ucol_setAttribute(k, UCOL_STRENGTH, UCOL_SECONDARY, &stav);
        ucol_setAttribute(k, UCOL_NUMERIC_COLLATION, UCOL_OFF, &stav);
        ucol_setAttribute(k, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &stav);
        if (U_FAILURE(stav)) {
            ucol_close(k);
            return static_cast<UCollator*>(nullptr);
        }
        return k;
    }();
    return kolace;
}

struct Klic {
    const quint8* bajty;
    quint32 delka;
    int radek;
};

int bajt(const Klic& k, quint32 hloubka) {
    return hloubka < k.delka ? k.bajty[hloubka] : -1;
}

bool mensiod(const Klic& a, const Klic& b, quint32 hloubka) {
    const quint32 spolecne = std::min(a.delka, b.delka);
    const int r =
        spolecne > hloubka ? std::memcmp(a.bajty + hloubka, b.bajty + hloubka, spolecne - hloubka) : 0;
    return r != 0 ? r < 0 : a.delka < b.delka;
}

// Keys that agree in their first hloubka bytes sorted by the rest, one byte at a time in three parts
// (less, equal, greater): long shared beginnings, as in "dokument 1…", are read once per part, not once
// per comparison.
void serad(Klic* k, qsizetype n, quint32 hloubka) {
    while (n > 1) {
        if (n < 16) {
            for (qsizetype i = 1; i < n; ++i) {
                const Klic x = k[i];
                qsizetype j = i;
                for (; j > 0 && mensiod(x, k[j - 1], hloubka); --j)
                    k[j] = k[j - 1];
                k[j] = x;
            }
            return;
        }
        // The median of three as the pivot keeps sorted and reversed input from the worst case.
        const int a = bajt(k[0], hloubka), b = bajt(k[n / 2], hloubka), c = bajt(k[n - 1], hloubka);
        const qsizetype stred = (a < b) == (b < c) ? n / 2 : (b < a) == (a < c) ? 0 : n - 1;
        std::swap(k[0], k[stred]);
        const int pivot = bajt(k[0], hloubka);
        qsizetype mensi = 0, i = 1, vetsi = n - 1;
        while (i <= vetsi) {
            const int x = bajt(k[i], hloubka);
            if (x < pivot)
                std::swap(k[mensi++], k[i++]);
            else if (x > pivot)
                std::swap(k[i], k[vetsi--]);
            else
                ++i;
        }
        serad(k, mensi, hloubka);
        serad(k + vetsi + 1, n - vetsi - 1, hloubka);
        // The equal part: keys that ended here are equal to the end; the others go on with the next byte.
        if (pivot < 0)
            return;
        k += mensi;
        n = vetsi - mensi + 1;
        ++hloubka;
    }
}

// Texts of printable ASCII alone are the most common in file names, and their order needs no key of
// ICU's: each character has one weight of the first level and the same of the second, so the collation
// orders them by their characters' places, "ch" being one place after "h". The places are taken from the
// collator itself, and the rule is checked against it on every text of up to two places before it is
// used; when the check fails, every text gets ICU's key.
struct Pravidloascii {
    bool plati = false;
    quint8 misto[128] = {};
    quint8 mistoch = 0;
};

bool jech(const char* p, qsizetype i, qsizetype n) {
    return (p[i] == 'c' || p[i] == 'C') && i + 1 < n && (p[i + 1] == 'h' || p[i + 1] == 'H');
}

std::vector<quint8> icuklic(const QString& text) {
    std::vector<quint8> klic(text.size() * 4 + 16);
    const auto* znaky = reinterpret_cast<const UChar*>(text.utf16());
    int32_t n = ucol_getSortKey(icukolace(), znaky, int32_t(text.size()), klic.data(), int32_t(klic.size()));
    if (size_t(n) > klic.size()) {
        klic.resize(size_t(n));
        n = ucol_getSortKey(icukolace(), znaky, int32_t(text.size()), klic.data(), n);
    }
    klic.resize(size_t(std::max(n - 1, 0)));
    return klic;
}

void asciiklic(const Pravidloascii& a, const char* p, qsizetype n, Velkyvektor<quint8>& kam) {
    // At most one place per character; "ch" takes one for two.
    const size_t zacatek = kam.size();
    kam.resize(zacatek + size_t(n));
    quint8* k = kam.data() + zacatek;
    for (qsizetype i = 0; i < n; ++i) {
        if (jech(p, i, n)) {
            *k++ = a.mistoch;
            ++i;
        } else {
            *k++ = a.misto[quint8(p[i])];
        }
    }
    kam.resize(size_t(k - kam.data()));
}

const Pravidloascii& pravidloascii() {
    static const Pravidloascii a = [] {
        Pravidloascii a;
        QStringList jednotky;
        for (char c = 0x20; c < 0x7f; ++c)
            jednotky << QString(QChar(c));
        jednotky << QStringLiteral("ch");
        std::vector<std::vector<quint8>> klice;
        for (const QString& j : jednotky)
            klice.push_back(icuklic(j));
        std::vector<int> poradi(size_t(jednotky.size()));
        std::iota(poradi.begin(), poradi.end(), 0);
        std::sort(poradi.begin(), poradi.end(), [&](int x, int y) { return klice[x] < klice[y]; });
        int misto = 0;
        for (size_t i = 0; i < poradi.size(); ++i) {
            if (i == 0 || klice[poradi[i - 1]] != klice[poradi[i]])
                ++misto;
            const QString& j = jednotky[poradi[i]];
            if (j.size() == 2)
                a.mistoch = quint8(misto);
            else
                a.misto[j[0].unicode()] = quint8(misto);
        }
        // Every text of up to two places, in the collator's order: the places must give the same order.
        QStringList texty{QString()};
        for (const QString& x : jednotky) {
            texty << x;
            for (const QString& y : jednotky) {
                const QString xy = x + y;
                if (x.size() == 1 && y.size() == 1 && jech(xy.toLatin1().constData(), 0, 2))
                    continue;
                texty << xy;
            }
        }
        std::vector<std::pair<std::vector<quint8>, Velkyvektor<quint8>>> dvojice;
        for (const QString& t : texty) {
            Velkyvektor<quint8> rychly;
            const QByteArray b = t.toLatin1();
            asciiklic(a, b.constData(), b.size(), rychly);
            dvojice.emplace_back(icuklic(t), std::move(rychly));
        }
        std::sort(dvojice.begin(), dvojice.end());
        for (size_t i = 1; i < dvojice.size(); ++i) {
            const bool stejne = dvojice[i - 1].first == dvojice[i].first;
            if (stejne ? dvojice[i - 1].second != dvojice[i].second
                       : !(dvojice[i - 1].second < dvojice[i].second))
                return a;
        }
        a.plati = true;
        return a;
    }();
    return a;
}

} // namespace

struct Ceskeklice::Data {
    enum Druh : char { icu, prazdna, ascii };
    struct Hodnota {
        quint32 zacatek;
        quint32 delka;
        Druh druh;
    };
    // The large arrays take their room in huge pages: on some machines every first write to a small
    // page costs microseconds, more than the rest of the sort.
    Velkyvektor<Hodnota> hodnoty;
    Velkyvektor<quint8> klice; // ICU's keys, without the closing zero
    Velkyvektor<char> texty;   // texts of printable ASCII as they are
    bool jenascii = true;      // no ICU key made yet
    std::vector<quint8> mista = std::vector<quint8>(256);
    QString pomocny;
    QStringDecoder dekoder{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    bool qt = false; // no ICU collator: Qt's keys
    std::vector<char> prazdne;
    std::vector<QCollatorSortKey> qtklice;

    void pridejicu(const UChar* znaky, int32_t delka) {
        const auto zacatek = quint32(klice.size());
        int32_t potreba = ucol_getSortKey(icukolace(), znaky, delka, mista.data(), int32_t(mista.size()));
        if (size_t(potreba) > mista.size()) {
            mista.resize(size_t(potreba));
            potreba = ucol_getSortKey(icukolace(), znaky, delka, mista.data(), potreba);
        }
        klice.insert(klice.end(), mista.data(), mista.data() + std::max(potreba - 1, 0));
        hodnoty.push_back({zacatek, quint32(klice.size() - zacatek), icu});
    }
    // A text of printable ASCII is kept as it is until the order is asked for.
    template <class Znak> bool pridejascii(const Znak* znaky, qsizetype delka) {
        if (!pravidloascii().plati)
            return false;
        for (qsizetype i = 0; i < delka; ++i)
            if (znaky[i] < 0x20 || znaky[i] >= 0x7f)
                return false;
        const auto zacatek = quint32(texty.size());
        texty.resize(texty.size() + size_t(delka));
        std::copy(znaky, znaky + delka, texty.begin() + zacatek);
        hodnoty.push_back({zacatek, quint32(delka), ascii});
        return true;
    }
};

#else

struct Ceskeklice::Data {
    std::vector<char> prazdne;
    std::vector<QCollatorSortKey> qtklice;
};

#endif

const QCollator& ceskakolace() {
    static const QCollator k = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return k;
}

void pripravceskeklice() {
    static bool zacato = false;
    if (std::exchange(zacato, true))
        return;
    // A sort that comes first waits for the same static values to be made, and then uses them alone.
    QThreadPool::globalInstance()->start([] {
#ifdef QVL_ICU
        pravidloascii();
#endif
        ceskakolace();
    });
}

Ceskeklice::Ceskeklice(qsizetype pocet) : d(std::make_unique<Data>()) {
#ifdef QVL_ICU
    d->qt = !icukolace();
    if (!d->qt) {
        d->hodnoty.reserve(size_t(pocet));
        return;
    }
#endif
    d->prazdne.reserve(size_t(pocet));
}

Ceskeklice::~Ceskeklice() = default;

void Ceskeklice::pridejprazdny() {
#ifdef QVL_ICU
    if (!d->qt) {
        d->hodnoty.push_back({0, 0, Data::prazdna});
        return;
    }
#endif
    d->prazdne.push_back(1);
    d->qtklice.push_back(ceskakolace().sortKey(QString()));
}

void Ceskeklice::pridej(QStringView text) {
#ifdef QVL_ICU
    if (!d->qt) {
        if (!d->pridejascii(text.utf16(), text.size())) {
            d->jenascii = false;
            d->pridejicu(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        }
        return;
    }
#endif
    d->prazdne.push_back(0);
    d->qtklice.push_back(ceskakolace().sortKey(text.toString()));
}

void Ceskeklice::pridejutf8(QByteArrayView text) {
#ifdef QVL_ICU
    if (!d->qt) {
        if (d->pridejascii(reinterpret_cast<const quint8*>(text.data()), text.size()))
            return;
        // Decoded as QString::fromUtf8 decodes, into room kept from value to value.
        d->pomocny.resize(text.size() + 1);
        const QChar* konec = d->dekoder.appendToBuffer(d->pomocny.data(), text);
        pridej(QStringView(d->pomocny.constData(), konec - d->pomocny.constData()));
        return;
    }
#endif
    pridej(QString::fromUtf8(text));
}

QList<int> Ceskeklice::poradi() const {
#ifdef QVL_ICU
    if (!d->qt) {
        const qsizetype pocet = qsizetype(d->hodnoty.size());
        QList<int> mista(pocet, 0);
        // All texts ASCII: keys of their places; else ICU's keys for the ASCII ones too.
        Velkyvektor<quint8> rychle;
        if (d->jenascii)
            rychle.reserve(d->texty.size());
        Velkyvektor<Data::Hodnota> hodnoty = d->hodnoty;
        QString pomocny;
        for (Data::Hodnota& h : hodnoty) {
            if (h.druh != Data::ascii)
                continue;
            const char* text = d->texty.data() + h.zacatek;
            if (d->jenascii) {
                h.zacatek = quint32(rychle.size());
                asciiklic(pravidloascii(), text, h.delka, rychle);
                h.delka = quint32(rychle.size()) - h.zacatek;
            } else {
                pomocny = QString::fromLatin1(text, h.delka);
                const auto zacatek = quint32(d->klice.size());
                d->pridejicu(reinterpret_cast<const UChar*>(pomocny.utf16()), int32_t(pomocny.size()));
                d->hodnoty.pop_back();
                h = {zacatek, quint32(d->klice.size()) - zacatek, Data::icu};
            }
        }
        const Velkyvektor<quint8>& blok = d->jenascii ? rychle : d->klice;
        Velkyvektor<Klic> klice;
        klice.reserve(size_t(pocet));
        for (qsizetype r = 0; r < pocet; ++r)
            if (hodnoty[r].druh != Data::prazdna)
                klice.push_back({blok.data() + hodnoty[r].zacatek, hodnoty[r].delka, int(r)});
        serad(klice.data(), qsizetype(klice.size()), 0);
        // Empty values share the place 0; the texts follow it.
        int misto = 0;
        for (size_t i = 0; i < klice.size(); ++i) {
            const Klic& k = klice[i];
            if (i == 0 || k.delka != klice[i - 1].delka ||
                std::memcmp(k.bajty, klice[i - 1].bajty, k.delka) != 0)
                ++misto;
            mista[k.radek] = misto;
        }
        return mista;
    }
#endif
    return mistapodle(int(d->prazdne.size()), [&](int a, int b) {
        if (d->prazdne[a] || d->prazdne[b])
            return d->prazdne[a] && !d->prazdne[b];
        return d->qtklice[a].compare(d->qtklice[b]) < 0;
    });
}
