// The native functions of the module "render" as the catalogue registers them.
#pragma once

#include <span>

#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 28 functions of veltra.render, by their Lua names.
std::span<const LuaModuleFunction> renderModuleFunctions();

// Rows larger than this in either direction are refused by veltra.render.preview.
inline constexpr unsigned kMaxPreviewSize = 4096;

}  // namespace Veltra
