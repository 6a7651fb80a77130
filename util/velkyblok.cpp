#include "util/velkyblok.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/mman.h>
#endif

namespace {

#ifdef Q_OS_LINUX
constexpr qsizetype kus = qsizetype(2) << 20;
constexpr qsizetype prah = qsizetype(1) << 20;

qsizetype nakusy(qsizetype bajtu) {
    return (bajtu + kus - 1) / kus * kus;
}

// A mapping of delka bytes (whole pieces) starting on a piece boundary, marked for huge pages; null when
// the system gives none. The kernel may ignore the mark; the mapping works the same without it.
char* namapuj(qsizetype delka) {
    void* p = mmap(nullptr, size_t(delka + kus), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto zacatek = reinterpret_cast<std::uintptr_t>(p);
    const auto zarovnany = (zacatek + kus - 1) / kus * kus;
    if (zarovnany > zacatek)
        munmap(p, zarovnany - zacatek);
    munmap(reinterpret_cast<void*>(zarovnany + delka), zacatek + kus - zarovnany);
    auto* blok = reinterpret_cast<char*>(zarovnany);
    madvise(blok, size_t(delka), MADV_HUGEPAGE);
    return blok;
}
#endif

} // namespace

Velkyblok::~Velkyblok() {
    uvolni();
}

Velkyblok::Velkyblok(Velkyblok&& jiny) noexcept {
    *this = std::move(jiny);
}

Velkyblok& Velkyblok::operator=(Velkyblok&& jiny) noexcept {
    if (this != &jiny) {
        uvolni();
        m_data = std::exchange(jiny.m_data, nullptr);
        m_kapacita = std::exchange(jiny.m_kapacita, 0);
        m_mapovany = std::exchange(jiny.m_mapovany, false);
    }
    return *this;
}

void Velkyblok::zvetsi(qsizetype kapacita, qsizetype zachovat) {
    if (kapacita <= m_kapacita)
        return;
#ifdef Q_OS_LINUX
    if (kapacita >= prah) {
        const qsizetype delka = nakusy(kapacita);
        if (m_mapovany) {
            // In place when the addresses after the block are free, else its pages move to a new
            // place on a piece boundary; only when the system refuses both are the bytes copied.
            void* p = mremap(m_data, size_t(m_kapacita), size_t(delka), 0);
            if (p != MAP_FAILED) {
                m_kapacita = delka;
                return;
            }
            char* novy = namapuj(delka);
            if (!novy)
                throw std::bad_alloc();
            p = mremap(m_data, size_t(m_kapacita), size_t(delka), MREMAP_MAYMOVE | MREMAP_FIXED, novy);
            if (p == MAP_FAILED) {
                std::memcpy(novy, m_data, size_t(zachovat));
                munmap(m_data, size_t(m_kapacita));
            }
            m_data = novy;
            m_kapacita = delka;
            return;
        }
        if (char* novy = namapuj(delka)) {
            if (zachovat > 0)
                std::memcpy(novy, m_data, size_t(zachovat));
            std::free(m_data);
            m_data = novy;
            m_kapacita = delka;
            m_mapovany = true;
            return;
        }
    }
#endif
    auto* novy = static_cast<char*>(std::realloc(m_data, size_t(kapacita)));
    if (!novy)
        throw std::bad_alloc();
    m_data = novy;
    m_kapacita = kapacita;
}

void Velkyblok::zmensi(qsizetype velikost) {
    if (velikost >= m_kapacita)
        return;
#ifdef Q_OS_LINUX
    if (m_mapovany) {
        const qsizetype ponechat = nakusy(qMax<qsizetype>(velikost, 1));
        if (ponechat < m_kapacita) {
            munmap(m_data + ponechat, size_t(m_kapacita - ponechat));
            m_kapacita = ponechat;
        }
        return;
    }
#endif
    if (velikost == 0) {
        uvolni();
        return;
    }
    if (auto* mensi = static_cast<char*>(std::realloc(m_data, size_t(velikost)))) {
        m_data = mensi;
        m_kapacita = velikost;
    }
}

void Velkyblok::uvolni() {
#ifdef Q_OS_LINUX
    if (m_mapovany)
        munmap(m_data, size_t(m_kapacita));
    else
#endif
        std::free(m_data);
    m_data = nullptr;
    m_kapacita = 0;
    m_mapovany = false;
}

// Whether a block of this size is mapped is told by its size alone: a large one is never the allocator's.
void* velkapamet(std::size_t bajtu) {
#ifdef Q_OS_LINUX
    if (qsizetype(bajtu) >= prah) {
        char* p = namapuj(nakusy(qsizetype(bajtu)));
        if (!p)
            throw std::bad_alloc();
        return p;
    }
#endif
    return ::operator new(bajtu);
}

void uvolnivelkou(void* pamet, std::size_t bajtu) noexcept {
#ifdef Q_OS_LINUX
    if (qsizetype(bajtu) >= prah) {
        munmap(pamet, size_t(nakusy(qsizetype(bajtu))));
        return;
    }
#endif
    ::operator delete(pamet, bajtu);
}
