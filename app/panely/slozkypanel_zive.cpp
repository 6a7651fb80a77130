// What other workstations do, seen in this one: the lists they changed read again on the user's place,
// and the edit leases: taken when a file opens in its program, renewed while its copy is open, marked in
// the file grid for everybody, and ended by an administrator when needed.
#include "app/panely/slozkypanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/editacebar.h"
#include "app/mrizky/misto.h"
#include "app/mrizky/seznam.h"
#include "app/okno/okno.h"
#include "db/zmeny.h"
#include "store/otevirani.h"
#include "users/tuzivatel.h"
#include "util/chyba.h"

#include <QDate>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

// Since when, as a person reads it: the time alone today, the date too before.
QString casupravy(const QDateTime& od) {
    return od.date() == QDate::currentDate() ? od.toString(QStringLiteral("H:mm"))
                                             : od.toString(QStringLiteral("d.M.yyyy H:mm"));
}

// The mark of a file being edited: a pencil over an orange disc, drawn so it needs no icon theme.
QIcon znackaupravy() {
    static const QIcon ikona = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter m(&p);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(Qt::NoPen);
        m.setBrush(QColor(0xf0, 0x8c, 0x00));
        m.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        m.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        m.drawLine(QPointF(4.5, 11.5), QPointF(11, 5));
        m.setPen(QPen(Qt::white, 1.2));
        m.drawLine(QPointF(3.8, 12.2), QPointF(4.6, 11.4));
        return QIcon(p);
    }();
    return ikona;
}

// Whether a value is being typed in the grid: its editor is a widget of the grid's viewport.
bool upravujese(const QTableView* grid) {
    const auto editory = grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(editory.cbegin(), editory.cend(),
                       [grid](const QWidget* w) { return w->isVisibleTo(grid); });
}

} // namespace

QString Tslozkypanel::popisupravy(const Uprava& u) {
    return message(188).arg(u.uzivatel, u.pocitac, casupravy(u.od));
}

Upravy Tslozkypanel::upravy() {
    return Upravy(m_okno.connection(), aktualniuzivatel().jmeno, Upravy::nazevpocitace(), m_relace);
}

// --- the lists of other workstations ---

bool Tslozkypanel::obnovzmeny(const Zmeneneseznamy& zmeny) {
    // A value being typed is never replaced under the user's hands: the lists wait for the editor.
    if (upravujese(slozkygrid) || upravujese(souborygrid))
        return false;
    const qint64 slozka = idaktualnislozky();
    if (zmeny.seznamslozek()) {
        const Misto misto = zapamatujmisto(m_slozkyq, slozkygrid);
        m_obnovujeslozky = true;
        const auto konec = qScopeGuard([this] { m_obnovujeslozky = false; });
        m_slozkyq->otevri(m_okno.connection());
        vratmisto(m_slozkyq, slozkygrid, misto);
    }
    if (idaktualnislozky() != slozka) {
        // The folder itself went: the grid stands on its neighbour, with that folder's files.
        otevrisoubory();
    } else if (zmeny.slozkysouboru(slozka)) {
        const Misto misto = zapamatujmisto(m_souboryq, souborygrid);
        m_souboryq->otevri(
            m_okno.connection(),
            {{":id", slozka > 0 ? QVariant(slozka) : QVariant(QMetaType(QMetaType::LongLong))}});
        if (!vratmisto(m_souboryq, souborygrid, misto))
            m_okno.setStatus(message(193));
        Q_EMIT zmenaradku();
    }
    if (zmeny.seznamuprav())
        nactiupravy();
    return true;
}

// --- leases ---

void Tslozkypanel::pripravupravy() {
    m_upravy.clear();
    m_upravydostupne = false;
    try {
        Upravy u = upravy();
        m_upravydostupne = u.dostupne();
        if (m_upravydostupne)
            m_tep->setInterval(Upravy::intervalobnovy(u.minuty()) * 1000);
    } catch (const Chyba&) {
        m_upravydostupne = false;
    }
    if (m_upravydostupne) {
        m_tep->start();
        nactiupravy();
    } else {
        m_tep->stop();
    }
}

void Tslozkypanel::nactiupravy() {
    if (!m_upravydostupne)
        return;
    m_upravy = upravy().aktivni();
    m_souboryq->model()->doplnekzmenen();
    m_okno.nastavakce();
}

// The heartbeat renews what this run holds, and the marks lose the leases that ended by themselves.
void Tslozkypanel::tepupravy() {
    try {
        Upravy u = upravy();
        if (!m_moje.isEmpty())
            u.obnov();
        nactiupravy();
    } catch (const Chyba&) {
        // The server may be away for a while; the next beat tries again.
    }
}

QVariant Tslozkypanel::doplneksouboru(qint64 id, const QString& pole, int role) const {
    const auto it = m_upravy.constFind(id);
    if (it == m_upravy.cend())
        return {};
    switch (role) {
    case Qt::ToolTipRole:
        return popisupravy(*it);
    case Qt::DecorationRole:
        return pole == QLatin1String("nazevsouboru") ? QVariant(znackaupravy()) : QVariant();
    case Qt::FontRole: {
        QFont f = souborygrid->font();
        f.setItalic(true);
        return f;
    }
    default:
        return {};
    }
}

std::optional<Uprava> Tslozkypanel::upravasouboru(qint64 id) const {
    const auto it = m_upravy.constFind(id);
    if (it == m_upravy.cend())
        return std::nullopt;
    return *it;
}

Tslozkypanel::Otevreni Tslozkypanel::vezmiupravu(qint64 id, const QString& nazev) {
    if (!m_upravydostupne)
        return Otevreni::bezupravy;
    std::optional<Uprava> drzitel;
    try {
        drzitel = upravy().vezmi(id);
    } catch (const Chyba& e) {
        // A lease is a courtesy to the others: a file opens without one when it cannot be taken.
        m_okno.setStatus(e.zprava());
        return Otevreni::bezupravy;
    }
    if (!drzitel) {
        m_moje.insert(id);
        nactiupravy();
        return Otevreni::upravy;
    }
    switch (
        Hlaseni::volba(message(189).arg(nazev, drzitel->uzivatel, drzitel->pocitac, casupravy(drzitel->od)),
                       message(3), {message(190), message(191), message(192)})) {
    case 0:
        return Otevreni::jenprocteni;
    case 1:
        return Otevreni::bezupravy;
    default:
        return Otevreni::zadne;
    }
}

// Ends this run's lease on the file once no copy of it is open any more.
void Tslozkypanel::uvolniupravu(qint64 id) {
    if (!m_moje.contains(id))
        return;
    if (m_kopie)
        for (const int klic : m_kopie->klice())
            if (const Otevrenekopie::Zaznam* z = m_kopie->zaznam(klic); z && z->kopie.id == id)
                return;
    m_moje.remove(id);
    try {
        upravy().uvolni(id);
        nactiupravy();
    } catch (const Chyba&) {
        // A lease that cannot be ended now ends by itself when its heartbeat has stopped.
    }
}

void Tslozkypanel::uvolnivsechnyupravy() {
    if (m_moje.isEmpty())
        return;
    m_moje.clear();
    try {
        upravy().uvolnivse();
    } catch (const Chyba&) {
        // As above: it ends by itself.
    }
}

void Tslozkypanel::odeberkopii(int klic) {
    const Otevrenekopie::Zaznam* z = kopie()->zaznam(klic);
    const qint64 id = z ? z->kopie.id : 0;
    m_kopie->odeber(klic);
    if (editacebar)
        editacebar->odeber(klic);
    if (id > 0)
        uvolniupravu(id);
}

void Tslozkypanel::ukoncitupravu() {
    QString nazev;
    const qint64 id = idaktualnihosouboru();
    if (id <= 0 || !m_upravydostupne)
        return;
    const int radek = m_souboryq->radeksid(id);
    nazev = radek < 0 ? QString() : m_souboryq->hodnota(radek, "nazevsouboru").toString();
    Upravy u = upravy();
    const std::optional<Uprava> drzitel = u.drzitel(id);
    if (!drzitel) {
        nactiupravy();
        m_okno.setStatus(message(198).arg(nazev));
        return;
    }
    if (Hlaseni::show(message(195).arg(nazev, drzitel->uzivatel, drzitel->pocitac, casupravy(drzitel->od)),
                      message(3), Hlaseni::Druh::otazka) != Hlaseni::Odpoved::ano)
        return;
    u.ukonci(id);
    if (drzitel->relace == m_relace)
        m_moje.remove(id);
    nactiupravy();
    m_okno.setStatus(message(197).arg(nazev));
}
