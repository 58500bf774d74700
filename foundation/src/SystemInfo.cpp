#include "foundation/SystemInfo.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "foundation/Version.h"

namespace {

std::string readTextFile(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits "key : value" lines; false for lines without a colon.
bool splitKeyValue(const std::string& line, std::string& key, std::string& value) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(line.substr(0, colon));
    value = trim(line.substr(colon + 1));
    return true;
}

uint64_t parseUnsigned(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    return (end == text.c_str() || errno == ERANGE) ? 0 : v;
}

const char* windowsReleaseName(uint32_t code) {
    static const char* const names[] = {"(unknown) ", "XP ",  "Server 2003 ",    "Vista ", "Server 2008 ",
                                        "Server 2008 R2 ", "7 ", "Server 2012 ", "8 ",      "Server 2012 R2 ",
                                        "8.1 ",       "Server 2016 ", "10 "};
    return code < std::size(names) ? names[code] : "";
}

}  // namespace

OsVersionInfo getOsVersionInfo() {
    OsVersionInfo info;
    info.kind = 3;
    info.applicationWordSize = sizeof(void*) == 8 ? 2 : 1;
    struct utsname names {};
    if (::uname(&names) == 0) {
        unsigned major = 0, minor = 0, patch = 0;
        std::sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
        info.version = ((major & 0xFFFFu) << 16) | ((minor & 0xFFu) << 8) | (patch & 0xFFu);
        info.systemWordSize = std::string(names.machine) == "i386" ? 1 : 2;
    }
    return info;
}

std::string osVersionString(const OsVersionInfo& info) {
    std::string text;
    const auto versionTriple = [&] {
        return std::to_string((info.version >> 16) & 0xFF) + "." + std::to_string((info.version >> 8) & 0xFF) + "." +
               std::to_string(info.version & 0xFF) + " ";
    };
    if (info.kind == 2)
        text = "Mac OS X " + versionTriple();
    else if (info.kind == 3)
        text = "Linux " + versionTriple();
    else if (info.kind == 1)
        text = std::string("Windows ") + windowsReleaseName(info.version);
    if (info.systemWordSize == 2)
        text += "64-bit";
    else if (info.systemWordSize == 1)
        text += "32-bit";
    return text;
}

std::string systemSignatureString(const OsVersionInfo& info) {
    char text[128];
    if (info.kind == 1)
        std::snprintf(text, sizeof text, "%u %u %u %u %d", info.kind, info.version, info.systemWordSize,
                      info.applicationWordSize, Veltra::kVersionNumber);
    else
        std::snprintf(text, sizeof text, "%u %u.%u.%u %u %u %d", info.kind, info.version >> 16,
                      (info.version >> 8) & 0xFF, info.version & 0xFF, info.systemWordSize, info.applicationWordSize,
                      Veltra::kVersionNumber);
    return text;
}

std::string appVersionString(const OsVersionInfo& info) {
    std::string text = Veltra::kVersionText;
    if (info.applicationWordSize == 1)
        text += " 32-bit";
    else if (info.applicationWordSize == 2)
        text += " 64-bit";
    return text;
}

std::string versionString(uint32_t version) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%u.%02u - %u", version / 1000000, (version % 1000000) / 10000, version);
    return buffer;
}

CpuInfo parseCpuInfo(const std::string& procCpuinfo) {
    CpuInfo info;
    std::istringstream lines(procCpuinfo);
    std::string line, key, value;
    std::string physicalId;
    std::set<std::pair<std::string, std::string>> cores;  // (physical id, core id)
    uint32_t processors = 0;
    while (std::getline(lines, line)) {
        if (!splitKeyValue(line, key, value)) continue;
        if (key == "processor") {
            ++processors;
            physicalId.clear();
        } else if (key == "vendor_id" && info.vendor.empty()) {
            info.vendor = value;
        } else if (key == "model name" && info.brand.empty()) {
            info.brand = value;
        } else if (key == "cpu MHz" && info.frequencyKHz == 0) {
            info.frequencyKHz = static_cast<uint32_t>(std::strtod(value.c_str(), nullptr) * 1000.0 + 0.5);
        } else if (key == "physical id") {
            physicalId = value;
        } else if (key == "core id") {
            cores.emplace(physicalId, value);
        }
    }
    info.physicalCores = cores.empty() ? processors : static_cast<uint32_t>(cores.size());
    return info;
}

MemoryInfo parseMemInfo(const std::string& procMeminfo) {
    MemoryInfo info;
    std::istringstream lines(procMeminfo);
    std::string line, key, value;
    uint64_t active = 0, inactive = 0, unevictable = 0;
    while (std::getline(lines, line)) {
        if (!splitKeyValue(line, key, value)) continue;
        const uint64_t bytes = parseUnsigned(value) * 1024;  // values are in kB
        if (key == "MemTotal")
            info.physical = bytes;
        else if (key == "Active")
            active = bytes;
        else if (key == "Inactive")
            inactive = bytes;
        else if (key == "Unevictable")
            unevictable = bytes;
    }
    info.used = active + inactive + unevictable;
    return info;
}

CpuInfo getCpuInfo() { return parseCpuInfo(readTextFile("/proc/cpuinfo")); }

unsigned usableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

MemoryInfo getMemoryInfo() {
    MemoryInfo info = parseMemInfo(readTextFile("/proc/meminfo"));
    std::istringstream statm(readTextFile("/proc/self/statm"));
    uint64_t size = 0, resident = 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    if ((statm >> size >> resident) && page > 0) info.resident = resident * static_cast<uint64_t>(page);
    return info;
}
