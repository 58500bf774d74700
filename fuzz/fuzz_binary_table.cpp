// Fuzz target: the typed binary container reader on arbitrary bytes, loading every blob it finds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "binary/BinaryTableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_shared<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
    std::string magic;
    uint32_t version = 0;
    readBinaryTableFile(stream, magic, version);
    return 0;
}
