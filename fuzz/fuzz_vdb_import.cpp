// Fuzz target: the OpenVDB volume import of arbitrary bytes, read as a ".vdb" file by OpenVDB's stream reader
// (delayed loading off) and imported into a volume file resource, the way a load does.
#include <openvdb/openvdb.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "vdb/VdbFileVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialized = (openvdb::initialize(), true);
    (void)initialized;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    vdb::VdbFileVolume volume(PackagedFileName(), "");
    if (volume.settings() == nullptr) return 0;
    try {
        openvdb::io::Stream stream(input, false);
        volume.importStream(stream);
    } catch (const std::exception&) {
        // A damaged file: the load logs OpenVDB's text.
    }
    return 0;
}
