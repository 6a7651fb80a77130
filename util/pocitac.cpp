/*
 * Answers questions about the user and the machine from the system's user and group databases. A
 * failed query gives false or an empty text.
 */
#include "util/fce_import_so.h"

#include <QSysInfo>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// The groups whose members may administer the machine.
bool jeskupinaspravcu(gid_t skupina) {
    for (const char* nazev : {"sudo", "wheel", "admin"}) {
        // getgrnam gives null for a group the system lacks, and its record may be overwritten by
        // the next call, so it is compared at once.
        const group* g = getgrnam(nazev);
        if (g && g->gr_gid == skupina)
            return true;
    }
    return false;
}

} // namespace

bool isadmin() {
    if (geteuid() == 0)
        return true;
    // The groups of the process itself, as they were when its session began.
    const int pocet = getgroups(0, nullptr);
    if (pocet < 0)
        return false;
    std::vector<gid_t> skupiny(static_cast<size_t>(pocet) + 1);
    const int nacteno = getgroups(pocet, skupiny.data());
    if (nacteno < 0)
        return false;
    skupiny.resize(static_cast<size_t>(nacteno));
    // The system need not list the effective group among the others, so it is added.
    skupiny.push_back(getegid());
    for (gid_t skupina : skupiny)
        if (jeskupinaspravcu(skupina))
            return true;
    return false;
}

QString getuzivatelpc() {
    long delka = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (delka <= 0)
        delka = 16384;
    std::vector<char> buffer(static_cast<size_t>(delka));
    passwd zaznam{};
    passwd* vysledek = nullptr;
    // A user without an entry gives 0 with a null vysledek, so both are tested. The name points
    // into buffer.
    if (getpwuid_r(geteuid(), &zaznam, buffer.data(), buffer.size(), &vysledek) != 0 || !vysledek)
        return {};
    return QString::fromLocal8Bit(vysledek->pw_name).trimmed();
}

QString getnazevpc() {
    return QSysInfo::machineHostName();
}
