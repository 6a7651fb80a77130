#include "util/tempadresar.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// What is left of the folder at the end of the process goes with the process.
std::unique_ptr<QTemporaryDir>& privatni() {
    static std::unique_ptr<QTemporaryDir> slozka;
    return slozka;
}

// Copies are made on the worker thread of long transfers while the window removes others.
QMutex& zamek() {
    static QMutex m;
    return m;
}

QSet<QString>& podslozky() {
    static QSet<QString> seznam;
    return seznam;
}

constexpr int nejvicebajtu = 255;
// A suffix longer than this is part of the name, not an extension worth keeping.
constexpr int nejdelsipripona = 32;

int bajtu(const QString& s) {
    return static_cast<int>(s.toUtf8().size());
}

// The longest start of s, whole characters only, that takes at most limit bytes in UTF-8.
QString zacatek(const QString& s, int limit) {
    QString vysledek;
    int delka = 0;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype n = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        const QString znak = s.mid(i, n);
        const int b = bajtu(znak);
        if (delka + b > limit)
            break;
        vysledek += znak;
        delka += b;
        i += n;
    }
    return vysledek;
}

} // namespace

QString gettempadresar() {
    const QMutexLocker z(&zamek());
    auto& slozka = privatni();
    if (!slozka) {
        auto nova = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath("qvl-XXXXXX"));
        if (!nova->isValid())
            return {};
        slozka = std::move(nova);
    }
    return slozka->path() + QLatin1Char('/');
}

QString novapodslozkakopie() {
    const QString zaklad = gettempadresar();
    if (zaklad.isEmpty())
        throw Chyba(zprava(133).arg(QDir::tempPath()));
    QTemporaryDir podslozka(zaklad + "kXXXXXX");
    if (!podslozka.isValid())
        throw Chyba(podslozka.errorString() + " (" + zaklad + ")");
    podslozka.setAutoRemove(false);
    const QMutexLocker z(&zamek());
    podslozky().insert(podslozka.path());
    return podslozka.path() + QLatin1Char('/');
}

bool smazpodslozkukopie(const QString& podslozka) {
    QString cesta = podslozka;
    while (cesta.endsWith(QLatin1Char('/')))
        cesta.chop(1);
    const QMutexLocker z(&zamek());
    if (!podslozky().contains(cesta))
        return false;
    QDir slozka(cesta);
    const bool smazano = !slozka.exists() || slozka.removeRecursively();
    if (smazano)
        podslozky().remove(cesta);
    return smazano;
}

void uvolnitempadresar() {
    const QMutexLocker z(&zamek());
    auto& slozka = privatni();
    if (!slozka)
        return;
    if (!podslozky().isEmpty()) {
        // What is still in use outlives the process rather than vanish with it.
        slozka->setAutoRemove(false);
        return;
    }
    slozka->remove();
    slozka.reset();
}

QString bezpecnynazev(const QString& nazevsouboru) {
    QString nazev;
    nazev.reserve(nazevsouboru.size());
    for (qsizetype i = 0; i < nazevsouboru.size(); ++i) {
        const QChar c = nazevsouboru.at(i);
        if (c.isHighSurrogate() && i + 1 < nazevsouboru.size() && nazevsouboru.at(i + 1).isLowSurrogate()) {
            nazev += c;
            nazev += nazevsouboru.at(++i);
            continue;
        }
        const bool spatny = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull() ||
                            c.category() == QChar::Other_Control || c.isSurrogate();
        nazev += spatny ? QLatin1Char('_') : c;
    }
    if (nazev.isEmpty())
        return QStringLiteral("soubor");
    if (nazev == QLatin1String(".") || nazev == QLatin1String(".."))
        return QLatin1Char('_') + nazev;
    if (bajtu(nazev) <= nejvicebajtu)
        return nazev;

    QString pripona;
    const qsizetype tecka = nazev.lastIndexOf(QLatin1Char('.'));
    if (tecka > 0 && bajtu(nazev.mid(tecka)) <= nejdelsipripona)
        pripona = nazev.mid(tecka);
    return zacatek(nazev.left(nazev.size() - pripona.size()), nejvicebajtu - bajtu(pripona)) + pripona;
}
