#include "store/uloziste.h"

#include "db/Connection1.h"
#include "store/pridavani.h"

#include <QFileInfo>

#include <algorithm>

// The operations live beside what they do: adding in pridavani.cpp, opening and write-back in otevirani.cpp,
// saving in ukladani.cpp, folders in slozky.cpp, deleting in mazani.cpp.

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
        z.soubory.append(pridejsoubor(novy, souhrn).soubory);
        predtim += tento;
    }
    if (cesty.isEmpty())
        prepocitejslozku(idslozky);
    return z;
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
