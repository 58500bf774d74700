// Whether the scripts of this run can have windows: the toolkit opens its display once, with the desktop, and a
// run without one (no X server to reach) keeps none. The gui and gridlayout functions that make or show
// components raise their error then, instead of building windows the toolkit cannot back.
#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaGuiModules.h"

namespace Veltra {

const char* const kGuiNeedsDisplay = "The gui module needs a display, and this run has none.";

bool luaGuiHasDisplay() {
    // Without a display the toolkit lists no screen; asking is safe with or without an X server.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void requireGuiDisplay(lua_State* state) {
    if (!luaGuiHasDisplay()) luaL_error(state, "%s", kGuiNeedsDisplay);
}

}  // namespace Veltra
