// The small image button of value editors and previews: a push button, or a toggle when it has a second image
// for its on state. Drawn at half opacity when disabled. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class MiniIconButton : public juce::Button {
public:
    // A null on image gives a push button that always shows the normal image.
    explicit MiniIconButton(const juce::Image& normalImage, const juce::Image& onImage = juce::Image());
    static std::unique_ptr<MiniIconButton> create(const juce::Image& normalImage,
                                                  const juce::Image& onImage = juce::Image());

    const juce::Image& getNormalImage() const { return normalImage_; }
    const juce::Image& getOnImage() const { return onImage_; }
    // The image the button shows now.
    const juce::Image& currentImage() const { return getToggleState() ? onImage_ : normalImage_; }

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isDown) override;

private:
    juce::Image normalImage_;
    juce::Image onImage_;
};

}  // namespace Veltra
