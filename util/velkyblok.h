#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// One block of bytes that grows at its end and keeps what it holds. A small block is the allocator's; from
// 1 MiB on (on Linux) it is mapped from the system in 2 MiB pieces on 2 MiB boundaries and marked for huge
// pages. Every first write to a 4 KiB page is a page fault, and on a virtual machine a fault costs several
// microseconds: the 16 MiB of a large folder's rows paid four thousand of them at start. Grown, a mapped
// block moves its pages instead of copying them.
class Velkyblok {
public:
    Velkyblok() = default;
    ~Velkyblok();
    Velkyblok(Velkyblok&& jiny) noexcept;
    Velkyblok& operator=(Velkyblok&& jiny) noexcept;
    Velkyblok(const Velkyblok&) = delete;
    Velkyblok& operator=(const Velkyblok&) = delete;

    char* data() const { return m_data; }
    qsizetype kapacita() const { return m_kapacita; }
    // Room for at least kapacita bytes in all, the first zachovat bytes kept. Throws std::bad_alloc.
    void zvetsi(qsizetype kapacita, qsizetype zachovat);
    // Gives back the room past the first velikost bytes, as far as whole pieces allow.
    void zmensi(qsizetype velikost);
    void uvolni();

private:
    char* m_data = nullptr;
    qsizetype m_kapacita = 0;
    // Whether the block is mapped from the system (else it is the allocator's).
    bool m_mapovany = false;
};

// Room of bajtu bytes for a large array (std::vector through Velkyalokator): mapped in pieces marked for
// huge pages as Velkyblok's from 1 MiB on, else the allocator's. Throws std::bad_alloc.
void* velkapamet(std::size_t bajtu);
void uvolnivelkou(void* pamet, std::size_t bajtu) noexcept;

template <class T> struct Velkyalokator {
    using value_type = T;
    Velkyalokator() = default;
    template <class U> Velkyalokator(const Velkyalokator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(velkapamet(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { uvolnivelkou(p, n * sizeof(T)); }
    friend bool operator==(const Velkyalokator&, const Velkyalokator&) { return true; }
};

template <class T> using Velkyvektor = std::vector<T, Velkyalokator<T>>;
