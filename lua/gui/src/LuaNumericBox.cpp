// The scriptable numeric box: its record, the checks and settings of an update, and the value coming back.
#include "lua/gui/LuaNumericBox.h"

#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Keeps a NumericBox and a script's record in step in both directions. update() checks the range
// and the step, then pushes limits, scale, dragging and value onto the box. The constructor
// registers the object as its own listener, so a change in the box comes back through
// valueChanged(), which writes the record and fires the script's event.
LuaNumericBoxProperties::LuaNumericBoxProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::NUMERIC_BOX)) {
    addProperty("minValue", Property(true, "Minimum value of the numeric box.", LuaValue(0.0f)));
    addProperty("maxValue", Property(true, "Maximum value of the numeric box.", LuaValue(100.0f)));
    addProperty("value", Property(true, "Value of the box in range [minValue, maxValue]", LuaValue(0.0f), true));
    addProperty("step", Property(true, "step interval between 2 discrete values", LuaValue(1.0f)));
    addProperty("logarithmic",
                Property(true, "true for a logarithmic slider, false for a linear slider.", LuaValue(false)));
    addProperty("useSlider", Property(true,
                                      "true if this numeric box works as a slider (so the user can drag to change "
                                      "values).",
                                      LuaValue(true)));
    addProperty("displaySlider", Property(true, "true if a slider is displayed in the box.", LuaValue(true)));
}

LuaNumericBox::LuaNumericBox(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaNumericBoxProperties()), NumericBox(0.001) {
    getAppLookAndFeel().setupNumericBox(*this, nullptr, 0.0);
    addListener(this);
}

LuaNumericBox::~LuaNumericBox() = default;

bool LuaNumericBox::update() {
    const LuaProperties& record = properties();
    const double minValue = record.property("minValue").value().toFloat();
    const double maxValue = record.property("maxValue").value().toFloat();
    const double step = record.property("step").value().toFloat();
    // NaN would pass every comparison below.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || !std::isfinite(step)) return false;
    // The step has to be smaller than the whole range: for 0 to 100 a step of 100 is refused and
    // 99 passes. All checks stand before the first setter, so a refused record leaves the box
    // unchanged.
    if (minValue >= maxValue || step == 0.0 || step >= maxValue - minValue) return false;

    setStep(step);
    // The second pair of limits repeats the range when the slider is displayed and opens to
    // kNoLimit in both directions when it is not.
    if (record.property("displaySlider").value().toBool())
        setLimits(minValue, maxValue, minValue, maxValue);
    else
        setLimits(minValue, maxValue, -kNoLimit, kNoLimit);
    setLogarithmic(record.property("logarithmic").value().toBool());
    setDraggable(record.property("useSlider").value().toBool(), true);
    setValue(record.property("value").value().toFloat(), false);
    propertyChanged("value");
    return true;
}

void LuaNumericBox::valueChanged(NumericBox& box) {
    (void)box;
    // Narrowed to float before the comparison because the record holds floats: 0.1 as a double
    // differs from 0.1 as a float, and an unchanged value would look like a new one.
    const float value = static_cast<float>(getValue());
    LuaProperties::Property& property = properties().property("value");
    if (value == property.value().toFloat()) return;
    // Written before the event fires, so a script that reads "value" in its handler gets the new
    // number.
    property.setValue(LuaValue(value));
    propertyChanged("value");
    fireEvent(LuaEventType::VALUE_CHANGE);
}

}  // namespace Veltra
