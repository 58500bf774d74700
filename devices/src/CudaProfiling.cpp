// The CUDA profiling log flags and the process-wide profiling log.
#include "devices/CudaProfiling.h"

#include "foundation/Log.h"

int cudaProf = registerLogFlag(&cudaProf, 0, "\"cudaProf\"", "cudaProf", "Enables general logging of CUDA profiling.",
                               true, false);
int cudaProfDetail = registerLogFlag(&cudaProfDetail, 0, "\"cudaProf\"", "cudaProfDetail",
                                     "Enables logging of single CUDA activity records.", true, false);

namespace Veltra {
namespace {
// Made at static initialisation, so it exists before any thread could ask for it.
CudaProfilingLog& profilingLog = CudaProfilingLog::instance();
}  // namespace

CudaProfilingLog& CudaProfilingLog::instance() {
    static CudaProfilingLog log;
    return log;
}

std::vector<CudaActivityRecord> CudaProfilingLog::copyRecords() const {
    std::lock_guard lock(recordMutex_);
    std::vector<CudaActivityRecord> copy;
    copy.reserve(records_.size());
    for (const auto& [id, record] : records_) copy.push_back(record);
    return copy;
}

void startCudaProfiling() {}
void shutdownCudaProfiling() {}

}  // namespace Veltra
