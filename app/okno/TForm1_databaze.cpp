// The database tools and the connection settings: the size and server reports, a new database, the
// connection command, and the recovery when the connection fails at start-up.
#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/Tspojenidialog.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "db/nastroje.h"
#include "db/spojenisoubory.h"
#include "store/historie.h"
#include "util/chyba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

void TForm1::odatabaziaExecute() {
    if (!spravcesmi() || !m_connection->isOpen())
        return;
    const QString text = zpravaovelikosti(*m_connection) + zpravaohistorii(*m_connection, QLocale());
    if (!text.isEmpty())
        Hlaseni::show(text, message(1) + QStringLiteral(": "), Hlaseni::Druh::informace);
}

void TForm1::osqlserveruaExecute() {
    if (!spravcesmi())
        return;
    if (!m_connection->isOpen()) {
        Hlaseni::show(message(25), message(0), Hlaseni::Druh::informace);
        return;
    }
    Hlaseni::show(zpravaoserveru(*m_connection),
                  message(23) + QStringLiteral(": ") + m_connection->database(), Hlaseni::Druh::informace);
}

void TForm1::novadbaExecute() {
    if (!spravcesmi())
        return;
    const Hlaseni::Vstup vstup = Hlaseni::prompt(message(28), message(29), QString());
    if (!vstup.ok)
        return;
    const QString puvodni = m_connection->database();
    bool vytvoreno = false;
    {
        // Whatever happened, the lists and every command go on in the database that was in use.
        const auto zpet = qScopeGuard([&] {
            if (m_connection->database() == puvodni)
                return;
            proved([&] {
                m_connection->switchDatabase(puvodni);
                m_slozky->obnovdotaz(m_slozky->slozkyq());
                m_uzivatele->obnovdotaz();
            });
        });
        vytvoreno = vytvordb(vstup.text);
    }
    if (vytvoreno)
        Hlaseni::show(message(30) + u' ' + vstup.text + QStringLiteral(". ") + message(31), message(1),
                      Hlaseni::Druh::informace);
    else
        Hlaseni::show(message(32), message(0), Hlaseni::Druh::chyba);
}

void TForm1::pripojeniaExecute() {
    if (!spravcesmi())
        return;
    const QString udl = cesta(udlsoubor);
    if (!QFileInfo::exists(udl) && !zapisudl(m_connection->connectionString())) {
        Hlaseni::show(message(26), message(0), Hlaseni::Druh::chyba);
        return;
    }
    otevriudl(udl);
    if (vytvorsdlsoubor())
        QFile::remove(udl);
    Hlaseni::show(message(27), message(1), Hlaseni::Druh::informace);
}

void TForm1::otevriudl(const QString& udl) {
    Tspojenidialog::otevri(udl, isVisible() ? this : nullptr);
}

void TForm1::obnovapripojeni(const Chyba& chyba, const QString& precteny) {
    const QString druh = chyba.druh().isEmpty() ? QString(Connection1::druhpripojeni) : chyba.druh();
    Hlaseni::show(message(4), druh, Hlaseni::Druh::chyba);
    // The file is named, so the settings can be found even when the editor cannot help.
    Hlaseni::show(chyba.zprava() + QStringLiteral("\n\n") +
                      message(83).arg(QDir::toNativeSeparators(cesta(sdlsoubor))),
                  message(0) + QStringLiteral(": ") + druh, Hlaseni::Druh::chyba);

    // The editor opens on the failing settings; a string the connection could not even read is offered as
    // the file held it.
    QString retezec = m_connection->connectionString();
    if (retezec.isEmpty())
        retezec = precteny;
    const QString udl = cesta(udlsoubor);
    if (!QFileInfo::exists(udl) && zapisudl(retezec))
        otevriudl(udl);
    if (!::vytvorsdlsoubor(m_programovaslozka, retezec))
        zapissdl(retezec);
    QFile::remove(udl);
}
