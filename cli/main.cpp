// qvlctl: the registry from the command line, on the same core as the window.
#include "cli/argumenty.h"
#include "cli/navrat.h"
#include "cli/prikazy.h"
#include "cli/registr.h"
#include "cli/retezec.h"
#include "cli/vypis.h"
#include "db/Connection1.h"
#include "db/registr.h"
#include "qvl_config.h"
#include "util/tempadresar.h"
#include "util/zpravy.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

// Settles the program folder, then the connection strings, then opens the registry and signs the
// user in, and only then picks the command. The command's return value becomes the exit status;
// failures leave as exceptions for main().
int proved(const Argumenty& a) {
    const QString programovaSlozka =
        a.slozka.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(a.slozka).absolutePath();
    if (!a.slozka.isEmpty() && !QDir(programovaSlozka).exists())
        throw Chybapouziti(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(programovaSlozka)));
    // A password on the command line can be read by every user of the computer while qvlctl runs.
    auto zprikazoveradky = [](const QString& retezec) {
        // Only warns: the string is handed back unchanged and the command goes on. The source's
        // and the target's string both pass through here when they are given as plain text.
        if (maheslo(retezec))
            zprava(QStringLiteral("warning: a connection string on the command line holds a password, which "
                                  "other users of this computer can read while qvlctl runs; give it with "
                                  "--connection-file PATH or as \"-\" on standard input instead."));
        return retezec;
    };
    QString connectionString;
    // The first source that is given wins: the file, then "-" for standard input, then the text
    // itself, and last the string kept for the program folder.
    if (!a.connectionfile.isEmpty())
        connectionString = retezecsouboru(a.connectionfile);
    else if (a.connection == QLatin1String("-"))
        connectionString = retezecvstupu(QStringLiteral("Connection string: "));
    else if (!a.connection.isEmpty())
        connectionString = zprikazoveradky(a.connection);
    else
        connectionString = connectionstringslozky(programovaSlozka, false).retezec;
    QString cil;
    // The target's string is settled before the source is opened, so a prompt for it comes at the
    // start. When standard input serves both, the source's string is read first.
    if (a.prikaz == QLatin1String("copy-to"))
        cil = a.parametry.at(0) == QLatin1String("-")
                  ? retezecvstupu(QStringLiteral("Connection string of the target: "))
                  : zprikazoveradky(a.parametry.at(0));

    Connection1 spojeni;
    // Only an import makes the registry's database when it is missing, as the window does at its start.
    otevriregistr(spojeni, connectionString, programovaSlozka,
                  {.vytvorit = a.prikaz == QLatin1String("import"), .odmitnicizi = true});
    // Runs before every command, also those that make no use of its result; only import and
    // restore-version pass the name on.
    const QString uzivatel = prihlasuzivatele(spojeni, programovaSlozka, a.uzivatel);

    if (a.prikaz == QLatin1String("import"))
        return importuj(spojeni, a.parametry.at(0), a.into, uzivatel);
    if (a.prikaz == QLatin1String("export"))
        return exportuj(spojeni, a.parametry.at(0), a.parametry.at(1));
    if (a.prikaz == QLatin1String("find"))
        return najdi(spojeni, a.parametry.at(0));
    if (a.prikaz == QLatin1String("verify"))
        return zkontroluj(spojeni);
    if (a.prikaz == QLatin1String("versions"))
        return verze(spojeni, a.id);
    if (a.prikaz == QLatin1String("restore-version"))
        return obnovverzi(spojeni, a.id, uzivatel);
    if (a.prikaz == QLatin1String("trash"))
        return kos(spojeni);
    if (a.prikaz == QLatin1String("restore"))
        return obnov(spojeni, a.id);
    // Whether the user is an administrator is looked up only for the commands that need it;
    // vycisti() refuses --all without it.
    if (a.prikaz == QLatin1String("purge"))
        return vycisti(spojeni, a.vse, jespravce(spojeni, a.uzivatel));
    if (a.prikaz == QLatin1String("leases"))
        return upravy(spojeni);
    if (a.prikaz == QLatin1String("release"))
        return uvolni(spojeni, a.id, jespravce(spojeni, a.uzivatel));
    // Whatever matched no name above ends here as copy-to. A new command needs its own branch
    // before this line, or it would start a copy with an empty cil.
    return kopiruj(spojeni, cil, programovaSlozka);
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come first: arguments() and the applicationDirPath() used in proved() depend on the
    // application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvlctl"));
    // qvlctl speaks English: the core's texts too, which the window shows in its own language.
    nastavzdrojzprav(anglickezpravy());
    int stav = navrat::chyba;
    try {
        const Argumenty a = ctiargumenty(QCoreApplication::arguments());
        // Help and version are answered without calling proved(), so they work without a
        // connection string or a reachable registry.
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
        // A wrong command line gets its own exit status and a hint to the help, so that a script
        // can tell it from a command that failed.
        zprava(e.zprava());
        zprava(QStringLiteral("Try \"qvlctl --help\"."));
        stav = navrat::pouziti;
    } catch (const Chyba& e) {
        zprava(e.zprava());
        stav = navrat::chyba;
    }
    // Reached after success and after both kinds of failure. By now proved() has returned or been
    // unwound, so the connection and the temporary file of kopiruj() are already gone when the
    // folder is given up.
    uvolnitempadresar();
    return stav;
}
