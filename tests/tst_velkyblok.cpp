/*
 * Fills a Velkyblok with a byte pattern computed from each index, then grows, shrinks or moves the
 * block and looks for the pattern again. napln writes a range of the pattern and jina compares
 * against it, so both rely on vzor giving the same byte for the same index. Capacities are checked
 * alongside, and on Linux also the 2 MiB alignment of large blocks. The last test takes
 * Velkyvektor through growth, copying and shrinking with integer values.
 */
#include "util/velkyblok.h"

#include <QTest>
#include <cstdint>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr qsizetype mib = 1024 * 1024;

char vzor(qsizetype i) {
    // The product alone repeats every 256 bytes, so a page landing in another page's place would
    // still match. The quotient shifts the pattern by one every 4099 bytes: index 3 gives 137, but
    // index 4099, three bytes into the next 4096-byte page, gives 138.
    return char((i * 131 + i / 4099) & 0xff);
}

void napln(char* p, qsizetype od, qsizetype po) {
    for (qsizetype i = od; i < po; ++i)
        p[i] = vzor(i);
}

// The first index whose byte is not the pattern's, or -1.
qsizetype jina(const char* p, qsizetype delka) {
    for (qsizetype i = 0; i < delka; ++i)
        if (p[i] != vzor(i))
            return i;
    return -1;
}

bool nahranici(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % (2 * mib) == 0;
}

} // namespace

// A growing block of bytes keeps what it holds through every growth, from the allocator's room into mapped
// pieces and on, when it gives room back and when it moves.
class TestVelkyblok : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rust_data();
    void rust();
    void zmenseni();
    void presun();
#ifdef Q_OS_LINUX
    void obsazenezaokrajem();
#endif
    void vektor();
};

void TestVelkyblok::rust_data() {
    QTest::addColumn<QList<qsizetype>>("velikosti");
    QTest::newRow("small only") << QList<qsizetype>{1, 100, 65536, 700000};
    // mib - 1 and mib sit on either side of the size from which rust() expects alignment and whole
    // 2 MiB pieces.
    QTest::newRow("small into mapped") << QList<qsizetype>{4000, mib - 1, mib, 3 * mib + 5};
    QTest::newRow("mapped from the start") << QList<qsizetype>{5 * mib, 5 * mib + 1, 17 * mib};
    QTest::newRow("doubling") << QList<qsizetype>{65536, 131072,  262144,  524288,
                                                  mib,   2 * mib, 4 * mib, 8 * mib};
}

void TestVelkyblok::rust() {
    QFETCH(QList<qsizetype>, velikosti);
    Velkyblok b;
    qsizetype plno = 0;
    for (const qsizetype v : velikosti) {
        b.zvetsi(v, plno);
        QVERIFY(b.kapacita() >= v);
        // Only the first plno bytes have been written, so the check stops there and runs before
        // napln fills the rest up to v.
        QCOMPARE(jina(b.data(), plno), qsizetype(-1));
        napln(b.data(), plno, v);
        plno = v;
#ifdef Q_OS_LINUX
        if (v >= mib) {
            QVERIFY(nahranici(b.data()));
            QCOMPARE(b.kapacita() % (2 * mib), qsizetype(0));
        }
#endif
    }
    QCOMPARE(jina(b.data(), plno), qsizetype(-1));
}

void TestVelkyblok::zmenseni() {
    Velkyblok b;
    b.zvetsi(5 * mib, 0);
    napln(b.data(), 0, 5 * mib);
    b.zmensi(3 * mib + 1);
    QVERIFY(b.kapacita() >= 3 * mib + 1);
#ifdef Q_OS_LINUX
    // 3 MiB + 1 rounded up to whole 2 MiB pieces is 4 MiB.
    QCOMPARE(b.kapacita(), 4 * mib);
#endif
    QCOMPARE(jina(b.data(), 3 * mib + 1), qsizetype(-1));
    b.zvetsi(12 * mib, 3 * mib + 1);
    QCOMPARE(jina(b.data(), 3 * mib + 1), qsizetype(-1));
    napln(b.data(), 3 * mib + 1, 12 * mib);
    QCOMPARE(jina(b.data(), 12 * mib), qsizetype(-1));

    Velkyblok maly;
    maly.zvetsi(1000, 0);
    napln(maly.data(), 0, 1000);
    maly.zmensi(10);
    // A small block shrinks to exactly the size asked for, with no rounding.
    QCOMPARE(maly.kapacita(), qsizetype(10));
    QCOMPARE(jina(maly.data(), 10), qsizetype(-1));
    maly.zmensi(0);
    QCOMPARE(maly.kapacita(), qsizetype(0));
}

void TestVelkyblok::presun() {
    Velkyblok a;
    a.zvetsi(3 * mib, 0);
    napln(a.data(), 0, 3 * mib);
    Velkyblok b(std::move(a));
    QCOMPARE(a.data(), nullptr);
    QCOMPARE(a.kapacita(), qsizetype(0));
    QCOMPARE(jina(b.data(), 3 * mib), qsizetype(-1));

    Velkyblok c;
    c.zvetsi(100, 0);
    // c already holds 100 bytes, so this assignment replaces a block in use, unlike the move
    // construction above.
    c = std::move(b);
    QCOMPARE(b.data(), nullptr);
    QCOMPARE(jina(c.data(), 3 * mib), qsizetype(-1));
    c.uvolni();
    QCOMPARE(c.kapacita(), qsizetype(0));
}

#ifdef Q_OS_LINUX
// With the addresses after a mapped block taken, its pages move to a new place, still on a piece boundary.
void TestVelkyblok::obsazenezaokrajem() {
    Velkyblok b;
    b.zvetsi(2 * mib, 0);
    napln(b.data(), 0, 2 * mib);
    char* konec = b.data() + b.kapacita();
    // MAP_FIXED_NOREPLACE fails rather than overwrite an existing mapping; a kernel that doesn't
    // know the flag may return another address, hence the comparison with konec.
    void* zabrano = mmap(konec, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (zabrano == MAP_FAILED || zabrano != konec)
        QSKIP("the page after the block is already taken");
    const char* puvodni = b.data();
    b.zvetsi(6 * mib, 2 * mib);
    // The page has to stay mapped until zvetsi returns, or the block could grow in place and keep
    // its address.
    munmap(zabrano, 4096);
    QVERIFY(b.data() != puvodni);
    QVERIFY(nahranici(b.data()));
    QCOMPARE(jina(b.data(), 2 * mib), qsizetype(-1));
    napln(b.data(), 2 * mib, 6 * mib);
    QCOMPARE(jina(b.data(), 6 * mib), qsizetype(-1));
}
#endif

void TestVelkyblok::vektor() {
    // Past the mapped size by growing, then copied and shrunk: every value where it was put.
    Velkyvektor<qint32> v;
    // 700000 values of 4 bytes make 2800000 bytes, past one 2 MiB piece; the largest value,
    // 4899993, fits qint32.
    for (qint32 i = 0; i < 700000; ++i)
        v.push_back(i * 7);
    Velkyvektor<qint32> kopie = v;
    v.resize(10);
    v.shrink_to_fit();
    for (qint32 i = 0; i < 10; ++i)
        QCOMPARE(v[size_t(i)], i * 7);
    // Checked after v has shrunk, so the copy must hold its values independently of v.
    QCOMPARE(kopie.size(), size_t(700000));
    for (qint32 i = 0; i < 700000; ++i)
        if (kopie[size_t(i)] != i * 7)
            QFAIL(qPrintable(QString("value %1 is %2").arg(i).arg(kopie[size_t(i)])));
#ifdef Q_OS_LINUX
    QVERIFY(nahranici(kopie.data()));
#endif
}

QTEST_GUILESS_MAIN(TestVelkyblok)
#include "tst_velkyblok.moc"
