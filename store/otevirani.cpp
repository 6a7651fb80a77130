#include "store/otevirani.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/historie.h"
#include "store/historie_p.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "util/chyba.h"
#include "util/tempadresar.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

// A device that only takes the digest of what is written to it.
class Otiskovac : public QIODevice {
public:
    Otisk otisk() { return {m_velikost, m_hash.result()}; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 delka) override {
        m_hash.addData(QByteArrayView(data, delka));
        m_velikost += delka;
        return delka;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_velikost = 0;
};

bool stejne(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace

Otisk otisksouboru(const QString& cesta) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        throw Chyba(soubor.errorString() + " (" + cesta + ")");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&soubor))
        throw Chyba(soubor.errorString() + " (" + cesta + ")");
    return {soubor.size(), hash.result()};
}

bool Uloziste::vytvorkopii(qint64 id, Kopie& kopie, const Prubeh& prubeh) {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, "select nazevsouboru,nahrano,idslozky,zmeneno from soubory where id=:pid");
    q.bindValue(":pid", id);
    sql::proved(q);
    if (!q.next())
        return false;
    Kopie nova;
    nova.id = id;
    nova.nazevsouboru = q.value(0).toString();
    nova.nahrano = q.value(1);
    nova.idslozky = q.value(2).toLongLong();
    nova.zmeneno = q.value(3);
    q.finish();

    nova.slozka = novapodslozkakopie();
    nova.cesta = nova.slozka + bezpecnynazev(nova.nazevsouboru);
    try {
        QFile soubor(nova.cesta);
        // A fresh folder of our own: the name cannot exist yet, nor be a planted link.
        if (!soubor.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Chyba(soubor.errorString() + " (" + nova.cesta + ")");
        // The copy exists from here on: a stop asked for now removes it.
        if (prubeh)
            prubeh(0, -1);
        m_spojeni.nactiobsah(id, soubor, prubeh);
        if (!soubor.flush())
            throw Chyba(soubor.errorString() + " (" + nova.cesta + ")");
        soubor.close();
        if (soubor.error() != QFileDevice::NoError)
            throw Chyba(soubor.errorString() + " (" + nova.cesta + ")");
        nova.otisk = otisksouboru(nova.cesta);
    } catch (...) {
        smazpodslozkukopie(nova.slozka);
        throw;
    }
    kopie = nova;
    return true;
}

Otisk otiskobsahu(Connection1& spojeni, qint64 id) {
    Otiskovac otiskovac;
    otiskovac.open(QIODevice::WriteOnly);
    spojeni.nactiobsah(id, otiskovac);
    return otiskovac.otisk();
}

Zmena Uloziste::zapiszpet(const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno, bool prepsat,
                          const Prubeh& prubeh) {
    Zmena z;
    vratmisto([&] {
        QFile soubor(kopie.cesta);
        if (!soubor.open(QIODevice::ReadOnly))
            throw Chyba(soubor.errorString() + " (" + kopie.cesta + ")");
        Transakce t(m_spojeni);
        z.zapis = zapiskopii(soubor, kopie, upravil, zmeneno, prepsat, prubeh);
        prepocitejslozku(kopie.idslozky);
        t.potvrd();
    });
    z.idslozky = kopie.idslozky;
    z.soubory.append(kopie.id);
    return z;
}

Zapis Uloziste::zapiskopii(QFile& soubor, const Kopie& kopie, const QString& upravil,
                           const QDateTime& zmeneno, bool prepsat, const Prubeh& prubeh) {
    {
        // A write that changes nothing, first: it locks the row, so nobody can write it between the check
        // below and the update.
        QSqlQuery q(m_spojeni.db());
        sql::priprav(q, "update soubory set upravil=upravil where id=:pid");
        q.bindValue(":pid", kopie.id);
        sql::proved(q);
        if (q.numRowsAffected() != 1)
            return Zapis::nahrazen;
    }
    {
        // The name compared by the column's collation ignores letter case: compare it exactly here, with
        // the upload time that tells two files of one name apart.
        QSqlQuery q(m_spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, "select nazevsouboru,nahrano,zmeneno from soubory where id=:pid");
        q.bindValue(":pid", kopie.id);
        sql::proved(q);
        if (!q.next() || q.value(0).toString() != kopie.nazevsouboru || !stejne(q.value(1), kopie.nahrano))
            return Zapis::nahrazen;
        const bool zmenen = !stejne(q.value(2), kopie.zmeneno);
        q.finish();
        // Two write-backs within one tick of a clock, or clocks that disagree, leave the same time: the
        // content tells.
        if (!prepsat && (zmenen || otiskobsahu(m_spojeni, kopie.id) != kopie.otisk))
            return Zapis::zmenen;
    }
    // What the file held until now stays as a version, written by whoever wrote it; so does what "přepsat"
    // replaces.
    if (Historie(m_spojeni).dostupna())
        historie::ulozverzi(m_spojeni.db(), kopie.id, upravil, QDateTime::currentDateTime());
    {
        QSqlQuery q(m_spojeni.db());
        sql::priprav(q, "update soubory set upravil=:pupravil,zmeneno=:pzmeneno,velikost=:pvelikost "
                        "where id=:pid");
        q.bindValue(":pupravil", upravil);
        q.bindValue(":pzmeneno", zmeneno);
        q.bindValue(":pvelikost", velikostkb(soubor.size()));
        q.bindValue(":pid", kopie.id);
        sql::proved(q);
    }
    // The row is changed from here on: a stop asked for now takes the change back.
    if (prubeh)
        prubeh(0, soubor.size());
    m_spojeni.ulozobsah(kopie.id, soubor, prubeh);
    return Zapis::zapsano;
}

void smazkopii(const Kopie& kopie) {
    if (!kopie.slozka.isEmpty())
        smazpodslozkukopie(kopie.slozka);
}

Otevrenekopie::Otevrenekopie(QObject* parent)
    : QObject(parent), m_hlidac(new QFileSystemWatcher(this)), m_odklad(new QTimer(this)) {
    // Editors save in bursts (write, rename, touch): look once they are done.
    m_odklad->setSingleShot(true);
    m_odklad->setInterval(150);
    connect(m_hlidac, &QFileSystemWatcher::fileChanged, m_odklad, qOverload<>(&QTimer::start));
    connect(m_hlidac, &QFileSystemWatcher::directoryChanged, m_odklad, qOverload<>(&QTimer::start));
    connect(m_odklad, &QTimer::timeout, this, &Otevrenekopie::zkontroluj);
}

Otevrenekopie::~Otevrenekopie() = default;

int Otevrenekopie::pridej(const Kopie& kopie) {
    const int klic = m_dalsi++;
    m_zaznamy.insert(klic, Zaznam{kopie, Stav::ceka, false});
    return klic;
}

void Otevrenekopie::edituj(int klic) {
    Zaznam* z = zaznam(klic);
    if (!z)
        return;
    z->stav = Stav::edituje;
    // The folder too: an editor that saves by renaming a new file over the copy replaces what was watched.
    m_hlidac->addPath(z->kopie.slozka);
    m_hlidac->addPath(z->kopie.cesta);
}

Otevrenekopie::Zaznam* Otevrenekopie::zaznam(int klic) {
    auto it = m_zaznamy.find(klic);
    return it == m_zaznamy.end() ? nullptr : &it.value();
}

bool Otevrenekopie::zmenena(int klic) {
    Zaznam* z = zaznam(klic);
    if (!z)
        return false;
    const QFileInfo info(z->kopie.cesta);
    if (!info.exists())
        return false;
    if (info.size() != z->kopie.otisk.velikost)
        return true;
    try {
        return otisksouboru(z->kopie.cesta) != z->kopie.otisk;
    } catch (const Chyba&) {
        return false;
    }
}

void Otevrenekopie::odeber(int klic) {
    Zaznam* z = zaznam(klic);
    if (!z)
        return;
    m_hlidac->removePath(z->kopie.cesta);
    m_hlidac->removePath(z->kopie.slozka);
    smazkopii(z->kopie);
    m_zaznamy.remove(klic);
}

void Otevrenekopie::pridejtah(const QString& slozka) {
    m_tahy.append(slozka);
}

void Otevrenekopie::smaztahy() {
    for (const QString& slozka : std::as_const(m_tahy))
        smazpodslozkukopie(slozka);
    m_tahy.clear();
}

void Otevrenekopie::zkontroluj() {
    for (const int klic : m_zaznamy.keys()) {
        Zaznam* z = zaznam(klic);
        if (!z || z->stav != Stav::edituje)
            continue;
        // A copy replaced by a rename is a new file to watch.
        if (QFileInfo::exists(z->kopie.cesta) && !m_hlidac->files().contains(z->kopie.cesta))
            m_hlidac->addPath(z->kopie.cesta);
        const bool zmenena = this->zmenena(klic);
        if (zmenena != z->zmenena) {
            z->zmenena = zmenena;
            Q_EMIT zmena(klic, zmenena);
        }
    }
}
