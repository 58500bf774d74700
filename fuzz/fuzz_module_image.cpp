// Fuzz target: the CPU driver's module descriptor reader, reached through cuModuleLoadData. The input is
// given a terminating 0 byte, as the holder of a record keeps one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/CpuKernels.h"
#include "cuda_driver/DriverApi.h"

namespace {

// One kernel set for the descriptors to name, and a context to load modules into.
bool prepare() {
    registerCpuKernel("fuzz", "kPick", {}, [](const CpuKernelLaunch&, const CpuBlockRange&) {});
    CpuDriverConfig config;
    config.devices[0].totalMemory = 1 << 20;
    configureCpuDriver(config);
    CUcontext context = nullptr;
    return cudaDriver().cuInit(0) == 0 && cudaDriver().cuCtxCreate_v2(&context, 12, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = prepare();
    if (!ready) return 0;
    const std::string image(reinterpret_cast<const char*>(data), size);  // keeps a 0 byte after the input
    CUmodule module = nullptr;
    if (cudaDriver().cuModuleLoadData(&module, image.c_str()) == 0) {
        CUfunction function = nullptr;
        cudaDriver().cuModuleGetFunction(&function, module, "kPick");
        cudaDriver().cuModuleUnload(module);
    }
    return 0;
}
