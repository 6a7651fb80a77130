/*
 * Runs start-up in dependency order: Tdm supplies the language for Qt's texts, the window starts
 * before the login that uses it, and a login whose FormCreate gives false ends with exit code 0.
 */
#include "app/program.h"

#include "app/Tdm.h"
#include "app/dialogy/Tprihlasenif.h"
#include "app/ikona.h"
#include "app/okno/TForm1.h"
#include "app/okno/ukonceni.h"
#include "app/qtpreklad.h"

#include <QApplication>

int spustprogram(QApplication& app) {
    app.setApplicationName("qvl");
    app.setWindowIcon(ikonaprogramu());
    Tdm dm;
    nactiQtPreklad(app, dm.qtJazyk());

    TForm1 form;
    form.setProgramovaSlozka(QCoreApplication::applicationDirPath());
    if (!form.FormCreate())
        return 1;
    Tukonceni ukonceni(&form);
    Tprihlasenif prihlasenif(&form);
    if (!prihlasenif.FormCreate())
        return 0;
    form.show();
    return app.exec();
}
