// The process's peak resident memory, for tests that bound what an input may make the program allocate.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// The peak resident memory in KiB since the last reset (-1 where the kernel does not say).
inline long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// What a bound on resident memory is multiplied by in this build: the race checker keeps about four bytes of
// shadow beside every byte the program touches, and its own records on top.
#if defined(__SANITIZE_THREAD__)
inline constexpr long kResidentBoundScale = 5;
#else
inline constexpr long kResidentBoundScale = 1;
#endif

// Makes the next reading of peakResidentKiB start from what is resident now.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace testsupport
