/*
 * Shows the program's modal boxes and prompts, or answers them from queues when test mode is on.
 * One shared state holds the mode, the prepared answers, the records and the parent widget. In
 * test mode each call first records what would have appeared, then takes the oldest entry of the
 * queue for its kind, or a fixed fallback when that queue is empty. Boxes, button choices and
 * prompts have separate queues, so order matters only within one kind.
 */
#include "app/Hlaseni.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQueue>

#include <cstdio>

namespace {

struct Stav {
    bool testovaci = false;
    QQueue<Hlaseni::Odpoved> odpovedi;
    QQueue<Hlaseni::Vstup> vstupy;
    QQueue<int> volby;
    QList<Hlaseni::Zaznam> zaznamy;
    // Becomes null by itself when the widget is destroyed, after which rodic() falls back to the
    // active window.
    QPointer<QWidget> rodic;
    bool nastderr = false;
};

Stav& stav() {
    static Stav s;
    return s;
}

QWidget* rodic() {
    if (stav().rodic)
        return stav().rodic;
    return QApplication::activeWindow();
}

// Called only from the test mode branches, so a box really shown leaves neither a record nor a
// line on stderr.
void zaznamenej(const Hlaseni::Zaznam& z) {
    stav().zaznamy.append(z);
    if (stav().nastderr)
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(z.caption), qUtf8Printable(z.text));
}

} // namespace

Hlaseni::Odpoved Hlaseni::show(const QString& text, const QString& caption, Druh druh) {
    if (stav().testovaci) {
        zaznamenej({text, caption, druh, false});
        // A queued answer is returned as it is, without a check that it suits druh.
        if (!stav().odpovedi.isEmpty())
            return stav().odpovedi.dequeue();
        return druh == Druh::otazka ? Odpoved::ne : Odpoved::ok;
    }

    QMessageBox box(rodic());
    box.setWindowTitle(caption);
    // Keeps Qt from reading markup in the text, such as a name containing "<b>", as formatting.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (druh) {
    case Druh::chyba:
        box.setIcon(QMessageBox::Critical);
        break;
    case Druh::varovani:
        box.setIcon(QMessageBox::Warning);
        break;
    case Druh::informace:
        box.setIcon(QMessageBox::Information);
        break;
    case Druh::otazka:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (druh == Druh::otazka) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Esc and the close button count as No, so only an explicit Yes gives ano.
        return box.exec() == QMessageBox::Yes ? Odpoved::ano : Odpoved::ne;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Odpoved::ok;
}

int Hlaseni::volba(const QString& text, const QString& caption, const QStringList& tlacitka) {
    if (stav().testovaci) {
        zaznamenej({text, caption, Druh::otazka, false});
        return stav().volby.isEmpty() ? -1 : stav().volby.dequeue();
    }
    QMessageBox box(rodic());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton*> tlacitkaboxu;
    for (const QString& popis : tlacitka)
        tlacitkaboxu.append(box.addButton(popis, QMessageBox::AcceptRole));
    if (!tlacitkaboxu.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(tlacitkaboxu.constFirst()));
    // Esc and the close button choose nothing.
    QPushButton* nic = box.addButton(QMessageBox::Cancel);
    nic->hide();
    box.setEscapeButton(nic);
    box.exec();
    // All the caller's buttons share one role, so the choice is found by position: the second of
    // three gives 1. The hidden Cancel is not in the list, so it gives -1.
    return int(tlacitkaboxu.indexOf(box.clickedButton()));
}

Hlaseni::Vstup Hlaseni::prompt(const QString& caption, const QString& label, const QString& initial) {
    if (stav().testovaci) {
        zaznamenej({label, caption, Druh::otazka, true});
        if (!stav().vstupy.isEmpty())
            return stav().vstupy.dequeue();
        return {};
    }
    Vstup vstup;
    vstup.text = QInputDialog::getText(rodic(), caption, label, QLineEdit::Normal, initial, &vstup.ok);
    return vstup;
}

void Hlaseni::setRodic(QWidget* r) {
    stav().rodic = r;
}
void Hlaseni::setTestovaciRezim(bool zapnuto) {
    stav().testovaci = zapnuto;
}
bool Hlaseni::testovaciRezim() {
    return stav().testovaci;
}
void Hlaseni::pripravOdpoved(Odpoved odpoved) {
    stav().odpovedi.enqueue(odpoved);
}
void Hlaseni::pripravVstup(bool ok, const QString& text) {
    stav().vstupy.enqueue({ok, text});
}
void Hlaseni::pripravVolbu(int tlacitko) {
    stav().volby.enqueue(tlacitko);
}
QList<Hlaseni::Zaznam> Hlaseni::zaznamy() {
    return stav().zaznamy;
}

// Drops leftover answers and records, but keeps the test mode, the parent and the stderr switch as
// they were.
void Hlaseni::vycisti() {
    stav().odpovedi.clear();
    stav().vstupy.clear();
    stav().volby.clear();
    stav().zaznamy.clear();
}

void Hlaseni::setVypisNaStderr(bool zapnuto) {
    stav().nastderr = zapnuto;
}
