#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/slozka.h"
#include "cli/ukazatel.h"
#include "cli/vada.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "util/tempadresar.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

struct Radek {
    qint64 id = 0;
    QString nazevsouboru;
    QDateTime cas;     // zmeneno, or nahrano when the file was never changed
    QVariant velikost; // stored kilobytes
};

[[noreturn]] void chybasystemu(const QString& cesta, int cislo = errno) {
    throw Chyba(QDir::toNativeSeparators(cesta) + QStringLiteral(": ") +
                QString::fromStdString(std::system_category().message(cislo)));
}

// The name part before the extension and the extension with its dot; a name that only starts with a dot
// has no extension.
QPair<QString, QString> rozdel(const QString& nazev) {
    const qsizetype tecka = nazev.lastIndexOf(u'.');
    if (tecka <= 0)
        return {nazev, QString()};
    return {nazev.left(tecka), nazev.mid(tecka)};
}

// A name not yet used by this export: the safe stored name, else " (2)", " (3)" ... before the extension,
// shortening the name part so the whole stays within what a file name may hold.
QString volnynazev(const QString& nazevsouboru, QSet<QString>& pouzite) {
    const QString zaklad = bezpecnynazev(nazevsouboru);
    QString nazev = zaklad;
    for (int n = 2; pouzite.contains(nazev); ++n) {
        auto [jmeno, pripona] = rozdel(zaklad);
        const QString cislo = QStringLiteral(" (%1)").arg(n);
        while (!jmeno.isEmpty() && (jmeno + cislo + pripona).toUtf8().size() > 255)
            jmeno.chop(1);
        nazev = jmeno + cislo + pripona;
    }
    pouzite.insert(nazev);
    return nazev;
}

// The folder an export writes into, opened once. Every file goes in through this descriptor as a new file
// renamed over its name, so an entry already there (a link above all) is replaced itself and never written
// through, and the folder cannot be swapped for another while the export runs.
class Cil {
public:
    // The folder is made when missing; a folder that is itself a symbolic link is refused.
    Cil(const QString& adresar, const QList<QPair<dev_t, ino_t>>& chranene) : m_chranene(chranene) {
        m_cesta = QDir::cleanPath(QDir(adresar).absolutePath());
        struct stat st {};
        if (::lstat(QFile::encodeName(m_cesta).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            throw Chyba(QStringLiteral("%1 is a symbolic link; export writes only into a folder named as it "
                                       "is, so give the folder the link points to.")
                            .arg(QDir::toNativeSeparators(m_cesta)));
        if (!QDir().mkpath(m_cesta))
            throw Chyba(
                QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(m_cesta)));
        m_fd =
            ::open(QFile::encodeName(m_cesta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0)
            chybasystemu(m_cesta);
    }
    ~Cil() { ::close(m_fd); }
    Cil(const Cil&) = delete;
    Cil& operator=(const Cil&) = delete;

    QString cesta() const { return m_cesta; }

    // Writes the file nazev with what obsah puts into it and the modification time cas (when valid). obsah
    // gives what is wrong with what it wrote, empty when nothing is; a file with something wrong is not
    // kept, and whatever stood under its name stays. Gives what obsah gave.
    QString zapis(const QString& nazev, const std::function<QString(QFile&)>& obsah, const QDateTime& cas) {
        const QString cesta = m_cesta + u'/' + nazev;
        const QByteArray jmeno = QFile::encodeName(nazev);
        struct stat st {};
        const bool existuje = ::fstatat(m_fd, jmeno.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (existuje && S_ISREG(st.st_mode) && m_chranene.contains({st.st_dev, st.st_ino}))
            throw Chyba(QDir::toNativeSeparators(cesta) +
                        QStringLiteral(": the file is the open database and cannot be replaced."));

        QByteArray docasny;
        int fd = -1;
        for (int pokus = 0; fd < 0; ++pokus) {
            docasny = QByteArrayLiteral(".qvlctl-export-") +
                      QByteArray::number(QRandomGenerator::system()->generate64(), 36);
            fd = ::openat(m_fd, docasny.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
            if (fd < 0 && (errno != EEXIST || pokus >= 100))
                chybasystemu(cesta);
        }
        // Until the rename, the temporary file is ours to remove whatever happens.
        bool prejmenovano = false;
        auto uklid = qScopeGuard([&] {
            if (fd >= 0)
                ::close(fd);
            if (!prejmenovano)
                ::unlinkat(m_fd, docasny.constData(), 0);
        });
        // A file of ours that it replaces keeps its permissions, as replacing it in place would.
        if (existuje && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::fchmod(fd, st.st_mode & 0777) != 0)
            chybasystemu(cesta);
        {
            QFile soubor;
            if (!soubor.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                throw Chyba(QDir::toNativeSeparators(cesta) + QStringLiteral(": ") + soubor.errorString());
            const QString vada = obsah(soubor);
            if (!soubor.flush())
                throw Chyba(QDir::toNativeSeparators(cesta) + QStringLiteral(": ") + soubor.errorString());
            if (!vada.isEmpty())
                return vada;
        }
        if (cas.isValid()) {
            const qint64 ms = cas.toMSecsSinceEpoch();
            timespec casy[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000L}};
            if (ms < 0 && ms % 1000 != 0) {
                casy[1].tv_sec -= 1;
                casy[1].tv_nsec += 1000000000L;
            }
            if (::futimens(fd, casy) != 0)
                chybasystemu(cesta);
        }
        if (::fsync(fd) != 0)
            chybasystemu(cesta);
        const int zavreno = ::close(fd);
        fd = -1;
        if (zavreno != 0)
            chybasystemu(cesta);
        if (::renameat(m_fd, docasny.constData(), m_fd, jmeno.constData()) != 0)
            chybasystemu(cesta);
        prejmenovano = true;
        return {};
    }

    // What was renamed in the folder is made durable.
    void synchronizuj() {
        if (::fsync(m_fd) != 0 && errno != EINVAL && errno != ENOTSUP)
            chybasystemu(m_cesta);
    }

private:
    QString m_cesta;
    int m_fd = -1;
    QList<QPair<dev_t, ino_t>> m_chranene;
};

// The files of the open database on this machine, which an export must never replace.
QList<QPair<dev_t, ino_t>> souborydatabaze(Connection1& spojeni) {
    QList<QPair<dev_t, ino_t>> soubory;
    for (const QString& s : spojeni.dialekt().souborydatabaze(spojeni.db())) {
        struct stat st {};
        if (::stat(QFile::encodeName(s).constData(), &st) == 0)
            soubory.append({st.st_dev, st.st_ino});
    }
    return soubory;
}

} // namespace

int exportuj(Connection1& spojeni, const QString& nazev, const QString& adresar) {
    const QList<Slozka> slozky = slozkyjmenem(spojeni, nazev);
    if (slozky.isEmpty())
        throw Chyba(QStringLiteral("There is no folder \"%1\".").arg(nazev));
    const Slozka& slozka = slozky.first();
    if (slozky.size() > 1)
        zprava(QStringLiteral("%1 folders are named \"%2\"; exporting the oldest (id %3).")
                   .arg(slozky.size())
                   .arg(nazev)
                   .arg(slozka.id));

    QList<Radek> radky;
    {
        QSqlQuery q(spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, QStringLiteral("select id,nazevsouboru,nahrano,zmeneno,velikost from soubory "
                                       "where idslozky=:pidslozky order by id"));
        q.bindValue(QStringLiteral(":pidslozky"), slozka.id);
        sql::proved(q);
        while (q.next()) {
            const QVariant zmeneno = q.value(3);
            radky.append({q.value(0).toLongLong(), q.value(1).toString(),
                          (zmeneno.isNull() ? q.value(2) : zmeneno).toDateTime(), q.value(4)});
        }
    }
    qint64 celkem = 0;
    QList<qint64> velikosti;
    for (const Radek& r : radky) {
        velikosti.append(spojeni.dialekt().velikostobsahu(spojeni.db(), r.id));
        celkem += velikosti.last();
    }

    Cil cil(adresar, souborydatabaze(spojeni));
    Ukazatel ukazatel(QStringLiteral("export"), celkem, radky.size());
    QSet<QString> pouzite;
    qint64 zapsano = 0;
    qint64 bajtu = 0;
    qint64 poskozenych = 0;
    for (qsizetype i = 0; i < radky.size(); ++i) {
        const Radek& r = radky.at(i);
        const QString jmeno = volnynazev(r.nazevsouboru, pouzite);
        qint64 velikost = 0;
        // A content that does not add up to its stored size (a chunk lost) is not passed off as the file.
        const QString vada = cil.zapis(
            jmeno,
            [&](QFile& soubor) {
                spojeni.nactiobsah(r.id, soubor, [&](qint64 hotovo, qint64) { ukazatel.bajty(hotovo); });
                velikost = soubor.pos();
                return vadaobsahu(r.velikost, velikost);
            },
            r.cas);
        ukazatel.souborhotov(velikosti.at(i));
        if (!vada.isEmpty()) {
            ++poskozenych;
            ukazatel.konec();
            zprava(QStringLiteral("%1/%2 (id %3): the stored content is damaged, %4; %5 was not written.")
                       .arg(slozka.nazev, r.nazevsouboru)
                       .arg(r.id)
                       .arg(vada, jmeno));
            continue;
        }
        ++zapsano;
        bajtu += velikost;
    }
    cil.synchronizuj();
    ukazatel.konec();
    QString souhrn = QStringLiteral("export: %1 file(s) (%2 bytes) of \"%3\" written to %4")
                         .arg(zapsano)
                         .arg(bajtu)
                         .arg(slozka.nazev, QDir::toNativeSeparators(cil.cesta()));
    if (poskozenych > 0)
        souhrn += QStringLiteral("; %1 damaged content(s) not written").arg(poskozenych);
    zprava(souhrn + u'.');
    return poskozenych > 0 ? navrat::poskozeno : navrat::ok;
}
