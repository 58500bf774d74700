// The CPU bodies behind kernel names: kernel sets registered by the CPU program, and bodies a test scripts.
#pragma once

#include "cuda_driver/CpuKernels.h"

#include <memory>
#include <string_view>
#include <vector>

namespace cpudriver {

struct RegisteredKernel {
    std::vector<uint32_t> parameterSizes;
    CpuKernelBody body;
};

bool kernelSetExists(std::string_view kernelSet);
// The scripted body of the name, else the set's; null when neither exists.
std::shared_ptr<const RegisteredKernel> findKernelBody(std::string_view kernelSet, std::string_view kernelName);
void clearScriptedKernels();

}  // namespace cpudriver
