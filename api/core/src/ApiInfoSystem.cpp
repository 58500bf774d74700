// ApiInfo: the application's version and name, the operating system and the processor.
#include <string>

#include "foundation/SystemInfo.h"
#include "foundation/Version.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

int32_t ApiInfo::veltraVersion() { return kVersionNumber; }

const char* ApiInfo::veltraName() {
    // The application's display name, built by the same rule as the application's own.
    static const std::string name = std::string(kProductName) + " " + kVersionText;
    return name.c_str();
}

const char* ApiInfo::osVersionInfo() {
    thread_local std::string text;
    text = osVersionString(getOsVersionInfo());
    return text.c_str();
}

void ApiInfo::cpuInfo(const char** vendor, const char** model, uint32_t& clockKHz, uint32_t& cores) {
    thread_local std::string vendorText;
    thread_local std::string modelText;
    CpuInfo info = getCpuInfo();
    vendorText = std::move(info.vendor);
    modelText = std::move(info.brand);
    if (vendor != nullptr) *vendor = vendorText.c_str();
    if (model != nullptr) *model = modelText.c_str();
    clockKHz = info.frequencyKHz;
    cores = info.physicalCores;
}

}  // namespace Veltra
