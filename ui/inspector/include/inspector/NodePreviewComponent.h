// The inline preview of one texture or material item: a square image rendered by the render threads through
// the material preview queue, in flat 2D, 2D with alpha or on a sphere, with a ruler, the mode buttons and the
// density and samples settings (inline when there is room, else in a popup). At most one request per component
// is queued; it absorbs changes while it waits and is renewed after its delivery when anything changed.
// Message thread only, except onPreviewRendered, which a render thread calls.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "nodetypes/preview/PreviewSettingsMap.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

class MiniIconButton;
class NodeStackResizerBar;
class NumericBox;
class WidgetImageCache;

class NodePreviewComponent : public juce::Component,
                             public PreviewComponent,
                             public PreviewRenderCallback,
                             public juce::Button::Listener,
                             public NumericBoxListener {
public:
    static constexpr float kMetresPerInch = 0.0254f;
    static constexpr int kMinHeight = 81;

    NodePreviewComponent(NodeItem* item, bool withResizeGrip);
    ~NodePreviewComponent() override;

    // PreviewComponent.
    NodeItem* previewedItem() const override { return item_; }
    void refreshPreview() override;
    void pixelDensityChanged() override;

    const juce::Image& getImage() const { return image_; }
    int getPreviewSize() const { return getHeight() - 8; }
    void setPixelDensity(float pixelsPerMetre);
    void refreshIfNeeded();
    bool needsRender() const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void valueChanged(NumericBox& box) override;
    // Called on a render thread.
    void onPreviewRendered(uint32_t id, const RefPtr<PreviewResult>& result) override;

    // The 8-bit RGBA result as the toolkit's premultiplied ARGB image; null for an HDR or unusable result.
    static juce::Image convertResult(const PreviewResult* result);
    // The ruler unit ("m", "cm" or "mm") and its factor for a preview covering the width in metres.
    static const char* rulerUnit(float metres, float* factor = nullptr);
    // The preference A_MAT_PREVIEW_DPI, clamped to the density box's range, in pixels per metre.
    static float preferredPixelDensity();

    // The stored mode of the buttons: 1 flat, 2 sphere, 3 2D with alpha.
    int mode() const;
    float pixelDensity() const { return pixelDensity_; }
    int renderedSize() const { return renderedSize_; }
    int renderedSamples() const { return renderedSamples_; }
    bool isDirty() const { return dirty_; }
    bool hasFailed() const { return failed_; }
    uint32_t requestId() const { return requestId_; }
    NodeStackResizerBar* resizeGrip() const { return resizeGrip_.get(); }
    MiniIconButton& flatButton() const { return *flatButton_; }
    MiniIconButton& alphaButton() const { return *alphaButton_; }
    MiniIconButton& sphereButton() const { return *sphereButton_; }
    MiniIconButton& settingsButton() const { return *settingsButton_; }
    juce::Component& settingsPanel() const { return *settingsPanel_; }
    juce::ToggleButton& customDensityToggle() const { return *customDensityToggle_; }
    NumericBox& densityBox() const { return *densityBox_; }
    NumericBox& samplesBox() const { return *samplesBox_; }
    // The unit of the ruler the last paint drew; empty when it drew none.
    const juce::String& paintedRulerUnit() const { return paintedRulerUnit_; }

private:
    // What the render thread hands to the message thread: alive while the component lives.
    struct Mailbox : RefCounter {
        explicit Mailbox(NodePreviewComponent* owner) : component(owner) {}
        std::atomic<bool> alive{true};
        NodePreviewComponent* component;
    };
    class RenderDoneMessage;

    void requestRender();
    void queueRequest();
    void updateRequest();
    void samplesChanged(int samples);
    void applyDensity(float pixelsPerMetre);
    void setMode(MiniIconButton& button);
    void showSettingsMenu();
    void layoutSettings(int width);
    void delivered(const juce::Image& image);
    PreviewType previewType() const;
    int currentSamples() const;
    void repaintState();

    RefPtr<Mailbox> mailbox_;
    std::unique_ptr<WidgetImageCache> rulerCache_;
    NodeItem* item_;
    std::unique_ptr<NodeStackResizerBar> resizeGrip_;
    float pixelDensity_ = 0;
    int renderedSize_ = 0;
    int renderedSamples_ = 0;
    bool dirty_ = false;
    bool failed_ = false;
    uint32_t requestId_ = 0;
    juce::Image image_;
    std::unique_ptr<MiniIconButton> flatButton_, alphaButton_, sphereButton_, settingsButton_;
    std::unique_ptr<juce::Component> settingsPanel_;
    std::unique_ptr<juce::ToggleButton> customDensityToggle_;
    std::unique_ptr<NumericBox> densityBox_;
    std::unique_ptr<juce::Label> samplesLabel_;
    std::unique_ptr<NumericBox> samplesBox_;
    juce::String paintedRulerUnit_;
};

}  // namespace Veltra
