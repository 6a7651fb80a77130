#include "update/stahovani.h"

#include "update/http.h"
#include "util/chyba.h"
#include "util/zpravy.h"
#include "util/zruseno.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file downloaded and verified, or a copy taken, waiting in a temporary file to be renamed over cil.
struct Tpripraveny {
    std::unique_ptr<QTemporaryFile> soubor;
    QString cil;
};

QString chybasystemu(const QString& cesta, int cislo) {
    return QDir::toNativeSeparators(cesta) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(cislo));
}

// The install as one step: the prepared files are renamed over their targets one by one, and unless
// potvrd() is reached, the destructor puts back what each target was before (the very file, so with its
// mode), removes what was new there and the folders made for it.
class Tinstalace {
public:
    Tinstalace() = default;
    Tinstalace(const Tinstalace&) = delete;
    Tinstalace& operator=(const Tinstalace&) = delete;
    ~Tinstalace() {
        if (!m_potvrzeno)
            vrat();
    }

    // Throws Chyba with the system's message when the file cannot be put in place; the target is then as
    // it was.
    void umisti(Tpripraveny& p) {
        vytvorslozky(QFileInfo(p.cil).absolutePath());
        const QString puvodni = odloz(p.cil);
        if (std::rename(QFile::encodeName(p.soubor->fileName()).constData(),
                        QFile::encodeName(p.cil).constData()) != 0) {
            const int cislo = errno;
            if (!puvodni.isEmpty())
                ::unlink(QFile::encodeName(puvodni).constData());
            throw Chyba(chybasystemu(p.cil, cislo));
        }
        p.soubor->setAutoRemove(false);
        m_kroky.push_back({p.cil, puvodni});
    }

    void potvrd() {
        m_potvrzeno = true;
        for (const Tkrok& k : m_kroky)
            if (!k.puvodni.isEmpty())
                ::unlink(QFile::encodeName(k.puvodni).constData());
    }

private:
    struct Tkrok {
        QString cil;
        QString puvodni; // a second name of the file the target was, empty when there was none
    };

    // The file at cil under a second, free name in its folder, so it can be put back whole; empty when
    // nothing but a folder (which the rename then refuses) or nothing at all is there.
    static QString odloz(const QString& cil) {
        struct stat udaje;
        if (::lstat(QFile::encodeName(cil).constData(), &udaje) != 0 || S_ISDIR(udaje.st_mode))
            return {};
        const QDir slozka = QFileInfo(cil).absoluteDir();
        for (;;) {
            const QString nazev = slozka.filePath(
                QStringLiteral(".qvlpuvodni.") + QString::number(QRandomGenerator::global()->generate(), 36));
            if (::link(QFile::encodeName(cil).constData(), QFile::encodeName(nazev).constData()) == 0)
                return nazev;
            if (errno != EEXIST)
                throw Chyba(chybasystemu(cil, errno));
        }
    }

    void vytvorslozky(const QString& slozka) {
        QStringList nove;
        for (QString s = slozka; !QFileInfo::exists(s) && !QDir(s).isRoot(); s = QFileInfo(s).absolutePath())
            nove.prepend(s);
        for (const QString& s : std::as_const(nove)) {
            if (::mkdir(QFile::encodeName(s).constData(), 0777) != 0)
                throw Chyba(chybasystemu(s, errno));
            m_slozky.append(s);
        }
    }

    // Best effort: nothing here can be reported any more.
    void vrat() {
        for (auto k = m_kroky.rbegin(); k != m_kroky.rend(); ++k) {
            if (!k->puvodni.isEmpty())
                std::rename(QFile::encodeName(k->puvodni).constData(), QFile::encodeName(k->cil).constData());
            else
                ::unlink(QFile::encodeName(k->cil).constData());
        }
        for (auto s = m_slozky.crbegin(); s != m_slozky.crend(); ++s)
            ::rmdir(QFile::encodeName(*s).constData());
    }

    std::vector<Tkrok> m_kroky;
    QStringList m_slozky;
    bool m_potvrzeno = false;
};

bool opoustislozku(const QString& mistni) {
    return QDir::isAbsolutePath(mistni) || mistni.startsWith(u'/') || mistni.startsWith(u'\\') ||
           mistni.contains(QLatin1String("..")) || (mistni.size() >= 2 && mistni.at(1) == u':');
}

const Tsouborvydani& podepsany(const Tnovaverze& novaver, const QString& nazev) {
    for (const Tsouborvydani& s : novaver.seznamsouboru)
        if (s.nazev == nazev)
            return s;
    throw Chyba(zprava(143).arg(nazev));
}

// Downloads one listed file into a new temporary file of the program folder and checks it.
std::unique_ptr<QTemporaryFile> stahni(const QString& adresa, const Tsouborvydani& vzor,
                                       const Taktualizace& nastaveni, const Tprubehstahovani& prubeh,
                                       const std::function<bool()>& zrusit) {
    auto soubor =
        std::make_unique<QTemporaryFile>(QDir(nastaveni.programovaslozka).filePath(".qvlstazeni.XXXXXX"));
    if (!soubor->open())
        throw Chyba(QDir::toNativeSeparators(soubor->fileTemplate()) + QStringLiteral(": ") +
                    soubor->errorString());
    QCryptographicHash sha(QCryptographicHash::Sha256);
    qint64 prijato = 0;

    Tpozadavek pozadavek;
    pozadavek.adresa = QUrl(adresa);
    pozadavek.nejvic = vzor.delka;
    pozadavek.necinnostms = nastaveni.necinnostms;
    pozadavek.celkemms = nastaveni.stazenims;
    pozadavek.prubeh = prubeh;
    pozadavek.zrusit = zrusit;
    pozadavek.data = [&](const QByteArray& kus) -> QString {
        sha.addData(kus);
        prijato += kus.size();
        if (soubor->write(kus) != kus.size())
            return QDir::toNativeSeparators(soubor->fileName()) + QStringLiteral(": ") +
                   soubor->errorString();
        return {};
    };
    posli(pozadavek);
    if (prijato != vzor.delka || sha.result() != vzor.sha256)
        throw Chyba(zprava(144).arg(adresa));
    if (!soubor->flush() || ::fsync(soubor->handle()) != 0)
        throw Chyba(QDir::toNativeSeparators(soubor->fileName()) + QStringLiteral(": ") +
                    soubor->errorString());
    soubor->close();
    return soubor;
}

// A copy of the file as a new temporary file in its folder, with the file's own mode: created readable by
// its owner only, so it is never readable by more than the file itself.
std::unique_ptr<QTemporaryFile> kopiesrezimem(const QString& zdroj) {
    auto soubor =
        std::make_unique<QTemporaryFile>(QDir(QFileInfo(zdroj).absolutePath()).filePath(".qvlkopie.XXXXXX"));
    if (!soubor->open())
        throw Chyba(QDir::toNativeSeparators(soubor->fileTemplate()) + QStringLiteral(": ") +
                    soubor->errorString());
    QFile z(zdroj);
    if (!z.open(QIODevice::ReadOnly))
        throw Chyba(QDir::toNativeSeparators(zdroj) + QStringLiteral(": ") + z.errorString());
    struct stat udaje;
    if (::fstat(z.handle(), &udaje) != 0)
        throw Chyba(chybasystemu(zdroj, errno));
    while (!z.atEnd()) {
        const QByteArray kus = z.read(1 << 16);
        if (kus.isEmpty() && z.error() != QFileDevice::NoError)
            throw Chyba(QDir::toNativeSeparators(zdroj) + QStringLiteral(": ") + z.errorString());
        if (soubor->write(kus) != kus.size())
            throw Chyba(QDir::toNativeSeparators(soubor->fileName()) + QStringLiteral(": ") +
                        soubor->errorString());
        QCoreApplication::processEvents();
    }
    if (!soubor->flush() || ::fsync(soubor->handle()) != 0 ||
        ::fchmod(soubor->handle(), udaje.st_mode & 07777) != 0)
        throw Chyba(chybasystemu(soubor->fileName(), errno));
    soubor->close();
    return soubor;
}

} // namespace

QList<Tpolozkaaktualizace> rozdelsoubory(const QString& soubory) {
    QList<Tpolozkaaktualizace> polozky;
    for (const QString& kus : soubory.split(u';')) {
        if (kus.isEmpty())
            continue;
        const qsizetype rovnase = kus.indexOf(u'=');
        if (rovnase <= 0 || rovnase == kus.size() - 1)
            throw Chyba(zprava(145).arg(kus));
        const Tpolozkaaktualizace p{kus.left(rovnase), kus.mid(rovnase + 1)};
        if (opoustislozku(p.mistni))
            throw Chyba(zprava(146).arg(p.mistni));
        if (jedatovysoubor(p.mistni))
            throw Chyba(zprava(147).arg(p.mistni));
        polozky.append(p);
    }
    return polozky;
}

void stahniaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni,
                       const Tprubehstahovani& prubehstahovani, const std::function<bool()>& zrusit) {
    const QDir slozka(nastaveni.programovaslozka);
    const QString zaklad = nastaveni.server + QStringLiteral("/data/qvl/");
    const QList<Tpolozkaaktualizace> polozky = rozdelsoubory(novaver.soubory);
    podepsany(novaver, aktualizacniprogram());
    for (const Tpolozkaaktualizace& p : polozky)
        podepsany(novaver, p.vzdaleny);

    // Everything is downloaded and checked first, each file already with the mode it will have.
    std::vector<Tpripraveny> stazene;
    const auto pripravstazeny = [&](const QString& vzdaleny, const QString& cil, QFile::Permissions prava) {
        Tpripraveny p{
            stahni(zaklad + vzdaleny, podepsany(novaver, vzdaleny), nastaveni, prubehstahovani, zrusit), cil};
        if (!p.soubor->setPermissions(prava))
            throw Chyba(QDir::toNativeSeparators(p.soubor->fileName()) + QStringLiteral(": ") +
                        p.soubor->errorString());
        stazene.push_back(std::move(p));
    };
    pripravstazeny(aktualizacniprogram(), slozka.filePath(aktualizacniprogram()),
                   QFile::permissions(nastaveni.program));
    for (const Tpolozkaaktualizace& p : polozky) {
        const QString cil = slozka.filePath(p.mistni);
        pripravstazeny(p.vzdaleny, cil,
                       QFileInfo::exists(cil) ? QFile::permissions(cil)
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                    QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    }

    // The copies are taken only now: a refused or cut-off download keeps the copies of the last update.
    std::vector<Tpripraveny> zalohy;
    const auto zaloha = [&zalohy](const QString& cesta) {
        zalohy.push_back({kopiesrezimem(cesta), cesta + QStringLiteral(".old")});
    };
    zaloha(nastaveni.program);
    for (const Tpolozkaaktualizace& p : polozky) {
        const QString cil = slozka.filePath(p.mistni);
        if (QFileInfo(cil).isFile())
            zaloha(cil);
    }

    // A stop asked for while the copies were taken still finds nothing in place.
    if (zrusit && zrusit())
        throw Zruseno();

    // All or nothing: should any file not go in place, everything put in place so far is put back.
    Tinstalace instalace;
    for (Tpripraveny& p : zalohy)
        instalace.umisti(p);
    for (Tpripraveny& p : stazene)
        instalace.umisti(p);
    instalace.potvrd();
}
