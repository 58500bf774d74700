// The scriptable label: "text" in the colour "textColour", sized to its text by the look-and-feel. It fires
// no events.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "text" ("labelText", bindable) and "textColour" ({255, 255, 255, 255}).
class LuaLabelProperties : public LuaComponentProperties {
public:
    LuaLabelProperties();
};

class LuaLabel : public LuaComponent, public juce::Label {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaLabel(LuaEnvironment* environment);
    ~LuaLabel() override;

    // False for a "textColour" of other than four entries (the text is applied by then).
    bool update() override;
};

}  // namespace Veltra
