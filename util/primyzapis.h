#pragma once

#include <QtGlobal>

class QIODevice;

// Writes the start of data to a regular file by handing the caller's pages to the kernel (vmsplice into a
// pipe, splice from it into the file), which copies them into the file's pages itself. On some machines
// write(2) pays many times more system time for the same bytes, because it copies them from the process's
// memory. Returns how many bytes went this way: fewer than delka, down to 0, when the device is not a
// regular file or the file system does not take spliced pages, and the caller writes the rest as usual.
// The device's position follows the bytes written. Throws Chyba when the file refuses them (a full disk).
qint64 zapisprimo(QIODevice& cil, const char* data, qint64 delka);
