#include "util/sifra.h"
#include "util/fce_import_so.h"

#include "qvl_config.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace {

constexpr int velikostAbecedy = 95; // U+0020 to U+007E
constexpr char16_t prvniZnak = 0x20;
constexpr char16_t posledniZnak = 0x7E;

} // namespace

QString getmd5(const QString& text) {
    // One byte per code unit; everything outside ASCII counts as "?", so stored digests do not depend on
    // any code page.
    QByteArray bajty;
    bajty.reserve(text.size());
    for (QChar c : text)
        bajty.append(c.unicode() <= 0x7F ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bajty, QCryptographicHash::Md5).toHex().toUpper());
}

QString rot13rot5(const QString& text) {
    QString vysledek = text;
    for (QChar& c : vysledek) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'M') || (u >= u'a' && u <= u'm'))
            c = QChar(char16_t(u + 13));
        else if ((u >= u'N' && u <= u'Z') || (u >= u'n' && u <= u'z'))
            c = QChar(char16_t(u - 13));
        else if (u >= u'0' && u <= u'4')
            c = QChar(char16_t(u + 5));
        else if (u >= u'5' && u <= u'9')
            c = QChar(char16_t(u - 5));
    }
    return vysledek;
}

QString klicovyproud(const QString& klic, qsizetype delka) {
    // Each block is rot13rot5 of the digest of the whole stream before it. The stream is ASCII, so its
    // digest is kept running over the blocks as they come instead of hashing the stream again for each
    // block, which made long texts quadratic.
    QString proud = rot13rot5(getmd5(klic));
    QCryptographicHash digest(QCryptographicHash::Md5);
    QByteArray blok = proud.toLatin1();
    while (proud.size() < delka) {
        digest.addData(blok);
        blok = rot13rot5(QString::fromLatin1(digest.result().toHex().toUpper())).toLatin1();
        proud += QString::fromLatin1(blok);
    }
    return proud;
}

QChar sifrujznak(QChar c, QChar k, bool sifrovat) {
    const char16_t u = c.unicode();
    if (u < prvniZnak || u > posledniZnak)
        return c;
    int d = u - prvniZnak + 1;
    const int kod = k.unicode();
    int v;
    if (sifrovat) {
        v = d + kod;
    } else {
        while (d < kod)
            d += velikostAbecedy;
        v = d - kod;
    }
    v %= velikostAbecedy;
    if (v == 0)
        v = velikostAbecedy;
    return QChar(char16_t(prvniZnak + v - 1));
}

QString sifruj(const QString& text, const QString& klic, bool sifrovat) {
    const QString proud = klicovyproud(klic, text.size());
    QString vysledek = text;
    for (qsizetype i = 0; i < vysledek.size(); ++i)
        vysledek[i] = sifrujznak(vysledek[i], proud[i], sifrovat);
    return vysledek;
}

QString klicovytext() {
    return QStringLiteral(QVL_KEY_TEXT);
}
