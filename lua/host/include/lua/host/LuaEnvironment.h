// The system side of one Lua state: builds the state's Lua world from the Lua API registry (libraries, the
// table veltra with its modules and enumerations, the object metatables, the call hook that stops a killed
// script), keeps the system objects Lua holds (nodes and graphs by item id, the root graphs, components and
// grid layouts the script owns, the images Lua references) and is found by every native function through the
// state's registry (luaEnvironment). Made and owned by its LuaScript; used only on the thread that runs it.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "veltra/ApiChangeManager.h"
#include "veltra/ApiTypes.h"

class ImageBuffer;

namespace Veltra {

class ApiItem;
class ApiNode;
class ApiNodeGraph;
class ApiRootNodeGraph;
class LuaBinding;
class LuaComponent;
class LuaGridLayout;
class LuaProperties;
class LuaRenderCallbackHandler;
class LuaRenderProperties;
class LuaRenderResult;
class LuaScript;

// The scripting modes, the values of the Lua enumeration luaScriptType.
enum LuaScriptingMode : int32_t {
    LUA_SCRIPT_STANDALONE = 0,
    LUA_SCRIPT_GRAPH = 1,
};

// The Lua registry key under which a state holds its environment (light userdata).
inline constexpr const char* kLuaApiRegistryKey = "__LUA_VELTRA_API_REG_KEY";

class LuaEnvironment {
public:
    // A graph script's environment (no argument list). A GRAPH state opens base, table, string, math, bit,
    // package without native loading, and of os only time, clock and date.
    LuaEnvironment(lua_State* state, LuaScript* script, int scriptingMode);
    // A stand-alone script's environment with every library and the global arg: the arguments at the keys 0
    // to n-1 and n (0 without a list).
    LuaEnvironment(lua_State* state, LuaScript* script, const std::vector<std::string>* arguments);
    // Destroys the root graphs, components and grid layouts the script owns; logs "not all images are GCed"
    // when Lua still held images.
    ~LuaEnvironment();
    LuaEnvironment(const LuaEnvironment&) = delete;
    LuaEnvironment& operator=(const LuaEnvironment&) = delete;

    lua_State* state() const { return state_; }
    int scriptingMode() const { return scriptingMode_; }
    LuaScript* script() const { return script_; }
    LuaRenderCallbackHandler& renderHandler() const { return *renderHandler_; }

    // "benchmark" only while the benchmark runs, "scriptgraph" only in GRAPH mode, "gui" only stand-alone.
    bool isModuleAvailable(const std::string& moduleName) const;

    // ---- nodes and graphs Lua holds
    // Records a node or a graph (ownedRootGraph: a root graph the script made) and observes its deletion.
    void trackItem(ApiItem* item, bool ownedRootGraph);
    // Whether the item at that address is tracked; by address alone, or, for a handle, with the item id it
    // had when it was pushed (an item made later at a freed address is another item).
    bool isAlive(const ApiItem* item) const;
    bool isAlive(const ApiItem* item, uint32_t itemId) const;
    // The item id of a live item (0 for null).
    static uint32_t itemId(const ApiItem* item);

    // Create, track and return an item, or raise a Lua error (see the texts in the source).
    ApiItem* createNode(NodeType type, ApiNodeGraph* graph);
    ApiItem* createNodeInPin(NodeType type, ApiNode* node, unsigned pinIndex);
    ApiItem* createGraph(NodeGraphType type, ApiNodeGraph* graph);
    ApiItem* createGraphInPin(NodeGraphType type, ApiNode* node, unsigned pinIndex);
    ApiRootNodeGraph* createRootGraph();
    // Where items go when the script names no graph: the project's scene graph (stand-alone) or the graph
    // script's _graph; raises a Lua error when there is none.
    ApiNodeGraph* parentGraph();

    // ---- images Lua references
    // Adds the image; a new one may run a full collection (16 or more images, or above 100 MiB of pixels).
    void trackImage(const RefPtr<ImageBuffer>& image);
    void releaseImage(const RefPtr<ImageBuffer>& image);
    size_t trackedImageCount() const { return images_.size(); }

    // ---- components and grid layouts, owned from their first push on
    void addComponent(LuaComponent* component);
    bool hasComponent(LuaComponent* component) const;
    void addGridLayout(LuaGridLayout* layout);
    bool hasGridLayout(LuaGridLayout* layout) const;

    // ---- bindings of component properties to property tables, and the GUI callbacks
    // Makes the binding and enters it into the component and into the map of data keys; false, with nothing
    // changed, when the data key or the component's property is bound already.
    bool addBinding(LuaComponent* component, const std::string& propertyName, int tableRef,
                    const std::string& dataKey, int callbackRef);
    // The binding of the data key, or null.
    RefPtr<LuaBinding> findBinding(const std::string& dataKey) const;
    // Stores the bound property's value in the bound table's shadow table under the data key (an array as a
    // Lua array), then calls the binding's callback, if it is a function, with the data key and the value. An
    // error of the callback becomes the pending GUI error.
    void updateBinding(LuaBinding& binding);
    // Calls the function with the component and the event type; an error goes to the script's print listener
    // as "Error raised in callback:" and its message ("" when it is not a string), and goes no further.
    // Nothing for LUA_NOREF or a value that is no function.
    void callEventCallback(int functionRef, LuaComponent* component, int32_t eventType);
    // Calls the function with the component, the event type, x, y and the two wheel deltas; an error becomes
    // the pending GUI error. Nothing for LUA_NOREF or a value that is no function.
    void callMouseCallback(int functionRef, LuaComponent* component, int32_t eventType, int32_t x, int32_t y,
                           float wheelX, float wheelY);
    // Errors of callbacks that the toolkit calls may not unwind through its frames: the first one is kept
    // here and closes the innermost modal window; the script's blocking GUI call raises it when it returns.
    bool hasPendingGuiError() const { return hasPendingGuiError_; }
    // The pending error's text, which is cleared; false when there is none.
    bool takePendingGuiError(std::string& message);
    void setPendingGuiError(const std::string& message);
    // The modal windows of the script, innermost last: each shown window enters how it closes itself
    // without values, and leaves when its modal loop has ended.
    void enterModalWindow(std::function<void()> closeWithoutValues);
    void leaveModalWindow();
    // How the named property of a record becomes exactly one Lua value (an array as a Lua array, nil for no
    // Lua form); installed by the module library, which owns the marshalling.
    using PropertyPusher = void (*)(lua_State* state, const LuaProperties& record, const char* name);
    static void setPropertyPusher(PropertyPusher pusher);

    // Raises the formatted text (at most 9,999 characters; a longer one is cut and "Buffer overflow." is
    // logged) as a Lua error on the state; never returns.
    [[noreturn]] void raiseError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // To the script's listener, or a log line under "LUA" without one.
    void print(const std::string& text);
    void printLines(const std::vector<std::string>& lines);
    // To the listener; nothing without one.
    void updateStatus(const std::string& message, bool showProgress, float progress);
    bool isKilled() const;
    // The call hook of every state; with everyInstruction it also runs before each interpreted instruction
    // (once it has stopped a script, so that a loop that catches the error cannot go on).
    static void installCallHook(lua_State* state, bool everyInstruction);

    // ---- the script's render
    // Renders and blocks until the render ends (see LuaEnvironmentRender.cpp for the refusals); false with the
    // refusal or the failed stop's reason.
    bool startRender(LuaRenderProperties& properties, LuaRenderResult& result, std::string& errorText);
    // Calls the Lua function of the registry reference with the record as a table, in protected mode; an error
    // stops the render as a failure ("Error raised in render callback:\n" and the message). Nothing for
    // LUA_NOREF or a value that is no function.
    void callRenderCallback(int functionRef, const LuaProperties& record);
    // Makes the pass the one the engine tonemaps asynchronously: pass 0 always; another only when the render
    // target's render passes node has its pin switched on.
    bool setDisplayRenderPass(int renderPassId);
    // The single asynchronously tonemapped pass; 0, with a log line, for any other count.
    int displayRenderPass() const;
    // How records become Lua tables; installed by the module library, which owns the marshalling.
    using RecordPusher = void (*)(lua_State* state, const LuaProperties& record);
    static void setRecordPusher(RecordPusher pusher);
    void stopRender(bool error, const std::string& reason);
    // Stops with "script aborted" (the user stops the script).
    void abortRender();
    // Stops with "render engine reset" (the project is replaced).
    void resetRender();
    bool isRendering() const;

private:
    // Items by id, with the address of each, and the id of each address.
    class ItemSet {
    public:
        bool insert(ApiItem* item, uint32_t id);
        bool erase(uint32_t id);
        bool contains(const ApiItem* item) const { return byAddress_.count(item) != 0; }
        bool contains(const ApiItem* item, uint32_t id) const;
        std::vector<ApiItem*> items() const;

    private:
        std::map<uint32_t, ApiItem*> byId_;
        std::map<const ApiItem*, uint32_t> byAddress_;
    };

    LuaEnvironment(lua_State* state, LuaScript* script, int scriptingMode, const std::vector<std::string>* arguments,
                   bool standaloneArguments);
    void openLibraries();
    void buildVeltraTable();
    void buildMetatables();
    void extendPackagePath();
    void setArguments(const std::vector<std::string>* arguments);
    static void onItemChange(const ApiChangeManager::ChangeEvent& event, void* userData);
    void onItemDeleted(ApiItem* item);

    lua_State* state_;
    int scriptingMode_;
    LuaScript* script_;
    ItemSet nodes_;
    ItemSet graphs_;
    ItemSet ownedRootGraphs_;
    std::unique_ptr<LuaRenderCallbackHandler> renderHandler_;
    std::set<LuaComponent*> components_;
    std::map<ImageBuffer*, RefPtr<ImageBuffer>> images_;
    std::set<LuaGridLayout*> gridLayouts_;
    std::map<std::string, RefPtr<LuaBinding>> bindings_;
    bool hasPendingGuiError_ = false;
    std::string pendingGuiError_;
    std::vector<std::function<void()>> modalWindows_;
    ApiChangeManager::Observer changeObserver_{nullptr, nullptr};
};

// The environment of the state; null when it has none.
LuaEnvironment* luaEnvironment(lua_State* state);
// Whether the Lua API browser lists the module: every module but "benchmark".
bool isBrowsableModule(const std::string& moduleName);

}  // namespace Veltra
