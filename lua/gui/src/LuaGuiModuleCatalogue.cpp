// Registers the modules whose components need the toolkit (gui and gridlayout) with the process's API registry:
// their property-record types, native functions and documentation, once before main and after the catalogue
// that makes the modules. The headless catalogue cannot link this library, so the gui side documents itself.
#include "LuaGuiModuleDocs.h"
#include "lua/gui/LuaGuiModules.h"
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra {
namespace {

void addFunctions(LuaApiRegistry& registry, const char* module, std::span<const LuaModuleFunction> functions) {
    for (const LuaModuleFunction& entry : functions) registry.addFunction(module, entry.name, entry.function);
}

void addGuiModuleFunctions(LuaApiRegistry& registry) {
    addGuiRecordDocs(registry);
    addFunctions(registry, "gridlayout", gridLayoutModuleFunctions());
    addFunctions(registry, "gui", guiModuleFunctions());
    addGuiFunctionDocs(registry);
}

[[maybe_unused]] const int guiModulesRegistered =
    (registerLuaApiCatalogue(), addGuiModuleFunctions(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
