// The handlers of the window's actions: each forwards to the panel or the step that does the work.
#include "app/okno/TForm1.h"

#include "app/panely/slozkypanel.h"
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

void TForm1::pridatslozkuaExecute() {
    m_slozky->pridatslozku();
}
void TForm1::odstranitslozkuaExecute() {
    m_slozky->odstranitslozku();
}
void TForm1::aktualizovatslozkyaExecute() {
    m_slozky->obnovdotaz(m_slozky->slozkyq());
}
void TForm1::otevritsouboraExecute() {
    m_slozky->otevritsoubor();
}
void TForm1::ulozitsouborjakoaExecute() {
    m_slozky->ulozitsouborjako();
}
void TForm1::verzeaExecute() {
    m_slozky->verze();
}
void TForm1::ukoncitupravuaExecute() {
    if (!spravcesmi())
        return;
    m_slozky->ukoncitupravu();
}
void TForm1::pridatsouboraExecute() {
    m_slozky->pridatsoubor();
}
void TForm1::odstranitsouboraExecute() {
    m_slozky->odstranitsoubor();
}
void TForm1::odstranitsouboryaExecute() {
    m_slozky->odstranitsoubory();
}
void TForm1::aktualizovatsouboryaExecute() {
    m_slozky->obnovdotaz(m_slozky->souboryq());
}

// The database tools and the connection command are in TForm1_databaze.cpp.

void TForm1::webstrankaaExecute() {
    QDesktopServices::openUrl(QUrl(QStringLiteral(QVL_WEB_ADDRESS)));
}
