// The full editor of a bool value node: the toggle button "Enabled".
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"

namespace Veltra {

class BoolComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit BoolComponent(NodeItem* node);
    ~BoolComponent() override;

    int getPreferredHeight() const override { return 16; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::ToggleButton& button() { return *button_; }

private:
    std::unique_ptr<juce::ToggleButton> button_;
};

}  // namespace Veltra
