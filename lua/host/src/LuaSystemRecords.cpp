// The system, memory, device and special-folder records, filled from the values their callers pass or, by
// their current() factories, from the exported API, the toolkit and the preferences.
#include "lua/host/LuaSystemRecords.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>

#include "lua/host/LuaScriptFiles.h"
#include "lua/host/LuaRenderEngine.h"

namespace Veltra {

namespace {

// Builds the property records that describe the host, its memory, its render devices and its
// special folders. Every value enters a record through this helper, together with a name and a
// description. Each default constructor passes placeholder values to the full constructor, so a
// record has the same properties whether or not real data is at hand. The factories query the
// engine, the toolkit and the preferences at the time of the call, so a record is a snapshot that
// must be made anew to see later values.
void addReadOnly(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, LuaProperties::Property(false, description, value));
}

// Decimal megabytes, not units of 1,048,576: 1,500,000 bytes give 1.5 and 24 GiB give about
// 25,769.8. A float keeps roughly seven digits, so large amounts are rounded.
float megabytes(uint64_t bytes) { return static_cast<float>(bytes) / 1000000.0f; }

int32_t counter(uint32_t count) { return static_cast<int32_t>(count); }

// Returns the full path as the toolkit knows it for the running user.
std::string specialLocation(juce::File::SpecialLocationType type) {
    return juce::File::getSpecialLocation(type).getFullPathName().toStdString();
}

// The file the running process was started from, as the kernel knows it.
std::string executableFile() {
    // /proc/self/exe is a link to the program file on Linux. Where it can't be read, error is set
    // instead of an exception being thrown, and the toolkit's answer is used.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? specialLocation(juce::File::currentExecutableFile) : path.string();
}

}  // namespace

// Gives a record with every property present, the texts empty and the numbers 0.
LuaSystemInfoProperties::LuaSystemInfoProperties() : LuaSystemInfoProperties("", 0, "", "", "", 0, 0) {}

// Three neighbouring parameters are plain strings, so the compiler won't notice a swapped
// operating system, vendor and model. The property names are the keys of the record, and renaming
// one changes what a reader has to ask for.
LuaSystemInfoProperties::LuaSystemInfoProperties(const std::string& version, int32_t versionNumber,
                                                 const std::string& os, const std::string& cpuVendor,
                                                 const std::string& cpuModel, int32_t cpuClockMHz,
                                                 int32_t cpuCores) {
    addReadOnly(*this, "veltraVersion", "VeltraRender version.", LuaValue(version));
    addReadOnly(*this, "veltraVersionNumber", "VeltraRender version number.", LuaValue(versionNumber));
    addReadOnly(*this, "os", "Operating system description.", LuaValue(os));
    addReadOnly(*this, "cpuVendor", "CPU vendor description.", LuaValue(cpuVendor));
    addReadOnly(*this, "cpuModel", "CPU model description.", LuaValue(cpuModel));
    addReadOnly(*this, "cpuClockMHz", "CPU clockspeed in MHz.", LuaValue(cpuClockMHz));
    addReadOnly(*this, "cpuNbCores", "CPU number of cores.", LuaValue(cpuCores));
}

// Zero bytes and default counters give a complete record without asking the render engine.
LuaMemoryUsageProperties::LuaMemoryUsageProperties() : LuaMemoryUsageProperties(0, 0, 0, Counters()) {}

// The three amounts arrive in bytes and are stored in megabytes. They are taken as given: nothing
// here makes used and free add up to the total.
LuaMemoryUsageProperties::LuaMemoryUsageProperties(uint64_t usedBytes, uint64_t freeBytes, uint64_t totalBytes,
                                                   const Counters& counters) {
    addReadOnly(*this, "usedMemory", "The amount of used memory on the devices in MB.",
                LuaValue(megabytes(usedBytes)));
    addReadOnly(*this, "freeMemory", "The amount of free memory on the devices in MB.",
                LuaValue(megabytes(freeBytes)));
    addReadOnly(*this, "totalMemory", "The amount total amount of available memory in MB.",
                LuaValue(megabytes(totalBytes)));
    addReadOnly(*this, "displTriangleCount", "The number of displacement triangles on the devices.",
                LuaValue(counter(counters.displacedTriangles)));
    addReadOnly(*this, "triangleCount", "The number of triangles on the devices.",
                LuaValue(counter(counters.triangles)));
    addReadOnly(*this, "hairCount", "The number of hair segments on the devices.",
                LuaValue(counter(counters.hairSegments)));
    addReadOnly(*this, "meshCount", "The number of meshes on the devices.", LuaValue(counter(counters.meshes)));
    addReadOnly(*this, "voxelCount", "The number of voxels on the devices.", LuaValue(counter(counters.voxels)));
    addReadOnly(*this, "sphereCount", "The number of spheres on the devices.", LuaValue(counter(counters.spheres)));
}

LuaMemoryUsageProperties LuaMemoryUsageProperties::current() {
    // The engine fills these through reference parameters, and starting at 0 gives them a defined
    // value before the call.
    uint64_t used = 0, available = 0, total = 0;
    Counters counters;
    // The order of the arguments matters, as several neighbours have the same kind of value: plain
    // triangles come before displaced ones here, while the record lists the displaced ones first.
    luaRenderEngine().getMemoryUsage(used, available, total, counters.triangles, counters.displacedTriangles,
                                    counters.hairSegments, counters.meshes, counters.voxels, counters.spheres);
    return LuaMemoryUsageProperties(used, available, total, counters);
}

// The index -1 can't be mistaken for a real device, because forDevice numbers devices from 1.
LuaDeviceProperties::LuaDeviceProperties() : LuaDeviceProperties(-1, "render device", 30, false, false, 0) {}

// index is stored exactly as passed, so a caller that starts from an engine index has to add the 1
// itself, as forDevice does.
LuaDeviceProperties::LuaDeviceProperties(int32_t index, const std::string& name, int32_t computeModel, bool active,
                                         bool supported, int32_t deviceState) {
    addReadOnly(*this, "name", "Name of the device.", LuaValue(name));
    addReadOnly(*this, "computeModel", "Cuda compute model of the device.", LuaValue(computeModel));
    addReadOnly(*this, "active", "true if the device is enabled for rendering.", LuaValue(active));
    addReadOnly(*this, "index", "Index of the device.", LuaValue(index));
    addReadOnly(*this, "supported", "True if the device is supported by Veltra, false otherwise.",
                LuaValue(supported));
    addReadOnly(*this, "deviceState", "Render device state (veltra.renderDeviceState enum value).",
                LuaValue(deviceState));
}

// The engine counts devices from 0 and the record from 1, in keeping with Lua's habit: engine
// index 0 is stored as 1. The engine calls go on using the unshifted number.
LuaDeviceProperties LuaDeviceProperties::forDevice(unsigned apiIndex) {
    LuaRenderEngine& engine = luaRenderEngine();
    const char* name = engine.getDeviceName(apiIndex);
    // Building a std::string from a null pointer is undefined, so a device without a name gets an
    // empty one.
    return LuaDeviceProperties(static_cast<int32_t>(apiIndex) + 1, name != nullptr ? name : "",
                               engine.getDeviceComputeModel(apiIndex), engine.getRenderDeviceActivity(apiIndex),
                               engine.isSupportedDevice(apiIndex),
                               static_cast<int32_t>(engine.renderDeviceState(apiIndex)));
}

// All six paths are empty here; current() supplies the real ones.
LuaSpecialDirectories::LuaSpecialDirectories() : LuaSpecialDirectories("", "", "", "", "", "") {}

// Six strings in a row, so a swapped pair would compile and only show up as wrong paths. Keep
// calls in the order home, documents, desktop, temporary folder, executable, scripts.
LuaSpecialDirectories::LuaSpecialDirectories(const std::string& userHome, const std::string& userDocuments,
                                             const std::string& userDesktop, const std::string& temp,
                                             const std::string& executable, const std::string& userScripts) {
    addReadOnly(*this, "userHomeDirectory", "Absolute path to the user's home directory.", LuaValue(userHome));
    addReadOnly(*this, "userDocumentsDirectory", "Absolute path to the user's documents directory.",
                LuaValue(userDocuments));
    addReadOnly(*this, "userDesktopDirectory", "Absolute path to the user's desktop directory.",
                LuaValue(userDesktop));
    addReadOnly(*this, "tempDirectory", "Absolute path to the user's temporary directory.", LuaValue(temp));
    addReadOnly(*this, "currentExecutableFile", "Absolute path to the executable file.", LuaValue(executable));
    addReadOnly(*this, "userScriptDirectory", "Absolute path to the user's script directory.",
                LuaValue(userScripts));
}

// Four paths come from the toolkit, the executable from the system link where it can be read, and
// the script folder from the preferences. That last one is empty when the user has set no folder,
// so a script should expect an empty text there.
LuaSpecialDirectories LuaSpecialDirectories::current() {
    return LuaSpecialDirectories(specialLocation(juce::File::userHomeDirectory),
                                 specialLocation(juce::File::userDocumentsDirectory),
                                 specialLocation(juce::File::userDesktopDirectory),
                                 specialLocation(juce::File::tempDirectory), executableFile(),
                                 userScriptDirectory().getFullString());
}

}  // namespace Veltra
