/*
 * Prints one tab-separated line per hit of hledej(); no hits still give status ok.
 */
#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/vypis.h"
#include "store/hledani.h"

int najdi(Connection1& spojeni, const QString& text) {
    for (const Nalez& n : hledej(spojeni, text))
        vysledek({n.slozka, n.nazevsouboru, QString::number(n.id)});
    return navrat::ok;
}
