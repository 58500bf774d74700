// The record of a scriptable window with its documentation texts.
#include "lua/gui/LuaWindowProperties.h"

#include "lua/host/LuaComponentTypes.h"

namespace Veltra {

// Adds the window's own properties to those of a container. LuaWindow reads "text" and "resizable"
// in update() and "gridLayout" in layout(), which runs again before the modal loop.
LuaWindowProperties::LuaWindowProperties()
    : LuaComponentContainerProperties(static_cast<int32_t>(LuaComponentType::WINDOW)) {
    using Property = LuaProperties::Property;
    addProperty("text", Property(true, "Text to appear on the top of the window", LuaValue("Window Title")));
    // The default states just the type; LuaWindow::layout() shows a grid if it is not null and the
    // environment knows it.
    addProperty("gridLayout", Property(true,
                                       "Grid layout embedded in this window. The grid will be resized to the same "
                                       "size as this window.",
                                       LuaValue(LuaValue::GRIDLAYOUT)));
    addProperty("resizable", Property(true,
                                      "true to make this window resizable. Only makes sense when a grid layout is "
                                      "used on the window.",
                                      LuaValue(false)));
}

}  // namespace Veltra
