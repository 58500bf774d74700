// The property records that tell scripts about the machine and the application: the system (version,
// operating system, processor), the render memory with the scene counters, one render device, and the
// special folders. Each constructor fills the whole record from the values given; every property is a single
// read-only value, so a table a script holds is a snapshot.
#pragma once

#include <cstdint>
#include <string>

#include "lua/host/LuaProperties.h"

namespace Veltra {

class LuaSystemInfoProperties : public LuaProperties {
public:
    // The documented prototype: empty texts and zero numbers.
    LuaSystemInfoProperties();
    LuaSystemInfoProperties(const std::string& version, int32_t versionNumber, const std::string& os,
                            const std::string& cpuVendor, const std::string& cpuModel, int32_t cpuClockMHz,
                            int32_t cpuCores);
};

// Memory in megabytes of 1,000,000 bytes (as floats) and the six scene counters, each under its own key.
class LuaMemoryUsageProperties : public LuaProperties {
public:
    struct Counters {
        uint32_t triangles = 0;
        uint32_t displacedTriangles = 0;
        uint32_t hairSegments = 0;
        uint32_t meshes = 0;
        uint32_t voxels = 0;
        uint32_t spheres = 0;
    };

    // The documented prototype: every number 0.
    LuaMemoryUsageProperties();
    LuaMemoryUsageProperties(uint64_t usedBytes, uint64_t freeBytes, uint64_t totalBytes, const Counters& counters);
    // From one call of the render engine's memory figures.
    static LuaMemoryUsageProperties current();
};

class LuaDeviceProperties : public LuaProperties {
public:
    // The documented prototype: index -1, "render device", compute model 30, not active, not supported, state 0.
    LuaDeviceProperties();
    // The index is the 1-based one scripts use.
    LuaDeviceProperties(int32_t index, const std::string& name, int32_t computeModel, bool active, bool supported,
                        int32_t deviceState);
    // The device the exported API counts from 0, reported under its 1-based index; the caller checks the index.
    static LuaDeviceProperties forDevice(unsigned apiIndex);
};

class LuaSpecialDirectories : public LuaProperties {
public:
    // The documented prototype: six empty paths.
    LuaSpecialDirectories();
    LuaSpecialDirectories(const std::string& userHome, const std::string& userDocuments,
                          const std::string& userDesktop, const std::string& temp, const std::string& executable,
                          const std::string& userScripts);
    // The toolkit's special locations, the running executable and the user script folder setting.
    static LuaSpecialDirectories current();
};

}  // namespace Veltra
