// Operating-system, processor and memory records of this machine, and the version texts.
#pragma once

#include <cstdint>
#include <string>

struct OsVersionInfo {
    uint32_t kind = 0;                   // 1 Windows, 2 macOS, 3 Linux
    uint32_t version = 0;                // major << 16 | minor << 8 | patch (Windows: a release code)
    uint32_t applicationWordSize = 0;    // 1 = 32-bit, 2 = 64-bit
    uint32_t systemWordSize = 0;         // 1 = 32-bit, 2 = 64-bit
};

struct CpuInfo {
    std::string vendor;
    std::string brand;
    uint32_t frequencyKHz = 0;
    uint32_t physicalCores = 0;
};

struct MemoryInfo {
    uint64_t physical = 0;   // bytes of physical memory
    uint64_t used = 0;       // bytes in active, inactive and unevictable pages
    uint64_t resident = 0;   // resident size of this process
};

OsVersionInfo getOsVersionInfo();
std::string osVersionString(const OsVersionInfo& info);
std::string systemSignatureString(const OsVersionInfo& info);
std::string appVersionString(const OsVersionInfo& info);
// "%u.%02u - %u" of a packed version number: 3040000 gives "3.04 - 3040000".
std::string versionString(uint32_t version);

CpuInfo getCpuInfo();
// The processors this process may run on (its CPU affinity), at least 1: the worker count that fills them.
unsigned usableProcessorCount();
MemoryInfo getMemoryInfo();

// Parsers of the kernel's text files, exposed for tests.
CpuInfo parseCpuInfo(const std::string& procCpuinfo);
MemoryInfo parseMemInfo(const std::string& procMeminfo);
