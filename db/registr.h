#pragma once

#include "util/chyba.h"

#include <QString>
#include <QStringList>

class Connection1;

// Reaching a registry: the connection string of the program folder, the connection on it, the database the
// program works in, and the check that this database holds the program's tables. The window's start-up and
// qvlctl both come this way; Volbyregistru says where they part, and what the window shows of it (its boxes,
// the recovery) comes back to it as results and errors.

// Where the connection string of a program folder came from.
enum class Zdrojpripojeni {
    sifrovany, // "mssqlqvl.sdl"
    prosty,    // "mssqlqvl.udl"
    vychozi,   // no connection file: the embedded default on the program folder
};

struct Pripojenislozky {
    QString retezec; // as the file gave it, without the line break at its end
    Zdrojpripojeni zdroj = Zdrojpripojeni::vychozi;
};

// The connection string of a program folder: its ciphered connection file, else its plain one, else the
// embedded default on the folder itself. sifrovat: a plain file that was read is ciphered into
// "mssqlqvl.sdl" and deleted, as the window's start does (failures of either are ignored); otherwise nothing
// in the folder is written or deleted. Throws Chyba when a connection file cannot be read.
Pripojenislozky connectionstringslozky(const QString& programovaSlozka, bool sifrovat);

struct Volbyregistru {
    // Connect to the database the string names, as the window does: a database the server lacks fails the
    // connection, the program's own qvl aside. Otherwise connect with no database chosen and look the named
    // one up by name, so that a missing one is told as missing, never made by connecting.
    bool skatalogem = false;
    // Make sure the program's own database qvl exists beside the one worked in, creating it when missing.
    bool zajistivychozi = false;
    // Create the database worked in, with the program's tables, when it is missing.
    bool vytvorit = false;
    // Refuse a database without the program's tables as no qvl database.
    bool odmitnicizi = false;
};

// The database the program works in, once it is reached.
struct Registr {
    QString databaze;
    // The program's tables it lacks (slozky, soubory, uzivatele); empty for a qvl database.
    QStringList chybi;
};

// The program's own database qvl was missing and could not be created (zajistivychozi); carries the
// message of its creation.
class Chybavychozi : public Chyba {
public:
    using Chyba::Chyba;
};

// Opens the connection on the string (pripravconnectionstring first) with its session set-up. Gives the
// database the string names, empty when it names none (an empty Initial Catalog or "master"); with the
// catalog, the name as the server spells it. Throws Chyba when the connection cannot be opened.
QString pripojregistr(Connection1& spojeni, const QString& connectionString, const Volbyregistru& volby);

// Moves the open connection to the database to work in, pojmenovana as pripojregistr gave it, or qvl when
// that is empty; qvl and that database are created as volby say. A database missing without vytvorit is an
// error. Ends with pripravregistr. Throws Chybavychozi as said above, Chyba for anything else.
Registr vyberregistr(Connection1& spojeni, const QString& pojmenovana, const QString& programovaSlozka,
                     const Volbyregistru& volby);

// pripojregistr and vyberregistr, for a caller that meets every failure alike.
Registr otevriregistr(Connection1& spojeni, const QString& connectionString, const QString& programovaSlozka,
                      const Volbyregistru& volby);

// The step every registry takes once it is open on the database worked in, whichever way it was reached:
// its tables are checked, and what is done to a registry on opening it is done only to a database that has
// them all. Gives the tables it lacks; with odmitnicizi a lack is Chyba instead, in qvlctl's words.
QStringList pripravregistr(Connection1& spojeni, bool odmitnicizi);
