#include "update/stahovani.h"

#include "update/http.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file downloaded and verified, waiting in the program folder to be renamed over its target.
struct Tstazeny {
    std::unique_ptr<QTemporaryFile> soubor;
    QString cil;
    std::optional<QFile::Permissions> prava; // a copy keeps its own
};

bool opoustislozku(const QString& mistni) {
    return QDir::isAbsolutePath(mistni) || mistni.startsWith(u'/') || mistni.startsWith(u'\\') ||
           mistni.contains(QLatin1String("..")) || (mistni.size() >= 2 && mistni.at(1) == u':');
}

const Tsouborvydani& podepsany(const Tnovaverze& novaver, const QString& nazev) {
    for (const Tsouborvydani& s : novaver.seznamsouboru)
        if (s.nazev == nazev)
            return s;
    throw Chyba(QStringLiteral("The file %1 is not listed in the signed update").arg(nazev));
}

// Downloads one listed file into a new temporary file of the program folder and checks it.
std::unique_ptr<QTemporaryFile> stahni(const QString& adresa, const Tsouborvydani& vzor,
                                       const Taktualizace& nastaveni, const Tprubehstahovani& prubeh) {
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
        throw Chyba(QStringLiteral("The downloaded file %1 does not match the signed update").arg(adresa));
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
    struct stat udaje;
    if (!z.open(QIODevice::ReadOnly) || ::fstat(z.handle(), &udaje) != 0)
        throw Chyba(QDir::toNativeSeparators(zdroj) + QStringLiteral(": ") + z.errorString());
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
        throw Chyba(QDir::toNativeSeparators(soubor->fileName()) + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    soubor->close();
    return soubor;
}

void prejmenuj(Tstazeny& s) {
    if (s.prava)
        QFile::setPermissions(s.soubor->fileName(), *s.prava);
    const QString slozka = QFileInfo(s.cil).absolutePath();
    if (!QDir().mkpath(slozka))
        throw Chyba(QDir::toNativeSeparators(slozka) + QStringLiteral(": the folder cannot be created"));
    if (std::rename(QFile::encodeName(s.soubor->fileName()).constData(),
                    QFile::encodeName(s.cil).constData()) != 0)
        throw Chyba(QDir::toNativeSeparators(s.cil) + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    s.soubor->setAutoRemove(false);
}

} // namespace

QList<Tpolozkaaktualizace> rozdelsoubory(const QString& soubory) {
    QList<Tpolozkaaktualizace> polozky;
    for (const QString& kus : soubory.split(u';')) {
        if (kus.isEmpty())
            continue;
        const qsizetype rovnase = kus.indexOf(u'=');
        if (rovnase <= 0 || rovnase == kus.size() - 1)
            throw Chyba(
                QStringLiteral("The update file item \"%1\" is not of the form remote=local").arg(kus));
        const Tpolozkaaktualizace p{kus.left(rovnase), kus.mid(rovnase + 1)};
        if (opoustislozku(p.mistni))
            throw Chyba(
                QStringLiteral("The update file name \"%1\" leaves the program folder").arg(p.mistni));
        if (jedatovysoubor(p.mistni))
            throw Chyba(QStringLiteral("The update file name \"%1\" names the program's own data, which an "
                                       "update never replaces")
                            .arg(p.mistni));
        polozky.append(p);
    }
    return polozky;
}

void stahniaktualizaci(const Tnovaverze& novaver, const Taktualizace& nastaveni,
                       const Tprubehstahovani& prubehstahovani) {
    const QDir slozka(nastaveni.programovaslozka);
    const QString zaklad = nastaveni.server + QStringLiteral("/data/qvl/");
    const QList<Tpolozkaaktualizace> polozky = rozdelsoubory(novaver.soubory);
    const Tsouborvydani& program = podepsany(novaver, aktualizacniprogram());
    for (const Tpolozkaaktualizace& p : polozky)
        podepsany(novaver, p.vzdaleny);

    std::vector<Tstazeny> stazene;
    stazene.push_back({stahni(zaklad + aktualizacniprogram(), program, nastaveni, prubehstahovani),
                       slozka.filePath(aktualizacniprogram()), QFile::permissions(nastaveni.program)});
    for (const Tpolozkaaktualizace& p : polozky) {
        const QString cil = slozka.filePath(p.mistni);
        const QFile::Permissions prava = QFileInfo::exists(cil)
                                             ? QFile::permissions(cil)
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                   QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        stazene.push_back(
            {stahni(zaklad + p.vzdaleny, podepsany(novaver, p.vzdaleny), nastaveni, prubehstahovani), cil,
             prava});
    }

    // The copies are taken only now: a refused or cut-off download keeps the copies of the last update.
    std::vector<Tstazeny> zalohy;
    const auto zaloha = [&zalohy](const QString& cesta) {
        zalohy.push_back({kopiesrezimem(cesta), cesta + QStringLiteral(".old"), std::nullopt});
    };
    zaloha(nastaveni.program);
    for (const Tpolozkaaktualizace& p : polozky) {
        const QString cil = slozka.filePath(p.mistni);
        if (QFileInfo(cil).isFile())
            zaloha(cil);
    }
    for (Tstazeny& s : zalohy)
        prejmenuj(s);
    for (Tstazeny& s : stazene)
        prejmenuj(s);
}
