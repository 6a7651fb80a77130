#include "app/okno/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/mrizky/rozlozeni.h"
#include "app/panely/nastavenipanel.h"
#include "app/panely/slozkypanel.h"
#include "app/panely/uzivatelepanel.h"
#include "app/qtpreklad.h"
#include "users/nastaveni.h"
#include "util/chyba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString klicidslozky = QStringLiteral("idslozky");
const QString klicidsouboru = QStringLiteral("idsouboru");
const QString klicuchb = QStringLiteral("uchb");
const QString klicjazyk = QStringLiteral("jazyk");

// The language file a settings value names: a plain file name inside the language folder (".lng" added
// when missing); nothing for a value that would reach outside it.
QString cestajazyka(const QString& programovaSlozka, QString nazev) {
    if (nazev.isEmpty() || nazev.contains(u'/') || nazev.contains(u'\\') || nazev == "." || nazev == ".." ||
        nazev.contains(QChar(0)))
        return {};
    if (!nazev.endsWith(QStringLiteral(".lng"), Qt::CaseInsensitive))
        nazev += QStringLiteral(".lng");
    return QDir(Tdm::jazykovaSlozka(programovaSlozka)).filePath(nazev);
}

} // namespace

void TForm1::nactiini() {
    QString necitelny;
    std::optional<QByteArray> ini;
    const Tinisoubor nactene = nactinastaveni(m_programovaslozka, &necitelny, &ini);
    nastavnastaveni(nactene, ini);
    m_nastaveni->setSpravauzivatelu(spravauzivatelu(*nastaveni()));
    nactijazyk();
    // The defaults keep user management on, so the login is still asked where users exist.
    if (!necitelny.isEmpty())
        Hlaseni::show(message(65) + u'\n' + QDir::toNativeSeparators(necitelny), message(2),
                      Hlaseni::Druh::varovani);
}

void TForm1::ulozini() {
    Tinisoubor* s = nastaveni();
    if (!s)
        return;
    s->zapisint(sekcesetup, klicidslozky, m_slozky->idaktualnislozky());
    s->zapisint(sekcesetup, klicidsouboru, m_slozky->idaktualnihosouboru());
    s->zapisbool(sekcesetup, klicuchb, m_nastaveni->spravauzivatelu());
    const Tinisoubor ulozit = *s;
    const std::optional<QByteArray> ini = nactenyini();
    uvolninastaveni();
    try {
        ulozinastaveni(m_programovaslozka, ulozit, ini);
    } catch (const Chyba& e) {
        // The settings of the previous run stay on disk; the user learns that this run's are lost.
        Hlaseni::show(message(62) + u'\n' + e.zprava(), message(0), Hlaseni::Druh::chyba);
    }
}

void TForm1::nactijazyk() {
    Tdm* dm = Tdm::instance();
    if (!dm)
        return;
    const Tinisoubor* s = nastaveni();
    const QString cesta = s ? cestajazyka(m_programovaslozka, s->ctitext(sekcesetup, klicjazyk)) : QString();
    if (cesta.isEmpty())
        dm->nastavDesignJazyk();
    else
        dm->nactiJazyk(cesta);
    if (auto* app = QCoreApplication::instance())
        nactiQtPreklad(*app, dm->qtJazyk());
    dm->prelozOkno(this);
}

void TForm1::prejdinaposledni() {
    const Tinisoubor* s = nastaveni();
    if (!s)
        return;
    // The folder first: moving it re-queries the file list, where the file is then looked for.
    const qint64 idslozky = s->ctiint(sekcesetup, klicidslozky, 0);
    if (idslozky > 0)
        m_slozky->prejdinaslozku(idslozky);
    const qint64 idsouboru = s->ctiint(sekcesetup, klicidsouboru, 0);
    if (idsouboru > 0)
        m_slozky->prejdinasoubor(idsouboru);
}

void TForm1::nactirozlozeni() {
    m_posini.rozlozeni = std::make_unique<Trozlozeni>();
    m_posini.cesta = m_programovaslozka.isEmpty() ? QString() : cesta(rozlozenisoubor);
    m_posini.rozlozeni->nacti(m_posini.cesta);
    m_posini.rozlozeni->obnovokno(this);
    m_slozky->obnovsplittery(*m_posini.rozlozeni);
    m_uzivatele->obnovsplittery(*m_posini.rozlozeni);
}

void TForm1::obnovrozlozenigridu() {
    if (!m_posini.rozlozeni)
        return;
    m_slozky->obnovgridy(*m_posini.rozlozeni);
    m_uzivatele->obnovgridy(*m_posini.rozlozeni);
    // The columns translated now that the lists have them.
    if (Tdm* dm = Tdm::instance())
        dm->prelozOkno(this);
}

void TForm1::zapamatujrozlozeni() {
    if (!m_posini.rozlozeni)
        return;
    Trozlozeni& r = *m_posini.rozlozeni;
    r.ulozokno(this);
    m_slozky->zapamatujrozlozeni(r);
    m_uzivatele->zapamatujrozlozeni(r);
    m_posini.zapsat = true;
}

void TForm1::zapisrozlozeni() {
    if (!m_posini.rozlozeni || !m_posini.zapsat || m_posini.cesta.isEmpty())
        return;
    try {
        m_posini.rozlozeni->zapis(m_posini.cesta);
    } catch (const Chyba& e) {
        // The last layout stays on disk.
        Hlaseni::show(message(63) + u'\n' + e.zprava(), message(0), Hlaseni::Druh::chyba);
    }
    m_posini.zapsat = false;
}

TForm1::Tposini::Tposini() = default;

TForm1::Tposini::~Tposini() {
    if (!rozlozeni || !zapsat || cesta.isEmpty())
        return;
    try {
        rozlozeni->zapis(cesta);
    } catch (const Chyba&) {
    }
}
