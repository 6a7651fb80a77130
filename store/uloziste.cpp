#include "store/uloziste.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/mazani.h"
#include "store/pridavani.h"
#include "store/slozky.h"
#include "store/ukladani.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

Zmena Uloziste::pridejslozku(const QString& nazev, const QString& vytvoril) {
    ::pridejslozku(m_spojeni, nazev, vytvoril);
    Zmena z;
    z.slozky = true;
    return z;
}

Zmena Uloziste::pridejsoubory(qint64 idslozky, const QStringList& cesty, const QString& nahral,
                              const std::optional<QString>& prava, const Krok& krok, const Prubeh& prubeh) {
    Zmena z;
    z.idslozky = idslozky;
    qint64 celkem = 0;
    for (const QString& cesta : cesty)
        celkem += QFileInfo(cesta).size();
    qint64 predtim = 0;
    for (const QString& cesta : cesty) {
        if (krok)
            krok(cesta);
        qint64 tento = 0;
        Prubeh souhrn;
        if (prubeh)
            souhrn = [&](qint64 hotovo, qint64) {
                tento = hotovo;
                // A file that grew since the sizes were taken must not run the bar past its end.
                celkem = std::max(celkem, predtim + hotovo);
                prubeh(predtim + hotovo, celkem);
            };
        Novysoubor novy;
        novy.idslozky = idslozky;
        novy.cesta = cesta;
        novy.nahral = nahral;
        novy.prava = prava;
        // The size goes with the file: a command that fails after the commit has stored nothing unseen.
        qint64 id = 0;
        vratmisto([&] {
            Transakce t(m_spojeni);
            id = vlozsoubor(m_spojeni, novy, souhrn);
            prepocitejslozku(idslozky);
            t.potvrd();
        });
        predtim += tento;
        z.soubory.append(id);
    }
    if (cesty.isEmpty())
        prepocitejslozku(idslozky);
    return z;
}

bool Uloziste::vytvorkopii(qint64 id, Kopie& kopie, const Prubeh& prubeh) {
    return ::vytvorkopii(m_spojeni, id, kopie, prubeh);
}

Zmena Uloziste::zapiszpet(const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno, bool prepsat,
                          const Prubeh& prubeh) {
    Zmena z;
    vratmisto([&] {
        Transakce t(m_spojeni);
        z.zapis = ::zapiszpet(m_spojeni, kopie, upravil, zmeneno, prepsat, prubeh);
        prepocitejslozku(kopie.idslozky);
        t.potvrd();
    });
    z.idslozky = kopie.idslozky;
    z.soubory.append(kopie.id);
    return z;
}

Zmena Uloziste::pridejvedle(const Kopie& kopie, const QString& nazev, const QString& nahral,
                            const Prubeh& prubeh) {
    Novysoubor novy;
    novy.idslozky = kopie.idslozky;
    novy.cesta = kopie.cesta;
    novy.nazev = nazev;
    novy.nahral = nahral;
    {
        QSqlQuery q(m_spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, "select prava from soubory where id=:pid");
        q.bindValue(":pid", kopie.id);
        sql::proved(q);
        if (q.next() && !q.value(0).isNull())
            novy.prava = q.value(0).toString();
    }
    qint64 id = 0;
    vratmisto([&] {
        Transakce t(m_spojeni);
        id = vlozsoubor(m_spojeni, novy, prubeh);
        prepocitejslozku(kopie.idslozky);
        t.potvrd();
    });
    Zmena z;
    z.idslozky = kopie.idslozky;
    z.soubory.append(id);
    return z;
}

QString Uloziste::ulozenynazev(qint64 id) {
    return ::ulozenynazev(m_spojeni, id);
}

void Uloziste::ulozjako(qint64 id, const QString& cil, const Prubeh& prubeh) {
    ulozsouborjako(m_spojeni, id, cil, prubeh);
}

Zmena Uloziste::odstransoubor(qint64 idsouboru) {
    qint64 idslozky = 0;
    {
        QSqlQuery q(m_spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, "select idslozky from soubory where id=:pid");
        q.bindValue(":pid", idsouboru);
        sql::proved(q);
        if (q.next())
            idslozky = q.value(0).toLongLong();
    }
    {
        Transakce t(m_spojeni);
        mazani::odstransoubor(m_spojeni, idsouboru);
        if (idslozky > 0)
            prepocitejslozku(idslozky);
        t.potvrd();
    }
    Zmena z;
    z.idslozky = idslozky;
    mazani::resetujcitacsouboru(m_spojeni);
    return z;
}

Zmena Uloziste::odstransouboryslozky(qint64 idslozky) {
    {
        Transakce t(m_spojeni);
        mazani::odstransouboryslozky(m_spojeni, idslozky);
        prepocitejslozku(idslozky);
        t.potvrd();
    }
    mazani::resetujcitacsouboru(m_spojeni);
    Zmena z;
    z.idslozky = idslozky;
    return z;
}

Zmena Uloziste::odstranslozku(qint64 idslozky) {
    mazani::odstranslozku(m_spojeni, idslozky);
    mazani::resetujcitacsouboru(m_spojeni);
    Zmena z;
    z.slozky = true;
    return z;
}

void Uloziste::shrink() {
    mazani::shrink(m_spojeni);
}

void Uloziste::vratmisto(const std::function<void()>& zapis) {
    // First what is stored already goes into the database proper: a failed write then leaves only its own
    // frames behind, which can be dropped even when the disk is full.
    if (!m_spojeni.dialekt().transakceotevrena(m_spojeni.db()))
        m_spojeni.dialekt().uvolnimisto(m_spojeni.db());
    try {
        zapis();
    } catch (...) {
        // The transaction is rolled back by now.
        if (!m_spojeni.dialekt().transakceotevrena(m_spojeni.db()))
            m_spojeni.dialekt().uvolnimisto(m_spojeni.db());
        throw;
    }
}

void Uloziste::prepocitejslozku(qint64 idslozky) {
    ::prepocitejslozku(m_spojeni, idslozky);
}
