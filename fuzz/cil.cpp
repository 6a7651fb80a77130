// One libFuzzer target: QVL_FUZZ_VSTUP names its entry function in fuzz/vstupy.h.
#include "fuzz/vstupy.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray vstup = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!fuzz::QVL_FUZZ_VSTUP(vstup))
        std::abort();
    return 0;
}
