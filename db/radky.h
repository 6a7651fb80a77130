#pragma once

#include "util/velkyblok.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringEncoder>
#include <QVariant>

class QSqlQuery;
struct sqlite3_stmt;

// The rows of a list packed into one block of bytes: a few bytes per number, text as UTF-8. A large folder's
// rows as separate values would take several times the room; a value is unpacked only when it is read, and
// it comes back of the same type (and the same null) as the statement gave it.
class Radky {
public:
    Radky() = default;
    ~Radky();
    Radky(Radky&& jine) noexcept;
    Radky& operator=(Radky&& jine) noexcept;
    Radky(const Radky&) = delete;
    Radky& operator=(const Radky&) = delete;

    // Appends the current row of q, its first sloupcu fields.
    void pridej(const QSqlQuery& q, int sloupcu);
    // A row value by value, for a reader that has the values without QSqlQuery::value: each comes back
    // from hodnota() as the QVariant it stands for (pridejtext: a QString, pridejdatumcas: a local
    // QDateTime by its Julian day and milliseconds of the day).
    void zacniradek() { m_zacatky.append(m_velikost); }
    void pridejhodnotu(const QVariant& v);
    void pridejprazdnou(int typ);
    void pridejcele(qint32 x);
    void pridejdesetinne(double x);
    void pridejtext(const char* utf8, qsizetype delka);
    void pridejdatumcas(qint64 den, qint32 ms);
    void pridejlogickou(bool x);
    // Appends the current row of an SQLite statement, its first sloupcu fields, as Qt's driver would give
    // them (an integer as qlonglong, a real as double, text as QString, a blob as QByteArray, a null as a
    // null QString), without a value of Qt's in between.
    void pridej(sqlite3_stmt* prikaz, int sloupcu);
    void vycisti();
    // Gives back the room the growing block kept in reserve.
    void dokonci();

    int pocet() const { return int(m_zacatky.size()); }
    QVariant hodnota(int radek, int sloupec) const;
    // The UTF-8 bytes of a text value as they are kept, without unpacking it; false when the value is not a
    // text (a null included).
    bool textutf8(int radek, int sloupec, QByteArrayView& utf8) const;
    // The same, and for a null of any type an empty text, as a filter reads it; false for any other value.
    bool textneboprazdna(int radek, int sloupec, QByteArrayView& utf8) const;
    // An integer value as it is kept; false for any other value (a null included).
    bool cele(int radek, int sloupec, qint64& x) const;
    // A local date and time as it is kept, its Julian day times a day's milliseconds plus the milliseconds
    // of the day, without making a QDateTime; false for any other value (a null included).
    bool casovyklic(int radek, int sloupec, qint64& klic) const;

private:
    // Where the value of a field of a row begins (its kind byte), or null.
    const char* najdi(int radek, int sloupec) const;
    char* misto(qsizetype bajtu);
    template <class T> void pripoj(char druh, T hodnota);
    void pripojbajty(char druh, const char* data, qsizetype delka);

    Velkyblok m_blok;
    qsizetype m_velikost = 0;
    QByteArray m_pomocny;
    QStringEncoder m_kodovac{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QList<qint64> m_zacatky;
    // Values of a type packed by no rule of its own.
    QList<QVariant> m_ostatni;
};
