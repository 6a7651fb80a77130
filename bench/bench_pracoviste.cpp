// Many workstations on one registry at once: each is a process of its own with its own user, connection and
// change watcher, adding, listing, opening, writing back, describing, deleting to the trash and restoring
// files in a few shared folders for a fixed time. At the end every workstation says what it holds and the
// registry is checked against it, and every change one workstation made is matched with the moment each
// other workstation was told of it.
//
//   bench_pracoviste [--stroj PostgreSQL|SQLite] [--pracovist N] [--sekundy S] [--slozek F]
//
// PostgreSQL is the server of QVL_TEST_PG_HOST, QVL_TEST_PG_PORT and QVL_TEST_PG_USER; each workstation
// takes two connections there (its own and its watcher's). SQLite is one database in a temporary folder.

#include "mereni.h"

#include "db/Connection1.h"
#include "db/schema.h"
#include "db/zmeny.h"
#include "store/historie.h"
#include "store/otevirani.h"
#include "store/seznamy.h"
#include "store/slozky.h"
#include "store/uloziste.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"
#include "users/uzivatele.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>

#include <sys/resource.h>
#include <vector>

namespace {

// Wall-clock milliseconds since the epoch, not a timer that starts with the process: the values
// pass between processes as start and end of work and are compared as times of changes and
// notifications.
qint64 ted() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Workstation 1 gets 4107, workstation 50 gets 4450. The parent stores this PIN with the user and
// the child works it out again from its number to log in; since the login takes nothing but the
// PIN, no two workstations may share one.
QString pin(int pracoviste) {
    return QString::number(4100 + pracoviste * 7);
}

// The number is padded to two digits, so workstation 7 ends in "07". Only the parent uses this
// when it creates the users; a child takes its name from the login.
QString jmenouzivatele(int pracoviste) {
    return QStringLiteral("Pracoviště %1").arg(pracoviste, 2, 10, QChar(u'0'));
}

// The two digests of a content: SHA-256 as the store reads a content back, BLAKE2b-256 as it records one
// while storing.
struct Otisky {
    QByteArray sha256, blake2b;
    qint64 velikost = 0;
};

// Both digests come from the bytes in memory, so what the registry returns is later held against a
// value the store had no part in.
Otisky otisky(const QByteArray& obsah) {
    return {QCryptographicHash::hash(obsah, QCryptographicHash::Sha256),
            QCryptographicHash::hash(obsah, QCryptographicHash::Blake2b_256), obsah.size()};
}

// --- one workstation ---------------------------------------------------------------------------------

// A file the workstation added, as it knows it.
struct Mujsoubor {
    // A restore may give the file another id, so obnov() overwrites this one along with the folder
    // and the name.
    qint64 id = 0;
    qint64 idslozky = 0;
    QString nazev;
    QString popis;
    // True from a successful dokose() to a successful obnov(); it decides which operations may
    // pick the file and whether the final check looks for it in the trash or in the folders.
    bool vkosi = false;
    Otisky obsah;
};

// Lives in a child process. bez() logs in, starts the watcher, waits for the common start, draws
// operations until the end time and finally writes down the notifications and the files it holds.
// Everything the parent learns from it, apart from the exit status, goes through the log
// p<number>.jsonl in the shared folder.
class Pracoviste {
public:
    // The random generator is seeded from the number alone, so a workstation draws the same
    // sequence of numbers in every run; how far it gets and what it meets still depend on time and
    // on the others.
    Pracoviste(int cislo, const QString& retezec, const QString& adresar, qint64 start, qint64 konec)
        : m_cislo(cislo), m_retezec(retezec), m_adresar(adresar), m_start(start), m_konec(konec),
          m_nahoda(quint32(cislo) * 7919u + 17u),
          m_log(QDir(adresar).filePath(QStringLiteral("p%1.jsonl").arg(cislo))) {}

    void bez();

private:
    void zapis(const QJsonObject& radek);
    void zmena(qint64 pred, qint64 po, const QStringList& klice);
    void operace(const QString& druh, const std::function<void()>& prace);

    QByteArray nahodnyobsah();
    Mujsoubor* nahodnymuj(bool vkosi);
    QList<qint64> slozky();

    void pridej();
    void seznam();
    void cticizi();
    void zapiszpet();
    void popis();
    void dokose();
    void obnov();

    int m_cislo;
    QString m_retezec, m_adresar;
    // Both are moments on the wall clock, given by the parent and the same for all workstations.
    qint64 m_start, m_konec;
    QRandomGenerator m_nahoda;
    QFile m_log;
    Connection1 m_spojeni;
    std::unique_ptr<Uloziste> m_uloziste;
    std::unique_ptr<Historie> m_historie;
    QString m_jmeno;
    // Read once before the work starts; new files go only into these folders.
    QList<qint64> m_slozky;
    QList<qint64> m_videne; // file ids of the last listing, anyone's
    // Trashed files stay in here too, marked by vkosi. Pointers to the elements hold only until
    // pridej() appends another one.
    std::vector<Mujsoubor> m_soubory;
    // Shared by file names and descriptions, so the numbers in the file names may have gaps but do
    // not repeat.
    int m_poradi = 0;
    // Guards m_oznameni, which the watcher's thread appends to while the operations run in the
    // main thread.
    QMutex m_zamek;
    QList<QPair<qint64, QStringList>> m_oznameni;
};

// One compact JSON object to a line. JSON escapes a line break inside a string, so the parent can
// split the log at '\n' even when an error message has several lines.
void Pracoviste::zapis(const QJsonObject& radek) {
    m_log.write(QJsonDocument(radek).toJson(QJsonDocument::Compact) + '\n');
}

// pred and po enclose the call that made the change: the commit lies somewhere between them. klice
// names the lists the change touches, in the same spelling the watcher's notifications are written
// in, because the parent matches them as plain strings.
void Pracoviste::zmena(qint64 pred, qint64 po, const QStringList& klice) {
    zapis({{"t", "zmena"}, {"pred", pred}, {"po", po}, {"klice", QJsonArray::fromStringList(klice)}});
}

// Runs one operation, timed; a failure is written down with its message and the run goes on.
void Pracoviste::operace(const QString& druh, const std::function<void()>& prace) {
    QElapsedTimer t;
    t.start();
    try {
        prace();
        // Reached only when the work did not throw, so the times of failed operations stay out of
        // the percentiles and go with the error instead.
        zapis({{"t", "op"}, {"druh", druh}, {"ms", t.nsecsElapsed() / 1e6}});
    } catch (const Chyba& e) {
        zapis({{"t", "chyba"}, {"druh", druh}, {"zprava", e.zprava()}, {"ms", t.nsecsElapsed() / 1e6}});
    }
}

// Whole kibibytes from 1 to 64, as bounded() leaves out its upper end. The size is thus a multiple
// of four and the fill by 32-bit words covers every byte: 64 KiB are 16384 words. That matters
// because the array starts uninitialized.
QByteArray Pracoviste::nahodnyobsah() {
    QByteArray b(int(m_nahoda.bounded(1, 65) * 1024), Qt::Uninitialized);
    m_nahoda.fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
    return b;
}

// Picks evenly among the own files that are, or are not, in the trash, and gives nullptr when
// there is none; the callers then fall back to another operation. The pointer leads into
// m_soubory, so it must not be kept across pridej().
Mujsoubor* Pracoviste::nahodnymuj(bool vkosi) {
    std::vector<Mujsoubor*> vyber;
    for (Mujsoubor& s : m_soubory)
        if (s.vkosi == vkosi)
            vyber.push_back(&s);
    return vyber.empty() ? nullptr : vyber[m_nahoda.bounded(int(vyber.size()))];
}

// The ids are sorted so that a drawn index means the same folder whatever order the list query
// returns them in.
QList<qint64> Pracoviste::slozky() {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, prikazslozky());
    sql::proved(q);
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(QStringLiteral("id")).toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

void Pracoviste::pridej() {
    const qint64 slozka = m_slozky[m_nahoda.bounded(int(m_slozky.size()))];
    // For workstation 3 and the twelfth number this gives "p03-00012.bin". The workstation number
    // and the counter make the name unique in the whole registry, and both the search in the trash
    // and the final check of the trash rely on that.
    const QString nazev =
        QStringLiteral("p%1-%2.bin").arg(m_cislo, 2, 10, QChar(u'0')).arg(++m_poradi, 5, 10, QChar(u'0'));
    const QString cesta = QDir(m_adresar).filePath(QStringLiteral("p%1/").arg(m_cislo) + nazev);
    const QByteArray obsah = nahodnyobsah();
    {
        // The inner block closes the file before the store reads it; otherwise its last bytes
        // could still sit in the buffer. Making the file is also kept out of the timed operation.
        QFile f(cesta);
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
            konec(f.errorString());
    }
    operace(QStringLiteral("pridat"), [&] {
        const qint64 pred = ted();
        const Zmena z = m_uloziste->pridejsoubory(slozka, {cesta}, m_jmeno, std::nullopt);
        // Taken right after the call returns, before the digests are computed, so that their cost
        // does not shift the moment from which the notification delay is counted.
        const qint64 po = ted();
        if (z.soubory.size() != 1)
            throw Chyba(QStringLiteral("no file added"));
        zmena(pred, po, {QStringLiteral("soubory %1").arg(slozka)});
        // Remembered only once the store has returned an id; a failed addition leaves nothing the
        // final check would look for.
        m_soubory.push_back({z.soubory.first(), slozka, nazev, {}, false, otisky(obsah)});
    });
    // Runs after a failure too, because operace() swallows the Chyba.
    QFile::remove(cesta);
}

// The folders and one folder's files, read through as the window reads its lists.
void Pracoviste::seznam() {
    operace(QStringLiteral("seznam"), [&] {
        // The folders are read anew for every listing and count in its time, unlike m_slozky,
        // which the additions draw from.
        const QList<qint64> ids = slozky();
        if (ids.isEmpty())
            throw Chyba(QStringLiteral("no folders"));
        QSqlQuery q(m_spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, prikazsoubory());
        q.bindValue(QStringLiteral(":id"), ids[m_nahoda.bounded(int(ids.size()))]);
        sql::proved(q);
        // Cleared only after the query has run, so when the query fails the previous listing stays
        // available to cticizi().
        m_videne.clear();
        while (q.next()) {
            // The first column is the file id. The other columns are fetched and thrown away, so
            // that the measured time includes reading the values and not just stepping over the
            // rows.
            m_videne.append(q.value(0).toLongLong());
            for (int i = 1; i < 10; ++i)
                q.value(i);
        }
    });
}

// Opens a file of the last listing, whoever's: a copy out that is never written back. A file deleted since
// the listing is no failure (the window says it is gone).
void Pracoviste::cticizi() {
    // Nothing to choose from before the first listing or after one of an empty folder. A listing
    // is made instead, and it is timed and counted as a listing.
    if (m_videne.isEmpty())
        return seznam();
    const qint64 id = m_videne[m_nahoda.bounded(int(m_videne.size()))];
    operace(QStringLiteral("otevrit"), [&] {
        Kopie kopie;
        if (m_uloziste->vytvorkopii(id, kopie))
            smazkopii(kopie);
    });
}

void Pracoviste::zapiszpet() {
    // Only files outside the trash can be written back. With none at hand the draw turns into an
    // addition, which is what fills the registry at the beginning of the run.
    Mujsoubor* s = nahodnymuj(false);
    if (!s)
        return pridej();
    operace(QStringLiteral("zapsat zpet"), [&] {
        Kopie kopie;
        // Unlike in cticizi(), a missing file is an error here: workstations change and delete
        // only files of their own, so nobody else could have removed it.
        if (!m_uloziste->vytvorkopii(s->id, kopie))
            throw Chyba(QStringLiteral("own file %1 is gone").arg(s->id));
        // Checks the content left by the previous write before replacing it, so a mix-up shows
        // during the run and not only in the final check.
        if (kopie.otisk.sha256 != s->obsah.sha256) {
            smazkopii(kopie);
            throw Chyba(QStringLiteral("own file %1 holds another content").arg(s->id));
        }
        const QByteArray obsah = nahodnyobsah();
        {
            // Truncated because the new content may be shorter than the old one, whose tail would
            // otherwise remain. The block closes the file before the store reads the copy.
            QFile f(kopie.cesta);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(obsah) != obsah.size()) {
                smazkopii(kopie);
                throw Chyba(f.errorString());
            }
        }
        const qint64 pred = ted();
        Zmena z;
        // The copy is removed on the failing path as well, and the exception is passed on
        // unchanged so that operace() can log it.
        try {
            z = m_uloziste->zapiszpet(kopie, m_jmeno, QDateTime::currentDateTime());
        } catch (...) {
            smazkopii(kopie);
            throw;
        }
        const qint64 po = ted();
        smazkopii(kopie);
        // The store can refuse a write-back without throwing. Since no other workstation writes to
        // this file, a refusal counts as an error.
        if (!z.zapsano())
            throw Chyba(QStringLiteral("write-back of own file %1 refused (%2)")
                            .arg(s->id)
                            .arg(z.zapis == Zapis::nahrazen ? "replaced" : "changed"));
        // Set only after an accepted write; after a refused one the file is still expected to hold
        // the old content.
        s->obsah = otisky(obsah);
        zmena(pred, po, {QStringLiteral("soubory %1").arg(s->idslozky)});
    });
}

// The one field of a file the grid lets a user edit.
void Pracoviste::popis() {
    Mujsoubor* s = nahodnymuj(false);
    if (!s)
        return pridej();
    // The workstation's name and the running number make each text different, so an older
    // description left in place would be noticed.
    const QString text = QStringLiteral("upravil %1, %2. změna").arg(m_jmeno).arg(++m_poradi);
    operace(QStringLiteral("popis"), [&] {
        const qint64 pred = ted();
        // The call returns the value as stored, and that is compared with the text sent.
        const QVariant ulozeno =
            zapispole(m_spojeni, QStringLiteral("soubory"), QStringLiteral("popis"), s->id, text);
        const qint64 po = ted();
        // Set before the comparison, so the final check expects the new text even when the value
        // read back differs and the operation is logged as an error.
        s->popis = text;
        if (ulozeno.toString() != text)
            throw Chyba(QStringLiteral("description of own file %1 reads back as \"%2\"")
                            .arg(s->id)
                            .arg(ulozeno.toString()));
        zmena(pred, po, {QStringLiteral("soubory %1").arg(s->idslozky)});
    });
}

void Pracoviste::dokose() {
    Mujsoubor* s = nahodnymuj(false);
    if (!s)
        return pridej();
    operace(QStringLiteral("do kose"), [&] {
        const qint64 pred = ted();
        const Zmena z = m_uloziste->odstransoubor(s->id, m_jmeno);
        const qint64 po = ted();
        // The folder reported by the store must be the one this workstation remembers. On a
        // mismatch the throw comes before vkosi is set and before the change is logged.
        if (z.idslozky != s->idslozky)
            throw Chyba(QStringLiteral("own file %1 was not in its folder").arg(s->id));
        s->vkosi = true;
        // Two lists change, the folder's files and the trash. The parent expects every other
        // workstation to be told of each of them and counts them separately.
        zmena(pred, po, {QStringLiteral("soubory %1").arg(s->idslozky), QStringLiteral("kos")});
    });
}

// Finds the own file in the trash as the window's trash list shows it, and puts it back.
void Pracoviste::obnov() {
    // With nothing of its own in the trash, the workstation deletes a file instead, and dokose()
    // in turn adds one when there is none to delete.
    Mujsoubor* s = nahodnymuj(true);
    if (!s)
        return dokose();
    // Zero stands for not found. It is set inside the first operation and tested after it, because
    // operace() does not say whether the work failed.
    qint64 idkose = 0;
    operace(QStringLiteral("seznam kose"), [&] {
        // An entry in the trash has an id of its own, different from the file's, so the entry is
        // found by name and by who deleted it. Entries that are whole folders are passed over.
        for (const Polozkakose& p : m_historie->kos())
            if (!p.slozka && p.nazevsouboru == s->nazev && p.smazal == m_jmeno)
                idkose = p.id;
        if (idkose == 0)
            throw Chyba(QStringLiteral("own file %1 is not in the trash").arg(s->nazev));
    });
    if (idkose == 0)
        return;
    operace(QStringLiteral("obnovit"), [&] {
        const qint64 pred = ted();
        const Obnoveno o = m_historie->obnov(idkose);
        const qint64 po = ted();
        // The workstation takes over whatever the restore reports, id, folder and name, before it
        // judges the result. If the file came back renamed, the operation is logged as an error,
        // yet the change is still matched with notifications and the final check looks for the new
        // name.
        s->vkosi = false;
        s->id = o.id;
        s->idslozky = o.idslozky;
        s->nazev = o.nazev;
        zmena(pred, po, {QStringLiteral("soubory %1").arg(o.idslozky), QStringLiteral("kos")});
        if (o.prejmenovano)
            throw Chyba(QStringLiteral("own file came back renamed as %1").arg(o.nazev));
    });
}

// The order matters: the log is open before anything can be written, the login comes before the
// store is used, and the watcher is up before the wait for the common start, so that it hears the
// first changes of the others.
void Pracoviste::bez() {
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        konec(m_log.errorString());
    // Holds the source files of pridej(); each workstation has a folder of its own.
    QDir(m_adresar).mkpath(QStringLiteral("p%1").arg(m_cislo));
    m_spojeni.open(m_retezec);
    m_spojeni.sessionSetup();
    if (!prihlaspinem(m_spojeni.db(), pin(m_cislo)))
        konec(QStringLiteral("the PIN of workstation %1 was not taken").arg(m_cislo));
    m_jmeno = aktualniuzivatel().jmeno;
    m_uloziste = std::make_unique<Uloziste>(m_spojeni);
    m_historie = std::make_unique<Historie>(m_spojeni);
    m_slozky = slozky();
    if (m_slozky.isEmpty())
        konec(QStringLiteral("no folders"));

    // The watcher runs in a thread of its own, as an idle window's event loop would: a notification is
    // taken when it comes, not when the operation at hand ends.
    QThread vlakno;
    // Has no parent, since an object with a parent cannot be moved to another thread. It is
    // deleted by hand on both ways out.
    auto* zmeny = new Zmeny;
    zmeny->moveToThread(&vlakno);
    // The watcher itself is the context object, so the lambda runs in the watcher's thread and is
    // not held up by an operation in the main thread. The time is taken first, before the keys are
    // put together and the lock is waited for.
    QObject::connect(zmeny, &Zmeny::zmeneno, zmeny, [this](const Zmeneneseznamy& z) {
        const qint64 kdy = ted();
        QStringList klice;
        // Stands for all lists at once; the parent lets it answer a change of any list.
        if (z.vse)
            klice << QStringLiteral("vse");
        for (qint64 id : z.soubory)
            klice << QStringLiteral("soubory %1").arg(id);
        if (z.kos)
            klice << QStringLiteral("kos");
        if (z.slozky)
            klice << QStringLiteral("slozky");
        QMutexLocker zamek(&m_zamek);
        m_oznameni.append({kdy, klice});
    });
    vlakno.start();
    QString chyba;
    bool sleduje = false;
    // The connection is made in the thread that will use it, as Qt's database classes require. The
    // call blocks, so the captured locals outlive it, and it needs the thread to be running
    // already or it would wait for good. Chyba is caught inside because an exception must not
    // leave the other thread's event loop.
    QMetaObject::invokeMethod(
        zmeny,
        [&] {
            try {
                sleduje = zmeny->sleduj(m_retezec);
            } catch (const Chyba& e) {
                chyba = e.zprava();
            }
        },
        Qt::BlockingQueuedConnection);
    // The thread has to end before the watcher is deleted from here and before vlakno goes out of
    // scope, since destroying a running QThread aborts the program.
    if (!sleduje) {
        vlakno.quit();
        vlakno.wait();
        delete zmeny;
        konec(QStringLiteral("workstation %1 watches nothing: %2").arg(m_cislo).arg(chyba));
    }

    // The parent does not ask this workstation about changes begun before this moment. A
    // workstation that is ready late skips the wait and starts at once, which shows in the logged
    // start.
    const qint64 pripraven = ted();
    if (pripraven < m_start)
        QThread::msleep(quint64(m_start - pripraven));
    const qint64 zacatek = ted();
    zapis({{"t", "start"}, {"pripraven", pripraven}, {"zacatek", zacatek}});
    // Weights of the operations, as a workstation might mix them: lists and opening most, changes less.
    const std::vector<std::pair<int, void (Pracoviste::*)()>> vahy = {
        {20, &Pracoviste::pridej},    {25, &Pracoviste::seznam}, {10, &Pracoviste::cticizi},
        {15, &Pracoviste::zapiszpet}, {10, &Pracoviste::popis},  {10, &Pracoviste::dokose},
        {10, &Pracoviste::obnov}};
    int soucet = 0;
    for (const auto& v : vahy)
        soucet += v.first;
    // The end time is looked at only between operations, so the last one may run past it.
    while (ted() < m_konec) {
        // The weights add up to 100. A draw of 47 is not under 20, leaves 27, is not under 25,
        // leaves 2, which is under 10, so cticizi() runs. The operation really done can be another
        // one, because several of them fall back when they have no file to work on.
        int los = int(m_nahoda.bounded(soucet));
        for (const auto& v : vahy) {
            if (los < v.first) {
                (this->*v.second)();
                break;
            }
            los -= v.first;
        }
    }
    const qint64 konecprace = ted();
    // Changes the others made in their last moments are still being told.
    QThread::msleep(3000);
    // The watcher is stopped in its own thread, for the same reason it was started there, and the
    // call blocks until that is done.
    QMetaObject::invokeMethod(
        zmeny, [zmeny] { zmeny->zastav(); }, Qt::BlockingQueuedConnection);
    // Posted before quit(): the watcher is deleted in its own thread as that thread finishes, and
    // wait() returns only afterwards.
    zmeny->deleteLater();
    vlakno.quit();
    vlakno.wait();

    QMutexLocker zamek(&m_zamek);
    // The notifications were kept in memory until now, so that only the main thread ever writes to
    // the log.
    for (const auto& o : std::as_const(m_oznameni))
        zapis({{"t", "oznameni"}, {"kdy", o.first}, {"klice", QJsonArray::fromStringList(o.second)}});
    // The final claim of the workstation, one line for each file it ever added, trashed ones
    // included. The parent holds the registry against these lines.
    for (const Mujsoubor& s : m_soubory)
        zapis({{"t", "soubor"},
               {"id", s.id},
               {"slozka", s.idslozky},
               {"nazev", s.nazev},
               {"popis", s.popis},
               {"kos", s.vkosi},
               {"sha256", QString::fromLatin1(s.obsah.sha256.toHex())},
               {"blake2b", QString::fromLatin1(s.obsah.blake2b.toHex())},
               {"velikost", s.obsah.velikost}});
    zapis({{"t", "konec"}, {"konecprace", konecprace}});
    m_log.close();
}

// --- the run ---------------------------------------------------------------------------------------------

struct Volby {
    QString stroj = QStringLiteral("PostgreSQL");
    // Zero means not given; main() then picks a number that depends on the engine.
    int pracovist = 0;
    int sekundy = 30;
    int slozek = 5;
};

// Nearest rank on a sorted copy, or -1 when there are no values. With five values p = 0.95 gives
// 0.95 * 4 + 0.5 = 4.3, so index 4, the largest; p = 0.5 gives 2.5, so index 2, the middle one; p
// = 1.0 is always the maximum.
double percentil(std::vector<double> v, double p) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

// One change as its maker logged it: begun at pred, returned at po, touching the lists in klice.
struct Zmenazaznam {
    int pracoviste;
    qint64 pred, po;
    QStringList klice;
};

// Whose notification it is follows from its place: beh() keeps one vector of these for each
// workstation.
struct Oznameni {
    qint64 kdy;
    QStringList klice;
};

// The PostgreSQL text includes fsync because it weighs heavily on the time of a commit. A failed
// query gives an empty string and does not stop the report.
QString verze(Connection1& c) {
    QSqlQuery q(c.db());
    if (c.stroj() == Stroj::PostgreSQL)
        q.exec(QStringLiteral(
            "select current_setting('server_version')||', fsync '||current_setting('fsync')||', "
            "max_connections '||current_setting('max_connections')"));
    else
        q.exec(QStringLiteral("select sqlite_version()"));
    return q.next() ? q.value(0).toString() : QString();
}

// The parent's part: creates the registry, its users and folders, starts the children, samples the
// server while they work, reads their logs, works out the delays, checks the registry and prints
// the tables. Returns 0 when nothing failed and nothing differs, otherwise 2.
int beh(const Volby& v, QTextStream& out) {
    const bool pg = v.stroj == QLatin1String("PostgreSQL");
    const QString zacatekbehu = QDateTime::currentDateTime().toString(Qt::ISODate);
    // Declared before the connection, so it is destroyed after it: a SQLite database inside is
    // closed by the time the folder is removed.
    QTemporaryDir adresar;
    if (!adresar.isValid())
        konec(QStringLiteral("no temporary folder"));
    QString zaklad, databaze;
    if (pg) {
        const Pg server = pgzprostredi();
        if (server.port <= 0)
            konec(QStringLiteral(
                "QVL_TEST_PG_PORT is not set (source scripts/pg-test-server.sh; pg_test_start)"));
        zaklad = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3")
                     .arg(server.host)
                     .arg(server.port)
                     .arg(server.uzivatel);
        // The process id keeps two runs on one server from using the same database.
        databaze = QStringLiteral("bench_pracoviste_%1").arg(QCoreApplication::applicationPid());
    } else {
        zaklad = "Provider=SQLite;Data Source=" + adresar.path();
        databaze = QStringLiteral("qvl");
    }
    Connection1 c;
    c.open(zaklad);
    c.sessionSetup();
    if (pg) {
        QSqlQuery q(c.db());
        // Checked up front so that the run does not fail halfway through connecting. For 50
        // workstations the server must take at least 105 connections. If the setting cannot be
        // read, the check is skipped.
        if (q.exec(QStringLiteral("show max_connections")) && q.next() &&
            q.value(0).toInt() < 2 * v.pracovist + 5)
            konec(
                QStringLiteral("the server takes %1 connections, %2 workstations need %3 (two each and a few "
                               "more): alter system set max_connections and restart it")
                    .arg(q.value(0).toInt())
                    .arg(v.pracovist)
                    .arg(2 * v.pracovist + 5));
    }
    vytvordb(c, databaze, adresar.path());
    // The children get the name of the new database as well; the parent connected without it
    // because the database did not exist yet.
    const QString retezec = zaklad + ";Initial Catalog=" + databaze;
    struct Uklid {
        Connection1& c;
        bool pg;
        QString databaze;
        // PostgreSQL does not drop a database the session is connected to, so the connection moves
        // away first. Errors are swallowed because this may run while another exception is on its
        // way, and a second one would end the program. The SQLite file goes with the temporary
        // folder.
        ~Uklid() {
            if (!pg)
                return;
            try {
                c.switchDatabase({});
                c.dialekt().zrusdatabazi(c.db(), databaze);
            } catch (const Chyba&) {
            }
        }
    } uklid{c, pg, databaze};

    Uloziste u(c);
    // Each user gets the PIN its child will work out from the same number.
    for (int k = 1; k <= v.pracovist; ++k)
        vlozuzivatele(c, {jmenouzivatele(k), ulozenypin(pin(k)), QStringLiteral("uživatel"), {}, {}},
                      QStringLiteral("vytvořeno: bench_pracoviste"));
    for (int i = 1; i <= v.slozek; ++i)
        u.pridejslozku(QStringLiteral("Společná %1").arg(i), QStringLiteral("administrator"));

    // Every workstation starts its work at one moment, once all have had time to connect.
    const qint64 start = ted() + 3000 + 150 * v.pracovist;
    // Start and end are handed to every child as absolute times, so all work in the same window.
    // With 50 workstations the start lies 3000 + 150 * 50 = 10500 ms ahead.
    const qint64 konecprace = start + qint64(v.sekundy) * 1000;
    double zatez[3] = {0, 0, 0};
    // Read before the children start, so it shows what else the machine was busy with. Where the
    // file does not exist the zeros stay.
    if (QFile f(QStringLiteral("/proc/loadavg")); f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> l = f.readAll().split(' ');
        for (int i = 0; i < 3 && i < l.size(); ++i)
            zatez[i] = l[i].toDouble();
    }
    // Declared after uklid, so if beh() is left early the remaining children are killed by their
    // QProcess destructors before the database is dropped.
    std::vector<std::unique_ptr<QProcess>> deti;
    for (int k = 1; k <= v.pracovist; ++k) {
        auto p = std::make_unique<QProcess>();
        // Errors of a child appear on the parent's error output, while its standard output is
        // discarded so that it cannot mix with the tables.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        // The same program is started again; the option --pracoviste makes main() take the part of
        // a workstation.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--pracoviste"), QString::number(k), QStringLiteral("--retezec"), retezec,
                  QStringLiteral("--adresar"), adresar.path(), QStringLiteral("--start"),
                  QString::number(start), QStringLiteral("--konec"), QString::number(konecprace)});
        deti.push_back(std::move(p));
    }
    // While they work, how many of the server's sessions on the registry wait for a lock another holds.
    std::vector<double> cekajicich, aktivnich;
    if (pg) {
        // Sampling begins with the work, so connecting does not lower the means. The lower bound
        // of zero matters because a negative wait would turn into a huge unsigned one.
        QThread::msleep(quint64(qMax<qint64>(0, start - ted())));
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        while (ted() < konecprace) {
            // Both counts come from one query and thus one look at the sessions. The parent's own
            // session is left out, as it would always count as active.
            if (q.exec(QStringLiteral(
                    "select count(*) filter (where wait_event_type='Lock'),count(*) filter (where "
                    "state='active') from pg_stat_activity where datname=current_database() and "
                    "pid<>pg_backend_pid()")) &&
                q.next()) {
                cekajicich.push_back(q.value(0).toDouble());
                aktivnich.push_back(q.value(1).toDouble());
            }
            q.finish();
            // Two samples a second at most, about 60 in a run of 30 seconds, to add little load of
            // its own.
            QThread::msleep(500);
        }
    }
    QStringList selhala;
    for (int k = 1; k <= v.pracovist; ++k) {
        QProcess& p = *deti[size_t(k - 1)];
        // A child gets two minutes beyond the end of work to finish its last operation, hear the
        // late notifications and write its log. One that does not end in time, crashes or returns
        // an error is listed as failed, and the evaluation goes on with what its log holds.
        if (!p.waitForFinished(int(konecprace - ted()) + 120000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            selhala << QStringLiteral("%1 (status %2)").arg(k).arg(p.exitCode());
    }

    double zatezkonec = 0;
    if (QFile f(QStringLiteral("/proc/loadavg")); f.open(QIODevice::ReadOnly))
        zatezkonec = f.readAll().split(' ').value(0).toDouble();
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so this has to
    // come after the loop above.
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    const double cpudeti = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;

    // --- what the workstations wrote ---
    QMap<QString, std::vector<double>> casy;
    QMap<QString, int> chyby;
    QMap<QString, QString> prikladchyby;
    QMap<QString, double> nejdelsichyba; // ms: a failure at once is no busy database waited for

    std::vector<Zmenazaznam> zmeny;
    // Indexed by the workstation number, which starts at 1; slot 0 stays empty.
    std::vector<std::vector<Oznameni>> oznameni(size_t(v.pracovist) + 1);
    std::vector<QJsonObject> soubory;
    // Runs parallel to soubory: the same index gives the workstation that claims the file.
    std::vector<int> vlastnik;
    qint64 prvnizacatek = 0, poslednizacatek = 0;
    // When each workstation's watcher was up: changes before that are not asked of it.
    std::vector<qint64> sleduje(size_t(v.pracovist) + 1, std::numeric_limits<qint64>::max());
    for (int k = 1; k <= v.pracovist; ++k) {
        QFile f(QDir(adresar.path()).filePath(QStringLiteral("p%1.jsonl").arg(k)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& radek : f.readAll().split('\n')) {
            if (radek.isEmpty())
                continue;
            // A line cut short by a child that was killed does not parse and gives an empty
            // object, whose type matches none of the branches.
            const QJsonObject o = QJsonDocument::fromJson(radek).object();
            const QString t = o["t"].toString();
            if (t == QLatin1String("op"))
                casy[o["druh"].toString()].push_back(o["ms"].toDouble());
            else if (t == QLatin1String("chyba")) {
                // Errors are grouped by the operation and the first 60 characters of the message;
                // one full message is kept for each group. The part before the first colon is
                // taken apart again when the table of errors is printed.
                const QString druh = o["druh"].toString() + ": " + o["zprava"].toString().left(60);
                ++chyby[druh];
                prikladchyby.insert(druh, o["zprava"].toString());
                nejdelsichyba[druh] = qMax(nejdelsichyba.value(druh), o["ms"].toDouble());
            } else if (t == QLatin1String("zmena")) {
                QStringList klice;
                for (const QJsonValue& x : o["klice"].toArray())
                    klice << x.toString();
                // JSON numbers are doubles. Milliseconds since the epoch are far below 2^53, so
                // they come back exact.
                zmeny.push_back({k, qint64(o["pred"].toDouble()), qint64(o["po"].toDouble()), klice});
            } else if (t == QLatin1String("oznameni")) {
                QStringList klice;
                for (const QJsonValue& x : o["klice"].toArray())
                    klice << x.toString();
                oznameni[size_t(k)].push_back({qint64(o["kdy"].toDouble()), klice});
            } else if (t == QLatin1String("soubor")) {
                soubory.push_back(o);
                vlastnik.push_back(k);
            } else if (t == QLatin1String("start")) {
                const qint64 z = qint64(o["zacatek"].toDouble());
                // A workstation with no start line keeps the largest possible value from above, so
                // every change counts as too early for it and it is asked about none.
                sleduje[size_t(k)] = qint64(o["pripraven"].toDouble());
                // Zero means no start seen yet; without that case the minimum would stay at zero.
                prvnizacatek = prvnizacatek == 0 ? z : qMin(prvnizacatek, z);
                poslednizacatek = qMax(poslednizacatek, z);
            }
        }
    }

    // --- notification delays: for each change and each other workstation watching by then, the first time
    // that workstation was told of the change's list at or after the change was committed ---
    std::vector<double> zpozdeni;
    // dvojic counts every combination of a change, one of its lists and another workstation. Each
    // ends in exactly one of three ways: told after the commit returned, told before it returned,
    // or never told.
    qint64 dvojic = 0, nepovsimnute = 0, predpotvrzenim = 0;
    QStringList nepovsimnutepriklady;
    for (int k = 1; k <= v.pracovist; ++k) {
        // The times at which workstation k was told, by list, sorted so that prvni() can search
        // them by halves.
        QHash<QString, std::vector<qint64>> poklici;
        for (const Oznameni& o : oznameni[size_t(k)])
            for (const QString& klic : o.klice)
                poklici[klic].push_back(o.kdy);
        for (auto& casyklice : poklici)
            std::sort(casyklice.begin(), casyklice.end());
        // A copy on purpose: the lookup in prvni() may insert a missing key into poklici, and a
        // reference into the hash might not survive that.
        const std::vector<qint64> vse = poklici.value(QStringLiteral("vse"));
        // The earliest moment not before od at which the workstation was told of this list or of
        // all lists, or -1. Told of the list at 100 and 400 and of everything at 250, it gives 250
        // for od = 200.
        const auto prvni = [&](const QString& klic, qint64 od) {
            qint64 nejdriv = -1;
            const std::vector<qint64>* seznamy[] = {&poklici[klic], &vse};
            for (const std::vector<qint64>* seznam : seznamy) {
                const auto it = std::lower_bound(seznam->begin(), seznam->end(), od);
                if (it != seznam->end() && (nejdriv < 0 || *it < nejdriv))
                    nejdriv = *it;
            }
            return nejdriv;
        };
        for (const Zmenazaznam& z : zmeny) {
            // A workstation is not asked about its own changes, nor about those begun before its
            // watcher was up.
            if (z.pracoviste == k || z.pred < sleduje[size_t(k)])
                continue;
            for (const QString& klic : z.klice) {
                ++dvojic;
                // A change that returned at 1040 and was told at 1065 counts as 25 ms. The match
                // goes by list and time alone, so one notification can answer several changes of
                // the same list.
                const qint64 po = prvni(klic, z.po);
                if (po >= 0) {
                    zpozdeni.push_back(double(po - z.po));
                    continue;
                }
                // Told between the start of the operation and its return: the commit's own word, taken
                // before the committing workstation heard back from the database.
                const qint64 behem = prvni(klic, z.pred);
                // Counted as a delay of zero: for a change from 1000 to 1040 told only at 1030,
                // the difference from the return would be negative.
                if (behem >= 0) {
                    ++predpotvrzenim;
                    zpozdeni.push_back(0);
                    continue;
                }
                ++nepovsimnute;
                if (nepovsimnutepriklady.size() < 5)
                    nepovsimnutepriklady
                        << QStringLiteral("workstation %1 never told of \"%2\" changed by %3 at %4")
                               .arg(k)
                               .arg(klic)
                               .arg(z.pracoviste)
                               .arg(z.po);
            }
        }
    }

    // --- the registry against what every workstation says it holds ---
    int radku = 0, vkosi = 0, ztracene = 0, zmenene = 0, zmenenyobsah = 0, cizi = 0;
    QStringList nesouhlasi;
    // Keeps the first ten texts for the report; the counters beside the calls go on counting
    // beyond that.
    const auto nesouhlas = [&](const QString& text) {
        if (nesouhlasi.size() < 10)
            nesouhlasi << text;
    };
    // One row as the registry has it, from a folder or from the trash. pouzit is set when a
    // workstation claims the row; rows left without it at the end belong to nobody.
    struct Radek {
        qint64 id = 0, idslozky = 0;
        QString nazev, popis;
        QByteArray blake2b;
        qint64 velikost = -1;
        bool pouzit = false;
    };
    QHash<qint64, Radek> radkysouboru;
    QHash<QString, Radek> radkykose; // by name: a file in the trash has no id of its own to keep
    {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        // Left joins, so a file row without a content still comes back. It then counts as an
        // altered content and not as a lost row.
        sql::priprav(q, QStringLiteral(
                            "select s.id,s.idslozky,s.nazevsouboru,s.popis,o.otisk,o.velikost from soubory s "
                            "left join soubory_obsahy so on so.idsouboru=s.id left join obsahy o on "
                            "o.id=so.idobsahu"));
        sql::proved(q);
        while (q.next())
            radkysouboru.insert(q.value(0).toLongLong(),
                                {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toByteArray(), q.value(5).toLongLong()});
        q.finish();
        QSqlQuery k(c.db());
        k.setForwardOnly(true);
        sql::priprav(
            k, QStringLiteral(
                   "select k.id,k.idslozky,k.nazevsouboru,k.popis,o.otisk,o.velikost from kos_soubory k "
                   "left join obsahy o on o.id=k.idobsahu"));
        sql::proved(k);
        while (k.next()) {
            const QString nazev = k.value(2).toString();
            // Names are unique by construction, so a second entry of the same name should not
            // exist. It is counted here, because the insert below replaces the first entry and the
            // later search for unclaimed rows sees only one of them.
            if (radkykose.contains(nazev)) {
                ++cizi;
                nesouhlas(QStringLiteral("two files named %1 in the trash").arg(nazev));
            }
            radkykose.insert(nazev,
                             {k.value(0).toLongLong(), k.value(1).toLongLong(), nazev, k.value(3).toString(),
                              k.value(4).toByteArray(), k.value(5).toLongLong()});
        }
    }
    for (size_t i = 0; i < soubory.size(); ++i) {
        const QJsonObject& s = soubory[i];
        ++radku;
        const qint64 id = qint64(s["id"].toDouble());
        const qint64 slozka = qint64(s["slozka"].toDouble());
        const QString nazev = s["nazev"].toString();
        const QString popis = s["popis"].toString();
        const QByteArray sha = QByteArray::fromHex(s["sha256"].toString().toLatin1());
        const QByteArray blake = QByteArray::fromHex(s["blake2b"].toString().toLatin1());
        const qint64 velikost = qint64(s["velikost"].toDouble());
        const QString kdo = QStringLiteral("workstation %1, %2 (id %3)").arg(vlastnik[i]).arg(nazev).arg(id);
        // Points into one of the two hashes. The test by contains() comes first because operator[]
        // would insert an empty row for a missing key, and that row would later be reported as
        // nobody's.
        Radek* r = nullptr;
        if (s["kos"].toBool()) {
            ++vkosi;
            r = radkykose.contains(nazev) ? &radkykose[nazev] : nullptr;
        } else {
            r = radkysouboru.contains(id) ? &radkysouboru[id] : nullptr;
        }
        if (!r) {
            ++ztracene;
            nesouhlas(kdo + (s["kos"].toBool() ? " is not in the trash" : " is not in the registry"));
            continue;
        }
        // Set before the fields are compared: an altered row still has an owner and must not be
        // counted as nobody's as well.
        r->pouzit = true;
        if (r->idslozky != slozka || r->nazev != nazev || r->popis != popis) {
            ++zmenene;
            nesouhlas(kdo + QStringLiteral(" reads folder %1, name %2, description \"%3\"")
                                .arg(r->idslozky)
                                .arg(r->nazev, r->popis));
        }
        // First the digest and size recorded in the registry, then, for files outside the trash,
        // the content itself read back and hashed with SHA-256. For a trashed file only the record
        // is compared.
        bool obsahsedi = r->blake2b == blake && r->velikost == velikost;
        if (obsahsedi && !s["kos"].toBool()) {
            const Otisk o = otiskobsahu(c, id);
            obsahsedi = o.sha256 == sha && o.velikost == velikost;
        }
        if (!obsahsedi) {
            ++zmenenyobsah;
            nesouhlas(kdo + " holds another content");
        }
    }
    // Rows no workstation claimed. A workstation that ended before writing its list of files
    // leaves its own rows here too.
    for (const Radek& r : std::as_const(radkysouboru))
        if (!r.pouzit) {
            ++cizi;
            nesouhlas(QStringLiteral("file %1 (id %2) is nobody's").arg(r.nazev).arg(r.id));
        }
    for (const Radek& r : std::as_const(radkykose))
        if (!r.pouzit) {
            ++cizi;
            nesouhlas(QStringLiteral("trash file %1 is nobody's").arg(r.nazev));
        }

    // --- the table ---
    std::vector<double> vse;
    qint64 operaci = 0;
    for (auto it = casy.cbegin(); it != casy.cend(); ++it) {
        vse.insert(vse.end(), it->begin(), it->end());
        operaci += qint64(it->size());
    }
    int chyb = 0;
    for (int n : std::as_const(chyby))
        chyb += n;
    const double sekund = v.sekundy;
    out << "# bench_pracoviste " << zacatekbehu << '\n'
        << "# " << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount() << " cores, Qt "
        << qVersion() << ", " << v.stroj << ' ' << verze(c) << '\n'
        << "# load average at start: " << zatez[0] << ' ' << zatez[1] << ' ' << zatez[2] << '\n'
        << "# load average (1 min) at the end: " << zatezkonec
        << "; CPU of all workstations (user and system): " << cislo(cpudeti, 1, 0) << " s in " << v.sekundy
        << " s of work\n";
    // Only PostgreSQL is sampled, so with SQLite this line is left out.
    if (!cekajicich.empty()) {
        double c1 = 0, c2 = 0;
        for (double x : cekajicich)
            c1 += x;
        for (double x : aktivnich)
            c2 += x;
        out << "# server sessions of the registry, mean over " << cekajicich.size()
            << " samples while working: " << cislo(c2 / double(aktivnich.size()), 1, 0) << " active, "
            << cislo(c1 / double(cekajicich.size()), 1, 0) << " of them waiting for a lock\n";
    }
    out << "# workstations started their work within " << (poslednizacatek - prvnizacatek)
        << " ms of each other\n\n";
    out << "| engine | workstations | seconds | operations | ops/s | errors | failed workstations |\n"
        << "|---|---:|---:|---:|---:|---:|---:|\n"
        << "| " << v.stroj << " | " << v.pracovist << " | " << v.sekundy << " | " << operaci << " | "
        << cislo(operaci / sekund, 1, 0) << " | " << chyb << " | " << selhala.size() << " |\n\n";
    out << "| operation | count | p50 ms | p95 ms | max ms |\n|---|---:|---:|---:|---:|\n";
    for (auto it = casy.cbegin(); it != casy.cend(); ++it)
        out << "| " << it.key() << " | " << it->size() << " | " << cislo(percentil(*it, 0.5), 1, 0) << " | "
            << cislo(percentil(*it, 0.95), 1, 0) << " | " << cislo(percentil(*it, 1.0), 1, 0) << " |\n";
    out << "| all | " << vse.size() << " | " << cislo(percentil(vse, 0.5), 1, 0) << " | "
        << cislo(percentil(vse, 0.95), 1, 0) << " | " << cislo(percentil(vse, 1.0), 1, 0) << " |\n\n";
    out << "| changes | (change, list, other workstation) | told p50 ms | p95 ms | max ms | told before the "
           "commit returned | never told |\n"
        << "|---:|---:|---:|---:|---:|---:|---:|\n"
        << "| " << zmeny.size() << " | " << dvojic << " | " << cislo(percentil(zpozdeni, 0.5), 0, 0) << " | "
        << cislo(percentil(zpozdeni, 0.95), 0, 0) << " | " << cislo(percentil(zpozdeni, 1.0), 0, 0) << " | "
        << predpotvrzenim << " | " << nepovsimnute << " |\n\n";
    out << "| files said held | of them in the trash | rows lost | rows altered | contents altered | files "
           "nobody's |\n"
        << "|---:|---:|---:|---:|---:|---:|\n"
        << "| " << radku << " | " << vkosi << " | " << ztracene << " | " << zmenene << " | " << zmenenyobsah
        << " | " << cizi << " |\n";
    if (!chyby.isEmpty()) {
        out << "\nerrors by kind:\n";
        for (auto it = chyby.cbegin(); it != chyby.cend(); ++it)
            out << "  " << it.value() << " x " << it.key().section(u':', 0, 0) << ": "
                << prikladchyby.value(it.key()) << " (the longest failed after "
                << cislo(nejdelsichyba.value(it.key()), 1, 0) << " ms)\n";
    }
    for (const QString& s : std::as_const(selhala))
        out << "failed workstation " << s << '\n';
    for (const QString& s : std::as_const(nepovsimnutepriklady))
        out << s << '\n';
    for (const QString& s : std::as_const(nesouhlasi))
        out << s << '\n';
    out.flush();
    // Any failed workstation, logged error, missed notification or difference in the registry
    // gives 2. Status 1 is left to main() for a run that could not be carried through.
    return selhala.isEmpty() && chyb == 0 && nepovsimnute == 0 && ztracene == 0 && zmenene == 0 &&
                   zmenenyobsah == 0 && cizi == 0
               ? 0
               : 2;
}

} // namespace

// One program with two parts: with --pracoviste it is a single workstation started by beh(),
// otherwise it is the parent that reads the user's options.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList a = app.arguments();
    // The argument after the given option, or an empty string when the option is missing or comes
    // last; converted to a number that gives 0.
    const auto hodnota = [&](const QString& volba) {
        const qsizetype i = a.indexOf(volba);
        return i >= 0 && i + 1 < a.size() ? a[i + 1] : QString();
    };
    try {
        if (a.contains(QStringLiteral("--pracoviste"))) {
            Pracoviste p(hodnota(QStringLiteral("--pracoviste")).toInt(),
                         hodnota(QStringLiteral("--retezec")), hodnota(QStringLiteral("--adresar")),
                         hodnota(QStringLiteral("--start")).toLongLong(),
                         hodnota(QStringLiteral("--konec")).toLongLong());
            p.bez();
            return 0;
        }
        Volby v;
        for (qsizetype i = 1; i < a.size(); i += 2) {
            // Options come in pairs. value() gives an empty string when the last one has no
            // partner, which passes none of the tests below and so ends in the usage text, as does
            // a number that does not parse.
            const QString x = a.value(i + 1);
            if (a[i] == QLatin1String("--stroj") &&
                (x == QLatin1String("PostgreSQL") || x == QLatin1String("SQLite")))
                v.stroj = x;
            else if (a[i] == QLatin1String("--pracovist") && x.toInt() > 1)
                v.pracovist = x.toInt();
            else if (a[i] == QLatin1String("--sekundy") && x.toInt() > 0)
                v.sekundy = x.toInt();
            else if (a[i] == QLatin1String("--slozek") && x.toInt() > 0)
                v.slozek = x.toInt();
            else
                konec(QStringLiteral("usage: bench_pracoviste [--stroj PostgreSQL|SQLite] [--pracovist N>1] "
                                     "[--sekundy S] [--slozek F]"));
        }
        // Decided after all options are read, because --stroj may come after the others: 50
        // workstations for PostgreSQL, 8 for SQLite.
        if (v.pracovist == 0)
            v.pracovist = v.stroj == QLatin1String("PostgreSQL") ? 50 : 8;
        return beh(v, out);
    } catch (const Konec& k) {
        QTextStream(stderr) << k.zprava << '\n';
        return 1;
    } catch (const Chyba& e) {
        QTextStream(stderr) << e.zprava() << '\n';
        return 1;
    }
}
