// Fuzz target: the resource data file reader. Each input is written as "veltra.dat" into a folder the target
// makes once, read with a binding that asks for the first, the last and one record beyond the list, and
// released again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/ResourceData.h"
#include "foundation/FileName.h"

namespace {

std::filesystem::path folder;

void removeFolder() { std::filesystem::remove_all(folder); }

bool askForSomeRecords() {
    const unsigned char* data = nullptr;
    int32_t size = 0;
    const int32_t count = Veltra::resourceRecordCount();
    for (const int32_t index : {0, count - 1, count}) {
        if (Veltra::binaryResource(index, data, size) && data != nullptr && size > 0) {
            volatile unsigned char sum = data[0] ^ data[size - 1];
            (void)sum;
        }
    }
    return true;
}

bool prepare() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltra_fuzz_dat_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
    std::atexit(removeFolder);
    Veltra::setResourceBinding(&askForSomeRecords);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = prepare();
    if (!ready) return 0;
    std::ofstream(folder / "veltra.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string error;
    Veltra::loadResourceDataFile(error, FileName(folder.string()));
    Veltra::releaseResourceData();
    return 0;
}
