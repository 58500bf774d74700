// The scriptable bitmap: a plain area that shows an 8-bit image (its first row at the bottom) or nothing over
// its background colour, and reports every mouse action over it to the script's "mouseCallback". A bitmap
// that shows an image takes the image's size. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaComponent.h"

namespace Veltra {

// "image" (none), "opacity" 1.0 and "backgroundColour" {255, 255, 255, 64}, all bindable.
class LuaBitmapProperties : public LuaComponentProperties {
public:
    LuaBitmapProperties();
};

class LuaBitmap : public LuaComponent, public juce::Component {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    // The largest image side the bitmap shows.
    static constexpr uint32_t kMaxPictureSide = 16384;

    explicit LuaBitmap(LuaEnvironment* environment);
    ~LuaBitmap() override;

    // Takes the image (and its size), makes the picture from it and the opacity; always true.
    bool update() override;

    // What paint draws over the background: premultiplied ARGB, null when nothing is shown.
    const juce::Image& picture() const { return picture_; }
    float opacity() const { return opacity_; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void fireMouse(LuaEventType type, const juce::MouseEvent& e, float wheelX = 0.0f, float wheelY = 0.0f);

    RefPtr<ImageBuffer> image_;
    juce::Image picture_;
    float opacity_ = 1.0f;
};

}  // namespace Veltra
