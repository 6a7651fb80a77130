/*
 * Packs the rows of a query result into one block of bytes and unpacks single values on request.
 * The pridej overloads take a row from a QSqlQuery or straight from an SQLite statement and
 * append, column by column, a kind byte and the value; what has no packed form goes to m_ostatni
 * and leaves its index in the block. To read, najdi starts at the row's offset in m_zacatky and
 * walks over the columns before the wanted one. The layout is known to the writers, to preskoc and
 * to the readers alike, so a change to a kind has to be made in all of them.
 */
#include "db/radky.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <utility>

namespace {

// The first byte of a packed value says what follows.
enum Druh : char {
    prazdna,   // null; then its type's id (4 bytes)
    cele32,    // int (4 bytes)
    cele64,    // qlonglong (8 bytes)
    desetinne, // double (8 bytes)
    text,      // QString: length, then UTF-8
    bajty,     // QByteArray: length, then the bytes
    datumcas,  // local QDateTime: Julian day (8 bytes), milliseconds of the day (4 bytes)
    datum,     // QDate: Julian day (8 bytes)
    logicka,   // bool (1 byte)
    jina,      // anything else: its index in m_ostatni (4 bytes)
};

// Copied with memcpy because packed values lie at arbitrary addresses, with no alignment for T.
// Advances p past the value.
template <class T> T precti(const char*& p) {
    T hodnota;
    std::memcpy(&hodnota, p, sizeof hodnota);
    p += sizeof hodnota;
    return hodnota;
}

// Reverses the length coding of pripojbajty and leaves p on the first byte of the data. The bytes
// AC 02 give 0x2c, then 2 << 7, together 44 + 256 = 300; the clear top bit of 02 ends the loop.
quint64 prectidelku(const char*& p) {
    quint64 delka = 0;
    for (int posun = 0;; posun += 7) {
        const auto b = quint8(*p++);
        delka |= quint64(b & 0x7f) << posun;
        if (!(b & 0x80))
            return delka;
    }
}

// Moves p past the value whose kind byte it points at.
void preskoc(const char*& p) {
    switch (*p++) {
    case text:
    case bajty:
        // The right side is evaluated first and moves p past the length bytes, so the addition
        // then skips just the data.
        p += qsizetype(prectidelku(p));
        return;
    case cele64:
    case desetinne:
    case datum:
        p += 8;
        return;
    case datumcas:
        p += 12;
        return;
    case logicka:
        p += 1;
        return;
    default: // prazdna, cele32, jina
        p += 4;
        return;
    }
}

} // namespace

Radky::~Radky() = default;

Radky::Radky(Radky&& jine) noexcept {
    *this = std::move(jine);
}

// Leaves the source with a size of 0 and no rows, so its offsets cannot point into a block it has
// given away. The encoder m_kodovac is not moved.
Radky& Radky::operator=(Radky&& jine) noexcept {
    if (this != &jine) {
        m_blok = std::move(jine.m_blok);
        m_velikost = std::exchange(jine.m_velikost, 0);
        m_zacatky = std::exchange(jine.m_zacatky, {});
        m_ostatni = std::exchange(jine.m_ostatni, {});
        m_pomocny = std::exchange(jine.m_pomocny, {});
    }
    return *this;
}

// Reserves bajtu bytes at the end of the used part and returns where they start; the caller has to
// fill them all. Doubling keeps the number of reallocations low, and the second bound covers a
// single large value: with capacity and size 0, a request for 5 bytes asks for 65541.
char* Radky::misto(qsizetype bajtu) {
    if (m_blok.kapacita() - m_velikost < bajtu)
        m_blok.zvetsi(qMax(2 * m_blok.kapacita(), m_velikost + bajtu + 65536), m_velikost);
    char* p = m_blok.data() + m_velikost;
    m_velikost += bajtu;
    return p;
}

template <class T> void Radky::pripoj(char druh, T hodnota) {
    char* p = misto(1 + sizeof hodnota);
    *p = druh;
    std::memcpy(p + 1, &hodnota, sizeof hodnota);
}

// Lengths in 7-bit groups, the low first: short texts take one byte for it.
void Radky::pripojbajty(char druh, const char* data, qsizetype delka) {
    // One kind byte and at most ten groups, as 64 bits in groups of 7 need ten.
    char hlava[11];
    int n = 0;
    hlava[n++] = druh;
    auto zbyva = quint64(delka);
    do {
        char b = char(zbyva & 0x7f);
        zbyva >>= 7;
        // The top bit marks that another group follows. A length of 300 is written as AC 02, and a
        // length of 0 still takes one byte, 00.
        if (zbyva)
            b |= char(0x80);
        hlava[n++] = b;
    } while (zbyva);
    char* p = misto(n + delka);
    std::memcpy(p, hlava, n);
    std::memcpy(p + n, data, delka);
}

void Radky::pridej(const QSqlQuery& q, int sloupcu) {
    zacniradek();
    for (int c = 0; c < sloupcu; ++c)
        pridejhodnotu(q.value(c));
}

void Radky::pridejhodnotu(const QVariant& v) {
    const int typ = v.typeId();
    // Tested before the type, so that a null keeps only its type's id and hodnota can give back a
    // null of the same type.
    if (v.isNull()) {
        pridejprazdnou(typ);
        return;
    }
    switch (typ) {
    case QMetaType::Int:
        pridejcele(v.toInt());
        return;
    case QMetaType::LongLong:
        pripoj<qint64>(cele64, v.toLongLong());
        return;
    case QMetaType::Double:
        pridejdesetinne(v.toDouble());
        return;
    case QMetaType::QString: {
        // Encoded into a buffer kept from row to row, without a text of its own per value.
        const QString& t = *static_cast<const QString*>(v.constData());
        // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair takes four for
        // its two units, so the encoder cannot run past the buffer.
        m_pomocny.resize(3 * t.size() + 1);
        char* konec = m_kodovac.appendToBuffer(m_pomocny.data(), t);
        pridejtext(m_pomocny.constData(), konec - m_pomocny.constData());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        pripojbajty(bajty, b.constData(), b.size());
        return;
    }
    case QMetaType::QDateTime: {
        // By its date and time of day, as the driver makes it: no time zone is looked up twice.
        const QDateTime d = v.toDateTime();
        if (d.isValid() && d.timeSpec() == Qt::LocalTime) {
            pridejdatumcas(d.date().toJulianDay(), d.time().msecsSinceStartOfDay());
            return;
        }
        // A time in UTC or another zone is kept as a whole variant below, since the packed form
        // has no room for its time specification.
        break;
    }
    case QMetaType::QDate:
        if (v.toDate().isValid()) {
            pripoj<qint64>(datum, v.toDate().toJulianDay());
            return;
        }
        break;
    case QMetaType::Bool:
        pridejlogickou(v.toBool());
        return;
    default:
        break;
    }
    // The size before the append is the index the value is about to get, so these two steps must
    // stay in this order.
    pripoj<qint32>(jina, qint32(m_ostatni.size()));
    m_ostatni.append(v);
}

void Radky::pridejprazdnou(int typ) {
    pripoj<qint32>(prazdna, typ);
}

void Radky::pridejcele(qint32 x) {
    pripoj<qint32>(cele32, x);
}

void Radky::pridejdesetinne(double x) {
    pripoj<double>(desetinne, x);
}

void Radky::pridejtext(const char* utf8, qsizetype delka) {
    pripojbajty(text, utf8, delka);
}

void Radky::pridejdatumcas(qint64 den, qint32 ms) {
    char* p = misto(1 + sizeof den + sizeof ms);
    *p = datumcas;
    std::memcpy(p + 1, &den, sizeof den);
    std::memcpy(p + 1 + sizeof den, &ms, sizeof ms);
}

void Radky::pridejlogickou(bool x) {
    pripoj<char>(logicka, char(x));
}

// The kind follows the type of each stored value, not the column's declaration, so one column may
// hold several kinds. Integers are kept as 64 bits whatever their size.
void Radky::pridej(sqlite3_stmt* prikaz, int sloupcu) {
    zacniradek();
    for (int c = 0; c < sloupcu; ++c) {
        switch (sqlite3_column_type(prikaz, c)) {
        case SQLITE_INTEGER:
            pripoj<qint64>(cele64, sqlite3_column_int64(prikaz, c));
            break;
        case SQLITE_FLOAT:
            pripoj<double>(desetinne, sqlite3_column_double(prikaz, c));
            break;
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(prikaz, c));
            pripojbajty(bajty, data, sqlite3_column_bytes(prikaz, c));
            break;
        }
        case SQLITE_NULL:
            // SQLite's null carries no type of its own; it is recorded as a null QString.
            pripoj<qint32>(prazdna, QMetaType::QString);
            break;
        default: {
            // SQLite's own UTF-8 is what is kept.
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(prikaz, c));
            // Asked after the text was fetched, because that call may convert the value and the
            // count must be that of the UTF-8 form.
            const int delka = sqlite3_column_bytes(prikaz, c);
            if (!data && delka > 0)
                throw std::bad_alloc();
            pripojbajty(text, data ? data : "", delka);
            break;
        }
        }
    }
}

void Radky::vycisti() {
    m_blok.uvolni();
    m_velikost = 0;
    m_pomocny = QByteArray();
    // Fresh lists are assigned instead of clearing the old ones, so their memory is released too.
    m_zacatky = QList<qint64>();
    m_ostatni = QList<QVariant>();
}

// Gives back the spare room left by growing, once the rows are in.
void Radky::dokonci() {
    m_pomocny = QByteArray();
    if (m_velikost > 0)
        m_blok.zmensi(m_velikost);
    m_zacatky.squeeze();
    m_ostatni.squeeze();
}

// Returns the address of the value's kind byte, or null when the row or column does not exist. The
// cost grows with the column number, since earlier values have to be skipped one by one.
const char* Radky::najdi(int radek, int sloupec) const {
    if (radek < 0 || radek >= m_zacatky.size() || sloupec < 0)
        return nullptr;
    const char* data = m_blok.data();
    const char* p = data + m_zacatky[radek];
    // A row ends where the next one starts, and the last one at the end of the used bytes. This
    // bound stops the walk from running into the next row when sloupec is too large.
    const char* konec = data + (radek + 1 < m_zacatky.size() ? m_zacatky[radek + 1] : m_velikost);
    for (int c = 0; c < sloupec && p < konec; ++c)
        preskoc(p);
    return p < konec ? p : nullptr;
}

bool Radky::textutf8(int radek, int sloupec, QByteArrayView& utf8) const {
    const char* p = najdi(radek, sloupec);
    if (!p || *p != text)
        return false;
    ++p;
    const auto delka = qsizetype(prectidelku(p));
    // The view points into the block without a copy, so it must not be used after rows are added
    // or cleared.
    utf8 = QByteArrayView(p, delka);
    return true;
}

bool Radky::textneboprazdna(int radek, int sloupec, QByteArrayView& utf8) const {
    const char* p = najdi(radek, sloupec);
    if (p && *p == prazdna) {
        // A null gives an empty view and true, so the caller cannot tell it from an empty text;
        // false is left for other kinds and missing values.
        utf8 = {};
        return true;
    }
    return textutf8(radek, sloupec, utf8);
}

// Accepts both integer widths, as the two pridej overloads may store the same number differently.
// For other kinds it returns false and leaves x as it was.
bool Radky::cele(int radek, int sloupec, qint64& x) const {
    const char* p = najdi(radek, sloupec);
    if (!p)
        return false;
    switch (*p++) {
    case cele32:
        x = precti<qint32>(p);
        return true;
    case cele64:
        x = precti<qint64>(p);
        return true;
    default:
        return false;
    }
}

bool Radky::casovyklic(int radek, int sloupec, qint64& klic) const {
    const char* p = najdi(radek, sloupec);
    if (!p || *p != datumcas)
        return false;
    ++p;
    const auto den = precti<qint64>(p);
    const auto ms = precti<qint32>(p);
    // Milliseconds counted from Julian day 0 in local time, so keys compare in the order of date
    // and time: day 2460000 at 01:00 gives 2460000 * 86400000 + 3600000 = 212544003600000.
    klic = den * 86400000 + ms;
    return true;
}

// A missing row or column gives an invalid variant, whereas a stored null gives a null one of its
// recorded type.
QVariant Radky::hodnota(int radek, int sloupec) const {
    const char* p = najdi(radek, sloupec);
    if (!p)
        return {};
    switch (*p++) {
    case prazdna:
        return QVariant(QMetaType(precti<qint32>(p)));
    case cele32:
        return QVariant(int(precti<qint32>(p)));
    case cele64:
        return QVariant(qlonglong(precti<qint64>(p)));
    case desetinne:
        return QVariant(precti<double>(p));
    case text: {
        const auto delka = qsizetype(prectidelku(p));
        return QVariant(QString::fromUtf8(p, delka));
    }
    case bajty: {
        const auto delka = qsizetype(prectidelku(p));
        return QVariant(QByteArray(p, delka));
    }
    case datumcas: {
        const auto den = precti<qint64>(p);
        const auto ms = precti<qint32>(p);
        return QVariant(QDateTime(QDate::fromJulianDay(den), QTime::fromMSecsSinceStartOfDay(ms)));
    }
    case datum:
        return QVariant(QDate::fromJulianDay(precti<qint64>(p)));
    case logicka:
        return QVariant(*p != 0);
    default:
        return m_ostatni.value(precti<qint32>(p));
    }
}
