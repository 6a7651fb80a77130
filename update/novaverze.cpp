/*
 * Asks the update server which version it offers and decides whether to believe the answer.
 * vychozinastaveniaktualizace prepares the address, key and folder; nactinovaverzi fetches the
 * reply and its signature, verifies them, has the reply read against the stored sequence and
 * records a higher one. A Chyba on the way becomes text and a Tselhani in the result, which
 * nabizinovou compares with the running version.
 */
#include "update/novaverze.h"

#include "qvl_config.h"
#include "update/http.h"
#include "update/odpoved.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

namespace {

// The reply is a few hundred bytes; anything near this is not a reply of ours.
constexpr qint64 nejdelsiodpoved = 1024 * 1024;

// A kind missing from the table gives jine, as do the errors ctiporadi throws without one; a new
// druh constant needs its row here to be told apart.
Tselhani selhaniz(const QString& druh) {
    static const QList<QPair<QLatin1String, Tselhani>> druhy = {
        {druhspojeni, Tselhani::spojeni}, {druhlimitu, Tselhani::limit},  {druhodpovedi, Tselhani::odpoved},
        {druhpodpisu, Tselhani::podpis},  {druhstarsi, Tselhani::starsi}, {druhprosle, Tselhani::prosla},
        {druhvadne, Tselhani::vadna}};
    for (const auto& [nazev, selhani] : druhy)
        if (druh == nazev)
            return selhani;
    return Tselhani::jine;
}

// Strips all trailing slashes, "x//" giving "x", because the path appended to the address begins
// with one.
QString bezlomitka(QString adresa) {
    while (adresa.endsWith(u'/'))
        adresa.chop(1);
    return adresa;
}

} // namespace

QString aktualizacniprogram() {
#ifdef Q_OS_WIN
    return QStringLiteral("qvla.exe");
#else
    return QStringLiteral("qvla");
#endif
}

QString hlavniprogram() {
#ifdef Q_OS_WIN
    return QStringLiteral("qvl.exe");
#else
    return QStringLiteral("qvl");
#endif
}

QString souborporadi() {
    return QStringLiteral("qvl.poradi");
}

bool jedatovysoubor(const QString& cesta) {
    static const QStringList nazvy = {QStringLiteral("qvl.ini"),      QStringLiteral("qvl.sni"),
                                      QStringLiteral("mssqlqvl.sdl"), QStringLiteral("mssqlqvl.udl"),
                                      QStringLiteral("pos.ini"),      souborporadi()};
    static const QStringList pripony = {QStringLiteral(".sqlite"), QStringLiteral(".sqlite-wal"),
                                        QStringLiteral(".sqlite-shm"), QStringLiteral(".sqlite-journal"),
                                        QStringLiteral(".sqlite-rezerva")};
    // Both separators count on every platform. With neither present both searches give -1 and
    // mid(0) keeps the whole text; in "a/pos.ini" the slash is at 1, so mid(2) gives "pos.ini".
    const QString nazev = cesta.mid(qMax(cesta.lastIndexOf(u'/'), cesta.lastIndexOf(u'\\')) + 1);
    for (const QString& n : nazvy)
        if (nazev.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    for (const QString& p : pripony)
        if (nazev.endsWith(p, Qt::CaseInsensitive))
            return true;
    return false;
}

Taktualizace vychozinastaveniaktualizace(const QString& program, const QString& updateserver,
                                         const QString& updatekey) {
    Taktualizace n;
    n.server = bezlomitka(updateserver.trimmed().isEmpty() ? QStringLiteral(QVL_UPDATE_SERVER)
                                                           : updateserver.trimmed());
    const QString klic = updatekey.trimmed().isEmpty() ? QStringLiteral(QVL_UPDATE_KEY) : updatekey.trimmed();
    // The length is not checked here; overpodpis refuses a key that is not 32 bytes long.
    n.klic = QByteArray::fromBase64(klic.toLatin1());
    const QFileInfo info(program);
    n.program = info.absoluteFilePath();
    n.programovaslozka = info.absolutePath();
    return n;
}

bool serverdostupny(const QString& server) {
    // Loopback is tested first, so a local server can be used without a network and jeinternet is
    // not asked.
    return jeloopback(QUrl(server)) || jeinternet();
}

bool nabizinovou(const Tnovaverze& newver, const QString& verzeprogramu) {
    return !newver.verze.isEmpty() && newver.verze != verzeprogramu;
}

Tnovaverze nactinovaverzi(const Taktualizace& nastaveni) {
    Tnovaverze vysledek;
    if (!serverdostupny(nastaveni.server)) {
        vysledek.popis =
            QStringLiteral("The update server cannot be reached: there is no network connection");
        vysledek.selhani = Tselhani::spojeni;
        return vysledek;
    }
    try {
        const QString adresa = bezlomitka(nastaveni.server) + QStringLiteral("/data/qvl/qvla.php");
        Tpozadavek dotaz;
        dotaz.adresa = QUrl(adresa);
        dotaz.hlavicky = {{"Accept", "*/*"}, {"Content-Type", "text/xml"}};
        dotaz.nejvic = nejdelsiodpoved;
        dotaz.necinnostms = nastaveni.necinnostms;
        dotaz.celkemms = nastaveni.dotazms;
        QElapsedTimer hodiny;
        hodiny.start();
        const QByteArray telo = posli(dotaz);

        // The signature shares the time the query may take.
        Tpozadavek podpis = dotaz;
        podpis.adresa = QUrl(adresa + QStringLiteral(".sig"));
        // An Ed25519 signature has exactly 64 bytes: a longer answer is stopped by posli, a
        // shorter one fails in overpodpis.
        podpis.nejvic = 64;
        // Passes on what is left of dotazms: with 60000 allowed and 59000 used, 1000 remain. An
        // overrun would give zero or less, so the limit is kept at 1 ms or more.
        podpis.celkemms = int(qMax<qint64>(1, nastaveni.dotazms - hodiny.elapsed()));
        const QByteArray sig = posli(podpis);

        // Verified on the raw bytes before any parsing, so an unsigned reply reaches neither
        // ctiodpoved nor the stored sequence.
        if (!overpodpis(telo, sig, nastaveni.klic))
            throw Chyba(QStringLiteral("The update reply does not carry the maker's signature"), druhpodpisu);
        const quint64 prijato = ctiporadi(nastaveni.programovaslozka);
        ctiodpoved(telo, prijato, QDateTime::currentDateTimeUtc().date(), vysledek);
        // With 7 stored, a reply of 7 leaves the file alone and 8 replaces it. A reply that
        // ctiodpoved refuses does not get this far, so it cannot raise the stored number.
        if (vysledek.poradi > prijato) {
            // A folder that cannot be written cannot be updated either: the download then stops at its
            // first copy and says why, so the offer is still shown.
            try {
                zapisporadi(nastaveni.programovaslozka, vysledek.poradi);
            } catch (const Chyba&) {
            }
        }
    } catch (const Chyba& e) {
        // Replaces a popis the reply may have stored before a later element made ctiodpoved throw.
        vysledek.popis = e.zprava();
        vysledek.selhani = selhaniz(e.druh());
    }
    return vysledek;
}
