// The documentation of the module "project": its 13 native functions. Registered once before main, after the
// catalogue that makes the module.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/modules/LuaProjectModule.h"

namespace Veltra {
namespace {

// Adds the project functions to the Lua API registry and describes them. Initializing
// projectModuleRegistered sets this off: the catalogue is registered first, then
// addProjectModuleDocs adds the functions and finally their texts. Each addFunctionDoc call gives
// the number of parameters and of results, followed by a name, a type and a description for each,
// parameters first. The counts must match these strings: load has 1 and 1, so six strings follow,
// filePath before loaded.
void addProjectFunctionDocs(LuaApiRegistry& registry) {
    const char* m = "project";
    registry.addFunctionDoc(m, "getSceneGraph", "Returns the root node graph of the project.", 0, 1, "graph",
                            "nodegraph", "The scene graph, or nil.");
    // An unsaved project yields an empty string and not nil. Lua treats an empty string as true,
    // so a script has to compare the path with "" to detect this case.
    registry.addFunctionDoc(m, "getCurrentProject", "Returns the path of the project file.", 0, 1, "path", "string",
                            "The full path, or an empty string for a project that was never saved.");
    registry.addFunctionDoc(m, "loadedFromPackage", "Tells whether the project was loaded from a package.", 0, 1,
                            "packaged", "boolean", "TRUE for a project read from a package.");
    registry.addFunctionDoc(m, "getPreferences", "Returns the application preferences node.", 0, 1, "preferences",
                            "node", "The preferences node.");
    registry.addFunctionDoc(m, "getProjectSettings", "Returns the project settings node.", 0, 1, "settings", "node",
                            "The project settings node.");
    registry.addFunctionDoc(m, "getPreviewRenderTarget", "Returns the render target of the material previews.", 0,
                            1, "renderTarget", "node", "The preview render target node.");
    registry.addFunctionDoc(m, "getMaterialBall", "Returns the mesh node of the material preview scene.", 0, 1,
                            "mesh", "node", "The material ball mesh node.");
    registry.addFunctionDoc(m, "load",
                            "Loads a project file, replacing the current project without asking about unsaved "
                            "changes. Not available in scripted graphs.",
                            1, 1, "filePath", "string", "Absolute path of a .vls, .vlm or .tarq file.", "loaded",
                            "boolean", "True when the project was loaded.");
    registry.addFunctionDoc(m, "reset",
                            "Replaces the current project by a new, unsaved one without asking about unsaved "
                            "changes. Not available in scripted graphs.",
                            0, 1, "done", "boolean", "TRUE when a new project was made.");
    registry.addFunctionDoc(m, "getSelection", "Returns the selected nodes and node graphs in selection order.", 0,
                            1, "items", "table", "The selected items.");
    // Both counts are 0, so no argument strings follow.
    registry.addFunctionDoc(m, "clearSelection", "Deselects every item and pin.", 0, 0);
    registry.addFunctionDoc(m, "select", "Adds an item to the selection.", 1, 0, "item", "item",
                            "The item to select.");
    registry.addFunctionDoc(m, "deselect", "Removes an item from the selection.", 1, 0, "item", "item",
                            "The item to deselect.");
}

void addProjectModuleDocs(LuaApiRegistry& registry) {
    // Functions are added before their texts, the order that LuaNodeModuleDocs.h also demands for
    // its modules.
    for (const LuaModuleFunction& entry : projectModuleFunctions())
        registry.addFunction("project", entry.name, entry.function);
    addProjectFunctionDocs(registry);
}

// The comma operator runs the two calls from left to right and leaves 0 as the value, which
// nothing reads. The variable exists for the effect of its initializer, so it must not be removed
// as unused.
[[maybe_unused]] const int projectModuleRegistered =
    (registerLuaApiCatalogue(), addProjectModuleDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
