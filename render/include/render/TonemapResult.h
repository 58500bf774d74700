// A tonemapped render result: its statistics and one pixel buffer per tonemapped pass.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RefCounter.h"
#include "render/RenderTypes.h"

// The pixels of one tonemapped pass: 8-bit channels for LDR results, 32-bit floats for HDR results;
// four channels (R, G, B, A) per pixel, or two (value, alpha) for two-channel passes.
class TonemapResultBuffer : public RefCounter {
public:
    // A zero-filled buffer of height rows of pitch bytes.
    TonemapResultBuffer(Veltra::RenderPassId passId, bool twoChannel, uint32_t pitch, uint32_t height);

    uint8_t* buffer() noexcept { return mPixels.data(); }
    const uint8_t* buffer() const noexcept { return mPixels.data(); }
    // Byte distance between rows.
    uint32_t pitch() const noexcept { return mPitch; }
    // Number of bytes held.
    uint64_t byteSize() const noexcept { return mPixels.size(); }
    Veltra::RenderPassId renderPassId() const noexcept { return mPassId; }
    bool isTwoChannel() const noexcept { return mTwoChannel; }

private:
    Veltra::RenderPassId mPassId;
    bool mTwoChannel;
    uint32_t mPitch;
    std::vector<uint8_t> mPixels;
};

class TonemapResult : public RefCounter {
public:
    TonemapResult() = default;
    explicit TonemapResult(const Veltra::RenderResultStatistics& statistics) : mStatistics(statistics) {}

    Veltra::RenderResultStatistics& statistics() noexcept { return mStatistics; }
    const Veltra::RenderResultStatistics& statistics() const noexcept { return mStatistics; }

    uint64_t serialNumber() const noexcept { return mSerialNumber; }
    void setSerialNumber(uint64_t serial) noexcept { mSerialNumber = serial; }

    // Adds (or replaces) the buffer of its pass.
    void addBuffer(const RefPtr<TonemapResultBuffer>& buffer);
    // A new reference to the pass's buffer, or null when the result has no such pass.
    RefPtr<TonemapResultBuffer> findBuffer(Veltra::RenderPassId passId) const;
    const std::vector<RefPtr<TonemapResultBuffer>>& buffers() const noexcept { return mBuffers; }

private:
    uint64_t mSerialNumber = 0;
    Veltra::RenderResultStatistics mStatistics;
    std::vector<RefPtr<TonemapResultBuffer>> mBuffers;
};
