// The scriptable progress bar: "progress" in [0, 1) shown as a bar with "text" on it, a negative (or NaN)
// progress as the animated indefinite mode. It fires no events.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "text" (empty) and "progress" (0), both bindable.
class LuaProgressBarProperties : public LuaComponentProperties {
public:
    LuaProgressBarProperties();
};

// The value the bar polls; a base so that it exists before the bar reads it.
struct LuaProgressValue {
    double progress = 0.0;
};

class LuaProgressBar : public LuaComponent, private LuaProgressValue, public juce::ProgressBar {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    static constexpr double kNearlyFull = 0.999999999;

    explicit LuaProgressBar(LuaEnvironment* environment);
    ~LuaProgressBar() override;

    bool update() override;
    // What the bar shows: -1 for the indefinite mode, else in [0, kNearlyFull].
    double displayedProgress() const { return LuaProgressValue::progress; }
};

}  // namespace Veltra
