// The host buffer one slice is downloaded into: a 16-byte aligned buffer of tile planes (or photon splats),
// the deep arrays of the slice, and the busy flag and free event that keep a render thread from refilling it
// while the film still merges it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/RefCounter.h"

class RenderFilmResult : public RefCounter {
public:
    RenderFilmResult() = default;
    RenderFilmResult(const RenderFilmResult&) = delete;
    RenderFilmResult& operator=(const RenderFilmResult&) = delete;
    ~RenderFilmResult() override;

    // Clears the counts; reallocates the host buffer when bytes differs from its size (null and size 0 when
    // the allocation fails) and every deep array whose byte size differs (zeroed, bytes / 4 elements).
    // False when the host buffer could not be allocated.
    bool resize(uint64_t bytes, uint64_t aux1Bytes = 0, uint64_t aux2Bytes = 0, uint64_t aux3Bytes = 0);
    // Waits until the film has finished with the result (50 ms steps; a reset film releases its results). False
    // when the calling thread was asked to exit first.
    bool waitUntilFree();

    void* hostBuffer() const { return hostBuffer_; }
    float* hostFloats() const { return static_cast<float*>(hostBuffer_); }
    uint64_t bufferSize() const { return bufferSize_; }
    uint32_t sampleCount() const { return sampleCount_; }
    void setSampleCount(uint32_t count) { sampleCount_ = count; }
    uint32_t pitch() const { return pitch_; }
    void setPitch(uint32_t pitch) { pitch_ = pitch; }
    uint32_t fillOffset() const { return fillOffset_; }
    void setFillOffset(uint32_t offset) { fillOffset_ = offset; }
    std::vector<float>& auxiliaryArray1() { return aux1_; }
    std::vector<float>& auxiliaryArray2() { return aux2_; }
    std::vector<uint32_t>& auxiliaryArray3() { return aux3_; }
    uint64_t auxiliaryArray1Bytes() const { return aux1_.size() * sizeof(float); }
    uint64_t auxiliaryArray2Bytes() const { return aux2_.size() * sizeof(float); }
    uint64_t auxiliaryArray3Bytes() const { return aux3_.size() * sizeof(uint32_t); }

    // Sets the busy flag and returns its old value.
    uint32_t markBusy() { return busy_.exchange(1, std::memory_order_acq_rel); }
    // Clears the busy flag and wakes a waiting render thread.
    void release();
    bool isBusy() const { return busy_.load(std::memory_order_acquire) != 0; }

private:
    void* hostBuffer_ = nullptr;
    uint64_t bufferSize_ = 0;
    uint32_t sampleCount_ = 0;
    uint32_t pitch_ = 0;
    uint32_t fillOffset_ = 0;
    std::vector<float> aux1_;
    std::vector<float> aux2_;
    std::vector<uint32_t> aux3_;
    juce::WaitableEvent freeEvent_;
    std::atomic<uint32_t> busy_{0};
};
