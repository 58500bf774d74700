// The deep-image data of a bound device: the pixel, bins and counts buffers of the current film slice,
// published to the GPU program through the 64-byte "cuDeep" global in two phases (before and after the bin
// distribution of the slice is uploaded). It belongs to the device's render thread.
#pragma once

#include <cstdint>

#include "devices/CudaDevice.h"
#include "devices/CudaRecords.h"
#include "render/devicedata/QueueLayout.h"

struct RenderFilmDataPod;

namespace Veltra {

// What the deep data takes from the film description: the three deep parameters and, for each buffer, the two
// sizes of which it must hold the larger.
struct DeepFilmDescription {
    uint32_t deepCount = 0;  // 0: no deep data
    uint32_t deepParam2 = 0;
    uint32_t deepParam3 = 0;
    uint64_t pixelBytes[2] = {0, 0};
    uint64_t binsBytes[2] = {0, 0};
    uint64_t countsBytes[2] = {0, 0};
};

// From the films' layout record: the maximum depth samples, the seed samples per pixel and the bits of the depth
// tolerance; the value, depth and count buffers of the scratch and of one slice.
DeepFilmDescription deepFilmDescription(const RenderFilmDataPod& film);

// Host arrays of one deep film slice.
struct DeepSliceArrays {
    void* pixels = nullptr;
    uint64_t pixelBytes = 0;
    void* bins = nullptr;
    uint64_t binsBytes = 0;
    void* counts = nullptr;
    uint64_t countsBytes = 0;
};

class DeviceDeepImageData {
public:
    explicit DeviceDeepImageData(CudaDevice& device);
    // Clears the global slot, the counts and the flag, and frees the buffers.
    virtual ~DeviceDeepImageData();
    DeviceDeepImageData(const DeviceDeepImageData&) = delete;
    DeviceDeepImageData& operator=(const DeviceDeepImageData&) = delete;

    // Looks up "cuDeep" in the loaded module.
    bool findGlobal();

    // Sizes the buffers for the film (frees them without deep data) and writes the block.
    bool setupDeepData(const DeepFilmDescription& film);
    // Copies the slice's bin distribution to the device once per slice and republishes the block.
    bool uploadDeepBins(const void* bins, uint64_t binsBytes, const void* counts, uint64_t countsBytes);
    // Copies the slice's pixel, bins and counts arrays to or from the device, in that order.
    bool transferDeepSlice(const DeepSliceArrays& slice, bool toDevice);

    // The sum of the three buffer sizes.
    uint64_t deepBytes() const { return pixelBuffer.size + binsBuffer.size + countsBuffer.size; }
    // For the kernel launches: the bins and counts buffers are empty once the bins are uploaded.
    const DeviceMemory& pixels() const { return pixelBuffer; }
    DeviceMemory bins() const { return binsUploaded ? DeviceMemory{} : binsBuffer; }
    DeviceMemory counts() const { return binsUploaded ? DeviceMemory{} : countsBuffer; }
    // The "cuDeep" block for the current state.
    devicedata::DeepDataBlock globalBlock() const;

    uint32_t deepCount = 0;
    uint32_t deepParam2 = 0;
    uint32_t deepParam3 = 0;
    bool binsUploaded = false;
    DeviceMemory pixelBuffer;
    DeviceMemory binsBuffer;
    DeviceMemory countsBuffer;
    ModuleGlobal global;

private:
    bool writeGlobal();
    void freeBuffers();
    // Frees the buffers, clears the counts and the flag, and writes the emptied block.
    void clearAfterFailure();

    CudaDevice& device_;
};

}  // namespace Veltra
