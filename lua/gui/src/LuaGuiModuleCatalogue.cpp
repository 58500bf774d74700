// Registers the native functions of the modules whose components need the toolkit (gui and gridlayout) with the
// process's API registry, once before main and after the catalogue that makes the modules.
#include "lua/gui/LuaGuiModules.h"
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra {
namespace {

void addFunctions(LuaApiRegistry& registry, const char* module, std::span<const LuaModuleFunction> functions) {
    for (const LuaModuleFunction& entry : functions) registry.addFunction(module, entry.name, entry.function);
}

void addGuiModuleFunctions(LuaApiRegistry& registry) {
    addFunctions(registry, "gui", guiModuleFunctions());
    addFunctions(registry, "gridlayout", gridLayoutModuleFunctions());
}

[[maybe_unused]] const int guiModulesRegistered =
    (registerLuaApiCatalogue(), addGuiModuleFunctions(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
