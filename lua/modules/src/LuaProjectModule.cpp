// veltra.project: the script's project (its scene graph, file, settings and preview render target), the
// application's preferences and material ball, loading a project file or starting a new project, and the
// selection. A scripted graph works on the project that owns it; every other script on the current project.
#include "lua/modules/LuaProjectModule.h"

#include <string>
#include <vector>

#include "ApiHandles.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaGraphScript.h"
#include "LuaGraphRestrictions.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"

namespace Veltra {
namespace projectmodule {
namespace {

// Handed to confirmCloseProject when a script resets the project.
constexpr const char* kNewProjectTitle = "New VeltraRender Scene";

// The project that owns the state's scripted graph, else the project manager's current one; null when the
// application has no project manager.
Project* scriptProject(lua_State* state) {
    // Each step may come up empty: no scripted graph, no root graph or no owning project. In each
    // of these cases control falls through to the current project below instead of returning null.
    if (ApiNodeGraph* handle = currentScriptedGraph(state)) {
        if (RootNodeGraph* root = modelGraph(handle)->rootGraph())
            if (Project* owner = root->project()) return owner;
    }
    // Null is also possible with a manager present, when it has no current project. Callers must
    // test the result, as those below do.
    ProjectManager* manager = AppServices::projectManager();
    return manager != nullptr ? manager->currentProject() : nullptr;
}

// Nil stands for a missing node. The test comes first so that apiHandle is not asked for the
// handle of a null pointer.
void pushModelNode(lua_State* state, Node* node) {
    if (node == nullptr)
        lua_pushnil(state);
    else
        pushNode(state, apiHandle(node));
}

// The script asked for the replacement, so unsaved changes go without a question; the log keeps a trace.
// The warning line for the current project, empty when it holds no unsaved changes.
std::string discardWarning(ProjectManager& manager) {
    // Returns the text instead of logging it because it has to be built while the old project is
    // still the current one; after the replacement, the file name and the modified state would be
    // read from the new project.
    Project* current = manager.currentProject();
    if (current == nullptr || !current->isModified()) return {};
    // A project without a file has an empty path and is reported as: Unsaved changes of the
    // project "untitled" are discarded.
    const std::string file = current->projectFile().getFullString();
    return "Unsaved changes of the project \"" + (file.empty() ? std::string("untitled") : file) + "\" are discarded.";
}

// An empty text means nothing was lost, so callers can pass the result of discardWarning on
// without testing it.
void logDiscardWarning(const std::string& warning) {
    if (!warning.empty()) logPrefixLine("WARNING", warning);
}

int getSceneGraph(lua_State* state) {
    Project* project = scriptProject(state);
    // A missing project and a project without a scene graph end the same way, as nil for the
    // script.
    RootNodeGraph* graph = project != nullptr ? project->sceneGraph() : nullptr;
    if (graph == nullptr)
        lua_pushnil(state);
    else
        pushNodeGraph(state, apiHandle(static_cast<NodeGraph*>(graph)));
    return 1;
}

int getCurrentProject(lua_State* state) {
    Project* project = scriptProject(state);
    // Without a project the script gets an empty string, not nil, the same result as for a project
    // with no file. Lua copies the bytes, so the local string may go when the function returns.
    const std::string path = project != nullptr ? project->projectFile().getFullString() : std::string();
    lua_pushlstring(state, path.data(), path.size());
    return 1;
}

int loadedFromPackage(lua_State* state) {
    Project* project = scriptProject(state);
    // The null test comes first in the &&, so having no project reads as false.
    lua_pushboolean(state, project != nullptr && project->loadedFromPackage());
    return 1;
}

int getPreferences(lua_State* state) {
    // Preferences belong to the application, so scriptProject isn't asked and a scripted graph
    // gets the same node as any other script.
    pushModelNode(state, AppServices::localPreferences());
    return 1;
}

int getProjectSettings(lua_State* state) {
    Project* project = scriptProject(state);
    // Both a missing project and missing settings reach pushModelNode as null and become nil.
    pushModelNode(state, project != nullptr ? project->projectSettings() : nullptr);
    return 1;
}

int getPreviewRenderTarget(lua_State* state) {
    Project* project = scriptProject(state);
    pushModelNode(state, project != nullptr ? project->previewRenderTarget() : nullptr);
    return 1;
}

int getMaterialBall(lua_State* state) {
    pushModelNode(state, AppServices::materialBallMesh());
    return 1;
}

// Returns whether the file was opened. Failure is a false result, not a Lua error; errors come
// from the graph script check and from a path that isn't a string.
int load(lua_State* state) {
    refuseInGraphScripts(state);
    const char* path = luaL_checklstring(state, 1, nullptr);
    ProjectManager* manager = AppServices::projectManager();
    bool loaded = false;
    if (manager != nullptr) {
        FileName file;
        file.set(path);
        // Taken before openFile, which can replace the current project, and logged after it on
        // success alone. If opening fails, the log doesn't claim that changes were discarded.
        const std::string warning = discardWarning(*manager);
        loaded = manager->openFile(file);
        if (loaded) logDiscardWarning(warning);
    }
    lua_pushboolean(state, loaded);
    return 1;
}

int reset(lua_State* state) {
    refuseInGraphScripts(state);
    ProjectManager* manager = AppServices::projectManager();
    // A missing manager and a refused close both give false and leave without creating a project.
    // The null test has to stay on the left, as the right side calls the manager.
    if (manager == nullptr || !manager->confirmCloseProject(kNewProjectTitle)) {
        lua_pushboolean(state, false);
        return 1;
    }
    // Built between the confirmation and newProject: earlier, the close might still be refused;
    // later, the old project is no longer the one being asked.
    const std::string warning = discardWarning(*manager);
    manager->newProject();
    logDiscardWarning(warning);
    lua_pushboolean(state, true);
    return 1;
}

int getSelection(lua_State* state) {
    std::vector<NodeItem*> items;
    // Without a change manager the vector stays empty, so scripts get an empty table and can loop
    // over the result without a nil test.
    if (ChangeManager* changes = AppServices::changeManager()) changes->selectedItems(items);
    lua_createtable(state, static_cast<int>(items.size()), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        pushItem(state, apiHandle(items[i]));
        // Item 0 of the vector becomes entry [1]; the call pops the pushed item and leaves the
        // table on top.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int clearSelection(lua_State*) {
    if (ChangeManager* changes = AppServices::changeManager()) changes->clearSelection();
    return 0;
}

int select(lua_State* state) {
    // The argument is checked before the change manager is looked up, so a wrong argument raises
    // an error even when there is no manager to select with.
    NodeItem* item = modelItem(checkItem(state, 1));
    if (ChangeManager* changes = AppServices::changeManager()) changes->selectItem(item, true, false);
    return 0;
}

int deselect(lua_State* state) {
    NodeItem* item = modelItem(checkItem(state, 1));
    // Without a change manager nothing happens and the script isn't told, as in the other
    // selection functions.
    if (ChangeManager* changes = AppServices::changeManager()) changes->deselectItem(item);
    return 0;
}

// Unlike the node and render tables, this one has no count to keep in step; a new function needs
// just its entry here.
const LuaModuleFunction kFunctions[] = {
    {"getSceneGraph", &getSceneGraph},
    {"getCurrentProject", &getCurrentProject},
    {"loadedFromPackage", &loadedFromPackage},
    {"getPreferences", &getPreferences},
    {"getProjectSettings", &getProjectSettings},
    {"getPreviewRenderTarget", &getPreviewRenderTarget},
    {"getMaterialBall", &getMaterialBall},
    {"load", &load},
    {"reset", &reset},
    {"getSelection", &getSelection},
    {"clearSelection", &clearSelection},
    {"select", &select},
    {"deselect", &deselect},
};

}  // namespace
}  // namespace projectmodule

// Exposes the table from the unnamed namespace as a view of static data, so nothing is copied or
// freed.
std::span<const LuaModuleFunction> projectModuleFunctions() { return projectmodule::kFunctions; }

}  // namespace Veltra
