// qvl-release: the maker's tool for publishing an update.
//
//   qvl-release keygen SECRET_KEY_FILE
//   qvl-release sign --key SECRET_KEY_FILE --version V --sequence N --expires YYYY-MM-DD
//                    [--description TEXT] --files RELEASE_DIR --out SERVER_DIR
//
// The secret key file holds the 64-byte Ed25519 secret key as base64 on one line, readable by its owner
// only. The release folder holds the new program under the name "qvla" and any further files; they are
// copied to SERVER_DIR/data/qvl/, listed in the reply with their length and SHA-256, and the reply is
// signed. A folder holding any of the program folder's own data files (jedatovysoubor) is refused.

#include "update/novaverze.h"
#include "util/atomickyzapis.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <sodium.h>

namespace {

QTextStream& chyby() {
    static QTextStream s(stderr);
    return s;
}

int pouziti() {
    chyby() << "usage: qvl-release keygen SECRET_KEY_FILE\n"
               "       qvl-release sign --key SECRET_KEY_FILE --version V --sequence N --expires YYYY-MM-DD\n"
               "                        [--description TEXT] --files RELEASE_DIR --out SERVER_DIR\n";
    return 2;
}

QByteArray prectisoubor(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(cesta + QStringLiteral(": ") + f.errorString());
    return f.readAll();
}

int keygen(const QString& soubor) {
    if (QFileInfo::exists(soubor))
        throw Chyba(soubor + QStringLiteral(": the file exists; a key is never overwritten"));
    unsigned char verejny[crypto_sign_PUBLICKEYBYTES];
    unsigned char tajny[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(verejny, tajny);
    QByteArray text = QByteArray(reinterpret_cast<const char*>(tajny), sizeof tajny).toBase64() + '\n';
    sodium_memzero(tajny, sizeof tajny);
    zapisatomicky(soubor, text);
    sodium_memzero(text.data(), size_t(text.size()));
    QTextStream(stdout) << QByteArray(reinterpret_cast<const char*>(verejny), sizeof verejny).toBase64()
                        << '\n';
    return 0;
}

// The release folder's files, their paths relative to it with "/", sorted.
QStringList souboryvydani(const QString& slozka) {
    QStringList nazvy;
    const QDir koren(QDir(slozka).absolutePath());
    QDirIterator it(koren.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        nazvy.append(koren.relativeFilePath(it.next()));
    nazvy.sort();
    return nazvy;
}

QByteArray sestavodpoved(const QString& verze, const QString& popis, const QStringList& soubory,
                         quint64 poradi, const QDate& platnost, const QString& slozka) {
    QByteArray telo;
    QXmlStreamWriter xml(&telo);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("qvl"));
    xml.writeTextElement(QStringLiteral("verze"), verze);
    xml.writeTextElement(QStringLiteral("popis"), popis);
    QStringList polozky;
    for (const QString& s : soubory)
        if (s != aktualizacniprogram())
            polozky.append(s + u'=' + s);
    xml.writeTextElement(QStringLiteral("soubory"), polozky.join(u';'));
    xml.writeTextElement(QStringLiteral("poradi"), QString::number(poradi));
    xml.writeTextElement(QStringLiteral("platnost"), platnost.toString(Qt::ISODate));
    for (const QString& s : soubory) {
        const QByteArray obsah = prectisoubor(QDir(slozka).filePath(s));
        xml.writeEmptyElement(QStringLiteral("soubor"));
        xml.writeAttribute(QStringLiteral("nazev"), s);
        xml.writeAttribute(QStringLiteral("delka"), QString::number(obsah.size()));
        xml.writeAttribute(
            QStringLiteral("sha256"),
            QString::fromLatin1(QCryptographicHash::hash(obsah, QCryptographicHash::Sha256).toHex()));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return telo;
}

void zapis(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(obsah) != obsah.size() || !f.flush())
        throw Chyba(cesta + QStringLiteral(": ") + f.errorString());
}

int sign(const QMap<QString, QString>& volby) {
    for (const char* nutna : {"--key", "--version", "--sequence", "--expires", "--files", "--out"})
        if (!volby.contains(QLatin1String(nutna)))
            return pouziti();
    const QString verze = volby.value(QStringLiteral("--version"));
    // The program compares versions as text, written the way it writes its own.
    if (!QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d\\.\\d\\d\\.\\d\\d$")).match(verze).hasMatch())
        throw Chyba(
            QStringLiteral("--version must be written like 1.02.03.04, as the program writes its own"));
    bool ok = false;
    const quint64 poradi = volby.value(QStringLiteral("--sequence")).toULongLong(&ok);
    if (!ok || poradi == 0)
        throw Chyba(QStringLiteral("--sequence must be a whole number from 1 up"));
    const QDate platnost =
        QDate::fromString(volby.value(QStringLiteral("--expires")), QStringLiteral("yyyy-MM-dd"));
    if (!platnost.isValid())
        throw Chyba(QStringLiteral("--expires must be a date written YYYY-MM-DD"));
    // The program would refuse such a reply at once.
    if (platnost < QDateTime::currentDateTimeUtc().date())
        throw Chyba(QStringLiteral("--expires lies in the past"));

    const QByteArray tajny =
        QByteArray::fromBase64(prectisoubor(volby.value(QStringLiteral("--key"))).trimmed());
    if (tajny.size() != crypto_sign_SECRETKEYBYTES)
        throw Chyba(volby.value(QStringLiteral("--key")) +
                    QStringLiteral(": not a secret key of qvl-release keygen"));

    const QString vydani = volby.value(QStringLiteral("--files"));
    const QStringList soubory = souboryvydani(vydani);
    if (!soubory.contains(aktualizacniprogram()))
        throw Chyba(vydani + QStringLiteral(": the new program must lie there under the name ") +
                    aktualizacniprogram());
    for (const QString& s : soubory) {
        if (s.contains(u';') || s.contains(u'=') || s.contains(QLatin1String("..")))
            throw Chyba(s + QStringLiteral(": a file name of a release may not hold \";\", \"=\" or \"..\""));
        // A release folder filled from a working installation would hand its data to every user.
        if (jedatovysoubor(s))
            throw Chyba(s + QStringLiteral(": the program's own data (database, settings, connection, layout "
                                           "and sequence files) never travels in a release"));
    }

    const QByteArray odpoved =
        sestavodpoved(verze, volby.value(QStringLiteral("--description")), soubory, poradi, platnost, vydani);
    unsigned char podpis[crypto_sign_BYTES];
    crypto_sign_detached(podpis, nullptr, reinterpret_cast<const unsigned char*>(odpoved.constData()),
                         static_cast<unsigned long long>(odpoved.size()),
                         reinterpret_cast<const unsigned char*>(tajny.constData()));

    const QDir cil(QDir(volby.value(QStringLiteral("--out"))).filePath(QStringLiteral("data/qvl")));
    if (!QDir().mkpath(cil.path()))
        throw Chyba(cil.path() + QStringLiteral(": the folder cannot be created"));
    for (const QString& s : soubory) {
        QDir().mkpath(QFileInfo(cil.filePath(s)).absolutePath());
        zapis(cil.filePath(s), prectisoubor(QDir(vydani).filePath(s)));
    }
    // The reply goes out last, so a client never finds it before the files it lists.
    zapis(cil.filePath(QStringLiteral("qvla.php")), odpoved);
    zapis(cil.filePath(QStringLiteral("qvla.php.sig")),
          QByteArray(reinterpret_cast<const char*>(podpis), sizeof podpis));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The core's texts in English, as the tool speaks.
    nastavzdrojzprav(anglickezpravy());
    if (sodium_init() < 0) {
        chyby() << "qvl-release: libsodium cannot be initialised\n";
        return 1;
    }
    const QStringList argumenty = app.arguments().mid(1);
    try {
        if (argumenty.size() == 2 && argumenty.at(0) == QLatin1String("keygen"))
            return keygen(argumenty.at(1));
        if (!argumenty.isEmpty() && argumenty.at(0) == QLatin1String("sign") && argumenty.size() % 2 == 1) {
            QMap<QString, QString> volby;
            for (int i = 1; i < argumenty.size(); i += 2) {
                static const QStringList zname = {"--key",         "--version", "--sequence", "--expires",
                                                  "--description", "--files",   "--out"};
                if (!zname.contains(argumenty.at(i)) || volby.contains(argumenty.at(i)))
                    return pouziti();
                volby.insert(argumenty.at(i), argumenty.at(i + 1));
            }
            return sign(volby);
        }
    } catch (const Chyba& e) {
        chyby() << "qvl-release: " << e.zprava() << '\n';
        return 1;
    }
    return pouziti();
}
