/*
 * Answers a dialog while the test's own code is held in the blocking call: that call's event loop
 * delivers the ticks of the timer. krok() goes from waiting for a dialog to waiting for it to
 * close, and skonci() ends the watch with an error text or with none. The ready-made answers are
 * callbacks that krok() runs once on the dialog it found.
 */
#include "support/modalniodpoved.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

ModalniOdpoved::ModalniOdpoved(Odpoved odpoved, int limitMs)
    : m_odpoved(std::move(odpoved)), m_limitMs(limitMs) {
    m_casovac.setInterval(20);
    QObject::connect(&m_casovac, &QTimer::timeout, [this] { krok(); });
    m_cas.start();
    m_casovac.start();
}

ModalniOdpoved::~ModalniOdpoved() {
    m_casovac.stop();
}

void ModalniOdpoved::krok() {
    if (m_stav == Stav::cekaNaDialog) {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            m_dialog = w;
            // The state changes before the callback runs, so a tick that comes during it cannot
            // answer the dialog a second time.
            m_stav = Stav::cekaNaZavreni;
            // The limit counts anew from the answer.
            m_cas.restart();
            m_odpoved(w);
        } else if (m_cas.elapsed() > m_limitMs) {
            skonci(QStringLiteral("no modal dialog appeared within %1 ms").arg(m_limitMs));
        }
        return;
    }
    if (m_stav != Stav::cekaNaZavreni)
        return;
    // A destroyed dialog leaves the QPointer null, which counts as closed just as a hidden one
    // does.
    if (!m_dialog || !m_dialog->isVisible()) {
        skonci({});
    } else if (m_cas.elapsed() > m_limitMs) {
        // Taken before the closing, after which the dialog may no longer exist.
        const QString trida = QString::fromLatin1(m_dialog->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(m_dialog.data()))
            d->reject();
        else
            m_dialog->close();
        skonci(QStringLiteral("the %1 was still open %2 ms after the answer; closed it")
                   .arg(trida)
                   .arg(m_limitMs));
    }
}

void ModalniOdpoved::skonci(const QString& chyba) {
    m_chyba = chyba;
    m_stav = Stav::hotovo;
    m_casovac.stop();
}

ModalniOdpoved::Odpoved ModalniOdpoved::vyberSoubory(const QStringList& cesty) {
    return [cesty](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        // An empty list also leaves the dialog open, so the watch ends with an error after the
        // limit.
        if (!d || cesty.isEmpty())
            return;
        // Only bare names go into the line edit, so the folder comes from the first path:
        // /tmp/a.txt and /tmp/b.txt give "a.txt" "b.txt" in /tmp.
        d->setDirectory(QFileInfo(cesty.first()).absolutePath());
        QString jmena;
        if (cesty.size() == 1) {
            jmena = QFileInfo(cesty.first()).fileName();
        } else {
            // The dialog's line edit takes several names as a list of quoted names.
            QStringList seznam;
            for (const QString& c : cesty)
                seznam.append(u'"' + QFileInfo(c).fileName() + u'"');
            jmena = seznam.join(u' ');
        }
        // selectFile() leaves the line edit alone once it has the focus, which it gets at some moment
        // after the dialog shows: write into the line edit itself.
        if (auto* radek = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            radek->setText(jmena);
        else
            d->selectFile(jmena);
        // QFileDialog hides accept(); QDialog's is the same virtual call.
        static_cast<QDialog*>(d)->accept();
    };
}

ModalniOdpoved::Odpoved ModalniOdpoved::zadejText(const QString& text) {
    return [text](QWidget* w) {
        if (auto* d = qobject_cast<QInputDialog*>(w)) {
            d->setTextValue(text);
            d->accept();
        }
    };
}

ModalniOdpoved::Odpoved ModalniOdpoved::zrus() {
    return [](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    };
}
