// The graph-script protocol: init with the returned table, the callbacks, the error box and the storage
// text; and the factory through which scripted graphs make their scripts.
#include "lua/host/LuaGraphScript.h"

#include "ItemHandleData.h"
#include "ModelHandles.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaChunks.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRenderJobGraphScript.h"
#include "lua/host/LuaScriptFiles.h"
#include "lua/host/LuaStorageText.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace {

// Runs a graph's Lua chunk, keeps the table it returns in the Lua registry, and calls functions of
// that table by name. The callbacks have no script table to work on until init has stored one,
// because pushCallback finds nothing while tableRef_ is LUA_NOREF. Callbacks run through
// callPushed, which hands them the script table and the graph as leading arguments. The _storage
// table is filled from A_SCRIPT_STORAGE in init and written back as text after successful
// callWithStorage and callForTruth runs.
constexpr const char* kErrorTitle = "Lua script graph ";

// In a protected call with the script table at 1: the text of _name ("" for nil) and the _icon image (nil
// for none), after which _icon is nil. A _name or _icon of another type raises the argument error.
int readNameAndIcon(lua_State* state) {
    // The two results are whatever lies on top of the stack at the return, name below icon, so
    // nothing else may be left above the name.
    lua_getfield(state, 1, "_name");
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        lua_pushstring(state, "");
    } else if (!lua_isstring(state, -1)) {
        // lua_isstring also accepts numbers, so a _name of 12 passes and init reads it as the text
        // "12".
        luaL_typerror(state, lua_gettop(state), "string");
    }
    lua_getfield(state, 1, "_icon");
    if (!lua_isnil(state, -1)) checkImage(state, lua_gettop(state));
    // The icon stays on the stack as a result after the field is cleared, so the caller can still
    // read it while the table no longer keeps the image alive.
    lua_pushnil(state);
    lua_setfield(state, 1, "_icon");
    return 2;
}

// In a protected call: the live node of the value at 1 as light userdata.
int checkNodeResult(lua_State* state) {
    lua_pushlightuserdata(state, checkNode(state, 1));
    return 1;
}

// The script id comes from the script's own header lines ("-- @script-id ...").
std::unique_ptr<GraphScript> makeGraphScript(const std::string& source, const FileName& moduleFolder, bool renderJob) {
    ScriptEntry header;
    parseScriptHeader(source, header);
    // Refers into header, which therefore has to live until the script object is constructed.
    const std::string& scriptId = header.scriptId;
    if (renderJob) return std::make_unique<LuaRenderJobGraphScript>(source, scriptId, moduleFolder);
    return std::make_unique<LuaGraphScript>(source, scriptId, moduleFolder);
}

// The comma expression installs the factory while static objects are initialised, before any graph
// can ask for a script from this host.
[[maybe_unused]] const bool factoryInstalled = (setGraphScriptFactory(&makeGraphScript), true);

}  // namespace

LuaGraphScript::LuaGraphScript(const std::string& source, const std::string& scriptId, const FileName& moduleFolder)
    : LuaScript(source, LUA_SCRIPT_GRAPH, scriptId, moduleFolder, nullptr) {}

// The table reference is dropped here because this body runs before the LuaScript base is
// destroyed.
LuaGraphScript::~LuaGraphScript() { releaseTable(); }

// Can be called repeatedly: after the first call tableRef_ is LUA_NOREF, so a second call does
// nothing and the callbacks find no table.
void LuaGraphScript::releaseTable() {
    if (tableRef_ != LUA_NOREF && state() != nullptr) luaL_unref(state(), LUA_REGISTRYINDEX, tableRef_);
    tableRef_ = LUA_NOREF;
}

void LuaGraphScript::showError(ApiNodeGraph* graph, const std::string& text) {
    showMessageBox(kErrorTitle + std::string(graph != nullptr ? graph->name() : ""), text, nullptr, 1);
}

// Expects the error value on top of the stack and removes just that value. An error that is
// neither text nor number, such as error({}), shows an empty message.
void LuaGraphScript::reportError(ApiNodeGraph* graph) {
    lua_State* L = state();
    const int type = lua_type(L, -1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr;
    showError(graph, text != nullptr ? text : "");
    lua_pop(L, 1);
}

// Can be called again on the same object, since the old table is released first. The table
// reference is kept only if each step succeeds, including onInit; the failures after it is stored
// release it again.
bool LuaGraphScript::init(ApiNodeGraph* graph) {
    releaseTable();
    lua_State* L = state();
    if (L == nullptr) {
        showError(graph, kNoStateText);
        return false;
    }
    const int base = lua_gettop(L);
    std::string errorText;
    unsigned line = 0;
    if (!load(graph != nullptr ? graph->name() : "", errorText, line)) {
        showError(graph, errorText);
        return false;
    }
    // Set before the chunk runs, so that currentScriptedGraph already finds the graph during the
    // script's top-level code. lua_setfield pops the graph and leaves the loaded chunk on top for
    // lua_pcall.
    pushNodeGraph(L, graph);
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptGraphRegistryKey);
    if (lua_pcall(L, 0, 1, 0) != 0) {
        reportError(graph);
        lua_settop(L, base);
        return false;
    }
    if (!lua_istable(L, -1)) {
        lua_settop(L, base);
        showError(graph, "Script did not return a table");
        return false;
    }
    // luaL_ref pops the table, so it is fetched again for the fields set below.
    tableRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef_);
    const int table = lua_gettop(L);
    pushNodeGraph(L, graph);
    lua_setfield(L, table, "_graph");
    luaL_getmetatable(L, kGraphScriptMetatable);
    if (lua_istable(L, -1))
        lua_setmetatable(L, table);
    else
        lua_pop(L, 1);

    const char* storage = graph != nullptr ? graph->getString(A_SCRIPT_STORAGE) : "";
    if (!pushStorageTable(L, storage != nullptr ? storage : ""))
        logError("Lua script graph %s: its stored data could not be read, _storage starts empty",
                 graph != nullptr ? graph->name() : "");
    // Set even when the stored text could not be read, so onInit finds the field in place.
    lua_setfield(L, table, "_storage");

    lua_pushcfunction(L, &readNameAndIcon);
    lua_pushvalue(L, table);
    if (lua_pcall(L, 1, 2, 0) != 0) {
        reportError(graph);
        releaseTable();
        lua_settop(L, base);
        return false;
    }
    const std::string name = lua_tostring(L, -2) != nullptr ? lua_tostring(L, -2) : "";
    RefPtr<ImageBuffer> icon;
    // Takes its own reference before lua_settop removes the userdata, after which Lua may collect
    // it.
    if (!lua_isnil(L, -1)) icon = *static_cast<RefPtr<ImageBuffer>*>(lua_touserdata(L, -1));
    lua_settop(L, base);

    // Runs with _graph and _storage already in the table. What onInit changes in _storage is not
    // saved here; it stays in the table until a later call reaches writeStorage.
    if (!callWithoutStorage(graph, "onInit")) {
        releaseTable();
        return false;
    }

    NodeGraph* model = modelGraphOf(graph);
    // The script's name replaces only the default name of the graph type, so a graph that was
    // renamed keeps its name when init runs again.
    if (!name.empty() && model != nullptr && model->name() == model->info().defaultName) graph->setName(name.c_str());
    if (icon != nullptr) {
        if (auto* scripted = dynamic_cast<ScriptedGraph*>(model)) {
            const ScriptedGraph::IconSource source{icon->type, icon->size.x, icon->size.y, icon->bytes()};
            scripted->setIcon(&source);
        }
    }
    return true;
}

// On true, two values are on the stack, the script table and the field above it, and the caller
// has to remove both. On false the stack is unchanged. The field may be nil or not a function.
bool LuaGraphScript::pushCallback(const char* name) {
    lua_State* L = state();
    if (L == nullptr || tableRef_ == LUA_NOREF) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef_);
    lua_getfield(L, -1, name);
    return true;
}

// Turns table, function, extras into table, function, table, graph, extras. With two extras and
// the function at 5, the table copy goes to 6, the graph to 7 and the extras move to 8 and 9. On
// failure the error value is already shown and popped, while the table below stays for the caller
// to remove.
bool LuaGraphScript::callPushed(ApiNodeGraph* graph, int extraArguments, int results) {
    // The stack: table, function, extra arguments.
    lua_State* L = state();
    const int function = lua_gettop(L) - extraArguments;
    lua_pushvalue(L, function - 1);
    lua_insert(L, function + 1);
    pushNodeGraph(L, graph);
    lua_insert(L, function + 2);
    if (lua_pcall(L, 2 + extraArguments, results, 0) == 0) return true;
    reportError(graph);
    return false;
}

bool LuaGraphScript::callWithoutStorage(ApiNodeGraph* graph, const char* name) {
    lua_State* L = state();
    const int base = L != nullptr ? lua_gettop(L) : 0;
    // A missing table counts as success here, whereas callWithStorage and callForTruth return
    // false for it.
    if (!pushCallback(name)) return true;
    bool ok = true;
    if (lua_isfunction(L, -1)) ok = callPushed(graph, 0, 0);
    lua_settop(L, base);
    return ok;
}

bool LuaGraphScript::callCallback(ApiNodeGraph* graph, const char* name) { return callWithoutStorage(graph, name); }

bool LuaGraphScript::callWithStorage(ApiNodeGraph* graph, const char* name) {
    lua_State* L = state();
    if (L == nullptr || tableRef_ == LUA_NOREF) return false;
    const int base = lua_gettop(L);
    pushCallback(name);
    bool ok = true;
    if (lua_isfunction(L, -1)) ok = callPushed(graph, 0, 0);
    lua_settop(L, base);
    // Storage is written even if the script has no such callback, but not after an error, so the
    // stored text stays as it was.
    if (ok) writeStorage(graph);
    return ok;
}

bool LuaGraphScript::callForTruth(ApiNodeGraph* graph, const char* name, bool& truth) {
    lua_State* L = state();
    if (L == nullptr || tableRef_ == LUA_NOREF) return false;
    const int base = lua_gettop(L);
    pushCallback(name);
    // A field that is not a function is not called; its own truth value is used instead, so a
    // missing callback gives false.
    if (lua_isfunction(L, -1) && !callPushed(graph, 0, 1)) {
        lua_settop(L, base);
        return false;
    }
    truth = lua_toboolean(L, -1) != 0;
    lua_settop(L, base);
    writeStorage(graph);
    return true;
}

bool LuaGraphScript::evaluate(ApiNodeGraph* graph, bool& changed) {
    // Restoring the previous value instead of false keeps the flag set for an outer evaluation
    // when a nested one ends.
    const bool outer = evaluating_;
    evaluating_ = true;
    const bool ran = callForTruth(graph, "onEvaluate", changed);
    evaluating_ = outer;
    return ran;
}

void LuaGraphScript::writeStorage(ApiNodeGraph* graph) {
    lua_State* L = state();
    if (graph == nullptr || !pushCallback("_storage")) return;
    const std::string text = storageText(L, -1);
    lua_pop(L, 2);
    const char* stored = graph->getString(A_SCRIPT_STORAGE);
    // Unchanged text is not set again, which spares the graph an attribute write after each
    // callback.
    if (stored == nullptr || text != stored) graph->set(A_SCRIPT_STORAGE, text.c_str(), false);
}

bool LuaGraphScript::getFlag(const char* key) {
    lua_State* L = state();
    if (!pushCallback(key)) return false;
    const bool truth = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return truth;
}

ApiNodeGraph* LuaGraphScript::graph() {
    lua_State* L = state();
    if (!pushCallback("_graph")) return nullptr;
    ApiNodeGraph* graph = nullptr;
    if (auto* handle = static_cast<ItemHandleData*>(luaL_testudata(L, -1, kNodeGraphMetatable))) {
        // The handle can outlive its graph, so the pointer is used only if the environment
        // confirms that the item with this id is still alive.
        const LuaEnvironment* environment = luaEnvironment(L);
        if (environment != nullptr && environment->isAlive(handle->item, handle->itemId))
            graph = static_cast<ApiNodeGraph*>(handle->item);
    }
    lua_pop(L, 2);
    return graph;
}

bool LuaGraphScript::checkNodeProtected(ApiNodeGraph* graph, int index, ApiNode*& node) {
    lua_State* L = state();
    // The index counts down from the top, as -1 for the topmost value. It is made absolute because
    // the function pushed next shifts relative positions: with five values on the stack, -1
    // becomes 5.
    index = lua_gettop(L) + index + 1;
    lua_pushcfunction(L, &checkNodeResult);
    lua_pushvalue(L, index);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        reportError(graph);
        return false;
    }
    node = static_cast<ApiNode*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return true;
}

// ---- the graph's view

bool LuaGraphScript::init(ScriptedGraph& graph) { return init(apiHandle(static_cast<NodeGraph*>(&graph))); }

bool LuaGraphScript::evaluate(ScriptedGraph& graph, bool& changed) {
    return evaluate(apiHandle(static_cast<NodeGraph*>(&graph)), changed);
}

bool LuaGraphScript::onShutdown(ScriptedGraph& graph) {
    return onShutdown(apiHandle(static_cast<NodeGraph*>(&graph)));
}

// Succeeds without calling Lua, and sets both outputs so the caller reads no stale values: no
// render target and no skipped frame.
bool LuaGraphScript::onIterate(ScriptedGraph&, int, Node*& renderTarget, bool& skipFrame) {
    renderTarget = nullptr;
    skipFrame = false;
    return true;
}

bool LuaGraphScript::onStartIteration(ScriptedGraph&) { return true; }

bool LuaGraphScript::onFinishIteration(ScriptedGraph&) { return true; }

bool LuaGraphScript::onSaveRenderedFrame(ScriptedGraph&, bool& saved) {
    saved = false;
    return true;
}

bool LuaGraphScript::loadModuleChunk(const std::string& moduleName, const std::string& text) {
    if (state() == nullptr) return false;
    std::string errorText;
    int errorLine = 0;
    return loadChunk(state(), moduleName, text.data(), text.size(), errorText, errorLine);
}

ApiNodeGraph* currentScriptedGraph(lua_State* state) {
    lua_getfield(state, LUA_REGISTRYINDEX, kScriptGraphRegistryKey);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return nullptr;
    }
    ApiNodeGraph* graph = checkNodeGraph(state, -1);
    lua_pop(state, 1);
    return graph;
}

}  // namespace Veltra
