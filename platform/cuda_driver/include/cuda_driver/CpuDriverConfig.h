// The configuration of the CPU driver: its fake devices, the driver version it reports and how many worker
// threads a launch may use. Start-up may set it once before the first driver call; tests set it per test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CpuDeviceConfig {
    std::string name = "Veltra CPU device";
    int computeMajor = 6;
    int computeMinor = 1;
    uint64_t totalMemory = 0;                    // 0: half of the machine's physical memory
    int maxLinearTexture1DWidth = 1 << 27;       // elements a linear texture reference may span
    // Attribute 18: the device works in the host's own memory, so mapped host ranges are read as fast as device
    // memory (a test may clear it to stand for a device with memory of its own).
    bool integrated = true;
};

struct CpuDriverConfig {
    std::vector<CpuDeviceConfig> devices{CpuDeviceConfig{}};
    int driverVersion = 10020;                   // 1000 x major + 10 x minor
    unsigned workerCount = 0;                    // 0: every core
};

// Replaces the configuration and resets the driver to its state before cuInit: every context, allocation,
// registration and module is released, injected faults, scripted kernels and the call log are cleared.
// Registered kernel sets stay. No other thread may be inside the driver meanwhile.
void configureCpuDriver(const CpuDriverConfig& config);

// Sets the worker count of later launches (0: every core) and keeps the rest of the configuration. It resets
// the driver as configureCpuDriver does, so it belongs before the first driver call.
void setCpuDriverWorkerCount(unsigned count);
// The number of workers a launch uses now.
unsigned cpuDriverWorkerCount();

// The environment variable that sets the worker count for tests and benchmarks.
inline constexpr const char* kCpuThreadsVariable = "VELTRA_CPU_THREADS";
inline constexpr unsigned kMaxCpuWorkerCount = 4096;

// A positive decimal integer up to kMaxCpuWorkerCount, nothing around it; false (count untouched) otherwise.
bool parseCpuWorkerCount(std::string_view text, unsigned& count);

// What VELTRA_CPU_THREADS says: not given, a valid count, or a text that is no count.
struct CpuWorkerCountSetting {
    bool given = false;
    bool valid = false;
    unsigned count = 0;
    std::string text;
};
CpuWorkerCountSetting cpuWorkerCountFromEnvironment();
