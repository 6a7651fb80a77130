#include "app/panely/nastavenipanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <functional>

namespace {

// Runs an action after a widget has handled a mouse release, so the action sees the state the click left.
class Tpouvolneni : public QObject {
public:
    Tpouvolneni(QObject* parent, std::function<void()> akce) : QObject(parent), m_akce(std::move(akce)) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease || m_uvnitr)
            return false;
        m_uvnitr = true;
        QPointer<QObject> hlidac(objekt);
        QCoreApplication::sendEvent(objekt, event);
        m_uvnitr = false;
        if (hlidac)
            m_akce();
        return true;
    }

private:
    std::function<void()> m_akce;
    bool m_uvnitr = false;
};

} // namespace

Tnastavenipanel::Tnastavenipanel(QWidget* parent) : QWidget(parent) {
    setObjectName("nastavenits");
    uchb = new QCheckBox(QStringLiteral("zapnout správu uživatelů"), this);
    uchb->setObjectName("uchb");
    uchb->setGeometry(243, 27, 469, 17);
    uchb->installEventFilter(new Tpouvolneni(uchb, [this] { Q_EMIT uchbUvolneno(); }));
}

bool Tnastavenipanel::spravauzivatelu() const {
    return uchb->isChecked();
}

void Tnastavenipanel::setSpravauzivatelu(bool zapnuto) {
    uchb->setChecked(zapnuto);
}
