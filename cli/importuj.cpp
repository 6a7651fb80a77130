#include "cli/navrat.h"
#include "cli/nazvydisku.h"
#include "cli/otiskzapisu.h"
#include "cli/prikazy.h"
#include "cli/slozka.h"
#include "cli/ukazatel.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "store/otevirani.h"
#include "store/pridavani.h"
#include "store/uloziste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QString systemova(int cislo) {
    return QString::fromStdString(std::system_category().message(cislo));
}

// A file of the tree: its path as the system spells it, the same for messages (bytes that are no UTF-8
// kept for "\xHH"), the name it is stored under, and its size when the tree was read.
struct Soubor {
    QByteArray cesta;
    QString zobrazeni;
    QString nazev;
    qint64 velikost = 0;
};

// One folder of the tree: the registry folder it goes into and its files.
struct Uroven {
    QString nazev;
    QList<Soubor> soubory;
};

struct Strom {
    QList<Uroven> urovne;
    qint64 bajtu = 0;
    qint64 vynechano = 0; // entries that are no files: told, not stored
    qint64 chyb = 0;      // folders or entries that could not be read
};

// What an entry that is neither a file nor a folder is, for the message that skips it.
QString druh(mode_t mod) {
    if (S_ISFIFO(mod))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(mod))
        return QStringLiteral("a socket");
    if (S_ISCHR(mod))
        return QStringLiteral("a character device");
    if (S_ISBLK(mod))
        return QStringLiteral("a block device");
    return QStringLiteral("no regular file");
}

struct Polozka {
    QByteArray jmeno;
    Nazevdisku nazev;
};

// The tree under the folder cesta (zobrazeni for messages), each folder before its subfolders, names in a
// fixed order so that a run again meets the files as the first run did. The folder is read as the system
// spells its names, so a name that is no UTF-8 is still found and opened; it is stored as nazevdisku()
// reads it, and said so. Every entry is either taken or told on standard error: links to folders are not
// followed (a link back up would never end), links to files are read as the files they name, and FIFOs,
// sockets, devices and links that lead nowhere are skipped.
void projdi(const QByteArray& cesta, const QString& zobrazeni, const QString& nazev, Strom& strom) {
    DIR* d = ::opendir(cesta.constData());
    if (!d) {
        ++strom.chyb;
        zprava(QStringLiteral("%1: the folder cannot be read: %2; nothing in it was stored.")
                   .arg(QDir::toNativeSeparators(zobrazeni), systemova(errno)));
        return;
    }
    QList<Polozka> polozky;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray jmeno(e->d_name);
        if (jmeno != "." && jmeno != "..")
            polozky.append({jmeno, nazevdisku(jmeno)});
        errno = 0;
    }
    const int chybacteni = errno;
    std::sort(polozky.begin(), polozky.end(), [](const Polozka& a, const Polozka& b) {
        const int c = QString::compare(a.nazev.nazev, b.nazev.nazev);
        return c != 0 ? c < 0 : a.jmeno < b.jmeno;
    });

    Uroven u;
    u.nazev = nazev;
    QList<QPair<Polozka, struct stat>> podslozky;
    for (const Polozka& p : polozky) {
        const QByteArray plna = cesta + '/' + p.jmeno;
        const QString kde = QDir::toNativeSeparators(zobrazeni + u'/' + nazevzbajtu(p.jmeno));
        struct stat st {};
        if (::fstatat(::dirfd(d), p.jmeno.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ++strom.chyb;
            zprava(QStringLiteral("%1: cannot be examined: %2; not stored.").arg(kde, systemova(errno)));
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat cil {};
            if (::fstatat(::dirfd(d), p.jmeno.constData(), &cil, 0) != 0) {
                ++strom.vynechano;
                zprava(QStringLiteral("%1: a symbolic link that leads nowhere (%2); skipped.")
                           .arg(kde, systemova(errno)));
                continue;
            }
            if (S_ISDIR(cil.st_mode)) {
                ++strom.vynechano;
                zprava(QStringLiteral("%1: a symbolic link to a folder, not followed; skipped.").arg(kde));
                continue;
            }
            if (!S_ISREG(cil.st_mode)) {
                ++strom.vynechano;
                zprava(QStringLiteral("%1: a symbolic link to %2, not a file; skipped.")
                           .arg(kde, druh(cil.st_mode)));
                continue;
            }
            st = cil;
        } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            ++strom.vynechano;
            zprava(QStringLiteral("%1: %2, not a file; skipped.").arg(kde, druh(st.st_mode)));
            continue;
        }
        if (!p.nazev.cteni.isEmpty())
            zprava(QStringLiteral("%1: the name is not UTF-8; stored as \"%2\" (read as %3).")
                       .arg(kde, p.nazev.nazev, p.nazev.cteni));
        if (S_ISDIR(st.st_mode)) {
            podslozky.append({p, st});
            continue;
        }
        u.soubory.append({plna, zobrazeni + u'/' + nazevzbajtu(p.jmeno), p.nazev.nazev, qint64(st.st_size)});
        strom.bajtu += st.st_size;
    }
    ::closedir(d);
    if (chybacteni != 0) {
        ++strom.chyb;
        zprava(QStringLiteral("%1: the folder could not be read to its end: %2.")
                   .arg(QDir::toNativeSeparators(zobrazeni), systemova(chybacteni)));
    }
    strom.urovne.append(u);
    for (const auto& [p, st] : std::as_const(podslozky))
        projdi(cesta + '/' + p.jmeno, zobrazeni + u'/' + nazevzbajtu(p.jmeno), nazev + u'/' + p.nazev.nazev,
               strom);
}

// The folder the level goes into: the oldest of that exact name, else a new one made as the window makes it.
Slozka slozkaurovne(Uloziste& uloziste, const QString& nazev, const QString& uzivatel) {
    for (const Slozka& s : slozkyjmenem(uloziste.spojeni(), nazev))
        if (s.nazev == nazev)
            return s;
    uloziste.pridejslozku(nazev, uzivatel);
    for (const Slozka& s : slozkyjmenem(uloziste.spojeni(), nazev))
        if (s.nazev == nazev)
            return s;
    throw Chyba(QStringLiteral("The new folder \"%1\" cannot be found.").arg(nazev));
}

// The files stored in the folder, by their exact stored name.
QMultiHash<QString, qint64> ulozene(Connection1& spojeni, qint64 idslozky) {
    QMultiHash<QString, qint64> soubory;
    QSqlQuery q(spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, QStringLiteral("select id,nazevsouboru from soubory where idslozky=:pidslozky"));
    q.bindValue(QStringLiteral(":pidslozky"), idslozky);
    sql::proved(q);
    while (q.next())
        soubory.insert(q.value(1).toString(), q.value(0).toLongLong());
    return soubory;
}

// The message for a file that could not be stored.
QString nestal(const Chybasouboru& e) {
    if (!e.zmenen())
        return e.zprava();
    return QStringLiteral("%1: the file changed its size while it was read (%2 bytes when it was opened, %3 "
                          "read); it was not stored.")
        .arg(QDir::toNativeSeparators(e.cesta()))
        .arg(e.velikost())
        .arg(e.precteno());
}

// The size and SHA-256 of the file as it reads now.
Otisk otisk(const Soubor& s) {
    const int fd = ::open(s.cesta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Chybasouboru(QDir::toNativeSeparators(s.zobrazeni) + QStringLiteral(": ") + systemova(errno),
                           s.zobrazeni);
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        throw Chybasouboru(QDir::toNativeSeparators(s.zobrazeni) + QStringLiteral(": ") + f.errorString(),
                           s.zobrazeni);
    return {f.size(), h.result()};
}

// Whether one of the candidates holds exactly the file's content: the size first, the digest only then.
bool jizulozen(Connection1& spojeni, const QList<qint64>& kandidati, const Soubor& s) {
    Otisk o;
    for (const qint64 id : kandidati) {
        if (spojeni.dialekt().velikostobsahu(spojeni.db(), id) != s.velikost)
            continue;
        if (o.velikost < 0)
            o = otisk(s);
        Otiskzapisu ulozeny;
        spojeni.nactiobsah(id, ulozeny);
        if (ulozeny.bajtu() == o.velikost && ulozeny.vysledek() == o.sha256)
            return true;
    }
    return false;
}

// Stores the file as the store stores any, with the name and the path as the system spells it.
void uloz(Uloziste& uloziste, const Slozka& cil, const Soubor& s, const QString& uzivatel,
          const Prubeh& prubeh) {
    Novysoubor novy;
    novy.idslozky = cil.id;
    novy.cesta = s.zobrazeni;
    novy.cestanadisku = s.cesta;
    novy.nazev = s.nazev;
    novy.nahral = uzivatel;
    novy.prava = odvodprava(cil.prava);
    uloziste.pridejsoubor(novy, prubeh);
}

} // namespace

int importuj(Connection1& spojeni, const QString& adresar, const QString& nazev, const QString& uzivatel) {
    const QFileInfo koren(adresar);
    if (!koren.isDir())
        throw Chyba(QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(adresar)));
    const QString slozka = nazev.isEmpty() ? QDir(koren.absoluteFilePath()).dirName() : nazev;
    if (slozka.isEmpty())
        throw Chyba(QStringLiteral("%1 has no name to use for the folder; give one with --into.")
                        .arg(QDir::toNativeSeparators(adresar)));

    Strom strom;
    projdi(QFile::encodeName(koren.absoluteFilePath()), QDir::cleanPath(koren.absoluteFilePath()), slozka,
           strom);
    qint64 souboru = 0;
    for (const Uroven& u : std::as_const(strom.urovne))
        souboru += u.soubory.size();

    Uloziste uloziste(spojeni);
    Ukazatel ukazatel(QStringLiteral("import"), strom.bajtu, souboru);
    qint64 ulozeno = 0;
    qint64 preskoceno = 0;
    qint64 nevlozeno = 0;
    qint64 bajtu = 0;
    for (const Uroven& u : std::as_const(strom.urovne)) {
        const Slozka cil = slozkaurovne(uloziste, u.nazev, uzivatel);
        const QMultiHash<QString, qint64> stavajici = ulozene(spojeni, cil.id);
        for (const Soubor& s : u.soubory) {
            // Each file is its own unit with the folder's size recomputed, so an interruption loses at most
            // the file being stored and a run again goes on from there. A file that cannot be stored as it
            // is (gone, unreadable, changed while read) is told and the others go on.
            qint64 precteno = 0;
            try {
                if (jizulozen(spojeni, stavajici.values(s.nazev), s)) {
                    ++preskoceno;
                } else {
                    uloz(uloziste, cil, s, uzivatel, [&](qint64 hotovo, qint64) {
                        precteno = hotovo;
                        ukazatel.bajty(hotovo);
                    });
                    ++ulozeno;
                    bajtu += precteno;
                }
            } catch (const Chybasouboru& e) {
                ++nevlozeno;
                ukazatel.konec();
                zprava(nestal(e));
            }
            ukazatel.souborhotov(s.velikost);
        }
    }
    ukazatel.konec();
    QString souhrn = QStringLiteral("import: %1 file(s) stored (%2 bytes), %3 already there, in %4 folder(s)")
                         .arg(ulozeno)
                         .arg(bajtu)
                         .arg(preskoceno)
                         .arg(strom.urovne.size());
    if (nevlozeno > 0)
        souhrn += QStringLiteral("; %1 file(s) not stored").arg(nevlozeno);
    if (strom.chyb > 0)
        souhrn += QStringLiteral("; %1 folder(s) or entries could not be read").arg(strom.chyb);
    if (strom.vynechano > 0)
        souhrn += QStringLiteral("; %1 other entries skipped").arg(strom.vynechano);
    zprava(souhrn + u'.');
    return nevlozeno + strom.chyb > 0 ? navrat::chyba : navrat::ok;
}
