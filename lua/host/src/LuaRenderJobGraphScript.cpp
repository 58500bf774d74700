// The render-job callbacks of a render-job graph's script.
#include "lua/host/LuaRenderJobGraphScript.h"

#include "ModelHandles.h"
#include "nodetypes/graphs/ScriptedGraph.h"

namespace Veltra {

// Runs the render-job callbacks of a script and turns what they return into a render target and
// flags. The overloads on ScriptedGraph convert the graph to its API handle and forward to those
// on ApiNodeGraph. onIterate() puts the Lua stack back to its starting height whenever it has used
// it, and writes the storage only after success.
LuaRenderJobGraphScript::LuaRenderJobGraphScript(const std::string& source, const std::string& scriptId,
                                                 const FileName& moduleFolder)
    : LuaGraphScript(source, scriptId, moduleFolder) {}

LuaRenderJobGraphScript::~LuaRenderJobGraphScript() = default;

bool LuaRenderJobGraphScript::onIterate(ApiNodeGraph* graph, int frameIndex, ApiNode*& renderTarget,
                                        bool& skipFrame) {
    renderTarget = nullptr;
    skipFrame = false;
    lua_State* L = state();
    if (L == nullptr || !hasTable()) return false;
    const int base = lua_gettop(L);
    pushCallback("onIterate");
    // A script without onIterate is no error: the call succeeds with a null target and no skipped
    // frame.
    if (lua_isfunction(L, -1)) {
        lua_pushinteger(L, frameIndex);
        if (!callPushed(graph, 1, 2)) {
            lua_settop(L, base);
            return false;
        }
        // The target lies below the skip flag. Lua fills missing results with nil, so a script
        // that returns only a node skips nothing.
        skipFrame = lua_toboolean(L, -1) != 0;
        // A nil target is accepted and stays null; anything else must pass the node check, and if
        // it fails the flag just read is reset.
        if (!lua_isnil(L, -2) && !checkNodeProtected(graph, -2, renderTarget)) {
            skipFrame = false;
            lua_settop(L, base);
            return false;
        }
    }
    lua_settop(L, base);
    writeStorage(graph);
    return true;
}

bool LuaRenderJobGraphScript::onSaveRenderedFrame(ApiNodeGraph* graph, bool& saved) {
    return callForTruth(graph, "onSaveRenderedFrame", saved);
}

bool LuaRenderJobGraphScript::onIterate(ScriptedGraph& graph, int frameIndex, Node*& renderTarget,
                                        bool& skipFrame) {
    ApiNode* target = nullptr;
    const bool ok = onIterate(apiHandle(static_cast<NodeGraph*>(&graph)), frameIndex, target, skipFrame);
    renderTarget = target != nullptr ? modelNode(target) : nullptr;
    return ok;
}

bool LuaRenderJobGraphScript::onStartIteration(ScriptedGraph& graph) {
    return onStartIteration(apiHandle(static_cast<NodeGraph*>(&graph)));
}

bool LuaRenderJobGraphScript::onFinishIteration(ScriptedGraph& graph) {
    return onFinishIteration(apiHandle(static_cast<NodeGraph*>(&graph)));
}

bool LuaRenderJobGraphScript::onSaveRenderedFrame(ScriptedGraph& graph, bool& saved) {
    return onSaveRenderedFrame(apiHandle(static_cast<NodeGraph*>(&graph)), saved);
}

}  // namespace Veltra
