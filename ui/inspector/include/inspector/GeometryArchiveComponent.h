// The full editor of a geometry archive graph: load and import-settings buttons and the archive's file.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class GeometryArchiveComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit GeometryArchiveComponent(NodeItem* graph);
    ~GeometryArchiveComponent() override;

    int getPreferredHeight() const override { return 18; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& loadButton() { return *loadButton_; }
    MiniIconButton& settingsButton() { return *settingsButton_; }
    juce::Label& fileLabel() { return *fileLabel_; }

private:
    std::unique_ptr<MiniIconButton> loadButton_, settingsButton_;
    std::unique_ptr<juce::Label> fileLabel_;
};

}  // namespace Veltra
