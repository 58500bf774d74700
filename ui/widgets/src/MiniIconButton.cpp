// The mini icon button: its toggling and its painting over the look-and-feel's button background.
#include "widgets/MiniIconButton.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

MiniIconButton::MiniIconButton(const juce::Image& normalImage, const juce::Image& onImage)
    : juce::Button({}), normalImage_(normalImage), onImage_(onImage.isValid() ? onImage : normalImage) {
    setClickingTogglesState(onImage.isValid());
}

std::unique_ptr<MiniIconButton> MiniIconButton::create(const juce::Image& normalImage, const juce::Image& onImage) {
    return std::make_unique<MiniIconButton>(normalImage, onImage);
}

void MiniIconButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isDown) {
    getAppLookAndFeel().drawButtonBackground(g, *this, findColour(juce::TextButton::buttonColourId), isMouseOver,
                                             isDown);
    g.setOpacity(isEnabled() ? 1.0f : 0.5f);
    const juce::Image& image = currentImage();
    if (image.isValid()) {
        const juce::Rectangle<int> area = getLocalBounds().reduced(1);
        g.drawImageWithin(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
    g.setOpacity(1.0f);
}

}  // namespace Veltra
