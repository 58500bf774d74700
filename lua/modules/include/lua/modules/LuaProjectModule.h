// The native functions of the module "project" as the catalogue registers them.
#pragma once

#include <span>

#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 13 functions of veltra.project, by their Lua names.
std::span<const LuaModuleFunction> projectModuleFunctions();

}  // namespace Veltra
