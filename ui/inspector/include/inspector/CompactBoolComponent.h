// The compact editor of a bool value node: a toggle button without text.
#pragma once

#include "inspector/CompactValueComponent.h"

namespace Veltra {

class CompactBoolComponent : public CompactValueComponent, public juce::Button::Listener {
public:
    CompactBoolComponent(NodeItem* node, const juce::String& name);
    ~CompactBoolComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void buttonClicked(juce::Button* button) override;

    juce::ToggleButton& button() { return button_; }

private:
    juce::ToggleButton button_;
};

}  // namespace Veltra
