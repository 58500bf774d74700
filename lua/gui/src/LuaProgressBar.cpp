// The scriptable progress bar: its record and the displayed value.
#include "lua/gui/LuaProgressBar.h"

#include <cmath>

#include "LuaWidgetText.h"

namespace Veltra {

// Shows a script's "progress" and "text" on a juce::ProgressBar. The bar holds a reference to
// LuaProgressValue::progress and polls it, so update() just stores the number there and sets the
// text.
LuaProgressBarProperties::LuaProgressBarProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::PROGRESS_BAR)) {
    addProperty("text", Property(true, "Text to appear on the progress bar.", LuaValue(""), true));
    addProperty("progress", Property(true,
                                     "Value between 0 and 1 indicating the progress. A negative value puts the "
                                     "progress bar in indefinite mode.",
                                     LuaValue(0.0f), true));
}

LuaProgressBar::LuaProgressBar(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaProgressBarProperties()), juce::ProgressBar(LuaProgressValue::progress) {
    setPercentageDisplay(false);
}

LuaProgressBar::~LuaProgressBar() = default;

bool LuaProgressBar::update() {
    const double p = properties().property("progress").value().toFloat();
    // NaN needs its own test, since it fails both comparisons and would be stored as it is. So NaN
    // and -0.2 become -1, 0.4 stays 0.4, and 1.5 becomes kNearlyFull.
    if (std::isnan(p) || p < 0.0)
        LuaProgressValue::progress = -1.0;
    else if (p >= 1.0)
        LuaProgressValue::progress = kNearlyFull;
    else
        LuaProgressValue::progress = p;
    setTextToDisplay(toolkitText(properties().property("text").value()));
    return true;
}

}  // namespace Veltra
