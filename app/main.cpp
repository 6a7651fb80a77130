#include "app/TForm1.h"
#include "app/Tdm.h"
#include "app/ukonceni.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Tdm dm;
    TForm1 form;
    Tukonceni ukonceni(&form);
    form.show();
    return app.exec();
}
