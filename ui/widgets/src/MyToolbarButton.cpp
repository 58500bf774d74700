// The toolbar icon button: square sizes and the dimmed image drawing.
#include "widgets/MyToolbarButton.h"

namespace Veltra {

namespace {
constexpr float kDisabledToolbarButtonOpacity = 0.15f;
}

MyToolbarButton::MyToolbarButton(int itemId, const juce::String& label, const juce::Image& normalImage,
                                 const juce::Image& toggledImage)
    : juce::ToolbarItemComponent(itemId, label, true), normalImage_(normalImage), toggledImage_(toggledImage) {}

bool MyToolbarButton::getToolbarItemSizes(int toolbarThickness, bool, int& preferredSize, int& minSize,
                                          int& maxSize) {
    preferredSize = minSize = maxSize = toolbarThickness;
    return true;
}

void MyToolbarButton::setImages(const juce::Image& normalImage, const juce::Image& toggledImage) {
    normalImage_ = normalImage;
    toggledImage_ = toggledImage;
}

void MyToolbarButton::paintImage(juce::Graphics& g, int width, int height) {
    const juce::Image& image = getToggleState() ? toggledImage_ : normalImage_;
    if (!image.isValid()) return;
    const bool customising = getEditingMode() != normalMode;
    g.setOpacity(isEnabled() || customising ? 1.0f : kDisabledToolbarButtonOpacity);
    g.drawImageWithin(image, 0, 0, width, height,
                      juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    g.setOpacity(1.0f);
}

void MyToolbarButton::paintButtonArea(juce::Graphics& g, int width, int height, bool, bool) {
    paintImage(g, width, height);
}

void MyToolbarButton::contentAreaChanged(const juce::Rectangle<int>&) {}

}  // namespace Veltra
