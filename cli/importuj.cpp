#include "cli/navrat.h"
#include "cli/otiskzapisu.h"
#include "cli/prikazy.h"
#include "cli/slozka.h"
#include "cli/ukazatel.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "store/otevirani.h"
#include "store/pridavani.h"
#include "store/uloziste.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QSqlQuery>

namespace {

// One folder of the tree: the registry folder it goes into and its files, by name.
struct Uroven {
    QString nazev;
    QStringList soubory;
};

// The tree under adresar, each folder before its subfolders, names in a fixed order so that a run again
// meets the files as the first run did. Links to folders are not followed (a link back up would never end);
// links to files are read as the files they name.
void projdi(const QDir& adresar, const QString& nazev, QList<Uroven>& urovne, qint64& bajtu) {
    Uroven u;
    u.nazev = nazev;
    const QFileInfoList soubory =
        adresar.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : soubory) {
        u.soubory.append(f.absoluteFilePath());
        bajtu += f.size();
    }
    urovne.append(u);
    const QFileInfoList podslozky = adresar.entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& d : podslozky)
        projdi(QDir(d.absoluteFilePath()), nazev + u'/' + d.fileName(), urovne, bajtu);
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

// Whether one of the candidates holds exactly the file's content: the size first, the digest only then.
bool jizulozen(Connection1& spojeni, const QList<qint64>& kandidati, const QString& cesta) {
    const qint64 velikost = QFileInfo(cesta).size();
    Otisk otisk;
    for (const qint64 id : kandidati) {
        if (spojeni.dialekt().velikostobsahu(spojeni.db(), id) != velikost)
            continue;
        if (otisk.velikost < 0)
            otisk = otisksouboru(cesta);
        Otiskzapisu ulozeny;
        spojeni.nactiobsah(id, ulozeny);
        if (ulozeny.bajtu() == otisk.velikost && ulozeny.vysledek() == otisk.sha256)
            return true;
    }
    return false;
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

    QList<Uroven> urovne;
    qint64 celkem = 0;
    projdi(QDir(koren.absoluteFilePath()), slozka, urovne, celkem);
    qint64 souboru = 0;
    for (const Uroven& u : urovne)
        souboru += u.soubory.size();

    Uloziste uloziste(spojeni);
    Ukazatel ukazatel(QStringLiteral("import"), celkem, souboru);
    qint64 ulozeno = 0;
    qint64 preskoceno = 0;
    qint64 nevlozeno = 0;
    qint64 bajtu = 0;
    for (const Uroven& u : urovne) {
        const Slozka cil = slozkaurovne(uloziste, u.nazev, uzivatel);
        const QMultiHash<QString, qint64> stavajici = ulozene(spojeni, cil.id);
        for (const QString& cesta : u.soubory) {
            const qint64 velikost = QFileInfo(cesta).size();
            if (jizulozen(spojeni, stavajici.values(nazevcasti(cesta)), cesta)) {
                ++preskoceno;
            } else {
                // Each file is its own unit with the folder's size recomputed, so an interruption loses
                // at most the file being stored and a run again goes on from there. A file that cannot be
                // stored as it is (gone, unreadable, changed while read) is told and the others go on.
                qint64 precteno = 0;
                try {
                    uloziste.pridejsoubory(cil.id, {cesta}, uzivatel, odvodprava(cil.prava), {},
                                           [&](qint64 hotovo, qint64) {
                                               precteno = hotovo;
                                               ukazatel.bajty(hotovo);
                                           });
                    ++ulozeno;
                    bajtu += precteno;
                } catch (const Chybasouboru& e) {
                    ++nevlozeno;
                    ukazatel.konec();
                    zprava(nestal(e));
                }
            }
            ukazatel.souborhotov(velikost);
        }
    }
    ukazatel.konec();
    QString souhrn = QStringLiteral("import: %1 file(s) stored (%2 bytes), %3 already there, in %4 folder(s)")
                         .arg(ulozeno)
                         .arg(bajtu)
                         .arg(preskoceno)
                         .arg(urovne.size());
    if (nevlozeno > 0)
        souhrn += QStringLiteral("; %1 file(s) not stored").arg(nevlozeno);
    zprava(souhrn + u'.');
    return nevlozeno > 0 ? navrat::chyba : navrat::ok;
}
