#pragma once

#include <QString>

// The stored size of a file, in the column soubory.velikost: kilobytes as a currency value of four
// places (the bytes divided by 1024, half away from zero), stored with two places (again half away from
// zero). Adding and write-back both store it this way; counted in 64 bits.

// The stored kilobytes in hundredths: 87 bytes give 9 (0.0850 kB, then 0.09).
qint64 velikostvsetinach(qint64 bajtu);
// The same as decimal text ("1.50", "0.98", "0.00"), bound as is so that no binary fraction comes between.
QString velikostkb(qint64 bajtu);
