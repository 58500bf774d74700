// The CPU driver's worker count as the environment gives it (VELTRA_CPU_THREADS).
#include <charconv>
#include <cstdlib>

#include "cuda_driver/CpuDriverConfig.h"

// Turns decimal text into a worker count from 1 to kMaxCpuWorkerCount, writing the output only on
// success, and applies that to the environment variable.
bool parseCpuWorkerCount(std::string_view text, unsigned& count) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must consume the whole text, so "8x" is refused although 8 was read.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > kMaxCpuWorkerCount)
        return false;
    count = value;
    return true;
}

CpuWorkerCountSetting cpuWorkerCountFromEnvironment() {
    CpuWorkerCountSetting setting;
    const char* text = std::getenv(kCpuThreadsVariable);
    if (text == nullptr) return setting;
    // A variable set to empty text counts as given but not valid.
    setting.given = true;
    setting.text = text;
    setting.valid = parseCpuWorkerCount(setting.text, setting.count);
    return setting;
}
