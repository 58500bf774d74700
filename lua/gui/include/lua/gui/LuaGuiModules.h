// The native functions of the modules "gui" and "gridlayout" as the gui catalogue registers them, the
// property helpers of the gui module and the check that the run has a display for their components.
#pragma once

#include <lua.hpp>

#include <span>
#include <string>

#include "lua/host/LuaValue.h"
#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 16 functions of veltra.gridlayout (with the metamethod __index), by their Lua names.
std::span<const LuaModuleFunction> gridLayoutModuleFunctions();
// The 13 functions of veltra.gui (with the metamethods __eq, __index and __newindex).
std::span<const LuaModuleFunction> guiModuleFunctions();

// Reads the field "type" of the table at the index into the INTEGER value; raises "Expecting a table." for a
// value that is no table and "Expected number for key "type" but got <type> instead." for a field that is no
// number.
bool readTypeField(lua_State* state, int index, LuaValue& type);
// (component at -3, key at -2, value at -1): writes the property through a copy of the component's record.
// False with "No such key", "Key is not writable" or "Wrong data type for key".
bool setComponentProperty(lua_State* state, std::string& message);

// The error of the functions that make or show components in a run without a display.
extern const char* const kGuiNeedsDisplay;
// Whether the toolkit has a display to show windows on (a run with no X server to reach has none).
bool luaGuiHasDisplay();
// Raises kGuiNeedsDisplay without a display.
void requireGuiDisplay(lua_State* state);

}  // namespace Veltra
