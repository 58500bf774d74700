// The call signature of a Lua API function as the API browser shows it: the qualified call, and for functions
// whose first parameter is an object, the method call on that object.
#pragma once

#include <string>

#include "lua/host/LuaApiRegistry.h"

namespace Veltra {

// "  r1, r2 = veltra.module.f(p1, p2)", followed by "\n\n  r1, r2 = p1:f(p2)" when the first parameter is a
// node, graph, component, image, script, timer or geometry exporter.
std::string formatLuaSignature(const LuaApiFunction& function);

}  // namespace Veltra
