/*
 * Drives the connection editor from a test. odpovezeditoru builds the handler that gets the modal
 * dialog, records what it shows in the shared Editor, lets the test change controls and clicks a
 * button. The test's uprav function can use napis and vyber, which find controls by object name.
 */
#include "support/spojenieditor.h"

#include "app/dialogy/Tspojenidialog.h"
#include "db/spojenisoubory.h"
#include "util/chyba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testfixture {

// Does nothing when the dialog has no such line edit, so a wrong name shows only in what the test
// checks later.
void napis(QWidget* dialog, const QString& nazev, const QString& text) {
    auto* pole = dialog->findChild<QLineEdit*>(nazev);
    if (!pole)
        return;
    pole->setFocus();
    pole->selectAll();
    pole->del();
    // Typed key by key as a person does; characters outside ASCII arrive as text events.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, pole, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool vyber(QWidget* dialog, const QString& nazev, const QString& text) {
    auto* cb = dialog->findChild<QComboBox*>(nazev);
    if (!cb)
        return false;
    // findText gives -1 when no entry matches; the choice then stays as it was and the caller gets
    // false.
    const int i = cb->findText(text);
    if (i < 0)
        return false;
    cb->setCurrentIndex(i);
    return true;
}

ModalniOdpoved::Odpoved odpovezeditoru(std::shared_ptr<Editor> editor,
                                       std::function<void(Tspojenidialog& dialog)> uprav, bool ok) {
    // The captures are copies, so the handler keeps the Editor alive even if it runs after the
    // caller's own pointer is gone.
    return [editor, uprav, ok](QWidget* w) {
        auto* dialog = qobject_cast<Tspojenidialog*>(w);
        if (!dialog)
            return;
        editor->otevren = true;
        editor->soubor = dialog->property("qvlSoubor").toString();
        try {
            // Read before uprav and the click, so obsah is what the file held at opening. If it
            // cannot be read, obsah stays empty and the answer goes on, because the dialog still
            // has to be closed.
            editor->obsah = bezkoncuradku(getconnectionstringfromudl(editor->soubor, false));
        } catch (const Chyba&) {
        }
        if (auto* server = dialog->findChild<QLineEdit*>(QStringLiteral("serverle")))
            editor->server = server->text();
        if (auto* databaze = dialog->findChild<QComboBox*>(QStringLiteral("databazecb")))
            editor->databaze = databaze->currentText();
        if (uprav)
            uprav(*dialog);
        auto* tlacitko =
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("okb") : QStringLiteral("stornob"));
        if (tlacitko)
            QTest::mouseClick(tlacitko, Qt::LeftButton);
    };
}

} // namespace testfixture
