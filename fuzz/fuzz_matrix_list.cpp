// Fuzz target: the scatter node's matrix list text on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "foundation/NumberList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MatrixList matrices;
    parseMatrixList(reinterpret_cast<const char*>(data), size, matrices);
    return 0;
}
