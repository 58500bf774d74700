// The documentation of the modules "scriptgraph" and "renderjobgraph" and the registration of their native
// functions. Registered once before main, after the catalogue that makes the modules.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/modules/LuaScriptGraphModule.h"

namespace Veltra {
namespace {

void addScriptGraphFunctionDocs(LuaApiRegistry& registry) {
    const char* m = "scriptgraph";
    registry.addFunctionDoc(m, "onInit", "Default init callback.", 2, 1, "self", "table", "The script object.",
                            "graph", "veltra.nodegraph", "The scripted graph.", "result", "boolean", "true.");
    registry.addFunctionDoc(m, "onEvaluate", "Default evaluate callback.", 2, 1, "self", "table",
                            "The script object.", "graph", "veltra.nodegraph", "The scripted graph.", "changed",
                            "boolean", "false: nothing changed.");
    registry.addFunctionDoc(m, "onShutdown", "Default shutdown callback.", 2, 0, "self", "table",
                            "The script object.", "graph", "veltra.nodegraph", "The scripted graph.");
    registry.addFunctionDoc(m, "reset", "Removes every item the script added to the graph.", 1, 0, "self", "table",
                            "The script object.");
    registry.addFunctionDoc(m, "setIcon", "Sets the icon of the graph; nil restores the graph type's icon.", 2, 0,
                            "self", "table", "The script object.", "image", "veltra.image",
                            "A low dynamic range RGBA image, or nil.");
    registry.addFunctionDoc(m, "setInputInfo", "Updates the pin description of an input linker. Only in onEvaluate.",
                            3, 0, "self", "table", "The script object.", "linker", "veltra.node",
                            "An input linker of the graph.", "info", "table", "The pin description.");
    registry.addFunctionDoc(m, "setInputLinkers", "Sets the input linkers of the graph. Only in onEvaluate.", 3, 1,
                            "self", "table", "The script object.", "linkers", "table", "The linker descriptions.",
                            "range", "table", "Optional range of linkers to replace.", "nodes", "table",
                            "The linker nodes.");
    registry.addFunctionDoc(m, "insertInputLinkers", "Inserts input linkers into the graph. Only in onEvaluate.", 3,
                            1, "self", "table", "The script object.", "linkers", "table", "The linker descriptions.",
                            "position", "number", "Optional position, default at the end.", "nodes", "table",
                            "The new linker nodes.");
    registry.addFunctionDoc(m, "removeInputLinkers", "Removes input linkers from the graph. Only in onEvaluate.", 2,
                            0, "self", "table", "The script object.", "range", "table",
                            "Optional range of linkers to remove.");
    registry.addFunctionDoc(m, "setEvaluateTimeChanges", "Lets every time change evaluate the graph.", 3, 0, "self",
                            "table", "The script object.", "shouldEvaluate", "boolean", "true to evaluate.",
                            "interval", "table", "Optional animation interval of the graph.");
    registry.addFunctionDoc(m, "getInputValue", "Returns the value connected to the input of a linker.", 2, 1,
                            "self", "table", "The script object.", "linker", "veltra.node", "An input linker.",
                            "value", "any", "The value.");
    registry.addFunctionDoc(m, "setInputValue", "Sets the value connected to the input of a linker.", 4, 0, "self",
                            "table", "The script object.", "linker", "veltra.node", "An input linker.", "value",
                            "any", "The new value.", "evaluate", "boolean", "Optional, default true.");
    registry.addFunctionDoc(m, "inputWasChanged", "Tells whether the input of a linker changed since the last "
                            "evaluation.", 2, 1, "self", "table", "The script object.", "linker", "veltra.node",
                            "An input linker.", "changed", "boolean", "true when it changed.");
    registry.addFunctionDoc(m, "timeWasChanged", "Tells whether the time changed since the last evaluation.", 1, 1,
                            "self", "table", "The script object.", "changed", "boolean", "true when it changed.");
}

void addRenderJobGraphFunctionDocs(LuaApiRegistry& registry) {
    const char* m = "renderjobgraph";
    registry.addFunctionDoc(m, "onIterate", "Called for each iteration; true to go on.", 3, 1, "self", "table",
                            "The script object.", "graph", "veltra.nodegraph", "The render job graph.", "resultIx",
                            "number", "The index of the result.", "continue", "boolean", "true.");
    registry.addFunctionDoc(m, "onSaveRenderedFrame", "Called to save a rendered frame; true when it saved it.", 2,
                            1, "self", "table", "The script object.", "graph", "veltra.nodegraph",
                            "The render job graph.", "saved", "boolean", "false.");
    registry.addFunctionDoc(m, "onStartIteration", "Called before an iteration.", 2, 0, "self", "table",
                            "The script object.", "graph", "veltra.nodegraph", "The render job graph.");
    registry.addFunctionDoc(m, "onFinishIteration", "Called after an iteration.", 2, 0, "self", "table",
                            "The script object.", "graph", "veltra.nodegraph", "The render job graph.");
}

// The keys of a graph script's table that the graph reads.
void addScriptGraphVariables(LuaApiRegistry& registry) {
    const char* m = "scriptgraph";
    registry.addVariable(m, "_name",
                         "Initialize this key to a string to give your scripted graph a more meaningful default "
                         "name.\n\nChanging this value after your script returns the table has no effect.");
    registry.addVariable(m, "_icon",
                         "Initialize this key to an image to give your scripted graph a custom icon.\n\nAfter the "
                         "script returns the table this key is cleared, and chagning it has no effect.");
    registry.addVariable(m, "_storage",
                         "Stores the settings for this script specific to the node item. This table will be added "
                         "to the table returned from the graph script, and it will be saved when the scene file is "
                         "saved. Settings stored in this table have the same limitations as settings in the tables "
                         "in the storage module.\n\nLike saving nodes, it's not possible to directly save this data "
                         "when the user has opened a package.");
    registry.addVariable(m, "_evaluateAllChanges",
                         "Set this key to true to have this script graph evaluate after any change on nodes "
                         "connected, even indirectly, to the input linker nodes of this graph.\n\nChagning this "
                         "value after your script returns the table has no effect.");
}

void addScriptGraphModuleDocs(LuaApiRegistry& registry) {
    addScriptGraphVariables(registry);
    for (const LuaModuleFunction& entry : scriptGraphModuleFunctions())
        registry.addFunction("scriptgraph", entry.name, entry.function);
    for (const LuaModuleFunction& entry : renderJobGraphModuleFunctions())
        registry.addFunction("renderjobgraph", entry.name, entry.function);
    addScriptGraphFunctionDocs(registry);
    addRenderJobGraphFunctionDocs(registry);
}

[[maybe_unused]] const int scriptGraphModuleRegistered =
    (registerLuaApiCatalogue(), addScriptGraphModuleDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
