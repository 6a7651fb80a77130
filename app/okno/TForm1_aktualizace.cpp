// The update check started when the window is shown, the offer, the download with its progress, and the
// update mode of a program file named "qvla".
#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "update/Tgetnovaverze.h"
#include "update/aktualizace.h"
#include "update/aktualizacnirezim.h"
#include "users/nastaveni.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>

namespace {

// The status text of a check that failed: that it failed and why.
QString proconeuspela(const Tnovaverze& newver) {
    switch (newver.selhani) {
    case Tselhani::spojeni:
        return message(101);
    case Tselhani::limit:
        return message(102);
    case Tselhani::odpoved:
        return message(103);
    case Tselhani::podpis:
        return message(104);
    case Tselhani::starsi:
        return message(105);
    case Tselhani::prosla:
        return message(106);
    case Tselhani::vadna:
        return message(107);
    case Tselhani::zadne:
    case Tselhani::jine:
        break;
    }
    return message(108).arg(newver.popis);
}

} // namespace

bool TForm1::aktualizacnirezim() {
    const QString program = QCoreApplication::applicationFilePath();
    if (!jeaktualizacnirezim(program))
        return false;
    try {
        nahradprogram(program);
        spust(QDir(QFileInfo(program).absolutePath()).filePath(hlavniprogram()));
    } catch (const Chyba& e) {
        Hlaseni::show(message(123).arg(e.zprava()), message(124), Hlaseni::Druh::chyba);
    }
    return true;
}

void TForm1::kontrolaaktualizace() {
    const Tinisoubor* s = nastaveni();
    // The running program is the one backed up and reported, whatever its name.
    m_aktualizace = std::make_unique<Taktualizace>(
        vychozinastaveniaktualizace(QCoreApplication::applicationFilePath(),
                                    s ? s->ctitext(sekcesetup, QStringLiteral("updateserver")) : QString(),
                                    s ? s->ctitext(sekcesetup, QStringLiteral("updatekey")) : QString()));
    m_aktualizace->programovaslozka = m_programovaslozka;
    if (m_upravaaktualizace)
        m_upravaaktualizace(*m_aktualizace);
    // Without the maker's key no reply could be believed: a build without one does not ask.
    if (m_aktualizace->klic.isEmpty() || !serverdostupny(m_aktualizace->server))
        return;
    // One check per start; the thread object lives with the window and waits for its thread at the end.
    auto* kontrola = new Tgetnovaverze(
        *m_aktualizace, [this](const Tnovaverze& newver) { proved([&] { ukaznovaverzi(newver); }); }, this);
    kontrola->setObjectName("getnovaverze");
    kontrola->spust();
}

void TForm1::ukaznovaverzi(const Tnovaverze& newver) {
    if (!nabizinovou(newver, getverzesouboru(QCoreApplication::applicationFilePath()))) {
        // Only a check that succeeded may say there is nothing newer.
        setStatus(newver.selhani == Tselhani::zadne ? message(122) : proconeuspela(newver));
        return;
    }
    setStatus(message(19));
    if (Hlaseni::show(message(19) + u' ' + newver.popis + u' ' + message(20), message(3),
                      Hlaseni::Druh::otazka) == Hlaseni::Odpoved::ano)
        aktualizaceprogramu(newver);
}

void TForm1::aktualizaceprogramu(const Tnovaverze& novaver) {
    setStatus(message(125));
    QString stav;
    {
        // The download is long work: "zrušit" and Esc stop it (the stop rises as Zruseno to the handler's
        // wrapper, which says so), and closing the window asks first.
        m_stahovani = true;
        m_zrusitstahovani = false;
        zrusitub->show();
        m_zrusitesc->setEnabled(true);
        ++m_vpraci;
        const auto konec = qScopeGuard([this] {
            m_stahovani = false;
            zrusitub->hide();
            m_zrusitesc->setEnabled(false);
            if (--m_vpraci == 0 && m_zavritpotom)
                QTimer::singleShot(0, this, &QWidget::close);
        });
        stav = provedaktualizaci(
            novaver, *m_aktualizace, m_connection->database(),
            [this](qint64 hotovo, qint64 celkem) { prubehstahovani(hotovo, celkem); },
            [](const QString& zprava) {
                Hlaseni::show(message(126).arg(zprava), message(127), Hlaseni::Druh::chyba);
            },
            [this] { return m_zrusitstahovani; });
    }
    if (stav != QLatin1String("ok"))
        return;
    pb1->setRange(0, 100);
    pb1->setValue(0);
    setStatus(message(128));
    spust(QDir(m_programovaslozka).filePath(aktualizacniprogram()));
    close();
}

void TForm1::prubehstahovani(qint64 hotovo, qint64 celkem) {
    // A total the server does not tell shows a busy bar; large totals are scaled to the bar's int range.
    if (celkem < 0) {
        pb1->setRange(0, 0);
    } else {
        pb1->setRange(0, 1000);
        pb1->setValue(celkem > 0 ? int(qMin(hotovo, celkem) * 1000 / celkem) : 1000);
    }
    repaint();
    QCoreApplication::processEvents();
}
