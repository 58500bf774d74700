// veltra.scriptgraph: what a scripted graph's script object can do with its graph (icon, input linkers and
// their descriptions, the values behind them, time evaluation and change tests), the default callbacks, and
// the trivial render job callbacks of veltra.renderjobgraph.
#include "lua/modules/LuaScriptGraphModule.h"

#include <climits>
#include <iterator>

#include "ApiHandles.h"
#include "foundation/Log.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/modules/LuaAttributeValues.h"
#include "lua/modules/LuaLinkerLists.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/graphs/ScriptedPinInfo.h"
#include "veltra/ApiArrays.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {
namespace scriptgraphmodule {
namespace {

constexpr const char* kUpdateMessage =
    "You can only update the input linkers of a scripted graph in the evaluate function.";
constexpr const char* kRearrangeMessage =
    "You can only rearrange the input linkers of a scripted graph in the evaluate function.";

bool hasScriptedInputs(const ApiNodeGraph* graph) {
    return graph->type() == GT_SCRIPTED || graph->type() == GT_RENDER_JOB;
}

// The graph of the script object at argument 1, without the graph type test.
ApiNodeGraph* anyScriptGraph(lua_State* state) {
    checkGraphScript(state);
    lua_getfield(state, 1, "_graph");
    ApiNodeGraph* graph = checkNodeGraph(state, lua_gettop(state));
    lua_pop(state, 1);
    return graph;
}

ScriptedGraph& scriptedGraph(ApiNodeGraph* graph) { return *static_cast<ScriptedGraph*>(modelGraph(graph)); }

// The input linkers change only while the graph's script runs onEvaluate and the graph leaves them open.
bool linkersEditable(lua_State* state, const ScriptedGraph& graph) {
    const LuaEnvironment* environment = luaEnvironment(state);
    const auto* script = environment != nullptr ? dynamic_cast<const LuaGraphScript*>(environment->script()) : nullptr;
    return script != nullptr && script->isEvaluating() && graph.inputLinkersEditable();
}

void requireRearrangeable(lua_State* state, ApiNodeGraph* graph) {
    if (!linkersEditable(state, scriptedGraph(graph))) luaL_error(state, kRearrangeMessage);
}

// The scripted (or render job) graph of the script object at argument 1.
ScriptedGraph& scriptGraph(lua_State* state) {
    ApiNodeGraph* graph = anyScriptGraph(state);
    if (!hasScriptedInputs(graph)) luaL_argerror(state, 1, "Expecting a scripted graph");
    return scriptedGraph(graph);
}

ApiNode* inputLinkerArgument(lua_State* state, int argument, const char* message) {
    ApiNode* node = checkNode(state, argument);
    if (!node->isInputLinker()) luaL_argerror(state, argument, message);
    return node;
}

Vec2<int> rangeArgument(lua_State* state, int argument, Vec2<int> absent) {
    return lua_isnoneornil(state, argument) ? absent : checkInt2(state, argument);
}

// The node and pin index behind an input linker: the first node it feeds that is no linker.
std::pair<ApiNode*, unsigned> inputPin(lua_State* state) {
    checkGraphScript(state);
    const ApiNode* linker = inputLinkerArgument(state, 2, "expecting an input linker node");
    ApiNodeArray nodes;
    const char** pinNames = nullptr;
    linker->destinationNodes(nodes, pinNames);
    for (size_t i = 0; i < nodes.size(); ++i) {
        ApiNode* destination = nodes.get(i);
        if (destination == nullptr || destination->isLinker()) continue;
        uint32_t index = 0;
        if (pinNames == nullptr || pinNames[i] == nullptr || !destination->findPin(pinNames[i], index)) {
            logError("bad pin name returned.");
            index = 0;
        }
        return {destination, index};
    }
    luaL_error(state, "linker is not an input of this scripted graph");
    return {nullptr, 0};
}

// ---- default callbacks

int onInit(lua_State* state) {
    lua_pushboolean(state, 1);
    return 1;
}

int onEvaluate(lua_State* state) {
    lua_pushboolean(state, 0);
    return 1;
}

int onShutdown(lua_State*) { return 0; }

// ---- the graph

int reset(lua_State* state) {
    scriptGraph(state).reset();
    return 0;
}

int setIcon(lua_State* state) {
    ScriptedGraph& graph = scriptGraph(state);
    if (lua_isnoneornil(state, 2)) {
        graph.setIcon(nullptr);
        return 0;
    }
    const RefPtr<ImageBuffer> image = checkImage(state, 2);
    if (image->type != LDR_RGBA) return luaL_argerror(state, 2, "low dynamic range RGBA image expected");
    const ScriptedGraph::IconSource source{image->type, image->size.x, image->size.y, image->bytes()};
    graph.setIcon(&source);
    return 0;
}

int setInputInfo(lua_State* state) {
    ScriptedGraph& graph = scriptGraph(state);
    if (!linkersEditable(state, graph)) return luaL_error(state, kUpdateMessage);
    constexpr const char* kOwnedLinker = "Expecting input linker node owned by the scripted graph.";
    ApiNode* linker = inputLinkerArgument(state, 2, kOwnedLinker);
    if (linker->graphOwner() != apiHandle(static_cast<NodeGraph*>(&graph))) luaL_argerror(state, 2, kOwnedLinker);
    luaL_checktype(state, 3, LUA_TTABLE);
    const RefPtr<ScriptedPinInfo> info = readScriptedPinInfo(state, 3, linker->outType());
    graph.updateInputLinker(modelNode(linker), info);
    return 0;
}

int setInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = anyScriptGraph(state);
    if (!hasScriptedInputs(graph)) return luaL_argerror(state, 1, "Expecting a scripted graph");
    const Vec2<int> range = rangeArgument(state, 3, kAllLinkers);
    requireRearrangeable(state, graph);
    pushNodeGraph(state, graph);
    lua_replace(state, 1);
    rearrangeInputLinkers(state, graph, range);
    return 1;
}

int insertInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = anyScriptGraph(state);
    int position = INT_MAX;
    if (!lua_isnoneornil(state, 3)) {
        const lua_Number number = luaL_checknumber(state, 3);
        position = number >= INT_MAX ? INT_MAX : number <= INT_MIN + 1 ? INT_MIN + 1 : static_cast<int>(number);
    }
    if (!hasScriptedInputs(graph)) {
        lua_newtable(state);
        return 1;
    }
    requireRearrangeable(state, graph);
    rearrangeInputLinkers(state, graph, {position, position - 1});
    return 1;
}

int removeInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = anyScriptGraph(state);
    const Vec2<int> range = rangeArgument(state, 2, {0, 0});
    if (!hasScriptedInputs(graph)) return 0;
    requireRearrangeable(state, graph);
    removeScriptedInputLinkers(state, range, graph);
    return 0;
}

int setEvaluateTimeChanges(lua_State* state) {
    checkGraphScript(state);
    const bool evaluate = lua_toboolean(state, 2) != 0;
    const Vec2<float> interval = lua_isnoneornil(state, 3) ? Vec2<float>{0.0f, 0.0f} : checkFloat2(state, 3);
    scriptGraph(state).setEvaluateTimeChanges(evaluate, interval);
    return 0;
}

// ---- the values behind the input linkers

int getInputValue(lua_State* state) {
    const auto [node, pin] = inputPin(state);
    return pushPinValue(state, node, pin);
}

int setInputValue(lua_State* state) {
    const auto [node, pin] = inputPin(state);
    const bool evaluate = lua_gettop(state) >= 4 ? checkBoolean(state, 4) : true;
    setPinValueFromLua(state, node, pin, 3, evaluate);
    return 0;
}

int inputWasChanged(lua_State* state) {
    checkGraphScript(state);
    const ApiNode* linker = inputLinkerArgument(state, 2, "expecting an input linker node");
    lua_pushboolean(state, scriptGraph(state).inputWasChanged(modelNode(linker)) ? 1 : 0);
    return 1;
}

int timeWasChanged(lua_State* state) {
    lua_pushboolean(state, scriptGraph(state).timeWasChanged() ? 1 : 0);
    return 1;
}

// ---- veltra.renderjobgraph

int onIterate(lua_State* state) {
    lua_pushboolean(state, 1);
    return 1;
}

int onSaveRenderedFrame(lua_State* state) {
    lua_pushboolean(state, 0);
    return 1;
}

int onStartIteration(lua_State*) { return 0; }
int onFinishIteration(lua_State*) { return 0; }

constexpr LuaModuleFunction kScriptGraphFunctions[] = {
    {"onInit", &onInit},
    {"onEvaluate", &onEvaluate},
    {"onShutdown", &onShutdown},
    {"reset", &reset},
    {"setIcon", &setIcon},
    {"setInputInfo", &setInputInfo},
    {"setInputLinkers", &setInputLinkers},
    {"insertInputLinkers", &insertInputLinkers},
    {"removeInputLinkers", &removeInputLinkers},
    {"setEvaluateTimeChanges", &setEvaluateTimeChanges},
    {"getInputValue", &getInputValue},
    {"setInputValue", &setInputValue},
    {"inputWasChanged", &inputWasChanged},
    {"timeWasChanged", &timeWasChanged},
};
static_assert(std::size(kScriptGraphFunctions) == 14);

constexpr LuaModuleFunction kRenderJobGraphFunctions[] = {
    {"onIterate", &onIterate},
    {"onSaveRenderedFrame", &onSaveRenderedFrame},
    {"onStartIteration", &onStartIteration},
    {"onFinishIteration", &onFinishIteration},
};

}  // namespace
}  // namespace scriptgraphmodule

std::span<const LuaModuleFunction> scriptGraphModuleFunctions() { return scriptgraphmodule::kScriptGraphFunctions; }
std::span<const LuaModuleFunction> renderJobGraphModuleFunctions() {
    return scriptgraphmodule::kRenderJobGraphFunctions;
}

}  // namespace Veltra
