// The render view's image display: at each paint it fetches the latest tonemapped image of the displayed pass
// when one was announced, converts it, and draws it at the owner's zoom and offset over grey, with a
// checkerboard or the background image under transparent pixels, then the lasso and the render region.
#pragma once

#include "viewport/RenderComponentBase.h"

namespace Veltra {

class RenderTarget;

class SimpleRenderComponent : public RenderComponentBase {
public:
    static constexpr juce::uint32 kSurround = 0xff808080;
    static constexpr juce::uint32 kCheckerLight = 0xff8a8a8a;
    static constexpr juce::uint32 kCheckerDark = 0xff767676;

    SimpleRenderComponent(RenderingComponent& view, RenderTarget& target);

    void setBackgroundImage(const ::ImageBuffer* buffer) override;
    // The fetch and conversion at the start of each paint.
    void refreshImage();
    // The outline of the image pixels min to max with a one-unit margin; filled lightly when asked.
    void drawRegionRectangle(juce::Graphics& g, juce::Point<int> min, juce::Point<int> max, bool filled);

    void paint(juce::Graphics& g) override;

    const juce::Image& renderImage() const { return image; }
    const juce::Image& background() const { return backgroundImage; }
    bool showsAlpha() const { return showAlpha; }

private:
    void dropImage();
    // The image rectangle's left and top in display units.
    juce::Point<int> imageOrigin() const;

    RenderTarget& renderTarget;
    juce::Image backgroundImage;
    juce::Image image;
    bool showAlpha = false;
};

}  // namespace Veltra
