// The scriptable check box: its record, the state applied without a toolkit message, and the click that
// flows back into the record, the binding and the script.
#include "lua/gui/LuaCheckBox.h"

#include "LuaWidgetText.h"
#include "foundation/Log.h"

namespace Veltra {

LuaCheckBoxProperties::LuaCheckBoxProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::CHECK_BOX)) {
    addProperty("text", Property(true, "Text to appear on the left of the check-box.", LuaValue("text"), true));
    addProperty("checked", Property(true, "Flag indicating if the box is checked.", LuaValue(true), true));
}

LuaCheckBox::LuaCheckBox(LuaEnvironment* environment) : LuaComponent(environment, new LuaCheckBoxProperties()) {
    setButtonText(toolkitText(properties().property("text").value()));
    addListener(this);
}

LuaCheckBox::~LuaCheckBox() { removeListener(this); }

bool LuaCheckBox::update() {
    setToggleState(properties().property("checked").value().toBool(), juce::dontSendNotification);
    setButtonText(toolkitText(properties().property("text").value()));
    propertyChanged("checked");
    return true;
}

void LuaCheckBox::buttonClicked(juce::Button* button) {
    if (button != this) logError("Invalid button ptr.");
    properties().property("checked").setValue(LuaValue(getToggleState()));
    propertyChanged("checked");
    fireEvent(LuaEventType::BUTTON_CLICK);
}

}  // namespace Veltra
