/*
 * Builds the usage report of an update run and posts it to the update server, keeping Chyba and
 * standard exceptions from the caller. odeslihlaseni has hlaseniprojdeskryte judge the address,
 * sestavhlaseni gather the values and telohlaseni encode them through kodujformular, then gives
 * the body to posli. The call blocks until that request ends.
 */
#include "update/odeslihlaseni.h"

#include "update/http.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

QString popissystemu() {
    // Only the leading numbers are taken, and a missing group is empty text that toInt turns into
    // 0: "5.15.0-91-generic" gives Version 5.15, Build 0, and "6.8" gives Version 6.8, Build 0.
    const QRegularExpressionMatch cisla =
        QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"))
            .match(QSysInfo::kernelVersion());
    // Goes by the processor's architecture, such as "x86_64" or "arm64", not by the width the
    // program was built for.
    const QString vydani = QSysInfo::currentCpuArchitecture().endsWith(QLatin1String("64"))
                               ? QStringLiteral("64-bit Edition")
                               : QStringLiteral("32-bit Edition");
    return QStringLiteral("%1 (Version %2.%3, Build %4, %5)")
        .arg(QSysInfo::prettyProductName())
        .arg(cisla.captured(1).toInt())
        .arg(cisla.captured(2).toInt())
        .arg(cisla.captured(3).toInt())
        .arg(vydani);
}

QByteArray kodujformular(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray vysledek;
    for (const char c : text.toUtf8()) {
        // char may be signed: a byte such as 0xC3 would then be negative, and its shifted value
        // would index before the start of hex.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' ||
            b == '-' || b == '.' || b == '_') {
            vysledek += c;
        } else if (b == ' ') {
            vysledek += '+';
        } else {
            vysledek += '%';
            // High half first: "+" is 0x2B, so the indexes 2 and 11 give "%2B".
            vysledek += hex[b >> 4];
            vysledek += hex[b & 0x0F];
        }
    }
    return vysledek;
}

QByteArray telohlaseni(const Thlaseni& h) {
    const QList<QPair<QString, QString>> radky = {
        {QStringLiteral("program"), h.program},
        {QStringLiteral("soubory"), h.soubory},
        {QStringLiteral("os"), h.os},
        {QStringLiteral("verze"), h.verze},
        {QStringLiteral("iplocal"), h.iplocal},
        {QStringLiteral("uzivatelpc"), h.uzivatelpc},
        {QStringLiteral("pc"), h.pc},
        {QStringLiteral("databaze"), h.databaze},
        {QStringLiteral("isadmin"), h.isadmin ? QStringLiteral("-1") : QStringLiteral("0")},
        {QStringLiteral("status"), h.status},
    };
    QByteArrayList casti;
    // Encoding comes before joining, so "&" or "=" inside a value becomes "%26" or "%3D" and
    // cannot split the line.
    for (const auto& [nazev, hodnota] : radky)
        casti.append(kodujformular(nazev) + '=' + kodujformular(hodnota));
    return casti.join('&');
}

Thlaseni sestavhlaseni(const QString& stav, const QString& soubory, const QString& databaze,
                       const Taktualizace& nastaveni) {
    Thlaseni h;
    h.program = nastaveni.program;
    h.soubory = soubory;
    h.os = popissystemu();
    h.verze = getverzesouboru(nastaveni.program);
    h.iplocal = getiplocal(QUrl(nastaveni.server).host());
    h.uzivatelpc = getuzivatelpc();
    h.pc = getnazevpc();
    h.databaze = databaze;
    h.isadmin = isadmin();
    h.status = stav;
    return h;
}

// Any other scheme is refused, an empty one too, so a server setting written without its scheme
// sends no report.
bool hlaseniprojdeskryte(const QUrl& server) {
    return server.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
           (server.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && jeloopback(server));
}

void odeslihlaseni(const QString& stav, const QString& soubory, const QString& databaze,
                   const Taktualizace& nastaveni) {
    // The report names the user, the computer, its address and the database: it never travels in clear.
    if (!hlaseniprojdeskryte(QUrl(nastaveni.server)))
        return;
    // The values are gathered inside the try as well, so an exception there is swallowed like one
    // from the request.
    try {
        Tpozadavek post;
        // Joined as it stands: the server must come without a trailing slash, as
        // vychozinastaveniaktualizace leaves it.
        post.adresa = QUrl(nastaveni.server + QStringLiteral("/data/qvl/logqvl.php"));
        post.metoda = "POST";
        post.hlavicky = {{"Content-Type", "application/x-www-form-urlencoded"}};
        post.telo = telohlaseni(sestavhlaseni(stav, soubory, databaze, nastaveni));
        post.necinnostms = nastaveni.necinnostms;
        post.celkemms = nastaveni.dotazms;
        // The reply is read and thrown away; it never needs to be kept.
        post.data = [](const QByteArray&) {
            return QString();
        };
        posli(post);
    } catch (const Chyba&) {
    } catch (const std::exception&) {
    }
}
