// The child of the fault driver: one operation through the program's own core, until it is killed.
#include "zabij.h"

#include "db/Connection1.h"
#include "db/spojenisoubory.h"
#include "store/historie.h"
#include "store/uloziste.h"
#include "users/nastaveni.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

namespace zabij {

namespace {

// Flushing matters: stdout into a pipe is normally buffered in blocks, so the line could sit
// unseen in the buffer and vanish when the process is killed.
void pripraven() {
    std::fputs("pripraven\n", stdout);
    std::fflush(stdout);
}

} // namespace

// The first argument picks the operation, the rest are its operands. Returns 0 when done, 1 on a
// Chyba, 2 for a missing or unknown operation, 3 to 5 when a step reports failure without
// throwing.
int dite(const QStringList& a) {
    if (a.isEmpty())
        return 2;
    const QString op = a.at(0);
    try {
        if (op == QLatin1String("nastaveni")) {
            const QStringList verze = verzenastaveni();
            pripraven();
            // Has no end condition: it alternates versions 0, 1, 0, 1, so successive writes
            // differ, until a kill or an exception.
            for (int i = 0;; ++i)
                ulozinastaveni(a.at(1), Tinisoubor(verze.at(i % 2)));
        }
        if (op == QLatin1String("spojeni")) {
            const QStringList verze = verzespojeni();
            pripraven();
            for (int i = 0;; ++i) {
                // The second file is written only after the first succeeds, so a kill in between
                // leaves them one version apart.
                if (!zapissdl(a.at(1), verze.at(i % 2)) || !zapisudl(a.at(1), verze.at(i % 2)))
                    return 3;
            }
        }

        Connection1 spojeni;
        spojeni.open(qEnvironmentVariable("QVL_ZABIJ_SPOJENI"));
        spojeni.sessionSetup();
        Uloziste uloziste(spojeni);
        if (op == QLatin1String("pridani")) {
            pripraven();
            uloziste.pridejsoubory(a.at(1).toLongLong(), {a.at(2)}, QStringLiteral("zabij"), std::nullopt);
        } else if (op == QLatin1String("zapiszpet")) {
            // Opened as the window opens it; the changed copy is the other one of the two files.
            Kopie k;
            if (!uloziste.vytvorkopii(a.at(1).toLongLong(), k))
                return 4;
            // The choice goes by size alone, so the two files must differ in length. With files of
            // 100 and 200 bytes and 100 stored, the second is taken.
            k.cesta = k.otisk.velikost == QFileInfo(a.at(2)).size() ? a.at(3) : a.at(2);
            pripraven();
            if (!uloziste.zapiszpet(k, QStringLiteral("zabij"), QDateTime::currentDateTime()).zapsano())
                return 5;
        } else if (op == QLatin1String("mazaniSlozky")) {
            pripraven();
            uloziste.odstranslozku(a.at(1).toLongLong());
            uloziste.shrink();
        } else if (jehistorie(op)) {
            Historie historie(spojeni);
            // value() gives an empty string when the argument is absent, so operations without an
            // id get 0.
            const qint64 id = a.value(1).toLongLong();
            pripraven();
            if (op == QLatin1String("dokoseSouboru"))
                uloziste.odstransoubor(id, QStringLiteral("zabij"));
            else if (op == QLatin1String("dokoseSlozky"))
                uloziste.odstranslozku(id, QStringLiteral("zabij"));
            else if (op == QLatin1String("obnoveni"))
                historie.obnov(id);
            else if (op == QLatin1String("vysypani"))
                historie.vysypkos();
            else
                historie.vycisti(QDateTime::currentDateTime(), true);
        } else {
            return 2;
        }
    } catch (const Chyba& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.zprava()));
        return 1;
    }
    return 0;
}

} // namespace zabij
