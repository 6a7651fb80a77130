#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/vypis.h"
#include "store/hledani.h"

namespace {

// A tab or a line break inside a name would split the line a script reads.
QString bezoddelovacu(QString text) {
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

int najdi(Connection1& spojeni, const QString& text) {
    for (const Nalez& n : hledej(spojeni, text))
        vysledek(bezoddelovacu(n.slozka) + u'\t' + bezoddelovacu(n.nazevsouboru) + u'\t' +
                 QString::number(n.id));
    return navrat::ok;
}
