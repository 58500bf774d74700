// The documentation of the module "apiinfo": its description records and its 18 native functions.
// Registered once before main, after the catalogue that makes the module.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaApiInfoModule.h"

namespace Veltra {
namespace {

// Fills the script API registry with the records, native functions and texts of the module
// "apiinfo". A static initialiser at the end starts the work: it has the catalogue registered
// first, then adds the property records, then the functions from the module's own table, and last
// the texts that describe them. Function and text meet only through the module and function names,
// so both places must spell them alike. This helper serves the lookups that turn one number into
// one name.
void addTypeNameDoc(LuaApiRegistry& registry, const char* name, const char* what, const char* argument) {
    registry.addFunctionDoc("apiinfo", name, what, 1, 1, argument, "number", "The enumeration value.", "name",
                            "string", "The name.");
}

// The two numbers after a description count the parameters and the results, and every one of these
// is then given by three texts: name, type and description. getCompatibleTypes has 1 and 2, so
// nine texts follow. A changed signature needs the counts and the texts changed together.
void addApiInfoFunctionDocs(LuaApiRegistry& registry) {
    const char* m = "apiinfo";
    registry.addFunctionDoc(m, "getNodeInfo", "Returns the static information of a node type.", 1, 1, "type",
                            "number", "The node type.", "info", "PROPS_NODE_INFO", "The information.");
    registry.addFunctionDoc(m, "getGraphInfo", "Returns the static information of a graph type.", 1, 1, "type",
                            "number", "The graph type.", "info", "PROPS_GRAPH_INFO", "The information.");
    // Two parameters and one result make nine texts; the documented index starts at 1, as Lua
    // tables do, not at 0.
    registry.addFunctionDoc(m, "getNodeAttributeInfo", "Returns the information of an attribute of a node type.", 2,
                            1, "type", "number", "The node type.", "index", "number", "Attribute index, from 1.",
                            "info", "PROPS_ATTRIBUTE_INFO", "The information.");
    registry.addFunctionDoc(m, "getGraphAttributeInfo", "Returns the information of an attribute of a graph type.",
                            2, 1, "type", "number", "The graph type.", "index", "number", "Attribute index, from 1.",
                            "info", "PROPS_ATTRIBUTE_INFO", "The information.");
    registry.addFunctionDoc(m, "getPinInfo", "Returns the information of a static pin of a node type.", 2, 1, "type",
                            "number", "The node type.", "index", "number", "Pin index, from 1.", "info",
                            "PROPS_PIN_INFO", "The information.");
    // For this group only the function name, the sentence and the parameter name differ; the
    // helper supplies the counts and the result.
    addTypeNameDoc(registry, "getAttributeTypeName", "Returns the name of an attribute type.", "type");
    addTypeNameDoc(registry, "getPinTypeName", "Returns the name of a pin type.", "type");
    addTypeNameDoc(registry, "getGraphTypeName", "Returns the name of a graph type.", "type");
    addTypeNameDoc(registry, "getNodeTypeName", "Returns the name of a node type.", "type");
    addTypeNameDoc(registry, "getAttributeName", "Returns the plain name of an attribute id.", "id");
    registry.addFunctionDoc(m, "getAttributeId", "Returns the id of a plain attribute name.", 1, 1, "name", "string",
                            "The plain name.", "id", "number", "The attribute id, A_UNKNOWN for an unknown name.");
    // The type text "number|string" documents one parameter that takes either kind, so it still
    // counts as one.
    registry.addFunctionDoc(m, "getAttributeIdName", "Returns the enumerator name of an attribute id or name.", 1, 1,
                            "idOrName", "number|string", "The attribute id or plain name.", "name", "string",
                            "The enumerator name.");
    addTypeNameDoc(registry, "getPinName", "Returns the plain name of a pin id.", "id");
    registry.addFunctionDoc(m, "getPinId", "Returns the id of a plain pin name.", 1, 1, "name", "string",
                            "The plain name.", "id", "number", "The pin id.");
    registry.addFunctionDoc(m, "getPinIdName", "Returns the enumerator name of a pin id or name.", 1, 1, "idOrName",
                            "number|string", "The pin id or plain name.", "name", "string", "The enumerator name.");
    // The argument is a whole description table, not an id as in the lookups above.
    registry.addFunctionDoc(m, "isDeprecated", "Tells whether a pin or attribute description is deprecated.", 1, 1,
                            "info", "table", "A pin or attribute description.", "deprecated", "boolean",
                            "true when the description ended at or before the current version.");
    registry.addFunctionDoc(m, "getCompatibleTypes",
                            "Returns the graph types and node types whose output fits a pin type.", 1, 2, "pinType",
                            "number", "The pin type.", "graphTypes", "table", "The graph types, or nil.",
                            "nodeTypes", "table", "The node types, or nil.");
    // With no parameters, the first three texts already describe the result.
    registry.addFunctionDoc(m, "getSystemInfo", "Returns information about the system.", 0, 1, "info",
                            "PROPS_SYSTEM_INFO", "The information.");
}

// The records are created with new and handed to the registry; no pointer is kept or deleted here.
void addApiInfoModuleDocs(LuaApiRegistry& registry) {
    const char* m = "apiinfo";
    registry.addProperties(m, "PROPS_NODE_INFO", "Table with info about a node type.",
                           new LuaNodeInfoProperties(static_cast<NodeType>(0)));
    registry.addProperties(m, "PROPS_GRAPH_INFO", "Table with info about a graph type.",
                           new LuaNodeGraphInfoProperties(static_cast<NodeGraphType>(0)));
    registry.addProperties(m, "PROPS_ATTR_INFO", "Table with info about an attribute.",
                           new LuaAttributeInfoProperties());
    registry.addProperties(m, "PROPS_PIN_INFO", "Table with info about a pin.", new LuaNodePinInfoProperties());
    // The callable functions come from the module's table, so an entry added there is registered
    // without a change here, but it gets its text only from addApiInfoFunctionDocs.
    for (const LuaModuleFunction& entry : apiInfoModuleFunctions())
        registry.addFunction(m, entry.name, entry.function);
    addApiInfoFunctionDocs(registry);
}

// The comma operator fixes the order: catalogue, then this module, then 0 as the value of the
// constant. The explicit first call is needed because the order of static initialisers across
// source files is not defined. The constant exists only for this side effect, hence maybe_unused,
// and the registration takes place only if this object file is linked into the program.
[[maybe_unused]] const int apiInfoModuleRegistered =
    (registerLuaApiCatalogue(), addApiInfoModuleDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
