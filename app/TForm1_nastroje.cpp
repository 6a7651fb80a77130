#include "app/TForm1.h"

#include "app/Tdm.h"
#include "store/mazani.h"
#include "store/seznam.h"
#include "users/tuzivatel.h"

#include <QSqlQueryModel>

namespace {

// A list whose statement is still half-read holds the database open for reading, and SQLite then refuses
// to give pages back ("database table is locked"): load the rest first.
void nactizbytek(Seznam* seznam) {
    if (!seznam)
        return;
    QSqlQueryModel* model = seznam->model();
    while (model->canFetchMore())
        model->fetchMore();
}

} // namespace

void TForm1::shrinkdb() {
    setStatus(message(18) + u' ' + message(35));
    for (Seznam* seznam : {slozkyq, souboryq, uquery})
        nactizbytek(seznam);
    mazani::shrink(*m_connection);
    setStatus(message(33));
}

void TForm1::shrinkdbaExecute() {
    // The tools menu is hidden from other users; the command itself refuses them as well.
    if (!jeadministrator(aktualniuzivatel()))
        return;
    shrinkdb();
}
