// Fuzz target: the OpenVDB volume import of arbitrary bytes as a load of a ".vdb" file does it: the bytes are
// written to a file of this process and loaded into a volume file resource, so that the project's own checks
// of the stream's layout run before OpenVDB's reader sees them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vdb/VdbFileVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz_vdb_import." + std::to_string(getpid()) + ".vdb")).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vdb::VdbFileVolume volume(PackagedFileName(FileName(path), FileName()), "");
    // A damaged file is logged and leaves the volume invalid; nothing may escape the load.
    volume.load(nullptr, nullptr);
    std::error_code error;
    std::filesystem::remove(path, error);
    return 0;
}
