// Collects the kernel bodies of the program's groups under the program's kernel set and keeps track of which
// kernel names have a body, so that the program can give every remaining name its failing stand-in.
#pragma once

#include "cuda_driver/CpuKernels.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Veltra::kernels {

// A kernel body that does nothing.
inline void doNothing(const CpuKernelLaunch&, const CpuBlockRange&) {}

class KernelRegistrar {
public:
    explicit KernelRegistrar(std::string_view kernelSet) : kernelSet_(kernelSet) {}

    // Registers body under name with the byte sizes of its parameters in launch order. False (and nothing
    // registered) for a name the module does not have or one that already has a body.
    bool add(std::string_view name, std::vector<uint32_t> parameterSizes, CpuKernelBody body);
    bool has(std::string_view name) const { return names_.count(std::string(name)) != 0; }
    const std::string& kernelSet() const { return kernelSet_; }

private:
    std::string kernelSet_;
    std::set<std::string> names_;
};

}  // namespace Veltra::kernels
