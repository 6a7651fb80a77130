#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "db/Connection1.h"
#include "db/registr.h"
#include "db/schema.h"
#include "db/spojenisoubory.h"
#include "db/zmeny.h"
#include "util/ceskeklice.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QTabWidget>

namespace {

// The program file of the update mode; a copy left over from an update is removed at every start.
const QString aktualizacniprogram = QStringLiteral("qvla");

// The window opens the database its connection names, so a missing one leads into the recovery, and makes
// sure of qvl beside it at every start. A database without the program's tables is used as it is: the
// lists then fail with the server's own message.
constexpr Volbyregistru volbyokna{.skatalogem = true, .zajistivychozi = true};

} // namespace

void TForm1::setProgramovaSlozka(const QString& slozka) {
    m_programovaslozka = slozka;
}

QString TForm1::cesta(const QString& soubor) const {
    return QDir(m_programovaslozka).filePath(soubor);
}

// The connection string as the connection files give it (a plain file is ciphered and removed on the
// way), or the default one, said with message 49, when there are none.
QString TForm1::nacticonnectionstring() {
    const Pripojenislozky pripojeni = connectionstringslozky(m_programovaslozka, true);
    if (pripojeni.zdroj == Zdrojpripojeni::vychozi)
        Hlaseni::show(message(49), message(1), Hlaseni::Druh::informace);
    return pripojeni.retezec;
}

bool TForm1::FormCreate() {
    if (aktualizacnirezim())
        return false;
    pripravceskeklice();
    nactirozlozeni();
    QFile::remove(cesta(aktualizacniprogram));
    nactiini();

    // Whatever keeps the connection from opening (a file that cannot be read, a string that cannot be
    // understood, an unknown engine, a missing folder or database, a refusing or silent server) leads into
    // the recovery, which lets the user correct the settings; the program then ends.
    QString precteny;
    QString pojmenovana;
    try {
        precteny = nacticonnectionstring();
        pojmenovana = pripojregistr(*m_connection, precteny, volbyokna);
    } catch (const Chyba& e) {
        obnovapripojeni(e, precteny);
        return false;
    }

    bool konec = false;
    proved([&] {
        try {
            vyberregistr(*m_connection, pojmenovana, m_programovaslozka, volbyokna);
        } catch (const Chybavychozi& e) {
            // The creation's own error, then message 9; the program ends.
            Hlaseni::show(e.zprava(), message(0), Hlaseni::Druh::chyba);
            Hlaseni::show(message(9), message(0), Hlaseni::Druh::chyba);
            konec = true;
            return;
        }
        // Before the lists hold statements open: the expiry gives the space back.
        vycistihistorii();
        otevriseznamy();
        obnovrozlozenigridu();
        prejdinaposledni();
        m_uzivatele->srovnejsirky();
        sledujzmeny();
    });
    prihlasbezokna();
    nastavakce();
    return !konec;
}

void TForm1::FormShow() {
    setWindowTitle(message(24) + ", " + message(23) + " " + m_connection->database() + " (" +
                   m_connection->server() + ")");
    kontrolaaktualizace();
    pc1->setCurrentWidget(m_slozky);
    nastavakce();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_formshow && !event->spontaneous()) {
        m_formshow = true;
        proved([this] { FormShow(); });
    }
}

void TForm1::FormClose() {
    // A plain connection file never outlives a run; the ciphered one is written when missing.
    if (QFileInfo::exists(cesta(udlsoubor))) {
        if (!QFileInfo::exists(cesta(sdlsoubor)))
            vytvorsdlsoubor();
        QFile::remove(cesta(udlsoubor));
    }
    if (!QFileInfo::exists(cesta(sdlsoubor)))
        zapissdl(m_connection->connectionString());
    ulozini();
    if (m_zmeny)
        m_zmeny->zastav();
    smazkopie();
    zapamatujrozlozeni();
}

QString TForm1::getconnectionstringfromudl(const QString& udlfile, bool sifrovane) const {
    return ::getconnectionstringfromudl(udlfile, sifrovane);
}

bool TForm1::vytvorsdlsoubor() {
    return ::vytvorsdlsoubor(m_programovaslozka, m_connection->connectionString());
}

bool TForm1::zapissdl(const QString& s) {
    return ::zapissdl(m_programovaslozka, s);
}

bool TForm1::zapisudl(const QString& s) {
    return ::zapisudl(m_programovaslozka, s);
}

bool TForm1::vytvordb(const QString& dbname) {
    try {
        ::vytvordb(*m_connection, dbname, m_programovaslozka);
        return true;
    } catch (const Chyba& e) {
        Hlaseni::show(e.zprava(), message(0), Hlaseni::Druh::chyba);
        return false;
    }
}

void TForm1::otevriseznamy() {
    m_slozky->otevriseznamy();
    m_uzivatele->otevriseznam();
}

bool TForm1::databazeexistuje(const QString& nazevdatabaze) {
    return ::databazeexistuje(*m_connection, nazevdatabaze);
}

int TForm1::txthodnotaexistuje(const QString& tabulka, const QString& pole, const QString& hodnota) {
    return ::txthodnotaexistuje(*m_connection, tabulka, pole, hodnota);
}
