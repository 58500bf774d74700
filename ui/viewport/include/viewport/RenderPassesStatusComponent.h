// The row of render pass boxes under the render viewport's image: one PassStatus per pass the render target
// renders, rebuilt from every statistics update and emptied when the render stops. A render with one pass
// shows no row (height 0).
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "render/events/RenderConsumer.h"
#include "viewport/PassStatus.h"

namespace Veltra {

class RenderTarget;

class RenderPassesStatusComponent : public juce::Component, public RenderConsumer {
public:
    static constexpr int kBoxWidth = 30;
    static constexpr int kBoxHeight = 15;

    // Follows the render target (null: the application's).
    explicit RenderPassesStatusComponent(RenderTarget* target = nullptr);
    ~RenderPassesStatusComponent() override;

    void removeAllPasses();
    const std::vector<std::unique_ptr<PassStatus>>& passes() const { return passes_; }

    // A click on a box: it alone is highlighted and its pass becomes the displayed one.
    void showPass(PassStatus& box);

    void paint(juce::Graphics&) override {}
    void resized() override;
    void onRenderStop() override;
    void onNewStatistics() override;

private:
    RenderTarget* target_;
    std::vector<std::unique_ptr<PassStatus>> passes_;
};

}  // namespace Veltra
