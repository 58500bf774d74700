// The script of a scripted graph: runs the script text, keeps the table it returns and calls the table's
// callbacks for the graph (onInit, onEvaluate, onShutdown). Scripting mode GRAPH, no listener. Errors are
// shown in a message box titled "Lua script graph " and the graph's name; the calls answer false then.
// After each successful callback the table's _storage is saved as text in the graph's A_SCRIPT_STORAGE;
// init reads it back.
#pragma once

#include "lua/host/LuaScript.h"
#include "nodetypes/services/GraphScripts.h"

namespace Veltra {

class ApiNode;
class ApiNodeGraph;

// The Lua registry key under which a graph script's state holds its scripted graph.
inline constexpr const char* kScriptGraphRegistryKey = "__LUA_VELTRA_SCRIPTGRAPH_REG_KEY";

class LuaGraphScript : public LuaScript, public GraphScript {
public:
    LuaGraphScript(const std::string& source, const std::string& scriptId, const FileName& moduleFolder);
    ~LuaGraphScript() override;

    // Runs the chunk (named after the graph) and takes its table: _graph, _storage and the "veltra.graphscript"
    // metatable are set, _name and _icon are applied, onInit is called.
    bool init(ApiNodeGraph* graph);
    // Calls onEvaluate(self, graph); changed is the truth of its result (of the field itself when it is no
    // function).
    bool evaluate(ApiNodeGraph* graph, bool& changed);
    // Calls name(self, graph) without results; true when missing or successful.
    bool callCallback(ApiNodeGraph* graph, const char* name);
    bool onShutdown(ApiNodeGraph* graph) { return callCallback(graph, "onShutdown"); }
    // The truth of the table's field (false without a table).
    bool getFlag(const char* key) override;
    // The table's _graph, checked; null without a table.
    ApiNodeGraph* graph();
    bool hasTable() const { return tableRef_ != LUA_NOREF; }
    // True while onEvaluate runs: the only callback in which the script may edit its input linkers.
    bool isEvaluating() const { return evaluating_; }

    // The graph's view of the script.
    bool init(ScriptedGraph& graph) override;
    bool evaluate(ScriptedGraph& graph, bool& changed) override;
    bool onShutdown(ScriptedGraph& graph) override;
    bool onIterate(ScriptedGraph& graph, int frameIndex, Node*& renderTarget, bool& skipFrame) override;
    bool onStartIteration(ScriptedGraph& graph) override;
    bool onFinishIteration(ScriptedGraph& graph) override;
    bool onSaveRenderedFrame(ScriptedGraph& graph, bool& saved) override;
    bool loadModuleChunk(const std::string& moduleName, const std::string& text) override;

protected:
    // Pushes the table and its field of that name; false (nothing pushed) without a table.
    bool pushCallback(const char* name);
    // With table, function and the extra arguments on top: calls function(table, graph, extras...) in
    // protected mode with results values, which replace function and arguments. On an error shows it and
    // leaves only the table.
    bool callPushed(ApiNodeGraph* graph, int extraArguments, int results);
    // The callback name(self, graph) without results when it is a function; true when missing.
    bool callWithoutStorage(ApiNodeGraph* graph, const char* name);
    // The same, then the storage text; false on an error (or without a table).
    bool callWithStorage(ApiNodeGraph* graph, const char* name);
    // The callback with one result, whose truth (that of the field when it is no function) goes to truth;
    // then the storage text.
    bool callForTruth(ApiNodeGraph* graph, const char* name, bool& truth);
    // checkNode of the value at the index in a protected call; the error is shown when it fails.
    bool checkNodeProtected(ApiNodeGraph* graph, int index, ApiNode*& node);
    // Shows the protected call's error value (top of stack) in the error box and pops it.
    void reportError(ApiNodeGraph* graph);
    void showError(ApiNodeGraph* graph, const std::string& text);
    // Saves _storage into the graph's A_SCRIPT_STORAGE when its text changed.
    void writeStorage(ApiNodeGraph* graph);

private:
    void releaseTable();

    int tableRef_ = LUA_NOREF;
    bool evaluating_ = false;
};

// The scripted graph of a graph script's state; null in a stand-alone state.
ApiNodeGraph* currentScriptedGraph(lua_State* state);

}  // namespace Veltra
