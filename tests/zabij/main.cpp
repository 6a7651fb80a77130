// qvl-zabij: runs core operations in a child process, kills the child with SIGKILL at a random instant,
// and checks what the next start of the program would meet. Prints one line of figures per operation and
// engine; exits 1 when anything was found.
//
//   qvl-zabij [--pocet N] [--mib M] [--stroj SQLite|PostgreSQL] [operation...]
//
// Operations: pridani (storing an M MiB file), zapiszpet (writing a changed copy back), mazaniSlozky
// (deleting a folder with files, with the shrink), nastaveni (saving qvl.sni), spojeni (writing
// mssqlqvl.sdl and mssqlqvl.udl), dokoseSouboru (moving a file with versions to the trash), dokoseSlozky
// (moving a folder with its files to the trash), obnoveni (restoring a file with a version from the trash),
// vysypani (emptying the trash), vycisteni (purging the trash and every version). Default: all of them, 200
// kills each, 64 MiB, SQLite and, when the test PostgreSQL is set (QVL_TEST_PG_*), PostgreSQL.
#include "zabij.h"

#include "db/Connection1.h"
#include "db/schema.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "support/testfixture.h"
#include "users/nastaveni.h"
#include "util/atomickyzapis.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using namespace zabij;

void vypis(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// A file of pseudo-random bytes; its SHA-256.
QByteArray nahodnysoubor(const QString& cesta, qint64 velikost, quint32 semeno) {
    QRandomGenerator g(semeno);
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        throw Chyba(f.errorString() + " " + cesta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray dil(1024 * 1024, Qt::Uninitialized);
    for (qint64 zbyva = velikost; zbyva > 0;) {
        const qint64 n = qMin<qint64>(zbyva, dil.size());
        g.fillRange(reinterpret_cast<quint32*>(dil.data()), dil.size() / 4);
        if (f.write(dil.constData(), n) != n)
            throw Chyba(f.errorString() + " " + cesta);
        h.addData(QByteArrayView(dil.constData(), n));
        zbyva -= n;
    }
    return h.result();
}

struct Vysledek {
    int pokusu = 0;
    int zabito = 0;
    int zbytky = 0;  // temporary files of an atomic write left behind by a kill (not the files themselves)
    int poklidu = 0; // of those, the ones still there after the next write of the same file
    int pred = 0;    // history operations: rounds that left the registry as before
    int po = 0;      // and as after
    Nalez nalez;
};

// One engine's database with the files the operations use.
class Pokus {
public:
    Pokus(const QString& stroj, qint64 mib) : m_stroj(stroj), m_mib(mib) {}
    ~Pokus() {
        m_spojeni.reset();
        if (!m_pgdatabaze.isEmpty()) {
            Connection1 c;
            c.open(testfixture::pgConnectionString());
            QSqlQuery q(c.db());
            q.exec("drop database if exists \"" + m_pgdatabaze + "\" with (force)");
        }
    }

    void priprav() {
        if (!m_koren.isValid())
            throw Chyba(QStringLiteral("no temporary folder"));
        QDir(m_koren.path()).mkpath(QStringLiteral("db"));
        QDir(m_koren.path()).mkpath(QStringLiteral("tmp"));
        QDir(m_koren.path()).mkpath(QStringLiteral("slozka"));
        const bool pg = m_stroj == QLatin1String("PostgreSQL");
        const QString nazev =
            pg ? testfixture::uniqueDatabaseName(QStringLiteral("zabij")) : QStringLiteral("qvl");
        Connection1 c;
        c.open(pg ? testfixture::pgConnectionString() : testfixture::sqliteConnectionString(cesta("db")));
        c.sessionSetup();
        vytvordb(c, nazev, cesta("db"));
        if (pg)
            m_pgdatabaze = nazev;
        m_retezec = pg ? testfixture::pgConnectionString(nazev)
                       : testfixture::sqliteConnectionString(cesta("db"), nazev);

        const qint64 velikost = m_mib * 1024 * 1024;
        m_otisky << nahodnysoubor(cesta("a"), velikost, 1) << nahodnysoubor(cesta("b"), velikost + 12345, 2);
        for (int i = 0; i < 6; ++i)
            m_otisky << nahodnysoubor(cesta("c%1").arg(i), velikost / 8 + i * 1000, 10 + i);

        otevri();
        m_uloziste->pridejslozku(QStringLiteral("pridani"), QStringLiteral("zabij"));
        m_pridani = posledni("slozky");
        m_uloziste->pridejslozku(QStringLiteral("zapiszpet"), QStringLiteral("zabij"));
        const qint64 zapis = posledni("slozky");
        m_zapis = m_uloziste->pridejsoubory(zapis, {cesta("a")}, QStringLiteral("zabij"), std::nullopt)
                      .soubory.constFirst();
        novaslozka();
    }

    Vysledek spust(const QString& op, int pocet) {
        Vysledek v;
        const bool soubory = jensoubory(op);
        const bool historie = jehistorie(op);
        const qint64 delka = trvani(op);
        for (int i = 0; i < pocet; ++i) {
            QStringList pred, po;
            QList<qint64> opustenepred;
            if (historie) {
                m_cil = pripravhistorii(*m_uloziste, op, souboryc());
                Nalez predem;
                pred = snimek(*m_spojeni, m_otisky, m_otiskyobsahu, predem);
                if (predem.celkem() > 0)
                    throw Chyba(op + QStringLiteral(": the state before the round is wrong: ") +
                                predem.popis.join(u'|'));
                po = pooperaci(op, pred);
                opustenepred = Historie(*m_spojeni).opusteneobsahy();
            }
            QProcess p;
            p.setProgram(QCoreApplication::applicationFilePath());
            p.setArguments(argumenty(op));
            p.setProcessEnvironment(prostredi());
            p.start();
            if (!cekejnapripravu(p))
                throw Chyba(QStringLiteral("%1: the child did not start: %2")
                                .arg(op, QString::fromLocal8Bit(p.readAllStandardError())));
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(delka) + 1));
            if (p.state() == QProcess::Running) {
                ::kill(pid_t(p.processId()), SIGKILL);
                ++v.zabito;
            }
            p.waitForFinished(-1);
            ++v.pokusu;
            if (soubory) {
                zkontrolujnastaveni(cesta("slozka"), verzenastaveni(), v.nalez);
                zkontrolujspojeni(cesta("slozka"), verzespojeni(), v.nalez);
                const auto [zbytky, poklidu] = uklidzbytky();
                v.zbytky += zbytky;
                v.poklidu += poklidu;
            } else {
                // The next start: a connection of its own.
                otevri();
                zkontrolujdatabazi(*m_spojeni, m_otisky, v.nalez);
                if (historie)
                    porovnej(pred, po, opustenepred, v);
                else
                    obnovstav(op);
            }
            vycistitmp();
        }
        return v;
    }

private:
    QString cesta(const QString& nazev) const { return QDir(m_koren.path()).filePath(nazev); }

    QStringList souboryc() const {
        QStringList c;
        for (int i = 0; i < 6; ++i)
            c << cesta("c%1").arg(i);
        return c;
    }

    // The registry after a round of a history operation: wholly as before or wholly as after, and no content
    // that nothing refers to unless it was there before.
    void porovnej(const QStringList& pred, const QStringList& po, const QList<qint64>& opustenepred,
                  Vysledek& v) {
        Nalez& nalez = v.nalez;
        const QStringList ted = snimek(*m_spojeni, m_otisky, m_otiskyobsahu, nalez);
        v.pred += ted == pred;
        v.po += ted == po;
        if (ted != pred && ted != po) {
            ++nalez.smes;
            QStringList rozdil;
            for (const QString& r : ted)
                if (!pred.contains(r) && !po.contains(r))
                    rozdil << QStringLiteral("+ ") + r;
            for (const QString& r : pred)
                if (!ted.contains(r) && po.contains(r))
                    rozdil << QStringLiteral("- ") + r;
            if (rozdil.isEmpty())
                rozdil << QStringLiteral("the same lines, some more or fewer times");
            nalez.popis << QStringLiteral("neither before nor after: ") +
                               rozdil.mid(0, 6).join(QStringLiteral(" | "));
        }
        const QList<qint64> opustene = Historie(*m_spojeni).opusteneobsahy();
        if (!opustene.isEmpty() && opustene != opustenepred) {
            ++nalez.osirele;
            nalez.popis << QStringLiteral("%1 contents no file, version or trash item refers to")
                               .arg(opustene.size());
        }
    }

    // Removes for good the trash items of the files and folders an operation deleted, so the trash does not
    // grow with every round.
    void odstranpolozky(const QString& dotaz) {
        QSqlQuery q(m_spojeni->db());
        QList<qint64> polozky;
        if (!q.exec(dotaz))
            throw Chyba(q.lastError().text());
        while (q.next())
            polozky << q.value(0).toLongLong();
        q.finish();
        for (qint64 k : std::as_const(polozky))
            Historie(*m_spojeni).odstranzkose(k);
    }

    void otevri() {
        m_uloziste.reset();
        m_spojeni = std::make_unique<Connection1>();
        m_spojeni->open(m_retezec);
        m_spojeni->sessionSetup();
        m_uloziste = std::make_unique<Uloziste>(*m_spojeni);
    }

    qint64 posledni(const char* tabulka) {
        QSqlQuery q(m_spojeni->db());
        if (!q.exec(QStringLiteral("select max(id) from ") + tabulka) || !q.next())
            throw Chyba(q.lastError().text());
        return q.value(0).toLongLong();
    }

    void novaslozka() {
        m_uloziste->pridejslozku(QStringLiteral("mazani"), QStringLiteral("zabij"));
        m_mazani = posledni("slozky");
        QStringList c;
        for (int i = 0; i < 6; ++i)
            c << cesta("c%1").arg(i);
        m_uloziste->pridejsoubory(m_mazani, c, QStringLiteral("zabij"), std::nullopt);
    }

    // Puts back what the next round expects: no file in the folder of adding, a folder to delete.
    void obnovstav(const QString& op) {
        if (op == QLatin1String("pridani")) {
            m_uloziste->odstransouboryslozky(m_pridani);
            odstranpolozky(QStringLiteral("select distinct idkose from kos_soubory where idslozky=") +
                           QString::number(m_pridani));
        } else if (op == QLatin1String("mazaniSlozky")) {
            QSqlQuery q(m_spojeni->db());
            if (!q.exec(QStringLiteral("select count(*) from slozky where id=") +
                        QString::number(m_mazani)) ||
                !q.next())
                throw Chyba(q.lastError().text());
            if (q.value(0).toLongLong() == 0) {
                q.finish();
                odstranpolozky(QStringLiteral("select idkose from kos_slozky where idslozky=") +
                               QString::number(m_mazani));
                novaslozka();
            }
        } else if (op == QLatin1String("zapiszpet")) {
            QSqlQuery q(m_spojeni->db());
            if (!q.exec(QStringLiteral("select count(*) from soubory where id=") +
                        QString::number(m_zapis)) ||
                !q.next() || q.value(0).toLongLong() != 1)
                throw Chyba(QStringLiteral("the file written back has gone"));
            q.finish();
            // Each write-back keeps a version: they go, so the database does not grow with every round.
            Historie h(*m_spojeni);
            for (const Verze& verze : h.verze(m_zapis))
                h.odstranverzi(verze.id);
        }
    }

    QStringList argumenty(const QString& op) const {
        QStringList a{QStringLiteral("--dite"), op};
        if (op == QLatin1String("pridani"))
            a << QString::number(m_pridani) << cesta("a");
        else if (op == QLatin1String("zapiszpet"))
            a << QString::number(m_zapis) << cesta("a") << cesta("b");
        else if (op == QLatin1String("mazaniSlozky"))
            a << QString::number(m_mazani);
        else if (jehistorie(op))
            a << m_cil;
        else
            a << cesta("slozka");
        return a;
    }

    QProcessEnvironment prostredi() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QVL_ZABIJ_SPOJENI"), m_retezec);
        // The copies of a killed child stay behind: in a folder the driver empties.
        e.insert(QStringLiteral("TMPDIR"), cesta("tmp"));
        return e;
    }

    static bool cekejnapripravu(QProcess& p) {
        QByteArray vystup;
        while (!vystup.contains("pripraven\n")) {
            if (!p.waitForReadyRead(60000))
                return false;
            vystup += p.readAllStandardOutput();
        }
        return true;
    }

    // How long the operation takes from its start to the end of the child, in milliseconds: the kills
    // fall evenly in that span. The settings and connection files are written over and over.
    qint64 trvani(const QString& op) {
        if (jensoubory(op))
            return 300;
        QStringList po;
        if (jehistorie(op)) {
            m_cil = pripravhistorii(*m_uloziste, op, souboryc());
            Nalez n;
            po = pooperaci(op, snimek(*m_spojeni, m_otisky, m_otiskyobsahu, n));
        }
        QProcess p;
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments(argumenty(op));
        p.setProcessEnvironment(prostredi());
        p.start();
        if (!cekejnapripravu(p))
            throw Chyba(QStringLiteral("%1: the child did not start").arg(op));
        QElapsedTimer t;
        t.start();
        p.waitForFinished(-1);
        const qint64 ms = t.elapsed();
        if (p.exitCode() != 0)
            throw Chyba(QStringLiteral("%1: the child failed without a kill: %2")
                            .arg(op, QString::fromLocal8Bit(p.readAllStandardError())));
        otevri();
        if (jehistorie(op)) {
            // The operation left alone gives what the check takes for "after".
            Nalez n;
            const QStringList ted = snimek(*m_spojeni, m_otisky, m_otiskyobsahu, n);
            if (ted != po || n.celkem() > 0)
                throw Chyba(QStringLiteral("%1: the operation left alone does not give the expected rows: %2")
                                .arg(op, (n.popis + QStringList(ted)).join(u'|')));
        } else {
            obnovstav(op);
        }
        vycistitmp();
        return ms;
    }

    // The leftovers of the kill, then the ones the next write of the same file leaves (the program removes
    // those older than a minute; they are made older first); whatever is left is removed here.
    std::pair<int, int> uklidzbytky() {
        QDir slozka(cesta("slozka"));
        int n = 0;
        QStringList cile;
        for (const QFileInfo& f : slozka.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (!f.fileName().startsWith(u'.'))
                continue;
            ++n;
            QFile stary(f.absoluteFilePath());
            if (stary.open(QIODevice::ReadWrite))
                stary.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                  QFileDevice::FileModificationTime);
            // ".qvl.sni.XXXXXX" is a write of "qvl.sni".
            const QString cil = f.fileName().mid(1, f.fileName().size() - 8);
            if (!cile.contains(cil))
                cile.append(cil);
        }
        for (const QString& cil : std::as_const(cile)) {
            // A file the kill kept from being written at all is written and removed again, leaving the folder
            // as the kill left it.
            QFile f(slozka.filePath(cil));
            const bool byl = f.open(QIODevice::ReadOnly);
            const QByteArray obsah = byl ? f.readAll() : QByteArray();
            f.close();
            zapisatomicky(slozka.filePath(cil), obsah);
            if (!byl)
                QFile::remove(slozka.filePath(cil));
        }
        int zbylo = 0;
        for (const QFileInfo& f : slozka.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (f.fileName().startsWith(u'.')) {
                QFile::remove(f.absoluteFilePath());
                ++zbylo;
            }
        }
        return {n, zbylo};
    }

    void vycistitmp() {
        QDir tmp(cesta("tmp"));
        tmp.removeRecursively();
        QDir(m_koren.path()).mkpath(QStringLiteral("tmp"));
    }

    QString m_stroj;
    qint64 m_mib;
    QTemporaryDir m_koren;
    QString m_pgdatabaze;
    QString m_retezec;
    QSet<QByteArray> m_otisky;
    std::unique_ptr<Connection1> m_spojeni;
    std::unique_ptr<Uloziste> m_uloziste;
    qint64 m_pridani = 0;
    qint64 m_zapis = 0;
    qint64 m_mazani = 0;
    QString m_cil;
    QHash<qint64, QString> m_otiskyobsahu;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    if (a.value(0) == QLatin1String("--dite"))
        return dite(a.mid(1));

    int pocet = 200;
    qint64 mib = 64;
    QStringList stroje;
    QStringList ops;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--pocet") && i + 1 < a.size())
            pocet = a.at(++i).toInt();
        else if (a.at(i) == QLatin1String("--mib") && i + 1 < a.size())
            mib = a.at(++i).toLongLong();
        else if (a.at(i) == QLatin1String("--stroj") && i + 1 < a.size())
            stroje << a.at(++i);
        else if (zabij::operace.contains(a.at(i)))
            ops << a.at(i);
        else {
            vypis(QStringLiteral("usage: qvl-zabij [--pocet N] [--mib M] [--stroj SQLite|PostgreSQL] [%1...]")
                      .arg(zabij::operace.join(u'|')));
            return 2;
        }
    }
    if (ops.isEmpty())
        ops = zabij::operace;
    if (stroje.isEmpty()) {
        stroje << QStringLiteral("SQLite");
        if (testfixture::pgServer().available())
            stroje << QStringLiteral("PostgreSQL");
        else if (testfixture::pgRequired()) {
            vypis(QStringLiteral(
                "FAIL: the test command promised a PostgreSQL server (QVL_TEST_PG_*), but none is set"));
            return 1;
        }
    }

    int nalezy = 0;
    bool soubory = false;
    for (const QString& stroj : std::as_const(stroje)) {
        try {
            Pokus pokus(stroj, mib);
            pokus.priprav();
            for (const QString& op : std::as_const(ops)) {
                // The files of the program folder do not depend on the engine: once is enough.
                if (zabij::jensoubory(op) && soubory)
                    continue;
                const Vysledek v = pokus.spust(op, pocet);
                nalezy += v.nalez.celkem() + v.poklidu;
                vypis(QStringLiteral(
                          "%1 %2: runs %3, kills %4, integrity failures %5, rows with wrong content %6, "
                          "content without row %7, files cut %8, temporary files left %9, of them after the "
                          "next write %10, rows neither before nor after %11")
                          .arg(op, zabij::jensoubory(op) ? QStringLiteral("(files)") : stroj)
                          .arg(v.pokusu)
                          .arg(v.zabito)
                          .arg(v.nalez.integrita)
                          .arg(v.nalez.obsah)
                          .arg(v.nalez.osirele)
                          .arg(v.nalez.useknute)
                          .arg(v.zbytky)
                          .arg(v.poklidu)
                          .arg(v.nalez.smes));
                if (zabij::jehistorie(op))
                    vypis(QStringLiteral("    as before %1, as after %2").arg(v.pred).arg(v.po));
                for (const QString& p : v.nalez.popis.mid(0, 20))
                    vypis(QStringLiteral("    ") + p);
            }
            soubory = true;
        } catch (const Chyba& e) {
            vypis(QStringLiteral("FAIL %1: %2").arg(stroj, e.zprava()));
            return 1;
        }
    }
    return nalezy == 0 ? 0 : 1;
}
