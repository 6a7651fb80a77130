/*
 * Builds the data module, main form and login form in that order, then runs the event loop; the Qt
 * translation waits for the data module, which supplies its language.
 */
#include "app/Hlaseni.h"
#include "app/TForm1.h"
#include "app/Tdm.h"
#include "app/Tprihlasenif.h"
#include "app/ikona.h"
#include "app/qtpreklad.h"
#include "app/ukonceni.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName("qvl");
    app.setWindowIcon(ikonaprogramu());
    Hlaseni::zprostredi();
    Tdm dm;
    nactiQtPreklad(app, dm.qtJazyk());

    TForm1 form;
    form.setProgramovaSlozka(QCoreApplication::applicationDirPath());
    if (!form.FormCreate())
        return 1;
    Tukonceni ukonceni(&form);
    Tprihlasenif prihlasenif(&form);
    // A false here ends the program with 0, before the main window is shown.
    if (!prihlasenif.FormCreate())
        return 0;
    form.show();
    return app.exec();
}
