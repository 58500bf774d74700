// Reads the worker count and the render seed from the environment and logs them.
#include "app/RunEnvironment.h"

#include <cstdlib>
#include <string>

#include "cuda_driver/CpuDriverConfig.h"
#include "foundation/Log.h"
#include "render/settings/RenderSeed.h"

namespace Veltra {

// Applies two settings from environment variables, the CPU driver's worker count and the render
// seed, and logs what is in effect for each. Both go through the same three cases: a valid value
// is set and logged, a rejected one is logged as an error and not applied, and an absent one logs
// the default.
void applyRunEnvironment() {
    const CpuWorkerCountSetting workers = cpuWorkerCountFromEnvironment();
    if (workers.given && workers.valid) {
        setCpuDriverWorkerCount(workers.count);
        logFmt("%s=%u: the CPU driver uses %u worker threads", kCpuThreadsVariable, workers.count,
               cpuDriverWorkerCount());
    } else if (workers.given) {
        logError("%s='%s' is not a positive integer up to %u; the CPU driver keeps its default of %u worker threads",
                 kCpuThreadsVariable, workers.text.c_str(), kMaxCpuWorkerCount, cpuDriverWorkerCount());
    } else {
        logFmt("the CPU driver uses %u worker threads (every processor it may use)", cpuDriverWorkerCount());
    }

    const char* seedText = std::getenv(kRenderSeedVariable);
    // Parsing writes to this copy. The log lines call renderSeed() again, so they show the seed in
    // effect even after a failed parse.
    uint32_t seed = renderSeed();
    if (seedText != nullptr && parseRenderSeed(seedText, seed)) {
        setRenderSeed(seed);
        logFmt("%s=%s: render seed %u", kRenderSeedVariable, seedText, renderSeed());
    } else if (seedText != nullptr) {
        logError("%s='%s' is not an integer from 0 to 4294967295; the render seed stays %u", kRenderSeedVariable,
                 seedText, renderSeed());
    } else {
        logFmt("render seed %u (default)", renderSeed());
    }
}

}  // namespace Veltra
