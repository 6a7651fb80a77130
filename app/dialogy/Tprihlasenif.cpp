#include "app/dialogy/Tprihlasenif.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/okno/TForm1.h"
#include "db/Connection1.h"
#include "users/prihlaseni.h"
#include "users/tuzivatel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

QFont tahoma(int pixely) {
    QFont pismo;
    pismo.setFamilies({"Tahoma", "DejaVu Sans"});
    pismo.setPixelSize(pixely);
    return pismo;
}

QPushButton* tlacitko(QWidget* rodic, const char* nazev, const QString& text, int x) {
    auto* b = new QPushButton(text, rodic);
    b->setObjectName(nazev);
    b->setFont(tahoma(32));
    b->setGeometry(x, 129, 160, 50);
    // Enter belongs to the PIN field alone; a button never takes it as the dialog's default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tprihlasenif::Tprihlasenif(TForm1* form, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_form(form) {
    setObjectName("prihlasenif");
    setWindowTitle(QStringLiteral("login"));
    setFont(tahoma(13));
    setFixedSize(444, 221);

    heslole = new QLineEdit(this);
    heslole->setObjectName("heslole");
    heslole->setFont(tahoma(27));
    heslole->setEchoMode(QLineEdit::Password);
    heslole->setStyleSheet("lineedit-password-character: 42");
    heslole->setGeometry(69, 59, 300, 41);
    heslole->installEventFilter(this);
    heslolabel = new QLabel(QStringLiteral("heslo nebo pin:"), this);
    heslolabel->setObjectName("heslolepopis");
    heslolabel->setFont(tahoma(27));
    heslolabel->setBuddy(heslole);

    Potvrditb = tlacitko(this, "Potvrditb", QStringLiteral("potvrdit"), 39);
    zrusitb = tlacitko(this, "zrusitb", QStringLiteral("konec"), 247);

    // The captions in the chosen language; the label takes the size of its translated text.
    if (Tdm* dm = Tdm::instance())
        dm->prelozOkno(this);
    heslolabel->adjustSize();
    heslolabel->move(69, 59 - heslolabel->height() - 3);

    connect(Potvrditb, &QPushButton::clicked, this, &Tprihlasenif::PotvrditbClick);
    connect(zrusitb, &QPushButton::clicked, this, &Tprihlasenif::zrusitbClick);

    // However the main window closes while this window asks (a signal, the end of the session), the login
    // ends with it.
    m_form->installEventFilter(this);

    if (QScreen* obrazovka = QGuiApplication::primaryScreen())
        move(obrazovka->availableGeometry().center() - rect().center());
}

bool Tprihlasenif::FormCreate() {
    if (m_form->prihlasbezokna())
        return true;
    heslole->setFocus();
    exec();
    return prihlasen();
}

void Tprihlasenif::PotvrditbClick() {
    // A database error is shown by the standard error display; the window stays open.
    m_form->proved([this] { potvrdit(); });
}

void Tprihlasenif::potvrdit() {
    if (m_form->pocetuzivatelu() == 0) {
        prihlasjakovestavenyadministrator();
        accept();
        return;
    }
    if (prihlaspinem(m_form->connection().db(), heslole->text())) {
        accept();
        return;
    }
    Hlaseni::show(message(44), message(0), Hlaseni::Druh::varovani);
    heslole->setFocus();
}

void Tprihlasenif::zrusitbClick() {
    prihlasen() = false;
    m_form->close();
    if (isVisible())
        done(QDialog::Rejected);
}

void Tprihlasenif::reject() {
    zrusitbClick();
}

void Tprihlasenif::keyPressEvent(QKeyEvent* event) {
    // Escape would close the window and with it the program: it does nothing here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tprihlasenif::eventFilter(QObject* objekt, QEvent* event) {
    if (objekt == heslole && event->type() == QEvent::KeyPress) {
        const int klavesa = static_cast<QKeyEvent*>(event)->key();
        if (klavesa == Qt::Key_Return || klavesa == Qt::Key_Enter) {
            PotvrditbClick();
            return true;
        }
    }
    if (objekt == m_form && event->type() == QEvent::Close && isVisible() && !prihlasen())
        done(QDialog::Rejected);
    return QDialog::eventFilter(objekt, event);
}
