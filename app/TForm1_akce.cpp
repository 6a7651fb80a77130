#include "app/TForm1.h"

#include "qvl_config.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

// The menu headings only let the window catch up with its pending events.
void TForm1::slozkyaExecute() {
    QCoreApplication::processEvents();
}
void TForm1::souboryaExecute() {
    QCoreApplication::processEvents();
}
void TForm1::nastrojeaExecute() {
    QCoreApplication::processEvents();
}
void TForm1::databazeaExecute() {
    QCoreApplication::processEvents();
}

void TForm1::webstrankaaExecute() {
    QDesktopServices::openUrl(QUrl(QStringLiteral(QVL_WEB_ADDRESS)));
}
