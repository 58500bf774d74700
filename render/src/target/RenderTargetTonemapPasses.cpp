// Which render passes the render target tonemaps while rendering, and in which tonemap type.
#include "foundation/Log.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

void RenderTarget::setAsyncTonemapType(TonemapType type) {
    RenderLock lock(mutex_);
    // Setting the same type again must not raise the change level, or work would be handed out
    // again for nothing.
    if (type == asyncTonemapType_) return;
    asyncTonemapType_ = type;
    asyncTonemapChangeLevel_ = ++changeLevel_;
    distributeWork();
}

TonemapType RenderTarget::asyncTonemapType() const {
    RenderLock lock(mutex_);
    return asyncTonemapType_;
}

// An empty set is refused with false and the old set stays. The set already requested counts as
// success, but raises no change level.
bool RenderTarget::setAsyncTonemapRenderPasses(const RenderPassIdSet& passes) {
    if (passes.empty()) {
        logError("async tonemap passes set cannot be empty");
        return false;
    }
    RenderLock lock(mutex_);
    if (passes.sameIds(asyncTonemapPasses_)) return true;
    asyncTonemapPasses_ = passes;
    asyncTonemapChangeLevel_ = ++changeLevel_;
    distributeWork();
    return true;
}

bool RenderTarget::setAsyncTonemapRenderPass(RenderPassId id) { return setAsyncTonemapRenderPasses(RenderPassIdSet(id)); }

void RenderTarget::asyncTonemapRenderPasses(RenderPassIdSet& passes) const {
    RenderLock lock(mutex_);
    passes = asyncTonemapPasses_;
}

RenderPassId RenderTarget::getAsyncTonemapRenderPass() const {
    RenderLock lock(mutex_);
    // While paused the answer is the beauty pass, whatever set was requested.
    if (asyncTonemapPasses_.empty() || paused_.load()) return RENDER_PASS_BEAUTY;
    return asyncTonemapPasses_.ids().front();
}

// Answers from the passes in use, which can differ from the requested ones in asyncTonemapPasses_.
RenderPassId RenderTarget::currentTonemapRenderPass() const {
    RenderLock lock(mutex_);
    return tonemapPassesInUse_.empty() ? RENDER_PASS_BEAUTY : tonemapPassesInUse_.ids().front();
}

}  // namespace Veltra
