// The scriptable push button: its record, its text and its click event.
#include "lua/gui/LuaButton.h"

#include "LuaWidgetText.h"
#include "foundation/Log.h"

namespace Veltra {

LuaButtonProperties::LuaButtonProperties() : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::BUTTON)) {
    addProperty("text", Property(true, "Text to appear on the button.", LuaValue("ButtonText"), true));
}

LuaButton::LuaButton(LuaEnvironment* environment) : LuaComponent(environment, new LuaButtonProperties()) {
    // Shows the record's default text before the first update().
    setButtonText(toolkitText(properties().property("text").value()));
    // The button listens to itself, which is how a click reaches buttonClicked().
    addListener(this);
}

// Runs while the toolkit's button base still exists, since base classes are destroyed after this
// body.
LuaButton::~LuaButton() { removeListener(this); }

bool LuaButton::update() {
    setButtonText(toolkitText(properties().property("text").value()));
    return true;
}

void LuaButton::buttonClicked(juce::Button* button) {
    if (button != this) logError("Invalid button ptr.");
    // Fired for whichever pointer arrives; a mismatch is only logged.
    fireEvent(LuaEventType::BUTTON_CLICK);
}

}  // namespace Veltra
