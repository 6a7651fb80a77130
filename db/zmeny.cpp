/*
 * Watches a registry over a connection of its own and turns what it learns into batched zmeneno
 * signals. sleduj opens the connection through otevri, which settles the path: with a channel name
 * in m_kanal the driver hands notifications to oznameni, with an empty one m_dotaz calls zeptejse
 * again and again. Both paths end in pridej, which gathers the changes in m_cekajici until
 * m_spojovani fires. m_kontrola drives zkontroluj, which has work only on the channel path: it
 * notices a lost connection, closes it through ztraceno and reopens it with otevri.
 */
#include "db/zmeny.h"

#include "db/Connection1.h"
#include "db/dialekt.h"
#include "db/kroky.h"
#include "util/chyba.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {

// The step that gave the lists their triggers.
constexpr int krokzmen = 3;
// Changes this close together come as one.
constexpr int spojenizmen = 50;

} // namespace

void Zmeneneseznamy::pridej(const QString& seznam) {
    if (seznam == QLatin1String("slozky"))
        slozky = true;
    else if (seznam == QLatin1String("kos"))
        kos = true;
    else if (seznam == QLatin1String("uzivatele"))
        uzivatele = true;
    else if (seznam == QLatin1String("upravy"))
        upravy = true;
    else if (seznam.startsWith(QLatin1String("soubory "))) {
        // The prefix with its space is 8 characters, so "soubory 42" leaves "42" and adds folder
        // 42, while "soubory x" gives no number and marks everything as changed.
        bool ok = false;
        const qint64 id = seznam.mid(8).toLongLong(&ok);
        if (ok)
            soubory.insert(id);
        else
            vse = true;
    } else
        vse = true;
}

// Merging only adds: flags are or-ed and folder ids united, so the same change merged twice counts
// once.
void Zmeneneseznamy::pridej(const Zmeneneseznamy& dalsi) {
    vse = vse || dalsi.vse;
    slozky = slozky || dalsi.slozky;
    soubory.unite(dalsi.soubory);
    kos = kos || dalsi.kos;
    uzivatele = uzivatele || dalsi.uzivatele;
    upravy = upravy || dalsi.upravy;
}

bool Zmeneneseznamy::prazdne() const {
    return !vse && !slozky && soubory.isEmpty() && !kos && !uzivatele && !upravy;
}

Zmeny::Zmeny(QObject* parent)
    : QObject(parent), m_dotaz(new QTimer(this)), m_kontrola(new QTimer(this)),
      m_spojovani(new QTimer(this)) {
    m_dotaz->setInterval(250);
    m_kontrola->setInterval(3000);
    m_spojovani->setSingleShot(true);
    m_spojovani->setInterval(spojenizmen);
    connect(m_dotaz, &QTimer::timeout, this, &Zmeny::zeptejse);
    connect(m_kontrola, &QTimer::timeout, this, &Zmeny::zkontroluj);
    connect(m_spojovani, &QTimer::timeout, this, [this] {
        if (m_cekajici.prazdne())
            return;
        // Emptied before the signal goes out, so a change added by a slot during it lands in the
        // next batch instead of being wiped.
        const Zmeneneseznamy z = std::exchange(m_cekajici, {});
        Q_EMIT zmeneno(z);
    });
}

Zmeny::~Zmeny() {
    zastav();
}

void Zmeny::setIntervaly(int dotaz, int kontrola) {
    m_dotaz->setInterval(dotaz);
    m_kontrola->setInterval(kontrola);
}

bool Zmeny::sleduj(const QString& retezec) {
    zastav();
    // Kept for later too: otevri reads it again when zkontroluj reconnects.
    m_retezec = retezec;
    if (!otevri()) {
        m_spojeni.reset();
        return false;
    }
    m_sleduje = true;
    m_pripojeno = true;
    m_kontrola->start();
    // With a channel the server speaks first, so the polling timer stays off.
    if (m_kanal.isEmpty())
        m_dotaz->start();
    return true;
}

void Zmeny::zastav() {
    m_sleduje = false;
    m_pripojeno = false;
    m_dotaz->stop();
    m_kontrola->stop();
    m_spojovani->stop();
    // Changes still waiting are dropped, not sent.
    m_cekajici = {};
    if (m_spojeni) {
        if (!m_kanal.isEmpty() && m_spojeni->isOpen() && m_spojeni->db().driver())
            m_spojeni->db().driver()->unsubscribeFromNotification(m_kanal);
        m_spojeni->close();
        m_spojeni.reset();
    }
}

// Opens the connection and subscribes; false when the registry offers nothing to watch. Throws Chyba
// when it cannot connect.
bool Zmeny::otevri() {
    m_spojeni = std::make_unique<Connection1>();
    m_spojeni->open(m_retezec);
    m_spojeni->sessionSetup();
    if (verzeschematu(*m_spojeni) < krokzmen)
        return false;
    const Dialekt& d = m_spojeni->dialekt();
    m_kanal = d.kanalzmen();
    if (!m_kanal.isEmpty()) {
        QSqlDriver* ovladac = m_spojeni->db().driver();
        if (!ovladac || !ovladac->subscribeToNotification(m_kanal))
            throw Chyba(m_spojeni->db().lastError().text());
        connect(ovladac, &QSqlDriver::notification, this,
                [this](const QString& kanal, QSqlDriver::NotificationSource, const QVariant& obsah) {
                    oznameni(kanal, obsah);
                });
        return true;
    }
    if (d.dotazverzedat().isEmpty())
        return false;
    // The data version first: a change between the two readings is then seen at the first question.
    m_verzedat = verzedat();
    // Counting starts at the highest poradi already stored, or at 0 for an empty table, where max
    // gives null.
    QSqlQuery q(m_spojeni->db());
    q.setForwardOnly(true);
    sql::priprav(q, QStringLiteral("select coalesce(max(poradi),0) from zmeny_seznamu"));
    sql::proved(q);
    m_poradi = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}

void Zmeny::oznameni(const QString& kanal, const QVariant& obsah) {
    if (kanal != m_kanal)
        return;
    Zmeneneseznamy z;
    z.pridej(obsah.toString());
    pridej(z);
}

void Zmeny::pridej(const Zmeneneseznamy& zmeny) {
    m_cekajici.pridej(zmeny);
    // A running timer is not restarted: changes at 0, 20 and 45 ms go out together at about 50 ms.
    // Restarting it would let a steady stream of changes hold the signal back without end.
    if (!m_spojovani->isActive())
        m_spojovani->start();
}

// SQLite: whether another connection has written since the last question, and when so, which lists.
void Zmeny::zeptejse() {
    if (!m_spojeni || !m_pripojeno)
        return;
    const Dialekt& d = m_spojeni->dialekt();
    try {
        const qint64 verze = verzedat();
        if (verze == m_verzedat)
            return;
        m_verzedat = verze;
        QSqlQuery z(m_spojeni->db());
        z.setForwardOnly(true);
        sql::priprav(z, d.dotazzmenenychseznamu());
        z.bindValue(QStringLiteral(":pporadi"), m_poradi);
        sql::proved(z);
        Zmeneneseznamy zmeny;
        while (z.next()) {
            zmeny.pridej(z.value(0).toString());
            // The highest number wins whatever order the rows come in: from 7, rows 9 and then 8
            // leave 9.
            m_poradi = qMax(m_poradi, z.value(1).toLongLong());
        }
        // The data version can move without a row for any list, and then there is nothing to
        // announce.
        if (!zmeny.prazdne())
            pridej(zmeny);
    } catch (const Chyba&) {
        // A busy database answers at the next question.
    }
}

qint64 Zmeny::verzedat() {
    QSqlQuery q(m_spojeni->db());
    q.setForwardOnly(true);
    sql::priprav(q, m_spojeni->dialekt().dotazverzedat());
    sql::proved(q);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Whether the connection still stands; a lost one is tried again at each check until it comes back.
void Zmeny::zkontroluj() {
    if (!m_sleduje)
        return;
    if (m_pripojeno) {
        if (m_kanal.isEmpty())
            return;
        bool stoji = !m_spojeni->ztraceno();
        if (stoji) {
            // The loss is asked about again after a real statement, since a broken link may show
            // only once something is sent over it.
            QSqlQuery q(m_spojeni->db());
            stoji = q.exec(QStringLiteral("select 1")) && !m_spojeni->ztraceno();
        }
        if (!stoji)
            ztraceno();
        return;
    }
    try {
        if (m_spojeni)
            m_spojeni->close();
        // Both false and a thrown Chyba leave m_pripojeno unset, so the next tick of m_kontrola
        // comes back to this branch.
        if (!otevri())
            return;
    } catch (const Chyba&) {
        if (m_spojeni)
            m_spojeni->close();
        return;
    }
    m_pripojeno = true;
    Q_EMIT spojeni(true);
    Zmeneneseznamy vse;
    vse.vse = true;
    pridej(vse);
}

void Zmeny::ztraceno() {
    // Cleared before the signal below, so a slot asking pripojeno() already gets false.
    m_pripojeno = false;
    if (m_spojeni) {
        if (QSqlDriver* ovladac = m_spojeni->db().driver()) {
            disconnect(ovladac, nullptr, this, nullptr);
            ovladac->unsubscribeFromNotification(m_kanal);
        }
        m_spojeni->close();
    }
    Q_EMIT spojeni(false);
}
