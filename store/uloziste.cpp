#include "store/uloziste.h"

#include "db/Connection1.h"
#include "store/mazani.h"
#include "store/pridavani.h"
#include "store/slozky.h"
#include "store/ukladani.h"

#include <QSqlQuery>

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
    for (const QString& cesta : cesty) {
        if (krok)
            krok(cesta);
        Novysoubor novy;
        novy.idslozky = idslozky;
        novy.cesta = cesta;
        novy.nahral = nahral;
        novy.prava = prava;
        z.soubory.append(vlozsoubor(m_spojeni, novy, prubeh));
    }
    prepocitejslozku(idslozky);
    return z;
}

bool Uloziste::vytvorkopii(qint64 id, Kopie& kopie, const Prubeh& prubeh) {
    return ::vytvorkopii(m_spojeni, id, kopie, prubeh);
}

Zmena Uloziste::zapiszpet(const Kopie& kopie, const QString& upravil, const QDateTime& zmeneno,
                          const Prubeh& prubeh) {
    Zmena z;
    z.zapsano = ::zapiszpet(m_spojeni, kopie, upravil, zmeneno, prubeh);
    z.idslozky = kopie.idslozky;
    z.soubory.append(kopie.id);
    prepocitejslozku(kopie.idslozky);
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
    mazani::odstransoubor(m_spojeni, idsouboru);
    Zmena z;
    z.idslozky = idslozky;
    if (idslozky > 0)
        prepocitejslozku(idslozky);
    mazani::resetujcitacsouboru(m_spojeni);
    return z;
}

Zmena Uloziste::odstransouboryslozky(qint64 idslozky) {
    mazani::odstransouboryslozky(m_spojeni, idslozky);
    prepocitejslozku(idslozky);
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

void Uloziste::prepocitejslozku(qint64 idslozky) {
    ::prepocitejslozku(m_spojeni, idslozky);
}
