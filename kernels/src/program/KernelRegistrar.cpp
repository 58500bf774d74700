// Registration of the program's kernel bodies with the CPU driver.
#include "program/KernelRegistrar.h"

namespace Veltra::kernels {

bool KernelRegistrar::add(std::string_view name, std::vector<uint32_t> parameterSizes, CpuKernelBody body) {
    if (has(name)) return false;
    if (!registerCpuKernel(kernelSet_, name, std::move(parameterSizes), std::move(body))) return false;
    names_.emplace(name);
    return true;
}

}  // namespace Veltra::kernels
