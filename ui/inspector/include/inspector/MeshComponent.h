// The full editor of a mesh node: load, reload and import-settings buttons, the file the mesh comes from (with
// its mesh id) and its polygon count.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class MeshComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit MeshComponent(NodeItem* node);
    ~MeshComponent() override;

    int getPreferredHeight() const override { return 36; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& loadButton() { return *loadButton_; }
    MiniIconButton& reloadButton() { return *reloadButton_; }
    MiniIconButton& settingsButton() { return *settingsButton_; }
    juce::Label& fileLabel() { return *fileLabel_; }
    juce::Label& polygonLabel() { return *polygonLabel_; }

private:
    std::unique_ptr<MiniIconButton> loadButton_, reloadButton_, settingsButton_;
    std::unique_ptr<juce::Label> fileLabel_, polygonLabel_;
};

}  // namespace Veltra
