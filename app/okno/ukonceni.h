#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Ends the program through the main window's own closing path: SIGTERM, SIGINT and the end of the desktop
// session close the window on the user-interface thread, so its closing steps run as when the user
// closes it. One instance at a time; it restores the default signal handling when destroyed.
class Tukonceni : public QObject {
    Q_OBJECT
public:
    explicit Tukonceni(QWidget* okno, QObject* parent = nullptr);
    ~Tukonceni() override;

private:
    void zavri();

    QPointer<QWidget> m_okno;
    QSocketNotifier* m_notifier = nullptr;
};
