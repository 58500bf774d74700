// A tonemapped render result: its statistics and one pixel buffer per tonemapped pass, reference counted so a
// consumer's result stays valid after newer images arrived.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/RefCounter.h"
#include "render/RenderTypes.h"

// The pixels of one tonemapped pass. Colour passes hold four channels per pixel (R, G, B, A), greyscale passes
// two (value, alpha); 8 bits per channel in an LDR result, 32-bit floats in an HDR one. Rows are packed.
class TonemapResultBuffer : public RefCounter {
public:
    // No pixels yet; every other field zero.
    explicit TonemapResultBuffer(uint64_t byteSize);
    // A zero-filled buffer of a pass: height rows of pitch bytes (for results assembled outside the render core).
    TonemapResultBuffer(Veltra::RenderPassId passId, bool greyscale, uint32_t pitch, uint32_t height);

    // The pixels, allocated (zero-filled) on first use with the byte size rounded up to a multiple of 4; null
    // when the byte size is 0.
    uint8_t* allocateBuffer();
    // The pixels, or null before allocateBuffer.
    uint8_t* buffer() noexcept { return mPixels.get(); }
    const uint8_t* buffer() const noexcept { return mPixels.get(); }

    uint64_t byteSize() const noexcept { return mByteSize; }
    uint64_t resultSerial() const noexcept { return mResultSerial; }
    Veltra::RenderPassId renderPassId() const noexcept { return mRenderPassId; }
    // Byte distance between rows.
    uint32_t pitch() const noexcept { return mPitch; }
    // A render thread took this pass for tonemapping.
    bool isTaken() const noexcept { return mTaken; }
    // The pixels are complete.
    bool isFilled() const noexcept { return mFilled; }
    bool isGreyscale() const noexcept { return mGreyscale; }
    uint32_t channelCount() const noexcept { return mGreyscale ? 2 : 4; }

    void setResultSerial(uint64_t serial) noexcept { mResultSerial = serial; }
    void setRenderPassId(Veltra::RenderPassId id) noexcept { mRenderPassId = id; }
    void setPitch(uint32_t pitch) noexcept { mPitch = pitch; }
    void setTaken(bool taken) noexcept { mTaken = taken; }
    void setFilled(bool filled) noexcept { mFilled = filled; }
    void setGreyscale(bool greyscale) noexcept { mGreyscale = greyscale; }

private:
    uint64_t mByteSize;
    std::unique_ptr<uint8_t[]> mPixels;
    uint64_t mResultSerial = 0;
    Veltra::RenderPassId mRenderPassId = Veltra::RENDER_PASS_BEAUTY;
    uint32_t mPitch = 0;
    bool mTaken = false;
    bool mFilled = false;
    bool mGreyscale = false;
};

// One image set. Its counters and the buffers' flags are changed by the render threads under the render
// target's locks.
class TonemapResult : public RefCounter {
public:
    // A new serial, cleared statistics, no buffers.
    TonemapResult();
    // A result for the statistics: one buffer per tonemap pass, in that order, sized by the statistics' size
    // and HDR flag; no buffers for a zero-sized image or an empty pass list.
    explicit TonemapResult(const Veltra::RenderResultStatistics& statistics);
    // The same, reusing the buffers of the previous result that nobody else holds when the caller's reference
    // is its only one and it has the same size and HDR flag. The previous result is released (null afterwards).
    TonemapResult(const Veltra::RenderResultStatistics& statistics, RefPtr<TonemapResult>& previous);

    // Unique per process; the first result has 1.
    uint64_t serial() const noexcept { return mSerial; }
    Veltra::RenderResultStatistics& statistics() noexcept { return mStatistics; }
    const Veltra::RenderResultStatistics& statistics() const noexcept { return mStatistics; }

    // A new reference to the pass's buffer, or null.
    RefPtr<TonemapResultBuffer> findBuffer(Veltra::RenderPassId passId) const;
    // A new reference to a buffer by index, or null past the end.
    RefPtr<TonemapResultBuffer> bufferAt(uint64_t index) const;
    uint64_t bufferCount() const noexcept { return mBuffers.size(); }
    const std::vector<RefPtr<TonemapResultBuffer>>& buffers() const noexcept { return mBuffers; }
    // For an LDR result the pass's buffer; for an HDR result a new 8-bit copy of it; null when the pass is
    // missing.
    RefPtr<TonemapResultBuffer> findLdrBuffer(Veltra::RenderPassId passId) const;

    // Adds the buffer of its pass, replacing one the pass already has.
    void addBuffer(const RefPtr<TonemapResultBuffer>& buffer);

    // Logs the deep samples of pixel (x, y) of a deep result for plotting: the first buffer holds width x height
    // uint32 sample counts, then per pixel statistics().deepImage samples of six floats.
    void dumpDeepPixel(uint32_t x, uint32_t y) const;

    // The next buffer no render thread took yet, marked taken (and counted); null when none is left.
    RefPtr<TonemapResultBuffer> takeNextPass();

    // First buffer not yet taken by a render thread.
    uint64_t nextPassIndex() const noexcept { return mNextPassIndex; }
    void setNextPassIndex(uint64_t index) noexcept { mNextPassIndex = index; }
    uint64_t passesTaken() const noexcept { return mPassesTaken; }
    void setPassesTaken(uint64_t count) noexcept { mPassesTaken = count; }
    uint64_t passesCompleted() const noexcept { return mPassesCompleted; }
    void setPassesCompleted(uint64_t count) noexcept { mPassesCompleted = count; }
    // Every buffer is finished.
    bool isComplete() const noexcept { return mPassesCompleted == mBuffers.size(); }

private:
    void buildBuffers(RefPtr<TonemapResult>* previous);

    uint64_t mSerial;
    Veltra::RenderResultStatistics mStatistics;
    std::vector<RefPtr<TonemapResultBuffer>> mBuffers;
    std::map<Veltra::RenderPassId, uint64_t> mPassIndex;
    uint64_t mNextPassIndex = 0;
    uint64_t mPassesTaken = 0;
    uint64_t mPassesCompleted = 0;
};
