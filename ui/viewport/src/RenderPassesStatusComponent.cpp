// The render pass status row: rebuilt from the render target's statistics, laid out as 30 x 15 boxes.
#include "viewport/RenderPassesStatusComponent.h"

#include "app/VeltraApp.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

RenderPassesStatusComponent::RenderPassesStatusComponent(RenderTarget* target)
    : target_(target != nullptr ? target : veltraApp.renderTarget) {
    // A null argument falls back to the application's render target, which can be null as well, so
    // the later uses of target_ test it first.
    if (target_ != nullptr) target_->addRenderConsumer(this);
}

RenderPassesStatusComponent::~RenderPassesStatusComponent() {
    if (target_ != nullptr) target_->removeRenderConsumer(this);
    removeAllPasses();
}

void RenderPassesStatusComponent::removeAllPasses() { passes_.clear(); }

void RenderPassesStatusComponent::showPass(PassStatus& box) {
    // The other boxes are cleared before this one is marked, so one box at a time shows as
    // selected. The target is then asked to tonemap that pass, and onNewStatistics reads the same
    // value back when it rebuilds the row.
    for (const auto& other : passes_)
        if (other.get() != &box) other->setSelected(false, false);
    box.setSelected(true, false);
    if (target_ != nullptr) target_->setAsyncTonemapRenderPass(box.passId());
}

void RenderPassesStatusComponent::onRenderStop() { removeAllPasses(); }

void RenderPassesStatusComponent::onNewStatistics() {
    if (target_ == nullptr) return;
    const RenderResultStatistics statistics = target_->getRenderResultStatistics();
    const RenderPassId shown = target_->getAsyncTonemapRenderPass();
    // The boxes are made anew for each set of statistics, so the selection has to come from the
    // target and not from the old boxes.
    removeAllPasses();
    for (RenderPassId id : statistics.renderPassList()) {
        auto box = std::make_unique<PassStatus>(*this, id);
        if (id >= RENDER_PASS_INFO_OFFSET)
            box->setSamples(statistics.infoSamplesPerPixel, statistics.infoMaxSamplesPerPixel);
        else
            box->setSamples(statistics.beautySamplesPerPixel, statistics.beautyMaxSamplesPerPixel);
        box->setSelected(id == shown, false);
        passes_.push_back(std::move(box));
    }
    resized();
}

void RenderPassesStatusComponent::resized() {
    // Three boxes sit at x 2, 32 and 62, and the row becomes 96 wide. With a single pass there is
    // nothing to choose between, so the height is 0 and the row takes no room in its parent.
    const int n = static_cast<int>(passes_.size());
    for (int i = 0; i < n; ++i) {
        addAndMakeVisible(*passes_[i]);
        passes_[i]->setBounds(2 + kBoxWidth * i, 0, kBoxWidth, kBoxHeight);
    }
    const int height = n == 1 ? 0 : kBoxHeight;
    // setSize calls resized again only when the size changes; the boxes are placed by then.
    setSize(32 * n, height);
}

}  // namespace Veltra
