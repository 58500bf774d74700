// Sizing, publication and transfers of a bound device's deep-image buffers.
#include "devices/DeviceDeepImageData.h"

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"
#include "render/integration/RenderFilmData.h"

namespace Veltra {

DeepFilmDescription deepFilmDescription(const RenderFilmDataPod& film) {
    DeepFilmDescription d;
    d.deepCount = film.maxDepthSamples;
    d.deepParam2 = film.seedSamplesPerPixel;
    std::memcpy(&d.deepParam3, &film.depthTolerance, sizeof(float));
    d.pixelBytes[0] = film.deepValueScratchBytes;
    d.pixelBytes[1] = film.deepSliceValueBytes;
    d.binsBytes[0] = film.deepDepthBytes;
    d.binsBytes[1] = film.deepSliceDepthBytes;
    d.countsBytes[0] = film.deepCountScratchBytes;
    d.countsBytes[1] = film.deepSliceCountBytes;
    return d;
}

DeviceDeepImageData::DeviceDeepImageData(CudaDevice& device) : device_(device) {
    global.name = "cuDeep";
    global.label = "deep_data";
}

DeviceDeepImageData::~DeviceDeepImageData() {
    device_.resetGlobal(global);
    deepCount = deepParam2 = deepParam3 = 0;
    binsUploaded = false;
    freeBuffers();
}

bool DeviceDeepImageData::findGlobal() { return device_.findGlobal(global); }

void DeviceDeepImageData::freeBuffers() {
    device_.freeMemory(pixelBuffer);
    device_.freeMemory(binsBuffer);
    device_.freeMemory(countsBuffer);
}

devicedata::DeepDataBlock DeviceDeepImageData::globalBlock() const {
    devicedata::DeepDataBlock block;
    block.enabled = deepCount != 0 ? 1 : 0;
    block.deepParam3 = deepParam3;
    block.deepCount = deepCount;
    block.deepParam2 = deepParam2;
    block.pixels = pixelBuffer.address;
    (binsUploaded ? block.binsUploaded : block.binsPending) = binsBuffer.address;
    (binsUploaded ? block.countsUploaded : block.countsPending) = countsBuffer.address;
    return block;
}

bool DeviceDeepImageData::writeGlobal() {
    const devicedata::DeepDataBlock block = globalBlock();
    return device_.loadGlobal(global, &block, sizeof(block));
}

bool DeviceDeepImageData::setupDeepData(const DeepFilmDescription& film) {
    bool ok = true;
    if (film.deepCount != 0) {
        deepCount = film.deepCount;
        deepParam2 = film.deepParam2;
        deepParam3 = film.deepParam3;
        binsUploaded = false;
        // A buffer that is already large enough stays.
        auto grow = [&](DeviceMemory& buffer, const uint64_t (&sizes)[2]) {
            const uint64_t needed = std::max(sizes[0], sizes[1]);
            if (buffer.size >= needed) return true;
            device_.freeMemory(buffer);
            buffer = device_.allocateMemory(needed);
            return buffer.address != 0;
        };
        ok = grow(pixelBuffer, film.pixelBytes) && grow(binsBuffer, film.binsBytes) &&
             grow(countsBuffer, film.countsBytes);
        if (!ok) logError("device %u: failed to allocate deep pixel buffers", device_.index);
    } else {
        freeBuffers();
        deepCount = deepParam2 = 0;
        binsUploaded = false;
    }
    if (ok && !writeGlobal()) {
        logError("device %u: failed to upload the deep params", device_.index);
        ok = false;
    }
    if (!ok) clearAfterFailure();
    return ok;
}

void DeviceDeepImageData::clearAfterFailure() {
    freeBuffers();
    deepCount = deepParam2 = deepParam3 = 0;
    binsUploaded = false;
    // The kernels must not keep the addresses of the freed buffers; the block is cleared as far as it can be.
    if (global.address) writeGlobal();
}

bool DeviceDeepImageData::uploadDeepBins(const void* bins, uint64_t binsBytes, const void* counts,
                                         uint64_t countsBytes) {
    if (binsUploaded) return true;
    bool ok = true;
    // The host arrays must fit the buffers; copyMemory refuses anything larger.
    if (!bins || !counts || binsBytes == 0 || countsBytes == 0 ||
        !device_.copyMemory(const_cast<void*>(bins), binsBuffer, true, 0, binsBytes) ||
        !device_.copyMemory(const_cast<void*>(counts), countsBuffer, true, 0, countsBytes)) {
        logError("device %u: failed to copy the deep bins/counts", device_.index);
        ok = false;
    }
    if (ok) {
        binsUploaded = true;
        if (!writeGlobal()) {
            logError("device %u: failed to upload the deep params", device_.index);
            ok = false;
        }
    }
    if (!ok) clearAfterFailure();
    return ok;
}

bool DeviceDeepImageData::transferDeepSlice(const DeepSliceArrays& slice, bool toDevice) {
    struct Step {
        void* host;
        uint64_t bytes;
        const DeviceMemory& buffer;
        const char* message;
    };
    const Step steps[] = {
        {slice.pixels, slice.pixelBytes, pixelBuffer, "device %u: failed to upload film slice"},
        {slice.bins, slice.binsBytes, binsBuffer, "device %u: failed to upload bins slice"},
        {slice.counts, slice.countsBytes, countsBuffer, "device %u: failed to upload counts slice"},
    };
    for (const Step& step : steps) {
        // An empty array has nothing to move (a zero length would mean "the whole buffer" to copyMemory).
        if (step.bytes == 0) continue;
        if (!device_.copyMemory(step.host, step.buffer, toDevice, 0, step.bytes)) {
            logError(step.message, device_.index);
            return false;
        }
    }
    return true;
}

}  // namespace Veltra
