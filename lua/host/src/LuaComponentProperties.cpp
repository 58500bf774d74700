// The common record of the scriptable GUI components with its documentation texts.
#include "lua/host/LuaComponentProperties.h"

#include <string>

#include "lua/host/LuaComponentTypes.h"

namespace Veltra {

namespace {

// The type -1 is the documented prototype, which shows no name.
constexpr int32_t kPrototypeType = -1;

}  // namespace

LuaComponentProperties::LuaComponentProperties(int32_t componentType) {
    using Property = LuaProperties::Property;
    const std::string name =
        componentType == kPrototypeType ? std::string() : std::string("NEW_") + componentTypeName(componentType);
    addProperty("type", Property(false, "Type of the component.", LuaValue(componentType)));
    addProperty("name", Property(true, "Name of the component.", LuaValue(name)));
    addProperty("enable", Property(true, "true if the component is enabled.", LuaValue(true), true));
    addProperty("x", Property(true, "X-offset relative to the parent component in pixels.", LuaValue(int32_t{0})));
    addProperty("y", Property(true, "Y-offset relative to the parent component in pixels.", LuaValue(int32_t{0})));
    addProperty("width", Property(true, "Width of the component in pixels.", LuaValue(int32_t{100})));
    addProperty("height", Property(true, "Height of the component in pixels.", LuaValue(int32_t{20})));
    addProperty("callback",
                Property(true,
                         "Gui event callback. The signature is: callback(component, event) with component the "
                         "component on which the event happened and event of type veltra.gui.eventType.",
                         LuaValue(LuaValue::FUNCTION)));
    addProperty("mouseCallback",
                Property(true,
                         "Mouse event callback. The signature is: callback(component, event, position {x, y}, "
                         "wheelscroll {x, y}). Event is of type veltra.gui.eventType.",
                         LuaValue(LuaValue::FUNCTION)));
    addProperty("tooltip", Property(true,
                                    "Tooltip that appears when the mouse hovers over the component. Not all "
                                    "components can display tooltips.",
                                    LuaValue("")));
}

}  // namespace Veltra
