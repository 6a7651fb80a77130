#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box and text prompt of the program goes through this class, so tests can answer them
// in advance and read back what was shown.
class Hlaseni {
public:
    enum class Druh { chyba, varovani, informace, otazka };
    enum class Odpoved { ok, ano, ne };

    struct Vstup {
        bool ok = false;
        QString text;
    };

    // A modal box: error, warning and information have OK, a question has Yes and No.
    static Odpoved show(const QString& text, const QString& caption, Druh druh);
    // A modal question with buttons of its own, the first one the default; the index of the button chosen,
    // -1 when the box was closed without a choice.
    static int volba(const QString& text, const QString& caption, const QStringList& tlacitka);
    // A modal one-line prompt with OK and Cancel.
    static Vstup prompt(const QString& caption, const QString& label, const QString& initial);

    static void setRodic(QWidget* rodic);

    // For tests: boxes and prompts are recorded and answered from these queues instead of being shown
    // once the test mode is on. A box with no queued answer gets OK or No; a prompt gets Cancel.
    struct Zaznam {
        QString text;
        QString caption;
        Druh druh;
        bool jePrompt = false;
    };
    static void setTestovaciRezim(bool zapnuto);
    static bool testovaciRezim();
    static void pripravOdpoved(Odpoved odpoved);
    static void pripravVstup(bool ok, const QString& text);
    // A queued button index for the next volba(); one with none queued gets -1.
    static void pripravVolbu(int tlacitko);
    static QList<Zaznam> zaznamy();
    static void vycisti();

    // For the test program: every box and prompt is also written to the standard error as "caption: text".
    static void setVypisNaStderr(bool zapnuto);
};
