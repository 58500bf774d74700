#include "render/TonemapResult.h"

TonemapResultBuffer::TonemapResultBuffer(Veltra::RenderPassId passId, bool twoChannel, uint32_t pitch,
                                         uint32_t height)
    : mPassId(passId), mTwoChannel(twoChannel), mPitch(pitch), mPixels(uint64_t(pitch) * height, 0) {}

void TonemapResult::addBuffer(const RefPtr<TonemapResultBuffer>& buffer) {
    if (!buffer) return;
    for (auto& existing : mBuffers) {
        if (existing->renderPassId() == buffer->renderPassId()) {
            existing = buffer;
            return;
        }
    }
    mBuffers.push_back(buffer);
}

RefPtr<TonemapResultBuffer> TonemapResult::findBuffer(Veltra::RenderPassId passId) const {
    for (const auto& buffer : mBuffers) {
        if (buffer->renderPassId() == passId) return buffer;
    }
    return nullptr;
}
