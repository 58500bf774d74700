// The native functions of the small modules, by their Lua names, as the catalogue registers them:
// veltra.benchmark, changemanager, common (print), util, file, vec, matrix, lunit and help.
#pragma once

#include <span>

#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

class LuaApiRegistry;

std::span<const LuaModuleFunction> benchmarkModuleFunctions();
std::span<const LuaModuleFunction> changeManagerModuleFunctions();
std::span<const LuaModuleFunction> commonModuleFunctions();
std::span<const LuaModuleFunction> utilModuleFunctions();
std::span<const LuaModuleFunction> fileModuleFunctions();
std::span<const LuaModuleFunction> vecModuleFunctions();
std::span<const LuaModuleFunction> matrixModuleFunctions();
std::span<const LuaModuleFunction> lunitModuleFunctions();
std::span<const LuaModuleFunction> helpModuleFunctions();

// Registers the functions above with their documentation and the property-record types of util and file.
// Defined in the object library veltra_luamodulescatalogue.
void addUtilityModuleCatalogue(LuaApiRegistry& registry);

}  // namespace Veltra
