// Allocation of a film's planar host buffer, with the size computed in 64 bits and checked for overflow.
#include "render/film/RenderFilmBuffer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"

namespace {
// Produces film buffers in two stages: the sizes are worked out and range-checked first, then the
// constructor tries the allocation. A constructor has no return value, so failure shows as a null
// data pointer with a non-zero requested size, which create() turns into a log line and a null
// reference. The test flag makes one such failure happen on demand.
std::atomic<bool> gFailNextAllocation{false};
}

void RenderFilmBuffer::failNextAllocationForTesting() { gFailNextAllocation = true; }

RenderFilmBuffer::RenderFilmBuffer(uint64_t size, uint64_t planeSize) {
    // An empty buffer is valid: create() returns it with null data, and a pending test failure
    // stays armed.
    if (size == 0) return;
    void* block = nullptr;
    // Read and cleared in one atomic step, so one request fails one allocation.
    const bool injectedFailure = gFailNextAllocation.exchange(false);
    if (!injectedFailure && size <= SIZE_MAX && posix_memalign(&block, 16, static_cast<size_t>(size)) == 0) {
        data_ = static_cast<float*>(block);
        size_ = size;
        planeSize_ = planeSize;
    }
}

RenderFilmBuffer::~RenderFilmBuffer() { std::free(data_); }

bool RenderFilmBuffer::computeSizes(uint32_t pitch, uint32_t height, uint32_t channelCount, uint64_t& planeSize,
                                    uint64_t& size) {
    const uint64_t pixels = uint64_t(pitch) * height;  // below 2^64: both factors are 32-bit
    if (pixels > UINT64_MAX / sizeof(float)) return false;
    planeSize = pixels * sizeof(float);
    // Dividing avoids overflowing in the test itself. Pitch 1024, height 512 and 4 channels give a
    // 2097152-byte plane and 8388608 bytes in total.
    if (channelCount != 0 && planeSize > UINT64_MAX / channelCount) return false;
    size = planeSize * channelCount;
    return true;
}

RefPtr<RenderFilmBuffer> RenderFilmBuffer::create(uint32_t pitch, uint32_t height, uint32_t channelCount) {
    uint64_t planeSize = 0, size = 0;
    if (!computeSizes(pitch, height, channelCount, planeSize, size)) {
        logErrorFmt("could not allocated the film buffer on the host (of %llu bytes)",
                    static_cast<unsigned long long>(UINT64_MAX));
        return nullptr;
    }
    RefPtr<RenderFilmBuffer> buffer = makeRef<RenderFilmBuffer>(size, planeSize);
    if (size != 0 && buffer->data() == nullptr) {
        logErrorFmt("could not allocated the film buffer on the host (of %llu bytes)",
                    static_cast<unsigned long long>(size));
        return nullptr;
    }
    return buffer;
}

// posix_memalign leaves memory uninitialised, so a new buffer has no defined contents before this.
void RenderFilmBuffer::zero() {
    if (data_) std::memset(data_, 0, static_cast<size_t>(size_));
}
