// The CUDA profiling log: its two log flags ("cudaProf", "cudaProfDetail") and the process-wide record store.
// Profiling itself is not wired to the driver: the hooks do nothing and no activity record is ever stored.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

extern int cudaProf;
extern int cudaProfDetail;

namespace Veltra {

struct CudaActivityRecord {
    uint64_t id = 0;
    std::string text;
};

class CudaProfilingLog {
public:
    static constexpr uint32_t recordLimit = 5000;

    // The process's log, created by a static initialiser and destroyed at exit.
    static CudaProfilingLog& instance();

    // A copy of the records, taken under the records' mutex.
    std::vector<CudaActivityRecord> copyRecords() const;

private:
    CudaProfilingLog() = default;

    std::mutex bufferMutex_;
    std::mutex flushMutex_;
    mutable std::mutex recordMutex_;
    std::map<uint64_t, CudaActivityRecord> records_;
};

// Runs before the driver is initialised; does nothing.
void startCudaProfiling();
// Runs at application shut-down; does nothing.
void shutdownCudaProfiling();

}  // namespace Veltra
