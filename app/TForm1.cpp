#include "app/TForm1.h"

#include "app/Tdm.h"
#include "db/Connection1.h"
#include "store/seznam.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// Only builds the window; connecting to the database and opening the lists belong to the start-up
// sequence, which runs after the window exists.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_connection(std::make_unique<::Connection1>()) {
    setObjectName("Form1");
    setWindowTitle("qvl - " + message(24));

    QFont pismo;
    pismo.setFamilies({"Tahoma", "DejaVu Sans"});
    pismo.setPixelSize(13);
    setFont(pismo);

    vytvorakce();
    vytvorokno();
    vytvormenu();
    vytvorpopup();
    vytvorseznamy();

    resize(851, 474);
    if (QScreen* obrazovka = QGuiApplication::primaryScreen())
        move(obrazovka->availableGeometry().center() - rect().center());
}

TForm1::~TForm1() {
    // The lists hold statements on the connection: release them before the connection goes.
    for (Seznam* seznam : {slozkyq, souboryq, uquery})
        seznam->zavri();
}

void TForm1::setStatus(const QString& text) {
    m_sb1text->setText(text);
    Q_EMIT statusZmenen(text);
}

QString TForm1::status() const {
    return m_sb1text->text();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!m_formclose) {
        m_formclose = true;
        proved([this] { FormClose(); });
    }
    event->accept();
}
