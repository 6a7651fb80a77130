#include "app/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/filtrhlavicka.h"
#include "app/vybersloupcu.h"
#include "db/Connection1.h"
#include "db/dialekt.h"
#include "store/seznam.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>

namespace {

// Rights of every folder the program creates.
const QString pravaslozky = QStringLiteral("drwxrwx---");

// The columns the column chooser offers, in the grids' designed order.
const QStringList vybratelneslozky = {"nazev", "popis", "vytvoril", "vytvoreno", "velikost"};
const QStringList vybratelnesoubory = {"nazevsouboru", "popis",   "nahral",  "upravil",
                                       "nahrano",      "zmeneno", "velikost"};

// Gives the grid its head with the filter bar and the column filters, and title-click sorting that
// keeps the list's own order until a title is clicked. Returns the text filter.
QLineEdit* pridejfiltry(QTableView* grid, Tfiltr* filtr, const QString& predpona) {
    auto* hlavicka = new Tfiltrhlavicka(grid, filtr, predpona);
    grid->setHorizontalHeader(hlavicka);
    hlavicka->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    return hlavicka->filtr();
}

} // namespace

void TForm1::vytvorfiltry() {
    slozkyq->model()->nastavupravy("slozky", {"nazev", "popis"});
    souboryq->model()->nastavupravy("soubory", {"popis"});
    slozkyq->proxy()->setFiltrovanaPole({"nazev", "popis", "vytvoril"});
    souboryq->proxy()->setFiltrovanaPole({"nazevsouboru", "popis", "nahral", "upravil"});
    // An edit that cannot be written is reported like a failed command, once the editor has closed.
    for (Seznam* seznam : {slozkyq, souboryq})
        connect(
            seznam->model(), &Teditovatelnymodel::chybazapisu, this,
            [this](const QString& zprava) { proved([&] { throw Chyba(zprava); }); }, Qt::QueuedConnection);

    slozkyfiltr = pridejfiltry(slozkygrid, slozkyq->proxy(), "slozkyfiltr");
    souboryfiltr = pridejfiltry(souborygrid, souboryq->proxy(), "souboryfiltr");
    // The filters sit in the folder grid's head: the grid grows by their height, so its rows keep the
    // designed room instead of hiding behind them.
    const int filtry = static_cast<Tfiltrhlavicka*>(slozkygrid->horizontalHeader())->vyskafiltru();
    Splitter1->setSizes({97 + filtry, 10000});
    // The user list sorts on a title click too, in the same order rules.
    ugrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ugrid->setSortingEnabled(true);
}

QMap<QString, QString> TForm1::filtry(QTableView* grid) const {
    QMap<QString, QString> texty;
    QLineEdit* hlavni = grid == slozkygrid ? slozkyfiltr : grid == souborygrid ? souboryfiltr : nullptr;
    if (!hlavni)
        return texty;
    texty.insert(hlavni->objectName(), hlavni->text());
    if (auto* hlavicka = qobject_cast<Tfiltrhlavicka*>(grid->horizontalHeader()))
        for (QLineEdit* e : hlavicka->edity())
            texty.insert(e->objectName(), e->text());
    return texty;
}

void TForm1::setFiltry(QTableView* grid, const QMap<QString, QString>& filtry) {
    QList<QLineEdit*> edity;
    if (grid == slozkygrid)
        edity.append(slozkyfiltr);
    else if (grid == souborygrid)
        edity.append(souboryfiltr);
    if (auto* hlavicka = qobject_cast<Tfiltrhlavicka*>(grid->horizontalHeader()))
        edity.append(hlavicka->edity().values());
    for (QLineEdit* e : edity)
        if (filtry.contains(e->objectName()))
            e->setText(filtry.value(e->objectName()));
}

QStringList TForm1::vybersloupcu(QTableView* grid) const {
    if (grid == slozkygrid)
        return vybratelneslozky;
    if (grid == souborygrid)
        return vybratelnesoubory;
    return {};
}

void TForm1::pridatslozkuaExecute() {
    const Hlaseni::Vstup vstup = Hlaseni::prompt(message(3), message(10), QString());
    // A cancelled prompt leaves its initial, empty text.
    const QString nazev = vstup.ok ? vstup.text : QString();
    if (vstup.ok) {
        QSqlQuery editquery(m_connection->db());
        sql::priprav(editquery, "insert into slozky(nazev,vytvoril,vytvoreno,velikost,prava) "
                                "values(:pnazev,:pvytvoril,:pvytvoreno,:pvelikost,:pprava)");
        // An empty name is stored as an empty text, not as NULL.
        editquery.bindValue(":pnazev", nazev.isNull() ? QStringLiteral("") : nazev);
        editquery.bindValue(":pvytvoril", aktualniuzivatel().jmeno);
        editquery.bindValue(":pvytvoreno", QDateTime::currentDateTime());
        editquery.bindValue(":pvelikost", 0.0);
        editquery.bindValue(":pprava", pravaslozky);
        sql::proved(editquery);
    }
    {
        m_obnovujeslozky = true;
        const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
        // Running the statement again closes the old rows; the grid keeps its column layout.
        slozkyq->otevri(m_connection->db());
        prejdinaslozkupodlenazvu(nazev.isNull() ? QStringLiteral("") : nazev);
    }
    otevrisoubory();
}

void TForm1::prejdinaslozkupodlenazvu(const QString& nazev) {
    Tfiltr* proxy = slozkyq->proxy();
    qint64 prvni = 0;
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const int radek = proxy->mapToSource(proxy->index(r, 0)).row();
        const qint64 id = slozkyq->hodnota(radek, "id").toLongLong();
        if (r == 0)
            prvni = id;
        const QVariant hodnota = slozkyq->hodnota(radek, "nazev");
        if (!hodnota.isNull() && stejnecesky(hodnota.toString(), nazev)) {
            prejdinaslozku(id);
            return;
        }
    }
    if (prvni > 0)
        prejdinaslozku(prvni);
}

void TForm1::aktualizovatslozkyaExecute() {
    obnovdotaz(slozkyq);
}

void TForm1::aktualizovatsouboryaExecute() {
    obnovdotaz(souboryq);
}

void TForm1::vbrsloupc1Click() {
    Tvybersloupcu::vyber(slozkygrid, vybersloupcu(slozkygrid), this);
}

void TForm1::vbrsloupc2Click() {
    Tvybersloupcu::vyber(souborygrid, vybersloupcu(souborygrid), this);
}
