// The folder and file grids in "pos.ini": the splitter, the columns and the filters.
#include "app/panely/slozkypanel.h"

#include "app/mrizky/filtrhlavicka.h"
#include "app/mrizky/rozlozeni.h"

#include <QLineEdit>
#include <QSplitter>
#include <QTableView>

namespace {

// Saving and restoring both use this key under the grid's object name, so a change here orphans
// the filter texts already stored.
const QString klicfiltry = QStringLiteral("filtry");

} // namespace

// Null for a grid that is neither of the two, also when the grid itself is null; filtry() relies
// on this to return before it touches the grid.
QLineEdit* Tslozkypanel::hlavnifiltr(QTableView* g) const {
    return g == slozkygrid ? slozkyfiltr : g == souborygrid ? souboryfiltr : nullptr;
}

QMap<QString, QString> Tslozkypanel::filtry(const QString& nazev) const {
    QMap<QString, QString> texty;
    QTableView* g = grid(nazev);
    QLineEdit* hlavni = hlavnifiltr(g);
    if (!hlavni)
        return texty;
    // Texts are keyed by the object names of their edits, and setFiltry() finds them again by the
    // same names.
    texty.insert(hlavni->objectName(), hlavni->text());
    if (auto* hlavicka = qobject_cast<Tfiltrhlavicka*>(g->horizontalHeader()))
        for (QLineEdit* e : hlavicka->edity())
            texty.insert(e->objectName(), e->text());
    return texty;
}

void Tslozkypanel::setFiltry(const QString& nazev, const QMap<QString, QString>& filtry) {
    QTableView* g = grid(nazev);
    if (!g)
        return;
    QList<QLineEdit*> edity{hlavnifiltr(g)};
    if (auto* hlavicka = qobject_cast<Tfiltrhlavicka*>(g->horizontalHeader()))
        edity.append(hlavicka->edity().values());
    // An edit without an entry keeps its text, while an entry with an empty text clears it.
    for (QLineEdit* e : edity)
        if (filtry.contains(e->objectName()))
            e->setText(filtry.value(e->objectName()));
}

void Tslozkypanel::obnovsplittery(const Trozlozeni& r) {
    r.obnovsplitter(Splitter1);
}

void Tslozkypanel::obnovgridy(const Trozlozeni& r) {
    for (QTableView* g : {slozkygrid, souborygrid}) {
        r.obnovgrid(g);
        const QVariant ulozene = r.hodnota(g->objectName(), klicfiltry);
        if (!ulozene.isValid())
            continue;
        QMap<QString, QString> texty;
        const QVariantMap mapa = ulozene.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
            texty.insert(it.key(), it.value().toString());
        setFiltry(g->objectName(), texty);
    }
}

void Tslozkypanel::zapamatujrozlozeni(Trozlozeni& r) const {
    r.ulozsplitter(Splitter1);
    for (QTableView* g : {slozkygrid, souborygrid}) {
        // A grid without columns has nothing to remember: skipping it makes no call that would
        // replace the layout and filters r already holds for it.
        if (g->horizontalHeader()->count() == 0)
            continue;
        r.ulozgrid(g);
        // A QVariantMap, because obnovgridy() reads the value back with toMap().
        QVariantMap mapa;
        const QMap<QString, QString> texty = filtry(g->objectName());
        for (auto it = texty.cbegin(); it != texty.cend(); ++it)
            mapa.insert(it.key(), it.value());
        r.nastavhodnotu(g->objectName(), klicfiltry, mapa);
    }
}
