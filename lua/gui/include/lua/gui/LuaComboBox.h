// The scriptable combo box: the "items" listed with the ids 1 to n and the item whose id is "selectedIx"
// selected. The selection the user (or an update) makes comes back as "selectedIx" (0 for none), through the
// binding, then as VALUE_CHANGE; an update's own selection is reported once the message loop runs.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "selectedIx" (-1, bindable) and "items" (three sample texts).
class LuaComboBoxProperties : public LuaComponentProperties {
public:
    LuaComboBoxProperties();
};

class LuaComboBox : public LuaComponent, public juce::ComboBox, public juce::ComboBox::Listener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaComboBox(LuaEnvironment* environment);
    ~LuaComboBox() override;

    bool update() override;
    void comboBoxChanged(juce::ComboBox* comboBox) override;
};

}  // namespace Veltra
