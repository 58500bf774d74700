// The scriptable check box: "text" beside a toggle whose state is "checked". A click stores the new state,
// passes it to its binding and fires BUTTON_CLICK; every update passes "checked" to its binding too.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "text" ("text") and "checked" (true), both bindable.
class LuaCheckBoxProperties : public LuaComponentProperties {
public:
    LuaCheckBoxProperties();
};

class LuaCheckBox : public LuaComponent, public juce::ToggleButton, public juce::Button::Listener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaCheckBox(LuaEnvironment* environment);
    ~LuaCheckBox() override;

    bool update() override;
    void buttonClicked(juce::Button* button) override;
};

}  // namespace Veltra
