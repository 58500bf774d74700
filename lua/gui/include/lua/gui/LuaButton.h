// The scriptable push button: its "text" on a toolkit text button; a click fires BUTTON_CLICK.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "text" ("ButtonText", bindable).
class LuaButtonProperties : public LuaComponentProperties {
public:
    LuaButtonProperties();
};

class LuaButton : public LuaComponent, public juce::TextButton, public juce::Button::Listener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaButton(LuaEnvironment* environment);
    ~LuaButton() override;

    bool update() override;
    void buttonClicked(juce::Button* button) override;
};

}  // namespace Veltra
