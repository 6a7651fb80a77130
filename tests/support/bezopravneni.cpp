/*
 * Reads the calling thread's capabilities, clears three bits of the effective set and puts the
 * saved words back at the end. The permitted set stays untouched, which is what lets the kernel
 * accept the restore. The object must end on the thread that made it, since pid 0 in the header
 * means the calling thread.
 */
#include "support/bezopravneni.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Version 3 of the interface spreads the 64 bits over two 32-bit words, so the array needs two
// elements.
bool ctischopnosti(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct hlava{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &hlava, data) == 0;
}

bool nastavschopnosti(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct hlava{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &hlava, data) == 0;
}

} // namespace

BezOpravneni::BezOpravneni() {
    __user_cap_data_struct data[2]{};
    if (!ctischopnosti(data)) {
        m_ok = false;
        return;
    }
    m_puvodni[0] = data[0].effective;
    m_puvodni[1] = data[1].effective;
    const unsigned maska = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    // With none of the bits set there is nothing to drop: m_ok stays true and the destructor
    // restores nothing.
    if (!(data[0].effective & maska))
        return;
    data[0].effective &= ~maska;
    m_ok = nastavschopnosti(data);
    m_zmeneno = m_ok;
}

BezOpravneni::~BezOpravneni() {
    if (!m_zmeneno)
        return;
    __user_cap_data_struct data[2]{};
    if (!ctischopnosti(data))
        return;
    data[0].effective = m_puvodni[0];
    data[1].effective = m_puvodni[1];
    nastavschopnosti(data);
}
