// Tonemap results: the process-wide serial, buffer sizing and recycling, lookups and the 8-bit copy of HDR
// buffers.
#include "render/TonemapResult.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "render/passes/RenderPassTable.h"

using namespace Veltra;

namespace {

// Builds one pixel buffer per tonemap pass, reusing those of a previous result where nobody else
// holds them. Each result takes a serial from a process-wide counter that starts at 1 and stamps
// it on the buffers it builds. Buffers are found by pass id or position, or handed out in order by
// takeNextPass. The atomic increment keeps serials distinct across threads; relaxed order suffices
// because no other data is published through it.
uint64_t takeSerial() {
    static std::atomic<uint64_t> lastSerial{0};
    return lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t roundUpTo4(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

// Truncates instead of rounding: 0.5 becomes 127.5 and is stored as 127. The range tests come
// first because converting an out-of-range float to an integer is undefined.
uint8_t toByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled >= 0.0f)) return 0;  // negative and NaN
    if (scaled > 255.0f) return 255;
    return static_cast<uint8_t>(scaled);
}

}  // namespace

TonemapResultBuffer::TonemapResultBuffer(uint64_t byteSize) : mByteSize(byteSize) {}

TonemapResultBuffer::TonemapResultBuffer(RenderPassId passId, bool greyscale, uint32_t pitch, uint32_t height)
    : mByteSize(uint64_t(pitch) * height), mRenderPassId(passId), mPitch(pitch), mGreyscale(greyscale) {
    allocateBuffer();
}

// Allocates zeroed memory on the first call and returns the same memory afterwards. It also rounds
// the stored byte size up to a multiple of 4, so 5 becomes 8.
uint8_t* TonemapResultBuffer::allocateBuffer() {
    if (!mPixels && mByteSize != 0) {
        mByteSize = roundUpTo4(mByteSize);
        mPixels.reset(new uint8_t[mByteSize]());
    }
    return mPixels.get();
}

TonemapResult::TonemapResult() : mSerial(takeSerial()) { mStatistics.clear(); }

TonemapResult::TonemapResult(const RenderResultStatistics& statistics)
    : mSerial(takeSerial()), mStatistics(statistics) {
    buildBuffers(nullptr);
}

TonemapResult::TonemapResult(const RenderResultStatistics& statistics, RefPtr<TonemapResult>& previous)
    : mSerial(takeSerial()), mStatistics(statistics) {
    buildBuffers(&previous);
    // Drops the caller's reference, and with it the old result's hold on the buffers that were
    // just reused.
    previous.reset();
}

void TonemapResult::buildBuffers(RefPtr<TonemapResult>* previous) {
    // Bytes per channel value: a float for HDR, one byte otherwise. Colour has four channels and
    // greyscale two, so an HDR image 100 pixels wide has pitches of 1600 and 800 bytes.
    const uint64_t k = mStatistics.isHdr ? 4 : 1;
    const uint64_t width = mStatistics.size.x, height = mStatistics.size.y;
    const uint32_t colourPitch = uint32_t(k * width * 4), greyPitch = uint32_t(k * width * 2);
    const uint64_t colourSize = uint64_t(colourPitch) * height, greySize = uint64_t(greyPitch) * height;
    if (colourSize == 0 || mStatistics.tonemapPassCount == 0) return;

    std::vector<RefPtr<TonemapResultBuffer>> colourPool, greyPool;
    // If anyone else still holds the previous result, they may read its buffers, so none is
    // reused.
    if (previous && *previous && (*previous)->isUniquelyHeld()) {
        const RenderResultStatistics& old = (*previous)->mStatistics;
        if (old.size == mStatistics.size && old.isHdr == mStatistics.isHdr) {
            for (RefPtr<TonemapResultBuffer>& buffer : (*previous)->mBuffers) {
                // Held by the previous result alone: nobody reads it any more. A buffer of another size (one
                // added from outside) is never handed out for this image.
                if (!buffer || !buffer->isUniquelyHeld()) continue;
                const uint64_t kindSize = buffer->isGreyscale() ? greySize : colourSize;
                // Both sides are rounded because a buffer's size changes when its memory is
                // allocated.
                if (roundUpTo4(buffer->byteSize()) != roundUpTo4(kindSize)) continue;
                buffer->setResultSerial(mSerial);
                buffer->setRenderPassId(RENDER_PASS_BEAUTY);
                buffer->setTaken(false);
                // The old pixels are not wiped here; the buffer is just marked as not filled.
                buffer->setFilled(false);
                buffer->setPitch(buffer->isGreyscale() ? greyPitch : colourPitch);
                (buffer->isGreyscale() ? greyPool : colourPool).push_back(buffer);
            }
        }
    }

    for (RenderPassId id : mStatistics.tonemapPassList()) {
        const bool grey = isGreyscaleRenderPass(id);
        std::vector<RefPtr<TonemapResultBuffer>>& pool = grey ? greyPool : colourPool;
        RefPtr<TonemapResultBuffer> buffer;
        if (!pool.empty()) {
            buffer = std::move(pool.back());
            pool.pop_back();
        } else {
            // Sets the size alone; the pixel memory waits for allocateBuffer.
            buffer = makeRef<TonemapResultBuffer>(grey ? greySize : colourSize);
        }
        buffer->setPitch(grey ? greyPitch : colourPitch);
        buffer->setGreyscale(grey);
        buffer->setResultSerial(mSerial);
        buffer->setRenderPassId(id);
        // Should an id occur twice in the list, lookup by id finds the later buffer.
        mPassIndex[id] = mBuffers.size();
        mBuffers.push_back(std::move(buffer));
    }
}

RefPtr<TonemapResultBuffer> TonemapResult::findBuffer(RenderPassId passId) const {
    auto it = mPassIndex.find(passId);
    return it == mPassIndex.end() ? nullptr : mBuffers[it->second];
}

RefPtr<TonemapResultBuffer> TonemapResult::bufferAt(uint64_t index) const {
    return index < mBuffers.size() ? mBuffers[index] : nullptr;
}

// Hands out buffers in list order, one per call, and returns null once all are taken.
RefPtr<TonemapResultBuffer> TonemapResult::takeNextPass() {
    if (mNextPassIndex >= mBuffers.size()) return nullptr;
    RefPtr<TonemapResultBuffer> buffer = mBuffers[mNextPassIndex++];
    buffer->setTaken(true);
    ++mPassesTaken;
    return buffer;
}

void TonemapResult::addBuffer(const RefPtr<TonemapResultBuffer>& buffer) {
    if (!buffer) return;
    auto it = mPassIndex.find(buffer->renderPassId());
    if (it != mPassIndex.end()) {
        // Replacing in place keeps the positions stored in mPassIndex valid.
        mBuffers[it->second] = buffer;
        return;
    }
    mPassIndex[buffer->renderPassId()] = mBuffers.size();
    mBuffers.push_back(buffer);
}

// Returns the stored buffer itself when the result is not HDR, but a new copy on each call when it
// is.
RefPtr<TonemapResultBuffer> TonemapResult::findLdrBuffer(RenderPassId passId) const {
    RefPtr<TonemapResultBuffer> source = findBuffer(passId);
    if (!source || !mStatistics.isHdr) return source;

    const uint32_t channels = source->channelCount();
    // Counts channel values, which is also the copy's size in bytes, as each float shrinks to one
    // byte.
    const uint64_t values = uint64_t(channels) * mStatistics.size.x * mStatistics.size.y;
    auto copy = makeRef<TonemapResultBuffer>(values);
    copy->setPitch(channels * mStatistics.size.x);
    copy->setRenderPassId(passId);
    copy->setGreyscale(source->isGreyscale());
    copy->setResultSerial(mSerial);
    copy->setFilled(true);
    uint8_t* out = copy->allocateBuffer();
    // Never read past the floats the source holds; missing values stay 0.
    const uint8_t* in = source->buffer();
    const uint64_t available = in ? source->byteSize() / sizeof(float) : 0;
    const uint64_t count = values < available ? values : available;
    for (uint64_t i = 0; i < count; ++i) {
        float value;
        // Copying the bytes avoids reading a float through a uint8_t pointer, which would break
        // alignment and aliasing rules.
        std::memcpy(&value, in + i * sizeof(float), sizeof(float));
        out[i] = toByte(value);
    }
    return copy;
}
