#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <vector>

// The place of each of pocet rows in the order mensi gives them: rows that neither comes before share a
// place, and the places count up from 0 without gaps.
template <class Mensi> QList<int> mistapodle(int pocet, Mensi mensi) {
    std::vector<int> razene(static_cast<size_t>(pocet));
    std::iota(razene.begin(), razene.end(), 0);
    std::sort(razene.begin(), razene.end(), mensi);
    QList<int> mista(pocet, 0);
    int misto = 0;
    for (int i = 0; i < pocet; ++i) {
        if (i > 0 && mensi(razene[i - 1], razene[i]))
            ++misto;
        mista[razene[i]] = misto;
    }
    return mista;
}
