// The documentation of the modules whose native side lives here: the module "storage", whose tables app and
// project under veltra.storage the script host creates and fills, and the modules "node" and "nodegraph":
// their property-record types, the handle variables nodeType, graphType and hash, and their native functions.
// Registered once before main, after the catalogue that makes the modules.
#include "LuaNodeModuleDocs.h"
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaModuleCatalogue.h"
#include "lua/modules/LuaModuleFunctions.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {
namespace {

// Registers the storage module and the records, variables and native functions of "node" and
// "nodegraph" with the script API registry. A static initialiser has the base catalogue registered
// and then calls addLuaModuleCatalogue, which does the rest in one pass and ends by calling the
// node documentation and the utility modules' catalogue. The description below is a constant
// expression, so it is ready before any initialiser that runs code, whichever source file comes
// first.
constexpr const char* kStorageDescription =
    "This module gives access to permanent storage of settings and data. Depending on how a script is run it may "
    "contain one or more tables whose content is persistent between subsequent executions of a script.\n\n To "
    "have persistent storage available the script must declare a script id in the header as follows:\n\n"
    "-- @script-id <id>\n\nThe script ID can be any text string, but it should be unlikely that other scripts use "
    "the same ID.\n\nThe data types which can be stored permanently in these tables are the following:\nKeys can "
    "be numbers and strings;\nvalues can be numbers, booleans, strings and tables. Tables stored as values are "
    "subject to the same limitations.";

// The comma operator puts the catalogue before the additions and yields 0. The constant is never
// read; it exists so that the calls run during static initialisation.
[[maybe_unused]] const int storageModuleRegistered =
    (registerLuaApiCatalogue(), addLuaModuleCatalogue(LuaApiRegistry::instance()), 0);

// The span only views the caller's table, which has to stay alive for the length of this call.
void addFunctions(LuaApiRegistry& registry, const char* module, std::span<const LuaModuleFunction> functions) {
    for (const LuaModuleFunction& entry : functions) registry.addFunction(module, entry.name, entry.function);
}

}  // namespace

// Nothing here guards against a second call, which would create the records anew and add
// everything again.
void addLuaModuleCatalogue(LuaApiRegistry& registry) {
    // Storage is the one module added directly in this function, and it has to exist before its
    // variables are added. For "node" and "nodegraph" the function only adds contents, which is
    // why the catalogue must have run.
    registry.addModule("storage", kStorageDescription);
    // This adds a description only; no table or value is handed over with it.
    registry.addVariable("storage", "app",
                         "Stores the application-wide settings for this script. Available in all scripts with a "
                         "valid script id");
    registry.addVariable("storage", "project",
                         "Stores the project-wide settings for this script. Available in scripts with a valid "
                         "script id, but not in scripted graphs.");

    // The registry receives each record as a raw pointer from new, and nothing here keeps or
    // deletes it.
    registry.addProperties("node", "PROPS_NODE_ITEM", "Table with (dynamic) information about a node.",
                           new LuaNodeItemProperties());
    registry.addProperties("node", "PROPS_NODE_INFO", "Table with (static) information about a node.",
                           new LuaNodeInfoProperties(static_cast<NodeType>(0)));
    registry.addProperties("node", "PROPS_ATTRIBUTE_INFO", "Table with information about an attribute.",
                           new LuaAttributeInfoProperties());
    registry.addProperties("node", "PROPS_PIN_INFO", "Table with information about a nodepin.",
                           new LuaNodePinInfoProperties());
    registry.addVariable("node", "nodeType",
                         "Read only property of node items which returns the node type for nodes and nil for node "
                         "graphs.");
    registry.addVariable("node", "hash", "A hash value for this node, which can be used as a table key.");
    // The names and function pointers come from the module's own table, so a function added there
    // needs no change here.
    addFunctions(registry, "node", nodeModuleFunctions());

    // PROPS_NODE_ITEM and PROPS_ATTRIBUTE_INFO appear under both modules, each time with a new
    // object, so the two modules share no record. A change to one of these descriptions may need
    // its twin changed too.
    registry.addProperties("nodegraph", "PROPS_NODE_ITEM", "Table with (dynamic) information about a graph.",
                           new LuaNodeItemProperties());
    registry.addProperties("nodegraph", "PROPS_GRAPH_INFO", "Table with (static) information about a graph.",
                           new LuaNodeGraphInfoProperties(static_cast<NodeGraphType>(0)));
    registry.addProperties("nodegraph", "PROPS_ATTRIBUTE_INFO", "Table with information about an attribute.",
                           new LuaAttributeInfoProperties());
    // The counterpart of nodeType above: by these texts an item answers one of the two with a type
    // and the other with nil, which lets a script tell graphs from nodes.
    registry.addVariable("nodegraph", "graphType",
                         "Read only property of node items which returns the graph type for node graphs and nil for "
                         "nodes.");
    registry.addVariable("nodegraph", "hash", "A hash value for this node graph, which can be used as a table key.");
    addFunctions(registry, "nodegraph", nodeGraphModuleFunctions());
    // Called after both addFunctions calls, so the native functions of the two modules are already
    // registered by then.
    addNodeModuleDocs(registry);
    addUtilityModuleCatalogue(registry);
}

}  // namespace Veltra
