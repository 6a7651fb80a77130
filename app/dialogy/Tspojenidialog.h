#pragma once

#include "db/initstring.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

// The connection editor: opens a plain data-link file, shows its engine, server (a folder for SQLite),
// authentication and database, lists the databases the server holds and tests the connection, and on OK
// writes the file back in the same plain format; Cancel leaves the file as it was. Items of the string it
// does not show are kept as they came. The server is asked off the window's thread, so the window keeps
// working, and gives up after the login time-out.
class Tspojenidialog : public QDialog {
    Q_OBJECT
public:
    explicit Tspojenidialog(const QString& udlfile, QWidget* parent = nullptr);
    ~Tspojenidialog() override;

    // Opens the editor modally on the file and returns when it is closed.
    static void otevri(const QString& udlfile, QWidget* parent = nullptr);
    // Whether the file is a data-link file, which the editor is the program for: its name ends in ".udl",
    // letter case aside.
    static bool jeudl(const QString& soubor);

    // The connection string as the controls make it.
    QString connectionString() const;
    // Whether the server is being asked (a test or the database list).
    bool pracuje() const;

    void accept() override;
    void reject() override;

private:
    void nacti();
    void zmenastroje();
    void vyberslozku();
    void nactidatabaze();
    void testujspojeni();
    // Runs prace on a thread of its own; hotovo gets its result (or its error) on the window's thread.
    void spustnapozadi(std::function<QStringList()> prace,
                       std::function<void(const QStringList& vysledek, const QString& chyba)> hotovo);
    void pockejnapozadi();

    QString m_soubor;
    InitString m_nastaveni;
    QString m_puvodniprovider;

    QComboBox* providercb = nullptr;
    QLineEdit* serverle = nullptr;
    QPushButton* slozkab = nullptr;
    QCheckBox* integrovanechb = nullptr;
    QLineEdit* uzivatelle = nullptr;
    QLineEdit* heslole = nullptr;
    QComboBox* databazecb = nullptr;
    QPushButton* nactib = nullptr;
    QPushButton* testb = nullptr;
    QProgressBar* prubehpb = nullptr;
    QLabel* vysledekl = nullptr;
    QPushButton* okb = nullptr;
    QPushButton* stornob = nullptr;

    QThread* m_vlakno = nullptr;
};
