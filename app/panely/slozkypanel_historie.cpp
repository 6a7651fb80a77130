// The versions of a file, and showing what came back from the trash.
#include "app/panely/slozkypanel.h"

#include "app/dialogy/verzedialog.h"
#include "app/okno/okno.h"

void Tslozkypanel::verze() {
    QString nazev;
    const qint64 id = aktualnisoubor(&nazev);
    // Both conditions end quietly: a current file without stored content gives id 0, and without
    // historie() there are no versions to list.
    if (id == 0 || !m_okno.historie())
        return;
    Tverzedialog dialog(
        m_okno, id, nazev, [this](const QString& n) { return vyberulozeni(n); }, window());
    // Connected before exec() blocks, so a restore made inside the dialog refreshes the lists
    // behind it.
    connect(&dialog, &Tverzedialog::obnoveno, this, [this](const Zmena& zmena) { obnov(zmena); });
    dialog.exec();
}

void Tslozkypanel::ukaz(qint64 idslozky, qint64 idsouboru) {
    obnovdotaz(m_slozkyq);
    if (idslozky > 0 && idaktualnislozky() != idslozky)
        prejdinaslozku(idslozky);
    if (idsouboru > 0)
        prejdinasoubor(idsouboru);
    Q_EMIT zmenaradku();
}
