// The scriptable slider: a slider with numeric box over ["minValue", "maxValue"] with the interval "step",
// linear or logarithmic (linear below 10 steps when it starts at 0). Every change the slider reports is stored
// into "value", passed to its binding and fires VALUE_CHANGE.
#pragma once

#include "lua/host/LuaComponent.h"
#include "widgets/UeberSlider.h"
#include "widgets/UeberSliderListener.h"

namespace Veltra {

// "minValue" 0, "maxValue" 100, "value" 50 (bindable), "logarithmic" false, "step" 1.
class LuaSliderProperties : public LuaComponentProperties {
public:
    LuaSliderProperties();
};

class LuaSlider : public LuaComponent, public UeberSlider, public UeberSliderListener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaSlider(LuaEnvironment* environment);
    ~LuaSlider() override;

    // False for limits that are not finite or not ascending, or a step that is 0 or not finite.
    bool update() override;
    using UeberSlider::valueChanged;
    void valueChanged(UeberSlider& slider) override;
};

}  // namespace Veltra
