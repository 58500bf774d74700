// Allocation of a slice's host result buffer and the hand-over between the film and the render thread.
#include "render/film/RenderFilmResult.h"

#include <cstdlib>
#include <cstring>

RenderFilmResult::~RenderFilmResult() { std::free(hostBuffer_); }

bool RenderFilmResult::resize(uint64_t bytes, uint64_t aux1Bytes, uint64_t aux2Bytes, uint64_t aux3Bytes) {
    sampleCount_ = 0;
    pitch_ = 0;
    fillOffset_ = 0;
    if (bytes != bufferSize_ || (bytes != 0 && hostBuffer_ == nullptr)) {
        std::free(hostBuffer_);
        hostBuffer_ = nullptr;
        bufferSize_ = 0;
        if (bytes != 0) {
            void* block = nullptr;
            if (bytes > SIZE_MAX || posix_memalign(&block, 16, static_cast<size_t>(bytes)) != 0) block = nullptr;
            // Written once here, so that the first download into the buffer does not fault in every page.
            if (block) std::memset(block, 0, static_cast<size_t>(bytes));
            hostBuffer_ = block;
            bufferSize_ = block ? bytes : 0;
        }
    }
    if (auxiliaryArray1Bytes() != aux1Bytes) aux1_.assign(aux1Bytes / 4, 0.0f);
    if (auxiliaryArray2Bytes() != aux2Bytes) aux2_.assign(aux2Bytes / 4, 0.0f);
    if (auxiliaryArray3Bytes() != aux3Bytes) aux3_.assign(aux3Bytes / 4, 0u);
    return bytes == 0 || hostBuffer_ != nullptr;
}

bool RenderFilmResult::waitUntilFree() {
    while (busy_.load(std::memory_order_acquire) != 0) {
        // A render thread that is asked to exit stops waiting for a film that may no longer merge.
        if (juce::Thread::currentThreadShouldExit()) return false;
        freeEvent_.wait(50);
    }
    return true;
}

void RenderFilmResult::release() {
    busy_.store(0, std::memory_order_release);
    freeEvent_.signal();
}
