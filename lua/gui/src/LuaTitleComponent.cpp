// The scriptable title: its record and its text.
#include "lua/gui/LuaTitleComponent.h"

#include "LuaWidgetText.h"

namespace Veltra {

// Puts a script's "text" on a TitleComponent: the widget is created with an empty string, and the
// record's default "Title" is applied by update(), which has no checks and so returns true.
LuaTitleComponentProperties::LuaTitleComponentProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::TITLE_COMPONENT)) {
    addProperty("text", Property(true, "Title text.", LuaValue("Title")));
}

LuaTitleComponent::LuaTitleComponent(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaTitleComponentProperties()), TitleComponent(juce::String()) {}

LuaTitleComponent::~LuaTitleComponent() = default;

bool LuaTitleComponent::update() {
    setText(toolkitText(properties().property("text").value()));
    return true;
}

}  // namespace Veltra
