#include "app/ceskeklice.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringDecoder>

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

} // namespace

struct Ceskeklice::Data {
    std::vector<quint8> klice;
    std::vector<quint32> zacatky; // per value; the end of the last is klice.size()
    std::vector<char> prazdne;
    std::vector<quint8> mista = std::vector<quint8>(256);
    QString pomocny;
    QStringDecoder dekoder{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    bool qt = false; // no ICU collator: Qt's keys
    std::vector<QCollatorSortKey> qtklice;
};

#else

struct Ceskeklice::Data {
    std::vector<char> prazdne;
    std::vector<QCollatorSortKey> qtklice;
};

#endif

namespace {

const QCollator& qtkolace() {
    static const QCollator k = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return k;
}

} // namespace

Ceskeklice::Ceskeklice(qsizetype pocet) : d(std::make_unique<Data>()) {
    d->prazdne.reserve(size_t(pocet));
#ifdef QVL_ICU
    d->qt = !icukolace();
    if (!d->qt) {
        d->zacatky.reserve(size_t(pocet));
        d->klice.reserve(size_t(pocet) * 24);
    }
#endif
}

Ceskeklice::~Ceskeklice() = default;

void Ceskeklice::pridejprazdny() {
    d->prazdne.push_back(1);
#ifdef QVL_ICU
    if (!d->qt)
        d->zacatky.push_back(quint32(d->klice.size()));
    else
#endif
        d->qtklice.push_back(qtkolace().sortKey(QString()));
}

void Ceskeklice::pridej(QStringView text) {
    d->prazdne.push_back(0);
#ifdef QVL_ICU
    if (!d->qt) {
        const auto* znaky = reinterpret_cast<const UChar*>(text.utf16());
        const auto delka = int32_t(text.size());
        d->zacatky.push_back(quint32(d->klice.size()));
        // Most keys fit the room kept for them; a longer one is made again in the room it asked for.
        int32_t potreba =
            ucol_getSortKey(icukolace(), znaky, delka, d->mista.data(), int32_t(d->mista.size()));
        if (size_t(potreba) > d->mista.size()) {
            d->mista.resize(size_t(potreba));
            potreba = ucol_getSortKey(icukolace(), znaky, delka, d->mista.data(), potreba);
        }
        // Without the closing zero, which no key has inside.
        d->klice.insert(d->klice.end(), d->mista.data(), d->mista.data() + std::max(potreba - 1, 0));
        return;
    }
#endif
    d->qtklice.push_back(qtkolace().sortKey(text.toString()));
}

void Ceskeklice::pridejutf8(QByteArrayView text) {
#ifdef QVL_ICU
    if (!d->qt) {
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
    const qsizetype pocet = qsizetype(d->prazdne.size());
    QList<int> mista(pocet, 0);
#ifdef QVL_ICU
    if (!d->qt) {
        std::vector<Klic> klice;
        klice.reserve(size_t(pocet));
        for (qsizetype r = 0; r < pocet; ++r) {
            if (d->prazdne[r])
                continue;
            const size_t konec = r + 1 < pocet ? d->zacatky[r + 1] : d->klice.size();
            klice.push_back({d->klice.data() + d->zacatky[r], quint32(konec - d->zacatky[r]), int(r)});
        }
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
    auto mensi = [&](int a, int b) {
        if (d->prazdne[a] || d->prazdne[b])
            return d->prazdne[a] && !d->prazdne[b];
        return d->qtklice[a].compare(d->qtklice[b]) < 0;
    };
    std::vector<int> razene(static_cast<size_t>(pocet));
    std::iota(razene.begin(), razene.end(), 0);
    std::sort(razene.begin(), razene.end(), mensi);
    int misto = 0;
    for (qsizetype i = 0; i < pocet; ++i) {
        if (i > 0 && mensi(razene[i - 1], razene[i]))
            ++misto;
        mista[razene[i]] = misto;
    }
    return mista;
}
