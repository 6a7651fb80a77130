#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers a dialog of Qt's own (QFileDialog, QInputDialog, anything that does not go through Hlaseni)
// which the code under test opens with a blocking call. Create it just before that call: a timer polls
// QApplication::activeModalWidget() and hands the first modal widget to the callback, which fills it in
// and closes it. The test never hangs: when no dialog appears within the limit, or the one that appeared
// is still open a limit after the answer, the watcher gives up (closing that dialog) and ok() is false.
//
//     ModalniOdpoved odpoved(ModalniOdpoved::vyberSoubory({cesta}));
//     const QString vybrany = QFileDialog::getOpenFileName(...);
//     QVERIFY2(odpoved.ok(), qPrintable(odpoved.chyba()));
class ModalniOdpoved {
public:
    using Odpoved = std::function<void(QWidget* dialog)>;

    explicit ModalniOdpoved(Odpoved odpoved, int limitMs = 10000);
    ~ModalniOdpoved();
    ModalniOdpoved(const ModalniOdpoved&) = delete;
    ModalniOdpoved& operator=(const ModalniOdpoved&) = delete;

    // The callback has answered a dialog and the dialog has closed.
    bool ok() const { return skonceno() && m_chyba.isEmpty(); }
    // The watcher has stopped, answered or not. The blocking call returns before the next poll, so a
    // dialog that has closed counts at once.
    bool skonceno() const {
        return m_stav == Stav::hotovo ||
               (m_stav == Stav::cekaNaZavreni && (!m_dialog || !m_dialog->isVisible()));
    }
    // Why it gave up; empty otherwise.
    QString chyba() const { return m_chyba; }
    // The dialog that was answered (null once it is destroyed).
    QWidget* dialog() const { return m_dialog; }

    // Ready-made answers: a QFileDialog selects the files (all in one folder) and accepts; a QInputDialog
    // takes the text and accepts; any dialog is rejected. A dialog of another kind is left open, so the
    // watcher reports it.
    static Odpoved vyberSoubory(const QStringList& cesty);
    static Odpoved zadejText(const QString& text);
    static Odpoved zrus();

private:
    enum class Stav { cekaNaDialog, cekaNaZavreni, hotovo };
    void krok();
    void skonci(const QString& chyba);

    Odpoved m_odpoved;
    int m_limitMs;
    Stav m_stav = Stav::cekaNaDialog;
    QString m_chyba;
    QPointer<QWidget> m_dialog;
    QTimer m_casovac;
    QElapsedTimer m_cas;
};
