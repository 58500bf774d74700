// The documentation of the modules whose native side lives here: the module "storage", whose tables app and
// project under veltra.storage the script host creates and fills, and the native functions of the modules
// "node" and "nodegraph" with the handle variables nodeType, graphType and hash. Registered once before main,
// after the catalogue that makes the modules.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/modules/LuaModuleCatalogue.h"
#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {
namespace {

constexpr const char* kStorageDescription =
    "This module gives access to permanent storage of settings and data. Depending on how a script is run it may "
    "contain one or more tables whose content is persistent between subsequent executions of a script.\n\n To "
    "have persistent storage available the script must declare a script id in the header as follows:\n\n"
    "-- @script-id <id>\n\nThe script ID can be any text string, but it should be unlikely that other scripts use "
    "the same ID.\n\nThe data types which can be stored permanently in these tables are the following:\nKeys can "
    "be numbers and strings;\nvalues can be numbers, booleans, strings and tables. Tables stored as values are "
    "subject to the same limitations.";

[[maybe_unused]] const int storageModuleRegistered =
    (registerLuaApiCatalogue(), addLuaModuleCatalogue(LuaApiRegistry::instance()), 0);

void addFunctions(LuaApiRegistry& registry, const char* module, std::span<const LuaModuleFunction> functions) {
    for (const LuaModuleFunction& entry : functions) registry.addFunction(module, entry.name, entry.function);
}

}  // namespace

void addLuaModuleCatalogue(LuaApiRegistry& registry) {
    registry.addModule("storage", kStorageDescription);
    registry.addVariable("storage", "app",
                         "Stores the application-wide settings for this script. Available in all scripts with a "
                         "valid script id");
    registry.addVariable("storage", "project",
                         "Stores the project-wide settings for this script. Available in scripts with a valid "
                         "script id, but not in scripted graphs.");

    addFunctions(registry, "node", nodeModuleFunctions());
    registry.addVariable("node", "nodeType", "The node type of a node (nil for a graph).");
    registry.addVariable("node", "hash",
                         "A light userdata holding the item's address: every handle of the same item gives the same "
                         "value, so it can serve as a table key.");
    addFunctions(registry, "nodegraph", nodeGraphModuleFunctions());
    registry.addVariable("nodegraph", "graphType", "The graph type of a graph.");
    registry.addVariable("nodegraph", "hash",
                         "A light userdata holding the graph's address: every handle of the same graph gives the same "
                         "value, so it can serve as a table key.");
}

}  // namespace Veltra
