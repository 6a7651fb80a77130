/*
 * Turns the command line into a checked Argumenty or throws Chybapouziti for the first rule
 * broken. Qt's parser separates options from positional arguments; the rules after it go from the
 * general to the particular: help and version, repeated or empty options, the command and its
 * argument count, options tied to one command, ids, and finally who reads standard input. Later
 * checks index into the arguments on the strength of the earlier count check, so their order
 * matters. A new command needs an entry in the count table, in the help text and in the message
 * for a missing command, and in sid if it takes an id.
 */
#include "cli/argumenty.h"

#include "cli/navrat.h"

#include <QCommandLineParser>
#include <QHash>
#include <utility>

namespace {

// The subcommands and how many arguments each takes.
const QHash<QString, int> pocetparametru = {
    {QStringLiteral("import"), 1},          {QStringLiteral("export"), 2},  {QStringLiteral("find"), 1},
    {QStringLiteral("verify"), 0},          {QStringLiteral("copy-to"), 1}, {QStringLiteral("versions"), 1},
    {QStringLiteral("restore-version"), 1}, {QStringLiteral("trash"), 0},   {QStringLiteral("restore"), 1},
    {QStringLiteral("purge"), 0},           {QStringLiteral("leases"), 0},  {QStringLiteral("release"), 1},
};

// The subcommands whose one argument is an id.
bool sid(const QString& prikaz) {
    // Every name listed here must have the count 1 in the table above, because ctiargumenty reads
    // argument 0 as the id without checking the size again.
    return prikaz == QLatin1String("versions") || prikaz == QLatin1String("restore-version") ||
           prikaz == QLatin1String("restore") || prikaz == QLatin1String("release");
}

} // namespace

// The text is one constant. The defaults quoted in it (30 days, 20 versions, 180 days) follow no
// setting, so a change of a default has to be repeated here by hand.
QString napoveda() {
    return QStringLiteral(
        "Usage: qvlctl [options] COMMAND [arguments]\n"
        "\n"
        "Commands:\n"
        "  import DIR [--into NAME]   store the files of DIR in the folder NAME (default: DIR's name),\n"
        "                             each subfolder's files in NAME/sub/path; files already stored\n"
        "                             with the same name, size and content are skipped\n"
        "  export NAME DIR            write every file of the folder NAME into DIR\n"
        "  find TEXT                  files whose name or description contains TEXT, letter case\n"
        "                             ignored: folder<TAB>file<TAB>id per line\n"
        "  verify                     check that every stored content is whole; lists damaged ones\n"
        "                             and contents that belong to no file, version or trash item\n"
        "  copy-to CONNECTION         copy the whole registry into the empty database CONNECTION names;\n"
        "                             \"-\" reads CONNECTION as one line of standard input\n"
        "  versions ID                the earlier contents of file ID, newest first:\n"
        "                             version<TAB>time written<TAB>who wrote it<TAB>bytes per line\n"
        "  restore-version VERSION    make the version the file's content again; what the file held\n"
        "                             is kept as a version\n"
        "  trash                      what the trash holds, newest first:\n"
        "                             item<TAB>folder<TAB>file (empty for a folder)<TAB>who<TAB>when\n"
        "  restore ITEM               put the trash item back and print its id (a file whose name is\n"
        "                             taken in its folder gets \" (obnoveno)\" before its extension)\n"
        "  purge [--all]              remove what has expired: trash items older than the registry's\n"
        "                             trash days (30), versions beyond its count per file (20) or\n"
        "                             older than its version days (180); --all (administrator only)\n"
        "                             empties the trash and removes every version\n"
        "  leases                     the files open for editing now, by folder and file:\n"
        "                             file<TAB>folder<TAB>file name<TAB>who<TAB>computer<TAB>since\n"
        "  release ID                 end the edit lease on file ID, whoever holds it (administrator\n"
        "                             only); a file without a lease is no error\n"
        "\n"
        "Options:\n"
        "  --folder DIR               program folder whose connection file and local settings are\n"
        "                             used (default: the folder of qvlctl)\n"
        "  --connection STRING        connection string to use instead of the folder's connection file;\n"
        "                             \"-\" reads it as one line of standard input\n"
        "  --connection-file PATH     the same, read from a file only its owner may read (mode 600)\n"
        "  --user NAME                stamp written rows with this user (asks for the PIN when user\n"
        "                             management is on; read from standard input when it is no terminal)\n"
        "  -h, --help                 this text\n"
        "  --version                  the version\n"
        "\n"
        "Exit status: 0 done; 1 damaged or unowned content found (verify, export) or a copied content\n"
        "differs (copy-to); 2 wrong command line; 3 any other error. Messages go to standard error.\n");
}

// Expects the program name as the first element, which the parser skips. Fields are filled as the
// checks proceed, but a caller never sees a half-checked result, since every broken rule throws.
Argumenty ctiargumenty(const QStringList& argumenty) {
    QCommandLineParser parser;
    // Options may stand after the command, as in "import DIR --into NAME". A bare "-" still counts
    // as a positional argument, which copy-to needs, and "--" ends the options, so "find -- -x"
    // searches for "-x".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // The descriptions are left empty because the help text comes from napoveda and not from the
    // parser. An option with a value name such as DIR takes a value; one without is a plain
    // switch.
    const QCommandLineOption slozka(QStringLiteral("folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption connection(QStringLiteral("connection"), QString(), QStringLiteral("STRING"));
    const QCommandLineOption connectionfile(QStringLiteral("connection-file"), QString(),
                                            QStringLiteral("PATH"));
    const QCommandLineOption uzivatel(QStringLiteral("user"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption into(QStringLiteral("into"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption vse(QStringLiteral("all"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({slozka, connection, connectionfile, uzivatel, into, vse, help, version});
    // parse only reports failure, whereas process would print a message and end the program
    // itself. A parse error is thrown even when --help is present, as this comes first.
    if (!parser.parse(argumenty))
        throw Chybapouziti(parser.errorText());

    Argumenty a;
    a.napoveda = parser.isSet(help);
    a.verze = parser.isSet(version);
    // Returning here lets "qvlctl --help" work without a command. The command and the other
    // options stay at their defaults and are not checked.
    if (a.napoveda || a.verze)
        return a;

    const std::pair<const QCommandLineOption*, QLatin1String> shodnotou[] = {
        {&slozka, QLatin1String("--folder")},
        {&connection, QLatin1String("--connection")},
        {&connectionfile, QLatin1String("--connection-file")},
        {&uzivatel, QLatin1String("--user")},
        {&into, QLatin1String("--into")},
    };
    for (const auto& [volba, nazev] : shodnotou) {
        // The parser's value gives the last of several, so "--user A --user B" would quietly take
        // B without this check.
        if (parser.values(*volba).size() > 1)
            throw Chybapouziti(QStringLiteral("%1 may be given once.").arg(nazev));
        // "--folder=" is set but empty. Refusing it means that from here on an empty string stands
        // for an option not given, which the tests on a.connection, a.connectionfile and
        // a.uzivatel below rely on.
        if (parser.isSet(*volba) && parser.value(*volba).isEmpty())
            throw Chybapouziti(QStringLiteral("%1 needs a value.").arg(nazev));
    }
    a.slozka = parser.value(slozka);
    a.connection = parser.value(connection);
    a.connectionfile = parser.value(connectionfile);
    if (!a.connection.isEmpty() && !a.connectionfile.isEmpty())
        throw Chybapouziti(QStringLiteral("--connection and --connection-file exclude each other."));
    a.uzivatel = parser.value(uzivatel);
    a.into = parser.value(into);

    QStringList pozice = parser.positionalArguments();
    if (pozice.isEmpty())
        throw Chybapouziti(
            QStringLiteral("No command given (import, export, find, verify, copy-to, versions, "
                           "restore-version, trash, restore, purge, leases, release)."));
    // Taking the command off the list leaves just its own arguments, so the size can be compared
    // with the table directly. "export NAME" leaves one where two are needed and is refused. Names
    // match by exact letter case.
    a.prikaz = pozice.takeFirst();
    const auto pocet = pocetparametru.constFind(a.prikaz);
    if (pocet == pocetparametru.cend())
        throw Chybapouziti(QStringLiteral("Unknown command \"%1\".").arg(a.prikaz));
    if (pozice.size() != *pocet)
        throw Chybapouziti(QStringLiteral("%1 takes %2 argument(s), %3 given.")
                               .arg(a.prikaz)
                               .arg(*pocet)
                               .arg(pozice.size()));
    // The value was already copied above, before the command was known, so whether it belongs
    // there can be judged only now.
    if (parser.isSet(into) && a.prikaz != QLatin1String("import"))
        throw Chybapouziti(QStringLiteral("--into belongs to import only."));
    // An empty string counts as an argument, so a quoted but unset shell variable passes the count
    // check. For export, QDir would take an empty DIR as the current folder.
    for (const QString& p : pozice)
        if (p.isEmpty())
            throw Chybapouziti(QStringLiteral("%1 takes no empty argument.").arg(a.prikaz));
    a.parametry = pozice;
    if (parser.isSet(vse) && a.prikaz != QLatin1String("purge"))
        throw Chybapouziti(QStringLiteral("--all belongs to purge only."));
    a.vse = parser.isSet(vse);
    if (sid(a.prikaz)) {
        bool ok = false;
        // Text such as "12x" and numbers too large for 64 bits clear ok. "0" converts well and is
        // refused by the range test, so an id of 0 in the result means that the command takes
        // none.
        a.id = a.parametry.at(0).toLongLong(&ok);
        if (!ok || a.id <= 0)
            throw Chybapouziti(QStringLiteral("%1 takes an id, a whole number above 0; \"%2\" is none.")
                                   .arg(a.prikaz, a.parametry.at(0)));
    }

    // Standard input gives one line to one reader.
    const bool spojenizevstupu = a.connection == QLatin1String("-");
    // The command is compared first because at(0) needs an element: "trash" has no arguments,
    // while copy-to is known to have one after the count check. For other commands "-" is ordinary
    // text, so "find -" searches for a dash.
    const bool cilzevstupu = a.prikaz == QLatin1String("copy-to") && a.parametry.at(0) == QLatin1String("-");
    if (spojenizevstupu && cilzevstupu)
        throw Chybapouziti(QStringLiteral("Only one connection string can come from standard input; give the "
                                          "other with --connection-file or on the command line."));
    // Whether a PIN is asked for depends on the database, which is not open yet, so the
    // combination is refused even where no PIN would be needed. A connection string read as the
    // PIN, or the reverse, is thereby ruled out.
    if ((spojenizevstupu || cilzevstupu) && !a.uzivatel.isEmpty())
        throw Chybapouziti(QStringLiteral("--user may read a PIN from standard input, so a connection string "
                                          "cannot come from it too; give it with --connection-file."));
    return a;
}
