#include "app/okno/TForm1.h"

#include "app/Tdm.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "store/dlouhaprace.h"
#include "store/uloziste.h"
#include "update/novaverze.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>

// Only builds the window; connecting to the database and opening the lists belong to the start-up
// sequence, which runs after the window exists.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), m_connection(std::make_unique<::Connection1>()),
      m_uloziste(std::make_unique<Uloziste>(*m_connection)) {
    setObjectName("Form1");
    setWindowTitle("qvl - " + message(24));

    QFont pismo;
    pismo.setFamilies({"Tahoma", "DejaVu Sans"});
    pismo.setPixelSize(13);
    setFont(pismo);

    vytvorakce();
    vytvorokno();
    vytvormenu();

    resize(851, 474);
    if (QScreen* obrazovka = QGuiApplication::primaryScreen())
        move(obrazovka->availableGeometry().center() - rect().center());
    nastavakce();
}

TForm1::~TForm1() {
    // The worker goes first: its end must not reach a window half taken apart.
    delete m_prace;
    m_prace = nullptr;
    // The lists hold statements on the connection: release them before the connection goes.
    m_slozky->zavriseznamy();
    m_uzivatele->zavriseznam();
}

void TForm1::setStatus(const QString& text) {
    m_sb1text->setText(text);
    Q_EMIT statusZmenen(text);
}

QString TForm1::status() const {
    return m_sb1text->text();
}

QAction* TForm1::akce(const char* nazev) const {
    return am1->findChild<QAction*>(QString::fromLatin1(nazev), Qt::FindDirectChildrenOnly);
}

void TForm1::vlozlistu(QWidget* lista) {
    if (auto* rozlozeni = qobject_cast<QBoxLayout*>(centralWidget()->layout()))
        rozlozeni->insertWidget(rozlozeni->indexOf(pc1) + 1, lista);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!m_formclose && odlozzavreni()) {
        event->ignore();
        return;
    }
    if (!m_formclose) {
        m_formclose = true;
        proved([this] { FormClose(); });
    }
    event->accept();
}
