// Long work of the store off the window's thread: its progress, the stop, and closing meanwhile.
#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "store/dlouhaprace.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {

// Sizes as the progress text shows them: whole megabytes, below one megabyte whole kilobytes.
QString velikosttextem(qint64 bajty) {
    const QLocale cestina(QLocale::Czech, QLocale::CzechRepublic);
    constexpr qint64 mb = 1024 * 1024;
    if (bajty >= mb)
        return cestina.toString((bajty + mb / 2) / mb) + QStringLiteral(" MB");
    return cestina.toString((qMax<qint64>(bajty, 0) + 1023) / 1024) + QStringLiteral(" kB");
}

} // namespace

void TForm1::vytvorprubeh() {
    m_prace = new Tdlouhaprace(this);

    m_prubehtext = new QLabel(sb1);
    m_prubehtext->setObjectName("sb1prubeh");
    m_prubehtext->setTextFormat(Qt::PlainText);
    m_prubehtext->hide();
    sb1->addPermanentWidget(m_prubehtext);
    zrusitub = new QPushButton(QStringLiteral("zrušit"), sb1);
    zrusitub->setObjectName("zrusitub");
    zrusitub->setFocusPolicy(Qt::NoFocus);
    zrusitub->hide();
    sb1->addPermanentWidget(zrusitub);
    m_zrusitesc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_zrusitesc->setObjectName("zrusitesc");
    m_zrusitesc->setEnabled(false);

    // Stopping asks nothing: what was started is rolled back.
    connect(zrusitub, &QPushButton::clicked, this, &TForm1::zrusprace);
    connect(m_zrusitesc, &QShortcut::activated, this, &TForm1::zrusprace);
    connect(m_prace, &Tdlouhaprace::zacala, this, [this](const QString& nazev) {
        m_prubehnazev = nazev;
        m_prubehtext->setText(nazev);
        m_prubehtext->show();
        zrusitub->show();
        m_zrusitesc->setEnabled(true);
        // Busy until the first progress says how much there is.
        pb1->setRange(0, 0);
        nastavakce();
    });
    connect(m_prace, &Tdlouhaprace::souborzmenen, this, [this](const QString& nazev) {
        m_prubehnazev = nazev;
        m_prubehtext->setText(nazev);
        pb1->setRange(0, 0);
    });
    connect(m_prace, &Tdlouhaprace::prubeh, this, &TForm1::prubehprace);
    connect(m_prace, &Tdlouhaprace::skoncila, this, [this] {
        m_prubehtext->hide();
        m_prubehtext->clear();
        zrusitub->hide();
        m_zrusitesc->setEnabled(false);
        pb1->setRange(0, 100);
        pb1->setValue(0);
        nastavakce();
    });
}

void TForm1::prubehprace(qint64 hotovo, qint64 celkem, qint64 rychlost) {
    if (celkem < 0) {
        pb1->setRange(0, 0);
        m_prubehtext->setText(m_prubehnazev);
        return;
    }
    // Per mille: sizes past 2 GiB do not fit the bar's int.
    pb1->setRange(0, 1000);
    pb1->setValue(celkem > 0 ? int(qBound(qint64(0), hotovo * 1000 / celkem, qint64(1000))) : 1000);
    m_prubehtext->setText(message(94).arg(m_prubehnazev, velikosttextem(hotovo), velikosttextem(celkem),
                                          velikosttextem(rychlost)));
}

Zmena TForm1::dlouhaprace(const QString& nazev, const std::function<Zmena(Uloziste&, const Prubeh&)>& prace) {
    // A half-read list holds a read of the database open, which the worker's connection would wait for
    // when it gives back the space of the write-ahead file.
    m_slozky->nactizbytek();
    m_uzivatele->nactizbytek();
    ++m_vpraci;
    const auto konec = qScopeGuard([this] {
        // A closing asked for meanwhile goes on once the command has left its work.
        if (--m_vpraci == 0 && m_zavritpotom)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    return m_prace->proved(m_connection->connectionString(), nazev, prace);
}

void TForm1::zrusprace() {
    m_prace->zrus();
    if (m_stahovani)
        m_zrusitstahovani = true;
}

// True when the closing must wait: the user keeps the work (or the update's download) running, or the
// stopped work's command has yet to end (the window then closes by itself).
bool TForm1::odlozzavreni() {
    if (m_vpraci == 0)
        return false;
    if (m_zavritpotom)
        return true;
    if ((m_prace->bezi() || m_stahovani) &&
        Hlaseni::show(message(96), message(3), Hlaseni::Druh::otazka) != Hlaseni::Odpoved::ano)
        return true;
    m_zavritpotom = true;
    zrusprace();
    return true;
}
