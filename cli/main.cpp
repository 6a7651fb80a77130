// qvlctl: the registry from the command line, on the same core as the window.
#include "cli/argumenty.h"
#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/registr.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "qvl_config.h"
#include "util/tempadresar.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

int proved(const Argumenty& a) {
    const QString programovaSlozka =
        a.slozka.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(a.slozka).absolutePath();
    if (!a.slozka.isEmpty() && !QDir(programovaSlozka).exists())
        throw Chybapouziti(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(programovaSlozka)));
    const QString connectionString =
        a.connection.isEmpty() ? connectionstringslozky(programovaSlozka) : a.connection;

    Connection1 spojeni;
    // Only an import makes the registry's database when it is missing, as the window does at its start.
    otevriregistr(spojeni, connectionString, programovaSlozka, a.prikaz == QLatin1String("import"));
    const QString uzivatel = prihlasuzivatele(spojeni, programovaSlozka, a.uzivatel);

    if (a.prikaz == QLatin1String("import"))
        return importuj(spojeni, a.parametry.at(0), a.into, uzivatel);
    if (a.prikaz == QLatin1String("export"))
        return exportuj(spojeni, a.parametry.at(0), a.parametry.at(1));
    if (a.prikaz == QLatin1String("find"))
        return najdi(spojeni, a.parametry.at(0));
    if (a.prikaz == QLatin1String("verify"))
        return zkontroluj(spojeni);
    return kopiruj(spojeni, a.parametry.at(0), programovaSlozka);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvlctl"));
    int stav = navrat::chyba;
    try {
        const Argumenty a = ctiargumenty(QCoreApplication::arguments());
        if (a.napoveda) {
            std::fputs(napoveda().toUtf8().constData(), stdout);
            stav = navrat::ok;
        } else if (a.verze) {
            vysledek({QStringLiteral("qvlctl ") + QStringLiteral(QVL_VERSION)});
            stav = navrat::ok;
        } else {
            stav = proved(a);
        }
    } catch (const Chybapouziti& e) {
        zprava(e.zprava());
        zprava(QStringLiteral("Try \"qvlctl --help\"."));
        stav = navrat::pouziti;
    } catch (const Chyba& e) {
        zprava(e.zprava());
        stav = navrat::chyba;
    }
    uvolnitempadresar();
    return stav;
}
