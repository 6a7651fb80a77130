/*
 * Stores file content as ordered chunks and finds them again in either of two places: under the
 * file's own id in soubory_obsah, or under a content id in obsahy_dily that several files can
 * share through soubory_obsahy. The choice is made in dily, and the size, record and linking code
 * follows its answer. The stream helpers read and write chunks in full, and the digest classes
 * hash them in the order they are given.
 */
#include "db/obsah.h"

#include "db/dialekt.h"
#include "db/obsah_p.h"
#include "util/chyba.h"
#include "util/primyzapis.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sodium.h>

struct Otiskobsahu::Stav {
    crypto_generichash_state h;
};

Otiskobsahu::Otiskobsahu() : m_stav(std::make_unique<Stav>()) {
    // sodium_init gives 1 when the library is already running, so repeated construction is fine
    // and only a negative result is a failure.
    if (sodium_init() < 0)
        throw Chyba(QStringLiteral("The digest library cannot be started."));
    // No key, and a 32-byte digest; vysledek has to ask for the same length.
    crypto_generichash_init(&m_stav->h, nullptr, 0, 32);
}

// Defined here because unique_ptr needs the complete Stav to delete it.
Otiskobsahu::~Otiskobsahu() = default;

void Otiskobsahu::pridej(const char* data, qint64 delka) {
    crypto_generichash_update(&m_stav->h, reinterpret_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(delka));
}

// Finalising ends the hash state, so this is called once, after the last pridej.
QByteArray Otiskobsahu::vysledek() {
    QByteArray otisk(32, Qt::Uninitialized);
    crypto_generichash_final(&m_stav->h, reinterpret_cast<unsigned char*>(otisk.data()), 32);
    return otisk;
}

namespace obsah {

// Gathers short reads until the chunk is full, so a result shorter than velikostdilu means the
// source has ended, and an empty one that nothing was left.
QByteArray ctidil(QIODevice& zdroj) {
    QByteArray dil(velikostdilu, Qt::Uninitialized);
    qint64 precteno = 0;
    while (precteno < velikostdilu) {
        const qint64 n = zdroj.read(dil.data() + precteno, velikostdilu - precteno);
        if (n < 0) {
            // Qt's pipes and sockets say -1 at their end as well as on an error.
            if (zdroj.isSequential() && zdroj.isReadable())
                break;
            throw Chyba(zdroj.errorString());
        }
        // On a sequential device this waits without a time limit; only when the wait fails does 0
        // count as the end. On a file, 0 is the end at once.
        if (n == 0) {
            // A pipe or socket may have nothing yet without having ended.
            if (zdroj.isSequential() && zdroj.waitForReadyRead(-1))
                continue;
            break;
        }
        precteno += n;
    }
    dil.truncate(precteno);
    return dil;
}

void zapisdil(QIODevice& cil, const char* data, qint64 delka) {
    // The loop continues from the count zapisprimo returns, and does not run when that is already
    // delka.
    qint64 zapsano = zapisprimo(cil, data, delka);
    while (zapsano < delka) {
        const qint64 n = cil.write(data + zapsano, delka - zapsano);
        // Zero counts as a failure too, otherwise the loop would never advance.
        if (n <= 0)
            throw Chyba(cil.errorString());
        zapsano += n;
    }
}

// -1 stands for an unknown total; a position past the end gives 0.
qint64 celkemzdroje(const QIODevice& zdroj) {
    if (zdroj.isSequential())
        return -1;
    return qMax<qint64>(0, zdroj.size() - zdroj.pos());
}

void priprav(QSqlQuery& q, const QString& prikaz) {
    if (!q.prepare(prikaz))
        throw Chyba(q.lastError().text());
}

void proved(QSqlQuery& q) {
    sql::sonda();
    if (!q.exec())
        throw Chyba(q.lastError().text());
}

namespace {

// One number a plain statement gives (ids are bound as numbers written into the statement, so no prepared
// statement outlives a transaction PostgreSQL has aborted); none when it gives no row.
std::optional<qint64> cislo(QSqlDatabase& db, const QString& dotaz) {
    sql::sonda();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(dotaz))
        throw Chyba(q.lastError().text());
    // next() is false both for an empty result and for a failed fetch; only lastError tells them
    // apart.
    if (!q.next()) {
        if (q.lastError().isValid())
            throw Chyba(q.lastError().text());
        return std::nullopt;
    }
    const qint64 hodnota = q.value(0).toLongLong();
    q.finish();
    return hodnota;
}

} // namespace

// False means content is kept only under file ids: the table is missing, or the driver is neither
// of the two asked about here.
bool odkazy(QSqlDatabase& db) {
    const QString ovladac = db.driverName();
    if (ovladac == QLatin1String("QSQLITE"))
        return cislo(db, "select count(*) from sqlite_master where type='table' and name='soubory_obsahy'")
                   .value_or(0) > 0;
    if (ovladac == QLatin1String("QPSQL"))
        return cislo(db, "select count(*) from pg_catalog.pg_tables where schemaname=current_schema() and "
                         "tablename='soubory_obsahy'")
                   .value_or(0) > 0;
    return false;
}

// Says where a file's chunks are and under which id. If file 7 refers to content 3 and has no
// chunks of its own, the result is {true, 3}; one row for 7 in soubory_obsah turns it into {false,
// 7}. A file with no content anywhere also gives {false, 7}.
Dily dily(QSqlDatabase& db, qint64 idsouboru) {
    if (odkazy(db)) {
        // Chunks in soubory_obsah are newer than any content the file refers to: this program removes them
        // whenever it writes, so only a program that does not know contents by reference put them there.
        const QString soubor = QString::number(idsouboru);
        const auto id =
            cislo(db, "select idobsahu from soubory_obsahy where idsouboru=" + soubor +
                          " and not exists(select 1 from soubory_obsah where idsouboru=" + soubor + ")");
        if (id)
            return {true, *id};
    }
    return {false, idsouboru};
}

// The sum over no rows is null, which coalesce turns into 0, so a file without chunks has size 0.
qint64 soucetdilu(QSqlDatabase& db, const Dily& d) {
    return cislo(db,
                 (d.odkazem ? QStringLiteral("select coalesce(sum(length(data)),0) from obsahy_dily where "
                                             "idobsahu=")
                            : QStringLiteral("select coalesce(sum(length(data)),0) from soubory_obsah "
                                             "where idsouboru=")) +
                     QString::number(d.id))
        .value_or(0);
}

qint64 soucetdilu(QSqlDatabase& db, qint64 idsouboru) {
    return soucetdilu(db, dily(db, idsouboru));
}

void odkaz(QSqlDatabase& db, qint64 idsouboru, qint64 idobsahu) {
    const QString soubor = QString::number(idsouboru);
    // A file has at most one reference: linking it again replaces the content id.
    sql::provedprikaz(db, "insert into soubory_obsahy(idsouboru,idobsahu) values(" + soubor + "," +
                              QString::number(idobsahu) +
                              ") on conflict(idsouboru) do update set idobsahu=excluded.idobsahu");
    // Chunks left here would win over the new reference in dily.
    sql::provedprikaz(db, "delete from soubory_obsah where idsouboru=" + soubor);
}

// Turns a file's own chunks into shareable content: a row in obsahy with their total size, the
// chunks copied under its id with the same poradi, then the file linked to it. The link comes last
// because odkaz deletes the chunks being copied. Run it inside a transaction, as odkazobsah does.
qint64 prevezmi(QSqlDatabase& db, qint64 idsouboru) {
    const QString soubor = QString::number(idsouboru);
    const auto id = cislo(db, "insert into obsahy(velikost) select coalesce(sum(length(data)),0) from "
                              "soubory_obsah where idsouboru=" +
                                  soubor + " returning id");
    if (!id)
        throw Chyba(QStringLiteral("The content of file %1 cannot be taken over.").arg(idsouboru));
    sql::provedprikaz(db, "insert into obsahy_dily(idobsahu,poradi,data) select " + QString::number(*id) +
                              ",poradi,data from soubory_obsah where idsouboru=" + soubor);
    odkaz(db, idsouboru, *id);
    return *id;
}

// get() rethrows what the background task threw and leaves the future invalid, so a second call
// does nothing.
void Otiskvpozadi::pockej() {
    if (m_beh.valid())
        m_beh.get();
}

// Waiting first keeps the chunks in order and m_dil unchanged while the task reads it. The copy in
// m_dil keeps the bytes alive if the caller reuses its own array.
void Otiskvpozadi::pridej(const QByteArray& dil) {
    pockej();
    m_dil = dil;
    m_beh = std::async(std::launch::async, [this] { m_otisk.pridej(m_dil.constData(), m_dil.size()); });
}

QByteArray Otiskvpozadi::vysledek() {
    pockej();
    return m_otisk.vysledek();
}

} // namespace obsah

// The dialects' content interface where an engine has no code of its own (obsah_<engine>.cpp).

bool Dialekt::transakceotevrena(QSqlDatabase&) const {
    return false;
}

qint64 Dialekt::velikostobsahu(QSqlDatabase& db, qint64 idsouboru) const {
    return obsah::soucetdilu(db, idsouboru);
}

// Content held by reference has its size and otisk recorded, so no chunk is read. In other cases
// the size is summed from the chunks and otisk stays empty.
Zaznamobsahu Dialekt::zaznamobsahu(QSqlDatabase& db, qint64 idsouboru) const {
    const obsah::Dily d = obsah::dily(db, idsouboru);
    if (d.odkazem) {
        sql::sonda();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec("select velikost,otisk from obsahy where id=" + QString::number(d.id)))
            throw Chyba(q.lastError().text());
        if (q.next()) {
            Zaznamobsahu z{q.value(0).toLongLong(), q.value(1).toByteArray()};
            q.finish();
            return z;
        }
    }
    return {obsah::soucetdilu(db, d), {}};
}

// Gives idsouboru the content of idpuvodniho. If file 7 still has its own chunks, prevezmi makes
// them content 3, say, and both 7 and 9 end up referring to it; if 7 already refers to 3, only the
// link of 9 is written.
void Dialekt::odkazobsah(QSqlDatabase& db, qint64 idpuvodniho, qint64 idsouboru) const {
    ::Transakce transakce(db, transakceotevrena(db));
    if (obsah::odkazy(db)) {
        const obsah::Dily d = obsah::dily(db, idpuvodniho);
        obsah::odkaz(db, idsouboru, d.odkazem ? d.id : obsah::prevezmi(db, idpuvodniho));
    } else {
        // A database that has not had the step yet: the chunks are copied inside it.
        const QString soubor = QString::number(idsouboru);
        // The target's old chunks go first, so they cannot mix with the copied ones.
        sql::provedprikaz(db, "delete from soubory_obsah where idsouboru=" + soubor);
        sql::provedprikaz(
            db, "insert into soubory_obsah(idsouboru,poradi,data) select " + soubor +
                    ",poradi,data from soubory_obsah where idsouboru=" + QString::number(idpuvodniho));
    }
    transakce.potvrd();
}
