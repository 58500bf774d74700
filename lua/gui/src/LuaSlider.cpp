// The scriptable slider: its record, the checks and settings of an update, and the value coming back.
#include "lua/gui/LuaSlider.h"

#include <cmath>

namespace Veltra {

// Couples a UeberSlider with a script's record. update() validates the range and step and then
// sets limits, value and scale without telling the script; a movement of the slider arrives in
// valueChanged(), since the object listens to itself, and goes into the record and out as an
// event.
LuaSliderProperties::LuaSliderProperties() : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::SLIDER)) {
    addProperty("minValue", Property(true, "Minimum value of the slider.", LuaValue(0.0f)));
    addProperty("maxValue", Property(true, "Maximum value of the slider.", LuaValue(100.0f)));
    addProperty("value", Property(true, "Value of the slider in range [minValue, maxValue]", LuaValue(50.0f), true));
    addProperty("logarithmic",
                Property(true, "true for a logarithmic slider, false for a linear slider.", LuaValue(false)));
    addProperty("step", Property(true, "step interval between 2 discrete slider values", LuaValue(1.0f)));
}

LuaSlider::LuaSlider(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaSliderProperties()), UeberSlider(false) {
    addListener(this);
}

LuaSlider::~LuaSlider() = default;

bool LuaSlider::update() {
    const LuaProperties& record = properties();
    const double minValue = record.property("minValue").value().toFloat();
    const double maxValue = record.property("maxValue").value().toFloat();
    const double step = record.property("step").value().toFloat();
    // NaN would pass every comparison below.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || !std::isfinite(step)) return false;
    // An empty or reversed range and a step of 0 are refused before anything on the slider
    // changes.
    if (minValue >= maxValue || step == 0.0) return false;

    setLimits(minValue, maxValue, step);
    // Sent without a notification, as applying the record would otherwise return through
    // valueChanged() and fire a change event at the script.
    setValue(record.property("value").value().toFloat(), juce::dontSendNotification);
    const bool logarithmic = record.property("logarithmic").value().toBool();
    setLogarithmic(logarithmic);
    // A logarithm has no value at 0, so a logarithmic range that starts there gets a linear limit
    // of ten steps: 10 for a step of 1.
    if (minValue == 0.0 && logarithmic) setLinearLimit(step * 10.0);
    propertyChanged("value");
    return true;
}

void LuaSlider::valueChanged(UeberSlider& slider) {
    (void)slider;
    // The record gets the new value first, so the script's handler can read it there.
    properties().property("value").setValue(LuaValue(static_cast<float>(getValue())));
    propertyChanged("value");
    fireEvent(LuaEventType::VALUE_CHANGE);
}

}  // namespace Veltra
