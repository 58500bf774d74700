// The full editor of an image texture node (colour, alpha or float image): load, reload and animation buttons,
// the image file and a line on the loaded image (size, source, memory).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/VectorTypes.h"
#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class ImageTextureComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit ImageTextureComponent(NodeItem* node);
    ~ImageTextureComponent() override;

    int getPreferredHeight() const override { return 36; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& loadButton() { return *loadButton_; }
    MiniIconButton& reloadButton() { return *reloadButton_; }
    MiniIconButton& animationButton() { return *animationButton_; }
    juce::Label& fileLabel() { return *fileLabel_; }
    juce::Label& infoLabel() { return *infoLabel_; }

private:
    std::unique_ptr<juce::Label> infoLabel_;
    std::unique_ptr<MiniIconButton> loadButton_, reloadButton_, animationButton_;
    std::unique_ptr<juce::Label> fileLabel_;
};

// "W" "x" "H" " pixels, " the source info ", " and the buffer's size in whole KB (1024 bytes) " KB".
juce::String imageInfoText(Vec2<int> size, const std::string& sourceInfo, uint64_t bufferBytes);

}  // namespace Veltra
