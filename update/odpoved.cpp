/*
 * Verifies and parses the signed version reply and keeps the accepted sequence number on disk.
 * overpodpis has to run on the raw bytes first; ctiodpoved then flattens the XML with rozeber and
 * picks the elements by name. The number from ctiporadi is the lowest that ctiodpoved accepts, and
 * zapisporadi stores the new one afterwards. A refused reply leaves as a Chyba with its kind,
 * while a bad signature is just a false from overpodpis.
 */
#include "update/odpoved.h"

#include "util/atomickyzapis.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <sodium.h>

namespace {

// A child element of the document element: its text when it holds only text.
struct Tprvek {
    QString nazev;
    QString text;
    bool maprvky = false;
    QXmlStreamAttributes atributy;
};

// The children of the document element, in document order. Throws when the text is not well-formed;
// an empty list when there is no document element.
QList<Tprvek> rozeber(const QByteArray& telo) {
    QXmlStreamReader xml(telo);
    QList<Tprvek> prvky;
    // Counts the open elements: 1 is the document element, 2 its children, which are collected,
    // and anything deeper only marks its parent. A child is appended before its content is met, so
    // prvky.last() exists wherever it is used.
    int hloubka = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++hloubka;
            if (hloubka == 2)
                prvky.append({xml.name().toString(), {}, false, xml.attributes()});
            else if (hloubka > 2)
                prvky.last().maprvky = true;
            break;
        case QXmlStreamReader::EndElement:
            --hloubka;
            break;
        // Text can arrive in several pieces, so it is appended; whitespace between the children is
        // at depth 1 and is dropped.
        case QXmlStreamReader::Characters:
            if (hloubka == 2)
                prvky.last().text += xml.text();
            break;
        default:
            break;
        }
    }
    // A parse error also makes atEnd true and ends the loop like a complete reply, so the two are
    // told apart here.
    if (xml.hasError())
        throw Chyba(QStringLiteral("The update reply is not well-formed XML: %1 (line %2)")
                        .arg(xml.errorString())
                        .arg(xml.lineNumber()),
                    druhvadne);
    return prvky;
}

// The result points into prvky, so the list must outlive it unchanged. Of elements with the same
// name the first counts.
const Tprvek* prvni(const QList<Tprvek>& prvky, const QString& nazev) {
    for (const Tprvek& p : prvky)
        if (p.nazev == nazev)
            return &p;
    return nullptr;
}

QString textprvku(const Tprvek& p) {
    if (p.maprvky)
        throw Chyba(
            QStringLiteral("The element %1 of the update reply holds elements instead of text").arg(p.nazev),
            druhvadne);
    return p.text;
}

[[noreturn]] void vadna(const QString& co) {
    throw Chyba(QStringLiteral("The update reply is not valid: %1").arg(co), druhvadne);
}

QList<Tsouborvydani> ctiseznam(const QList<Tprvek>& prvky) {
    QList<Tsouborvydani> seznam;
    QSet<QString> nazvy;
    for (const Tprvek& p : prvky) {
        if (p.nazev != QLatin1String("soubor"))
            continue;
        Tsouborvydani s;
        s.nazev = p.atributy.value(QLatin1String("nazev")).toString();
        bool ok = false;
        s.delka = p.atributy.value(QLatin1String("delka")).toString().toLongLong(&ok);
        const QString sha = p.atributy.value(QLatin1String("sha256")).toString();
        s.sha256 = QByteArray::fromHex(sha.toLatin1());
        // A missing attribute reads as empty text and fails its test here. A name listed twice is
        // refused too, whereas a reply with no soubor element gives an empty list and passes.
        if (s.nazev.isEmpty() || !ok || s.delka < 0 || sha.size() != 64 || s.sha256.size() != 32 ||
            nazvy.contains(s.nazev))
            vadna(QStringLiteral("file entry \"%1\"").arg(s.nazev));
        nazvy.insert(s.nazev);
        seznam.append(s);
    }
    return seznam;
}

QString cestaporadi(const QString& slozka) {
    return QDir(slozka).filePath(souborporadi());
}

} // namespace

bool overpodpis(const QByteArray& telo, const QByteArray& podpis, const QByteArray& klic) {
    // libsodium reads 64 and 32 bytes through bare pointers whatever the arrays hold, so other
    // sizes must stop here. sodium_init returns 1 when it has run before, which is no failure.
    if (sodium_init() < 0 || podpis.size() != crypto_sign_BYTES || klic.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(podpis.constData()),
                                       reinterpret_cast<const unsigned char*>(telo.constData()),
                                       static_cast<unsigned long long>(telo.size()),
                                       reinterpret_cast<const unsigned char*>(klic.constData())) == 0;
}

void ctiodpoved(const QByteArray& telo, quint64 nejnizsiporadi, const QDate& dnes, Tnovaverze& vysledek) {
    const QList<Tprvek> prvky = rozeber(telo);

    const Tprvek* poradi = prvni(prvky, QStringLiteral("poradi"));
    const Tprvek* platnost = prvni(prvky, QStringLiteral("platnost"));
    if (!poradi || !platnost)
        vadna(QStringLiteral("no sequence or expiry"));
    bool ok = false;
    const quint64 cislo = textprvku(*poradi).trimmed().toULongLong(&ok);
    // Zero is refused because ctiporadi uses it for "nothing accepted yet".
    if (!ok || cislo == 0)
        vadna(QStringLiteral("sequence"));
    const QDate den = QDate::fromString(textprvku(*platnost).trimmed(), Qt::ISODate);
    if (!den.isValid())
        vadna(QStringLiteral("expiry"));
    // Read ahead of the age checks, so a malformed list is reported as druhvadne even in an old or
    // expired reply.
    const QList<Tsouborvydani> seznam = ctiseznam(prvky);
    // An equal sequence passes, so the same release can be checked again: after 7, another 7 is
    // read and 6 is refused.
    if (cislo < nejnizsiporadi)
        throw Chyba(
            QStringLiteral("The update reply is older (sequence %1) than one accepted before (sequence %2)")
                .arg(cislo)
                .arg(nejnizsiporadi),
            druhstarsi);
    // The last day itself still counts: a reply valid through the 31st passes on the 31st and is
    // refused on the 1st.
    if (den < dnes)
        throw Chyba(QStringLiteral("The update reply expired on %1").arg(den.toString(Qt::ISODate)),
                    druhprosle);
    vysledek.poradi = cislo;
    vysledek.platnost = den;
    vysledek.seznamsouboru = seznam;

    // A missing element is no error and leaves its field as it was; with verze empty, nabizinovou
    // offers nothing.
    if (const Tprvek* p = prvni(prvky, QStringLiteral("verze")))
        vysledek.verze = textprvku(*p);
    if (const Tprvek* p = prvni(prvky, QStringLiteral("popis")))
        vysledek.popis = textprvku(*p);
    if (const Tprvek* p = prvni(prvky, QStringLiteral("soubory")))
        vysledek.soubory = textprvku(*p);
}

quint64 ctiporadi(const QString& programovaslozka) {
    QFile f(cestaporadi(programovaslozka));
    if (!f.exists())
        return 0;
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QDir::toNativeSeparators(f.fileName()) + QStringLiteral(": ") + f.errorString());
    bool ok = false;
    // trimmed drops the newline zapisporadi adds, so "7\n" gives 7. An empty file is not a number
    // and throws instead of counting as 0, which would let any sequence through.
    const quint64 cislo = f.read(64).trimmed().toULongLong(&ok);
    if (!ok)
        throw Chyba(zprava(142).arg(QDir::toNativeSeparators(f.fileName())));
    return cislo;
}

void zapisporadi(const QString& programovaslozka, quint64 poradi) {
    // Overwrites without comparing; the caller must make sure the number is higher, as
    // nactinovaverzi does.
    zapisatomicky(cestaporadi(programovaslozka), QByteArray::number(poradi) + '\n');
}
