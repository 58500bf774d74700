// The planar host buffer of a film: channelCount planes of pitch x height floats, 16-byte aligned. Holders
// keep an old buffer alive after the film replaced it.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"

class RenderFilmBuffer : public RefCounter {
public:
    // An empty buffer.
    RenderFilmBuffer() = default;
    // A buffer of size bytes; data() is null when the allocation failed.
    RenderFilmBuffer(uint64_t size, uint64_t planeSize);
    RenderFilmBuffer(const RenderFilmBuffer&) = delete;
    RenderFilmBuffer& operator=(const RenderFilmBuffer&) = delete;
    ~RenderFilmBuffer() override;

    // The plane and total sizes in bytes of a pitch x height film of channelCount channels; false when the
    // total does not fit in 64 bits.
    static bool computeSizes(uint32_t pitch, uint32_t height, uint32_t channelCount, uint64_t& planeSize,
                             uint64_t& size);
    // A buffer for the layout, or null after logging "could not allocated the film buffer on the host (of
    // %llu bytes)" when the size overflows or cannot be allocated.
    static RefPtr<RenderFilmBuffer> create(uint32_t pitch, uint32_t height, uint32_t channelCount);

    uint64_t size() const { return size_; }
    uint64_t planeSize() const { return planeSize_; }
    float* data() const { return data_; }
    // Sets every byte to zero.
    void zero();

    // Test hook: the next allocation of a non-empty buffer fails.
    static void failNextAllocationForTesting();

private:
    uint64_t size_ = 0;
    uint64_t planeSize_ = 0;
    float* data_ = nullptr;
};
