// The scriptable numeric box: a numeric entry field limited to ["minValue", "maxValue"], with its step,
// logarithmic mode, drag mode and slider range from the record. A value the user sets that differs from
// "value" is stored, passed to its binding and fires VALUE_CHANGE.
#pragma once

#include "lua/host/LuaComponent.h"
#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

// "minValue" 0, "maxValue" 100, "value" 0 (bindable), "step" 1, "logarithmic" false, "useSlider" true,
// "displaySlider" true.
class LuaNumericBoxProperties : public LuaComponentProperties {
public:
    LuaNumericBoxProperties();
};

class LuaNumericBox : public LuaComponent, public NumericBox, public NumericBoxListener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaNumericBox(LuaEnvironment* environment);
    ~LuaNumericBox() override;

    // False for limits that are not finite or not ascending, a step that is 0, not finite or not below the range.
    bool update() override;
    void valueChanged(NumericBox& box) override;
};

}  // namespace Veltra
