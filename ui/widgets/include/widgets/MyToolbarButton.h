// The square icon button of the work-pane toolbars and the script editor's toolbar: a normal and a toggled image,
// drawn centred and only ever scaled down, dimmed while the button is disabled.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class MyToolbarButton : public juce::ToolbarItemComponent {
public:
    MyToolbarButton(int itemId, const juce::String& label, const juce::Image& normalImage,
                    const juce::Image& toggledImage);

    // Preferred, smallest and largest size are all the toolbar's thickness.
    bool getToolbarItemSizes(int toolbarThickness, bool isToolbarVertical, int& preferredSize, int& minSize,
                             int& maxSize) override;
    void paintButtonArea(juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged(const juce::Rectangle<int>& newBounds) override;

    const juce::Image& normalImage() const { return normalImage_; }
    const juce::Image& toggledImage() const { return toggledImage_; }

protected:
    void setImages(const juce::Image& normalImage, const juce::Image& toggledImage);
    // The image for the toggle state, drawn into (0, 0, width, height).
    void paintImage(juce::Graphics& g, int width, int height);

private:
    juce::Image normalImage_;
    juce::Image toggledImage_;
};

}  // namespace Veltra
