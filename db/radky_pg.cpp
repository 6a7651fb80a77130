#include "db/radky_pg.h"

#include "db/radky.h"
#include "util/chyba.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>

namespace {

// The server's ids of the types read here without the driver.
constexpr Oid oidbool = 16;
constexpr Oid oidname = 19;
constexpr Oid oidint2 = 21;
constexpr Oid oidint4 = 23;
constexpr Oid oidtext = 25;
constexpr Oid oidfloat4 = 700;
constexpr Oid oidfloat8 = 701;
constexpr Oid oidbpchar = 1042;
constexpr Oid oidvarchar = 1043;
constexpr Oid oidtimestamp = 1114;
constexpr Oid oidnumeric = 1700;

template <class T> T* ukazatel(const QVariant& h, const char* nazev, const char* nazevstruktury) {
    // Qt names the type after the struct behind the typedef.
    const char* typ = h.typeName();
    if (!h.isValid() || !typ || (qstrcmp(typ, nazev) != 0 && qstrcmp(typ, nazevstruktury) != 0))
        return nullptr;
    return *static_cast<T* const*>(h.constData());
}

const PGresult* vysledek(const QSqlQuery& q) {
    return q.result() ? ukazatel<const PGresult>(q.result()->handle(), "PGresult*", "pg_result*") : nullptr;
}

bool cislice(const char* p, int pocet, int& hodnota) {
    hodnota = 0;
    for (int i = 0; i < pocet; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        hodnota = hodnota * 10 + (p[i] - '0');
    }
    return true;
}

// A timestamp as the server writes it in the ISO style, "2026-12-13 09:20:17.123456": the date and the
// time of day, milliseconds rounded half up from the first four digits of the fraction, as the driver
// reads them. False for any other form, and for a fraction that rounds up into the next second, which
// the driver carries over into the seconds (and the day) itself.
bool casztextu(const char* text, int delka, qint64& den, qint32& ms) {
    int r, m, d, h, mi, s;
    if (delka < 19 || delka > 26 || delka == 20 || !cislice(text, 4, r) || text[4] != '-' ||
        !cislice(text + 5, 2, m) || text[7] != '-' || !cislice(text + 8, 2, d) || text[10] != ' ' ||
        !cislice(text + 11, 2, h) || text[13] != ':' || !cislice(text + 14, 2, mi) || text[16] != ':' ||
        !cislice(text + 17, 2, s) || h > 23 || mi > 59 || s > 59)
        return false;
    int zlomek = 0;
    if (delka > 19) {
        const int cifer = delka - 20;
        int vse, ctyri;
        if (text[19] != '.' || !cislice(text + 20, cifer, vse) || !cislice(text + 20, qMin(cifer, 4), ctyri))
            return false;
        for (int i = cifer; i < 4; ++i)
            ctyri *= 10;
        zlomek = (ctyri + 5) / 10;
        if (zlomek > 999)
            return false;
    }
    const QDate datum(r, m, d);
    if (!datum.isValid())
        return false;
    den = datum.toJulianDay();
    ms = ((h * 60 + mi) * 60 + s) * 1000 + zlomek;
    return true;
}

// Plain decimals only ("-12.34"): NaN, the infinities and exponents are the driver's.
bool desetinne(const char* text, int delka, double& x) {
    if (delka <= 0 || delka > 64)
        return false;
    for (int i = 0; i < delka; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || (i == 0 && text[i] == '-')))
            return false;
    const auto [konec, chyba] = std::from_chars(text, text + delka, x);
    return chyba == std::errc() && konec == text + delka;
}

bool cele(const char* text, int delka, int& x) {
    const auto [konec, chyba] = std::from_chars(text, text + delka, x);
    return delka > 0 && chyba == std::errc() && konec == text + delka;
}

} // namespace

bool Radkypg::umi(const QSqlDriver* ovladac) {
    return ovladac && ukazatel<PGconn>(ovladac->handle(), "PGconn*", "pg_conn*") != nullptr;
}

// How each column is read, by the server's type of it and the type the driver gives its values.
void Radkypg::urcicteni(const QSqlQuery& q, const PGresult* r) {
    const QSqlRecord zaznam = q.record();
    const PGconn* spojeni =
        q.driver() ? ukazatel<PGconn>(q.driver()->handle(), "PGconn*", "pg_conn*") : nullptr;
    // The driver reads text as UTF-8 only when that is the connection's encoding.
    const bool utf8 = spojeni && qstrcmp(pg_encoding_to_char(PQclientEncoding(spojeni)), "UTF8") == 0;
    m_cteni.clear();
    m_typy.clear();
    for (int c = 0; c < zaznam.count(); ++c) {
        const int typ = zaznam.field(c).metaType().id();
        Cteni cteni = Cteni::ovladac;
        switch (c < PQnfields(r) ? PQftype(r, c) : 0) {
        case oidint2:
        case oidint4:
            if (typ == QMetaType::Int)
                cteni = Cteni::cele;
            break;
        case oidnumeric:
        case oidfloat4:
        case oidfloat8:
            if (typ == QMetaType::Double && q.numericalPrecisionPolicy() == QSql::LowPrecisionDouble)
                cteni = Cteni::desetinne;
            break;
        case oidtext:
        case oidvarchar:
        case oidbpchar:
        case oidname:
            if (typ == QMetaType::QString && utf8)
                cteni = Cteni::text;
            break;
        case oidtimestamp:
            if (typ == QMetaType::QDateTime)
                cteni = Cteni::datumcas;
            break;
        case oidbool:
            if (typ == QMetaType::Bool)
                cteni = Cteni::logicka;
            break;
        default:
            break;
        }
        m_cteni.append(cteni);
        m_typy.append(typ);
    }
}

void Radkypg::pridej(const QSqlQuery& q, Radky& radky) {
    const PGresult* r = vysledek(q);
    if (r && m_cteni.isEmpty())
        urcicteni(q, r);
    // A row of its own in single-row mode, of the whole result otherwise.
    const int radek = r && PQntuples(r) == 1 ? 0 : q.at();
    const int sloupcu = m_cteni.isEmpty() ? q.record().count() : int(m_cteni.size());
    radky.zacniradek();
    for (int c = 0; c < sloupcu; ++c) {
        const bool vradku = r && c < m_cteni.size() && radek >= 0 && radek < PQntuples(r) && c < PQnfields(r);
        if (!vradku || !pridejhodnotu(r, radek, c, radky))
            radky.pridejhodnotu(q.value(c));
    }
}

bool Radkypg::pridejhodnotu(const PGresult* r, int radek, int c, Radky& radky) const {
    if (PQgetisnull(r, radek, c)) {
        radky.pridejprazdnou(m_typy[c]);
        return true;
    }
    const char* text = PQgetvalue(r, radek, c);
    const int delka = PQgetlength(r, radek, c);
    switch (m_cteni[c]) {
    case Cteni::cele:
        if (int x; cele(text, delka, x)) {
            radky.pridejcele(x);
            return true;
        }
        return false;
    case Cteni::desetinne:
        if (double x; desetinne(text, delka, x)) {
            radky.pridejdesetinne(x);
            return true;
        }
        return false;
    case Cteni::text:
        radky.pridejtext(text, delka);
        return true;
    case Cteni::datumcas: {
        qint64 den;
        qint32 ms;
        if (casztextu(text, delka, den, ms)) {
            radky.pridejdatumcas(den, ms);
            return true;
        }
        return false;
    }
    case Cteni::logicka:
        radky.pridejlogickou(text[0] == 't');
        return true;
    case Cteni::ovladac:
        break;
    }
    return false;
}

namespace {

// The statement with $1, $2… for its named placeholders, and the values in that order as text; false
// when a placeholder has no value or a value is of a type not sent this way.
bool naparametry(const QString& prikaz, const QVariantMap& parametry, QByteArray& sql,
                 QList<QByteArray>& hodnoty, QList<bool>& prazdne) {
    QStringList jmena;
    QString vysledek;
    bool vretezci = false, videntifikatoru = false;
    for (qsizetype i = 0; i < prikaz.size(); ++i) {
        const QChar z = prikaz[i];
        if (z == u'\'' && !videntifikatoru)
            vretezci = !vretezci;
        else if (z == u'"' && !vretezci)
            videntifikatoru = !videntifikatoru;
        if (z != u':' || vretezci || videntifikatoru) {
            vysledek += z;
            continue;
        }
        if (i + 1 < prikaz.size() && prikaz[i + 1] == u':') { // a cast, "x::int"
            vysledek += QStringLiteral("::");
            ++i;
            continue;
        }
        qsizetype konec = i + 1;
        while (konec < prikaz.size() && (prikaz[konec].isLetterOrNumber() || prikaz[konec] == u'_'))
            ++konec;
        if (konec == i + 1) {
            vysledek += z;
            continue;
        }
        const QString jmeno = prikaz.mid(i, konec - i);
        qsizetype poradi = jmena.indexOf(jmeno);
        if (poradi < 0) {
            const auto it = parametry.constFind(jmeno);
            if (it == parametry.cend())
                return false;
            const QVariant& v = it.value();
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::QString:
                hodnoty.append(v.toString().toUtf8());
                break;
            default:
                return false;
            }
            prazdne.append(v.isNull());
            jmena.append(jmeno);
            poradi = jmena.size() - 1;
        }
        vysledek += u'$' + QString::number(poradi + 1);
        i = konec - 1;
    }
    sql = vysledek.toUtf8();
    return true;
}

} // namespace

bool Radkypg::nactiproudem(QSqlDatabase& db, const QString& prikaz, const QVariantMap& parametry,
                           Radky& radky, QSqlQuery& zaznam) {
    PGconn* spojeni = ukazatel<PGconn>(db.driver()->handle(), "PGconn*", "pg_conn*");
    QByteArray sql;
    QList<QByteArray> hodnoty;
    QList<bool> prazdne;
    if (!spojeni || PQstatus(spojeni) != CONNECTION_OK ||
        !naparametry(prikaz, parametry, sql, hodnoty, prazdne))
        return false;
    // The fields of the statement, by the driver, from a run that returns no row.
    zaznam = QSqlQuery(db);
    zaznam.setForwardOnly(false);
    if (!zaznam.prepare(QStringLiteral("select * from (%1) seznam where false").arg(prikaz)))
        throw Chyba(zaznam.lastError().text());
    for (auto it = parametry.cbegin(); it != parametry.cend(); ++it)
        zaznam.bindValue(it.key(), it.value());
    if (!zaznam.exec())
        throw Chyba(zaznam.lastError().text());
    const PGresult* pole = vysledek(zaznam);
    if (!pole || PQtransactionStatus(spojeni) == PQTRANS_ACTIVE)
        return false;
    m_cteni.clear();
    urcicteni(zaznam, pole);
    if (m_cteni.contains(Cteni::ovladac))
        return false;

    QList<const char*> ukazatele;
    for (qsizetype i = 0; i < hodnoty.size(); ++i)
        ukazatele.append(prazdne[i] ? nullptr : hodnoty[i].constData());
    if (!PQsendQueryParams(spojeni, sql.constData(), int(ukazatele.size()), nullptr, ukazatele.constData(),
                           nullptr, nullptr, 0))
        throw Chyba(QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
    // Without single-row mode the rows come whole in the last result, which is read the same way.
    PQsetSingleRowMode(spojeni);
    // Every result is taken, whatever happens, so that the connection is free for the driver again.
    QString chyba;
    bool vse = true;
    while (PGresult* r = PQgetResult(spojeni)) {
        const ExecStatusType stav = PQresultStatus(r);
        if (stav == PGRES_SINGLE_TUPLE || stav == PGRES_TUPLES_OK) {
            for (int radek = 0; radek < PQntuples(r) && chyba.isEmpty() && vse; ++radek) {
                radky.zacniradek();
                for (int c = 0; c < m_cteni.size() && vse; ++c)
                    vse = c < PQnfields(r) && pridejhodnotu(r, radek, c, radky);
            }
        } else if (chyba.isEmpty()) {
            chyba = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    if (!chyba.isEmpty())
        throw Chyba(chyba);
    if (!vse) {
        // A value only the driver reads (an infinite date, a number written with an exponent): the
        // whole list goes through it.
        radky.vycisti();
        return false;
    }
    return true;
}
