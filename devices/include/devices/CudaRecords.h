// The value records of the driver wrapper: device memory, pitched memory, pinned host memory, arrays, module
// globals, kernels and texture references. The caller owns them and hands them back to CudaDevice to free or
// unbind; an empty record has a null handle or address.
#pragma once

#include <cstdint>
#include <string>

#include "cuda_driver/DriverApi.h"
#include "devices/TextureTypeInfo.h"

namespace Veltra {

struct DeviceMemory {
    CUdeviceptr address = 0;
    uint64_t size = 0;
};

struct PitchedMemory {
    CUdeviceptr address = 0;
    uint32_t elementSize = 0;
    uint32_t width = 0;   // elements
    uint32_t height = 0;  // rows
    uint32_t pitch = 0;   // bytes per row, as the driver chose it
};

enum PinnedMemoryKind : uint32_t {
    PINNED_ALLOCATED = 0,          // allocated by the driver
    PINNED_SHARED_REGISTRATION = 1,  // existing host memory, in the shared pinned-memory registration
    PINNED_REGISTRATION = 2,       // existing host memory, registered in the current context
};

struct PinnedMemory {
    uint32_t kind = PINNED_ALLOCATED;
    void* host = nullptr;
    CUdeviceptr address = 0;  // the device's view of the bytes; 0 means no memory
    uint64_t size = 0;
};

struct DeviceArray1D {
    CUarray handle = nullptr;
    uint32_t texelSize = 0;
    uint32_t width = 0;
    uint32_t format = 1;
    uint32_t channels = 0;
};

struct DeviceArray2D {
    CUarray handle = nullptr;
    uint32_t texelSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 1;
    uint32_t channels = 0;
};

struct ModuleGlobal {
    std::string name;
    std::string label;
    CUdeviceptr address = 0;
    uint64_t size = 0;
};

struct KernelFunction {
    std::string name;
    std::string label;
    uint32_t cachePreference = 0;
    CUfunction handle = nullptr;
    int32_t maxThreadsPerBlock = 0;
    int32_t registerCount = 0;
    int32_t sharedBytes = 0;
    int32_t constantBytes = 0;
    int32_t localBytes = 0;
};

struct KernelTexture {
    TextureTypeInfo type;
    CUtexref handle = nullptr;
    DeviceMemory memory;
    PitchedMemory pitched;
    DeviceArray1D array1D;
    DeviceArray2D array2D;

    bool isBound() const { return memory.address || pitched.address || array1D.handle || array2D.handle; }
};

// Bytes of one texel of an array format with a channel count; 0 for a format that cannot be allocated.
inline uint32_t arrayTexelSize(uint32_t format, uint32_t channels) {
    return cudaFormatBytes(static_cast<int>(format)) * channels;
}

}  // namespace Veltra
