// The native functions of the module "apiinfo" as the catalogue registers them.
#pragma once

#include <span>

#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 18 functions of veltra.apiinfo, by their Lua names.
std::span<const LuaModuleFunction> apiInfoModuleFunctions();

// The scene version the running program writes; descriptions that end at or before it are deprecated.
inline constexpr uint32_t kCurrentApiSceneVersion = 3040000;

}  // namespace Veltra
