#include "db/dialekty.h"
#include "db/obsah_p.h"
#include "util/chyba.h"

#include <QIODevice>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>
#include <memory>

// Qt would send each chunk as hex text inside the statement and receive it the same way, holding several
// copies of it; libpq on the connection's own handle moves the bytes as they are, one row at a time.
// Qt's transaction() and commit() run BEGIN and COMMIT on this same PGconn, so the two mix freely.

namespace obsah {

namespace {

constexpr Oid oidint4 = 23;
constexpr Oid oidbytea = 17;

struct Uvolni {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Vysledek = std::unique_ptr<PGresult, Uvolni>;

QString zprava(const char* text) {
    return QString::fromUtf8(text).trimmed();
}

// Discards what an unfinished statement (a forward-only Qt query left half read) still has to send, as
// libpq's own PQexec, and so Qt's next statement, would do anyway.
void dober(PGconn* spojeni) {
    while (PGresult* r = PQgetResult(spojeni))
        PQclear(r);
}

PGconn* spojenipg(QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    // Qt names the type after the struct behind the typedef.
    const char* typ = h.typeName();
    if (!h.isValid() || (qstrcmp(typ, "PGconn*") != 0 && qstrcmp(typ, "pg_conn*") != 0))
        throw Chyba(QStringLiteral("The connection is not a PostgreSQL connection."));
    PGconn* spojeni = *static_cast<PGconn* const*>(h.constData());
    if (!spojeni || PQstatus(spojeni) != CONNECTION_OK)
        throw Chyba(spojeni ? zprava(PQerrorMessage(spojeni))
                            : QStringLiteral("The PostgreSQL connection is not open."));
    if (PQtransactionStatus(spojeni) == PQTRANS_ACTIVE)
        dober(spojeni);
    return spojeni;
}

// Takes the result of a statement that returns no rows; throws with the server's message if it failed.
void over(PGconn* spojeni, PGresult* r) {
    Vysledek v(r);
    if (!v)
        throw Chyba(zprava(PQerrorMessage(spojeni)));
    const ExecStatusType stav = PQresultStatus(v.get());
    if (stav != PGRES_COMMAND_OK && stav != PGRES_TUPLES_OK)
        throw Chyba(zprava(PQresultErrorMessage(v.get())));
}

// Asks the server to stop the running statement, e.g. when the rows it sends can no longer be written.
void zrus(PGconn* spojeni) {
    if (PGcancel* c = PQgetCancel(spojeni)) {
        char chyba[256];
        PQcancel(c, chyba, sizeof chyba);
        PQfreeCancel(c);
    }
}

} // namespace
} // namespace obsah

using namespace obsah;

bool DialektPostgreSql::transakceotevrena(QSqlDatabase& db) const {
    const QVariant h = db.driver()->handle();
    const char* typ = h.typeName();
    if (!h.isValid() || (qstrcmp(typ, "PGconn*") != 0 && qstrcmp(typ, "pg_conn*") != 0))
        return false;
    PGconn* spojeni = *static_cast<PGconn* const*>(h.constData());
    if (!spojeni)
        return false;
    const PGTransactionStatusType stav = PQtransactionStatus(spojeni);
    return stav == PQTRANS_INTRANS || stav == PQTRANS_INERROR;
}

void DialektPostgreSql::ulozobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& zdroj,
                                  const Prubeh& prubeh) const {
    const bool odkazem = odkazy(db);
    PGconn* spojeni = spojenipg(db);
    ::Transakce transakce(db, PQtransactionStatus(spojeni) != PQTRANS_IDLE);

    const QByteArray id = QByteArray::number(idsouboru);
    QByteArray idobsahu = id;
    if (odkazem) {
        sql::sonda();
        Vysledek r(PQexec(spojeni, "insert into obsahy(velikost) values(0) returning id"));
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw Chyba(zprava(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(spojeni)));
        idobsahu = QByteArray(PQgetvalue(r.get(), 0, 0));
    } else {
        const char* hodnotyid[1] = {id.constData()};
        sql::sonda();
        over(spojeni, PQexecParams(spojeni, "delete from soubory_obsah where idsouboru=$1", 1, nullptr,
                                   hodnotyid, nullptr, nullptr, 0));
    }

    const Oid typy[3] = {oidint4, oidint4, oidbytea};
    over(spojeni, PQprepare(spojeni, "",
                            odkazem ? "insert into obsahy_dily(idobsahu,poradi,data) values($1,$2,$3)"
                                    : "insert into soubory_obsah(idsouboru,poradi,data) values($1,$2,$3)",
                            3, typy));
    const int formaty[3] = {0, 0, 1};
    Otiskvpozadi otisk;
    const qint64 celkem = celkemzdroje(zdroj);
    qint64 hotovo = 0;
    for (qint64 poradi = 0;; ++poradi) {
        const QByteArray dil = ctidil(zdroj);
        if (dil.isEmpty())
            break;
        otisk.pridej(dil);
        const QByteArray cislo = QByteArray::number(poradi);
        const char* hodnoty[3] = {idobsahu.constData(), cislo.constData(), dil.constData()};
        const int delky[3] = {0, 0, int(dil.size())};
        sql::sonda();
        over(spojeni, PQexecPrepared(spojeni, "", 3, hodnoty, delky, formaty, 0));
        hotovo += dil.size();
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    if (odkazem) {
        const QByteArray velikost = QByteArray::number(hotovo);
        const QByteArray digest = otisk.vysledek();
        const Oid typyzaznamu[3] = {0, oidbytea, 0};
        const char* hodnoty[3] = {velikost.constData(), digest.constData(), idobsahu.constData()};
        const int delky[3] = {0, int(digest.size()), 0};
        const int formatyzaznamu[3] = {0, 1, 0};
        sql::sonda();
        over(spojeni, PQexecParams(spojeni, "update obsahy set velikost=$1,otisk=$2 where id=$3", 3,
                                   typyzaznamu, hodnoty, delky, formatyzaznamu, 0));
        odkaz(db, idsouboru, idobsahu.toLongLong());
    }
    transakce.potvrd();
}

void DialektPostgreSql::nactiobsah(QSqlDatabase& db, qint64 idsouboru, QIODevice& cil,
                                   const Prubeh& prubeh) const {
    const Dily d = dily(db, idsouboru);
    const qint64 celkem = soucetdilu(db, d);
    PGconn* spojeni = spojenipg(db);

    const QByteArray id = QByteArray::number(d.id);
    const char* hodnotyid[1] = {id.constData()};
    sql::sonda();
    if (!PQsendQueryParams(spojeni,
                           d.odkazem ? "select data from obsahy_dily where idobsahu=$1 order by poradi"
                                     : "select data from soubory_obsah where idsouboru=$1 order by poradi",
                           1, nullptr, hodnotyid, nullptr, nullptr, 1))
        throw Chyba(zprava(PQerrorMessage(spojeni)));
    if (!PQsetSingleRowMode(spojeni)) {
        const QString chyba = zprava(PQerrorMessage(spojeni));
        dober(spojeni);
        throw Chyba(chyba);
    }

    // Every result is taken, whatever happens, so the connection is free for Qt again afterwards.
    QString chyba;
    qint64 hotovo = 0;
    while (PGresult* r = PQgetResult(spojeni)) {
        Vysledek v(r);
        const ExecStatusType stav = PQresultStatus(r);
        if (!chyba.isEmpty() || stav == PGRES_TUPLES_OK)
            continue;
        if (stav != PGRES_SINGLE_TUPLE) {
            chyba = zprava(PQresultErrorMessage(r));
            continue;
        }
        const int delka = PQgetlength(r, 0, 0);
        try {
            zapisdil(cil, PQgetvalue(r, 0, 0), delka);
        } catch (const Chyba& e) {
            chyba = e.zprava();
            zrus(spojeni);
            continue;
        }
        hotovo += delka;
        if (prubeh)
            prubeh(hotovo, celkem);
    }
    if (!chyba.isEmpty())
        throw Chyba(chyba);
}
