// The native functions of the modules "scriptgraph" (the methods of a scripted graph's script object) and
// "renderjobgraph" (the documented default callbacks of render job scripts) as the catalogue registers them.
#pragma once

#include <span>

#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 14 functions of veltra.scriptgraph and the 4 of veltra.renderjobgraph, by their Lua names.
std::span<const LuaModuleFunction> scriptGraphModuleFunctions();
std::span<const LuaModuleFunction> renderJobGraphModuleFunctions();

}  // namespace Veltra
