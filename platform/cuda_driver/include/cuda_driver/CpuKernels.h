// The CPU program's side of the driver: kernels register a body under a kernel name of a kernel set, and a
// launch hands the body its launch shape, its decoded parameters and checked access to device memory, module
// globals and texture references.
//
// A body is called for ranges of blocks (linear block index, x fastest), concurrently on the driver's workers;
// each call processes the threads of its blocks itself. A body reaches device memory only through
// deviceSpan/load/store: an address range outside every tracked allocation records a fault (the launch's
// context then answers 719) and yields nothing, so the body must stop using that range.
#pragma once

#include "cuda_driver/CpuTextureFetch.h"
#include "cuda_driver/DriverApi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

struct CpuLaunchState;

struct CpuBlockRange {
    uint64_t begin = 0;
    uint64_t end = 0;
    std::span<std::byte> sharedMemory;  // the launch's shared bytes, private to this call
};

struct CpuBlockIndex {
    uint32_t x = 0, y = 0, z = 0;
};

class CpuKernelLaunch {
public:
    explicit CpuKernelLaunch(const CpuLaunchState& state) : state_(&state) {}

    std::string_view kernelName() const;
    uint32_t gridDim(int axis) const;
    uint32_t blockDim(int axis) const;
    uint32_t sharedBytes() const;
    uint64_t blockCount() const;
    uint32_t threadsPerBlock() const { return blockDim(0) * blockDim(1) * blockDim(2); }
    CpuBlockIndex blockIndex(uint64_t linear) const {
        const uint64_t gx = gridDim(0), gy = gridDim(1);
        return {uint32_t(linear % gx), uint32_t(linear / gx % gy), uint32_t(linear / (gx * gy))};
    }
    unsigned workerCount() const;

    // Parameters as the launch passed them, decoded by the sizes registered with the body.
    size_t parameterCount() const;
    size_t parameterSize(size_t index) const;
    const void* parameter(size_t index) const;
    // The parameter as a T; a size that differs from the registered one records a fault and gives T{}.
    template <typename T>
    T parameterAs(size_t index) const {
        T value{};
        if (index < parameterCount() && parameterSize(index) == sizeof(T))
            std::memcpy(&value, parameter(index), sizeof(T));
        else
            reportFault("parameter read with the wrong size");
        return value;
    }

    // count elements of T at address, all inside one tracked device range; else a fault and nullptr.
    template <typename T>
    T* deviceSpan(CUdeviceptr address, size_t count) const {
        return static_cast<T*>(resolve(address, count * sizeof(T)));
    }
    // The bytes from address to the end of the tracked device range holding it; 0 (and a fault) outside one.
    size_t deviceExtent(CUdeviceptr address) const;
    template <typename T>
    bool load(CUdeviceptr address, T& value) const {
        const void* p = resolve(address, sizeof(T));
        if (p) std::memcpy(&value, p, sizeof(T));
        return p != nullptr;
    }
    template <typename T>
    bool store(CUdeviceptr address, const T& value) const {
        void* p = resolve(address, sizeof(T));
        if (p) std::memcpy(p, &value, sizeof(T));
        return p != nullptr;
    }

    // The bytes of a module global of the launched kernel's module; empty when the module has none of that name.
    std::span<std::byte> global(std::string_view name) const;
    // A texture reference of the module as bound at the start of the launch; unbound when left out or unknown.
    const CpuTextureView& texture(std::string_view name) const;

    // Records a fault of the launch (the first text is kept for the call log).
    void reportFault(const char* what) const;
    bool faulted() const;

private:
    void* resolve(CUdeviceptr address, size_t bytes) const;
    const CpuLaunchState* state_;
};

using CpuKernelBody = std::function<void(const CpuKernelLaunch& launch, const CpuBlockRange& blocks)>;

// Registers body under one of the module's kernel names in kernelSet (a set exists once it has a kernel; its name
// is made of letters, digits, '_', '-' and '.').
// parameterSizes are the byte sizes of the kernel's parameters in order. Returns false for a name that no
// module has or a second registration of the same name in the set. Safe from static initialisers.
bool registerCpuKernel(std::string_view kernelSet, std::string_view kernelName,
                       std::vector<uint32_t> parameterSizes, CpuKernelBody body);
// The kernel names every module has, in the module descriptor's order.
std::span<const char* const> cpuModuleKernelNames();
