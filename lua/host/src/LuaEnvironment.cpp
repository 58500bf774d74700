// The script environment: the state's Lua world built from the API registry, the call hook, the sets of
// the system objects Lua holds and their end with the script.
#include "lua/host/LuaEnvironment.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <exception>

#include <juce_events/juce_events.h>
#include <luajit.h>

#include "ModelHandles.h"
#include "app/ApplicationProject.h"
#include "app/Benchmark.h"
#include "app/ScriptManager.h"
#include "app/TerminationSignals.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/host/LuaGuiToolkit.h"
#include "lua/host/LuaRenderCallbackHandler.h"
#include "lua/host/LuaScript.h"
#include "lua/host/LuaScriptFiles.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/Project.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiRootNodeGraph.h"

// A Lua error must unwind through the toolkit's frames too: none of them may catch it.
static_assert(JUCE_CATCH_UNHANDLED_EXCEPTIONS == 0, "the toolkit would swallow Lua errors");

namespace Veltra {

namespace {

// Handed to ApiRootNodeGraph::create for every root graph made through createRootGraph.
constexpr uint32_t kRootGraphVersion = 3040000;
// trackImage compares this with the sum of pixels.size() * 4 over the tracked images, and the
// limit itself does not trigger: 26214400 elements make exactly 104857600 bytes and pass, one more
// starts a collection.
constexpr uint64_t kImageBytesBeforeCollection = 104857600;  // 100 MiB
// Compared with >=, so the sixteenth tracked image already starts a collection, however small the
// images are.
constexpr size_t kImagesBeforeCollection = 16;
// Includes the terminating zero, so raiseError can carry 9999 characters of text.
constexpr size_t kErrorBufferSize = 10000;
constexpr int kInstructionsPerCheck = 10000;

// The metatables of the object kinds with the modules whose functions they hold, in module name order, and
// the module whose availability decides whether the state has the metatable.
struct MetatableModule {
    const char* metatable;
    const char* module;
    const char* availableWith;
};
constexpr MetatableModule kMetatables[] = {
    {kGridLayoutMetatable, "gridlayout", "gui"},
    {kComponentMetatable, "gui", "gui"},
    {kImageMetatable, "image", "image"},
    {kNodeMetatable, "node", "node"},
    {kNodeGraphMetatable, "nodegraph", "nodegraph"},
    {kGraphScriptMetatable, "scriptgraph", "scriptgraph"},
    {kTimerMetatable, "timer", "timer"},
};

// Stops a killed script and ends a script when the application quits or a quit signal arrived; it runs at
// every call and every kInstructionsPerCheck instructions, so a loop without calls stops too (unless it runs
// as compiled code, which the signal's watchdog ends). Once it raised, it runs before every
// interpreted instruction as well, so that a script retrying in a protected call cannot go on: the next
// instruction outside the protected call raises again.
void callHook(lua_State* state, lua_Debug*) {
    const LuaEnvironment* environment = luaEnvironment(state);
    // A state whose registry has no environment yields null here; the quit checks below still
    // apply to it.
    if (environment != nullptr && environment->isKilled()) {
        // Must come before luaL_error, which does not return: a line after it would not run and
        // the hook would keep its slow interval.
        LuaEnvironment::installCallHook(state, true);
        luaL_error(state, "Script killed.");
    }
    // Asks for the message manager without creating one, so a run without a GUI does not get one
    // as a side effect of the hook.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if ((messages != nullptr && messages->hasStopMessageBeenSent()) || terminationSignalReceived() != 0) {
        LuaEnvironment::installCallHook(state, true);
        luaL_error(state, "Application killed.");
    }
}

// An image userdata's reference goes when the userdata is collected (the image module may add its own).
int releaseImageUserdata(lua_State* state) {
    auto* image = static_cast<RefPtr<ImageBuffer>*>(luaL_checkudata(state, 1, kImageMetatable));
    // The environment's entry is keyed by the image's address, so it has to be released while this
    // reference still holds the pointer.
    if (*image != nullptr) {
        if (LuaEnvironment* environment = luaEnvironment(state)) environment->releaseImage(*image);
    }
    // Destroying the reference and building an empty one in the same memory leaves the userdata
    // valid. A second run of this function then finds null and releases nothing twice.
    image->~RefPtr<ImageBuffer>();
    new (image) RefPtr<ImageBuffer>();
    return 0;
}

// Every native function is called through this: a C++ exception leaving it becomes a Lua error with its
// text. Lua's own errors are no std::exception and pass through untouched.
int callNativeFunction(lua_State* state, lua_CFunction function) {
    try {
        return function(state);
    } catch (const std::exception& exception) {
        // Lua copies the text, so it outlives the exception object. The error is raised after the
        // catch block has ended, when the exception is already destroyed.
        lua_pushstring(state, exception.what());
    }
    return lua_error(state);
}

// load and loadstring of scene scripts: the original function (upvalue 1) with the mode forced to "t". LuaJIT
// does not verify bytecode, and damaged bytecode can do anything.
int loadTextChunk(lua_State* state) {
    // Taken before lua_settop pads or cuts the stack to four slots, since afterwards the caller's
    // argument count can no longer be told. With load(s, "x") given is 2, and the original is
    // called with three arguments: s, "x" and "t".
    const int given = lua_gettop(state);
    lua_settop(state, 4);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    // Takes the place of the caller's third argument, which is dropped whatever it was.
    lua_pushliteral(state, "t");
    if (given >= 4) lua_pushvalue(state, 4);
    lua_call(state, given >= 4 ? 4 : 3, LUA_MULTRET);
    // The four argument slots lie below the results and are not returned. A failed load leaves nil
    // and a message above them, so the count is 2.
    return lua_gettop(state) - 4;
}

// The Lua file searcher of scene scripts: it finds the module on package.path as Lua's own does, but reads
// only a regular file and loads only text.
int searchTextModule(lua_State* state) {
    const std::string name = luaL_checkstring(state, 1);
    lua_getglobal(state, LUA_LOADLIBNAME);
    lua_getfield(state, -1, "searchpath");
    lua_pushstring(state, name.c_str());
    // At this point the stack holds the package table, searchpath and the module name, so -3 is
    // the package table. The path is read at each search, and a script's changes to package.path
    // take effect.
    lua_getfield(state, -3, "path");
    lua_call(state, 2, 2);
    // searchpath gave nil and a message. Returning the message on top makes require add it to its
    // own error text and go on with the next searcher.
    if (lua_isnil(state, -2)) return 1;  // the places tried
    const std::string path = lua_tostring(state, -2);
    std::string text;
    RegularFile file(path, FileLimits::kText);
    // A module that was found but cannot be read raises an error instead of returning a message,
    // so require stops here rather than reporting the module as not found.
    if (!file.isOpen() || !file.readAll(text)) {
        lua_pushfstring(state, "error loading module '%s': %s", name.c_str(), file.error().c_str());
        return lua_error(state);
    }
    // The "@" marks the chunk name as a file name, which Lua then shows in error messages and
    // tracebacks. Mode "t" makes the loader refuse bytecode.
    if (luaL_loadbufferx(state, text.data(), text.size(), ("@" + path).c_str(), "t") != 0) {
        lua_pushfstring(state, "error loading module '%s' from file '%s':\n\t%s", name.c_str(), path.c_str(),
                        lua_tostring(state, -1));
        return lua_error(state);
    }
    // The compiled chunk is on top of the stack; require calls it to run the module.
    return 1;
}

// Replaces the global function by a closure that keeps the original as its upvalue. The library
// defining the global must be open already, otherwise nil would be wrapped.
void loadTextChunksOnly(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    lua_pushcclosure(state, &loadTextChunk, 1);
    lua_setglobal(state, name);
}

// os.execute and io.popen of the scripts that have them: the original function (upvalue 1), called with the
// quit signals open in this thread, since the child process starts with a copy of the caller's signal mask.
int callWithQuitSignalsOpen(lua_State* state) {
    const int given = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    // Moves the original function below the caller's arguments, the layout lua_call expects.
    lua_insert(state, 1);
    // The guard lives until the function returns, so it spans the call in which the child process
    // is started.
    const QuitSignalsUnblocked open;
    lua_call(state, given, LUA_MULTRET);
    // The call consumed the function and its arguments, so everything left on the stack is a
    // result.
    return lua_gettop(state);
}

// Swaps the function inside the existing library table. The global and package.loaded refer to
// that same table, so both see the wrapper, unlike in keepOnly, which makes a new table.
void startsChildProcesses(lua_State* state, const char* library, const char* name) {
    lua_getglobal(state, library);
    lua_getfield(state, -1, name);
    lua_pushcclosure(state, &callWithQuitSignalsOpen, 1);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

// Calls the opener with the library name as its argument, as luaL_openlibs does, and drops its
// results.
void openLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Keeps only the named fields of the global library table, in the global and in package.loaded.
void keepOnly(lua_State* state, const char* library, std::initializer_list<const char*> fields) {
    // Copies the wanted fields into a fresh table instead of deleting the others, so a function
    // that is not named here is left out by default. The package library must be open first,
    // because its loaded table is updated too.
    lua_getglobal(state, library);
    lua_newtable(state);
    for (const char* field : fields) {
        lua_getfield(state, -2, field);
        lua_setfield(state, -2, field);
    }
    lua_pushvalue(state, -1);
    lua_setglobal(state, library);
    lua_getglobal(state, LUA_LOADLIBNAME);
    lua_getfield(state, -1, "loaded");
    // Below package and loaded lies the new table, at -3. Without this entry, require would still
    // hand out the full library.
    lua_pushvalue(state, -3);
    lua_setfield(state, -2, library);
    // Removes the old library, the new table, package and loaded.
    lua_pop(state, 4);
}

// Text for log lines; a name too long for the buffer is cut at its end. The item must still exist,
// as its name and type are read.
std::string itemDescription(ApiItem* item) {
    char text[512];
    std::snprintf(text, sizeof(text), "ApiItem::{ name=%s, type=%s, ptr=%p }", item->name(),
                  ApiInfo::getItemTypeName(*item), static_cast<void*>(item));
    return text;
}

}  // namespace

// ---- the item sets

bool LuaEnvironment::ItemSet::insert(ApiItem* item, uint32_t id) {
    // Keeps the two maps an exact mirror of each other: one id per address and one address per id.
    // A pair that shares just its id or its address with the new one is stale and goes. With 7 to
    // A and 9 to B stored, insert(B, 7) removes both and leaves 7 to B. False means the very same
    // pair was there already, which trackItem uses to avoid observing an item twice.
    const auto found = byId_.find(id);
    if (found != byId_.end() && found->second == item) return false;
    if (found != byId_.end()) byAddress_.erase(found->second);
    const auto address = byAddress_.find(item);
    if (address != byAddress_.end()) byId_.erase(address->second);
    byId_[id] = item;
    byAddress_[item] = id;
    return true;
}

bool LuaEnvironment::ItemSet::erase(uint32_t id) {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return false;
    // The address is read from the entry in byId_, so that entry has to go last.
    byAddress_.erase(found->second);
    byId_.erase(found);
    return true;
}

// Both the address and the id must match, so a new item placed at a deleted one's address does not
// pass for the old one. The pointer is compared and not followed, which allows asking about an
// item that is gone.
bool LuaEnvironment::ItemSet::contains(const ApiItem* item, uint32_t id) const {
    const auto found = byId_.find(id);
    return found != byId_.end() && found->second == item;
}

// Returns a copy, so a caller may destroy the items while the set itself changes.
std::vector<ApiItem*> LuaEnvironment::ItemSet::items() const {
    std::vector<ApiItem*> list;
    for (const auto& entry : byId_) list.push_back(entry.second);
    return list;
}

// ---- construction

LuaEnvironment::LuaEnvironment(lua_State* state, LuaScript* script, int scriptingMode)
    : LuaEnvironment(state, script, scriptingMode, nullptr, false) {}

// Standalone scripts get the global arg table even when arguments is null; it then holds just n =
// 0.
LuaEnvironment::LuaEnvironment(lua_State* state, LuaScript* script, const std::vector<std::string>* arguments)
    : LuaEnvironment(state, script, LUA_SCRIPT_STANDALONE, arguments, true) {}

LuaEnvironment::LuaEnvironment(lua_State* state, LuaScript* script, int scriptingMode,
                               const std::vector<std::string>* arguments, bool standaloneArguments)
    : state_(state), scriptingMode_(scriptingMode), script_(script) {
    // The steps below depend on their order. The registry pointer comes first, as luaEnvironment
    // finds the environment through it, and the exception wrapper is set before native functions
    // are called.
    renderHandler_ = std::make_unique<LuaRenderCallbackHandler>(*this);
    lua_pushlightuserdata(state_, this);
    lua_setfield(state_, LUA_REGISTRYINDEX, kLuaApiRegistryKey);
    lua_pushlightuserdata(state_, reinterpret_cast<void*>(&callNativeFunction));
    luaJIT_setmode(state_, -1, LUAJIT_MODE_WRAPCFUNC | LUAJIT_MODE_ON);
    lua_pop(state_, 1);
    openLibraries();
    // Has to follow openLibraries: the registry's print replaces the global that the base library
    // defines, and the reverse order would undo that.
    buildVeltraTable();
    installCallHook(state_, false);
    buildMetatables();
    extendPackagePath();
    // Carries this object's address to onItemChange, which is why the destructor must stop the
    // observation before anything else.
    changeObserver_ = {&LuaEnvironment::onItemChange, this};
    if (standaloneArguments) setArguments(arguments);
}

void LuaEnvironment::openLibraries() {
    if (scriptingMode_ != LUA_SCRIPT_GRAPH) {
        luaL_openlibs(state_);
        startsChildProcesses(state_, LUA_OSLIBNAME, "execute");
        startsChildProcesses(state_, LUA_IOLIBNAME, "popen");
        return;
    }
    // Scene scripts come with scenes from anywhere: no files, no native code, no bytecode, no debug access.
    openLibrary(state_, luaopen_base, "");
    loadTextChunksOnly(state_, "load");
    loadTextChunksOnly(state_, "loadstring");
    // Both read and run a file named by the script, so they are removed rather than wrapped.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(state_);
        lua_setglobal(state_, name);
    }
    openLibrary(state_, luaopen_package, LUA_LOADLIBNAME);
    openLibrary(state_, luaopen_table, LUA_TABLIBNAME);
    openLibrary(state_, luaopen_string, LUA_STRLIBNAME);
    openLibrary(state_, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(state_, luaopen_bit, LUA_BITLIBNAME);
    openLibrary(state_, luaopen_os, LUA_OSLIBNAME);
    // Needs the package library opened above, since keepOnly also replaces the entry in
    // package.loaded.
    keepOnly(state_, LUA_OSLIBNAME, {"time", "clock", "date"});
    lua_getglobal(state_, LUA_LOADLIBNAME);
    lua_pushnil(state_);
    lua_setfield(state_, -2, "loadlib");
    lua_pushstring(state_, "");
    lua_setfield(state_, -2, "cpath");
    // The loaders of native libraries (slots 3 and 4) go; the preload searcher stays, and the Lua path
    // searcher becomes one that loads text only.
    lua_getfield(state_, -1, "loaders");
    // Clearing from the highest slot down keeps the list free of gaps at each step. With four
    // loaders, slots 4 and 3 are cleared and 1 and 2 remain.
    for (int slot = int(lua_objlen(state_, -1)); slot >= 3; --slot) {
        lua_pushnil(state_);
        lua_rawseti(state_, -2, slot);
    }
    lua_pushcfunction(state_, &searchTextModule);
    // Written into the existing loaders table, the one require walks, at the slot of the standard
    // Lua file searcher.
    lua_rawseti(state_, -2, 2);
    lua_pop(state_, 2);
}

void LuaEnvironment::buildVeltraTable() {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    lua_newtable(state_);
    // An absolute index stays right while functions, enums and module tables are pushed above it.
    const int veltra = lua_gettop(state_);
    lua_pushinteger(state_, scriptingMode_);
    lua_setfield(state_, veltra, "scriptingMode");
    for (const std::string& module : registry.moduleNames()) {
        // A module that is not available leaves no table behind, so a script sees nil under its
        // name.
        if (!isModuleAvailable(module)) continue;
        // The functions and enums of this module go straight into the top table instead of a
        // subtable of their own.
        const bool isVeltra = module == "veltra";
        if (isVeltra)
            lua_pushvalue(state_, veltra);
        else
            lua_newtable(state_);
        const int target = lua_gettop(state_);
        for (const std::string& name : registry.functionNames(module)) {
            const lua_CFunction function = registry.findFunction(module, name).function;
            // An entry without a native function is left out, so the script finds nil there
            // instead of something it could call.
            if (function == nullptr) continue;
            lua_pushcfunction(state_, function);
            if (name == "print" || name == "help") {
                // lua_setglobal pops its value, so a copy is needed for the module field set
                // below.
                lua_pushvalue(state_, -1);
                lua_setglobal(state_, name.c_str());
            }
            lua_setfield(state_, target, name.c_str());
        }
        for (const std::string& enumName : registry.enumNames(module)) {
            lua_newtable(state_);
            for (const auto& [constant, value] : registry.findEnum(module, enumName).values) {
                lua_pushinteger(state_, value);
                lua_setfield(state_, -2, constant.c_str());
                // Constants of this module are reachable in two ways, through their enum's table
                // and directly in the top table. Equal constant names in two of its enums would
                // overwrite each other in the top table.
                if (isVeltra) {
                    lua_pushinteger(state_, value);
                    lua_setfield(state_, veltra, constant.c_str());
                }
            }
            lua_setfield(state_, target, enumName.c_str());
        }
        if (!isVeltra) lua_setfield(state_, veltra, module.c_str());
        // Brings the stack back to the top table: for the veltra module a second reference to it
        // is still there, while other module tables were popped by lua_setfield.
        lua_settop(state_, veltra);
    }
    lua_setglobal(state_, "veltra");
}

void LuaEnvironment::buildMetatables() {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    for (const MetatableModule& entry : kMetatables) {
        if (!isModuleAvailable(entry.availableWith)) continue;
        // Returns zero when the name is already registered, but pushes the table in both cases;
        // hence the pop after this block runs either way.
        if (luaL_newmetatable(state_, entry.metatable)) {
            for (const std::string& name : registry.functionNames(entry.module)) {
                const lua_CFunction function = registry.findFunction(entry.module, name).function;
                if (function == nullptr) continue;
                lua_pushcfunction(state_, function);
                lua_setfield(state_, -2, name.c_str());
            }
            lua_getfield(state_, -1, "__index");
            const bool hasIndexFunction = lua_isfunction(state_, -1);
            lua_pop(state_, 1);
            // Without an __index function from the registry, the metatable serves as its own
            // index, which makes object:method() find the functions stored in it.
            if (!hasIndexFunction) {
                lua_pushvalue(state_, -1);
                lua_setfield(state_, -2, "__index");
            }
            // Comparing pointers is enough, because the entry in kMetatables was initialised from
            // this same constant.
            if (entry.metatable == kImageMetatable) {
                lua_getfield(state_, -1, "__gc");
                const bool hasCollector = !lua_isnil(state_, -1);
                lua_pop(state_, 1);
                // A __gc from the image module has precedence; it then has to release the
                // environment's reference itself, or the image stays in images_.
                if (!hasCollector) {
                    lua_pushcfunction(state_, &releaseImageUserdata);
                    lua_setfield(state_, -2, "__gc");
                }
            }
        }
        lua_pop(state_, 1);
    }
}

void LuaEnvironment::extendPackagePath() {
    const FileName folder = userScriptDirectory();
    // A relative or missing folder leaves package.path as it is.
    if (!folder.isAbsolute() || !folder.existsAsDirectory()) return;
    lua_getglobal(state_, LUA_LOADLIBNAME);
    lua_getfield(state_, -1, "path");
    const char* path = lua_tostring(state_, -1);
    // The text is copied before the pop, since Lua guarantees the pointer just while the string is
    // on the stack. The folder goes last, so modules in earlier places win: "./?.lua" becomes
    // "./?.lua;" followed by the folder's own "?.lua" pattern.
    const std::string extended =
        std::string(path != nullptr ? path : "") + ";" + FileName(folder, FileName("?.lua")).getFullString();
    lua_pop(state_, 1);
    lua_pushlstring(state_, extended.data(), extended.size());
    lua_setfield(state_, -2, "path");
    lua_pop(state_, 1);
}

void LuaEnvironment::setArguments(const std::vector<std::string>* arguments) {
    lua_newtable(state_);
    int count = 0;
    if (arguments != nullptr) {
        for (const std::string& argument : *arguments) {
            lua_pushlstring(state_, argument.data(), argument.size());
            // Indices start at zero: two arguments end up in arg[0] and arg[1] with n = 2. Scripts
            // should therefore rely on n, as Lua's # operator does not count index 0.
            lua_rawseti(state_, -2, count++);
        }
    }
    lua_pushinteger(state_, count);
    lua_setfield(state_, -2, "n");
    lua_setglobal(state_, "arg");
}

LuaEnvironment::~LuaEnvironment() {
    // Comes first so that destroying the root graphs below does not call back into an environment
    // that is being taken apart.
    ApiChangeManager::stopObserving(changeObserver_);
    if (!images_.empty()) logError("not all images are GCed");
    while (!components_.empty()) {
        LuaComponent* component = *components_.begin();
        // Taken out of the set before the delete, and the loop looks up the first element anew
        // each time, so the set may change while a component is being deleted.
        components_.erase(components_.begin());
        delete component;
    }
    const std::vector<ApiItem*> roots = ownedRootGraphs_.items();
    // Emptied before the graphs are destroyed, so the set does not hold pointers to graphs that
    // are already gone.
    ownedRootGraphs_ = ItemSet();
    for (ApiItem* root : roots) root->destroy();
    // Only the scriptable GUI library makes grid layouts, and it installs the toolkit that deletes them.
    if (const LuaGuiToolkit* toolkit = LuaGuiToolkit::installed())
        for (LuaGridLayout* layout : gridLayouts_) toolkit->deleteGridLayout(layout);
    gridLayouts_.clear();
    bindings_.clear();
    renderHandler_.reset();
    ApiChangeManager::update();
}

// Works from coroutines too, as they share the registry of their main state. Before the
// constructor has stored the pointer, the field is nil and the result is null.
LuaEnvironment* luaEnvironment(lua_State* state) {
    lua_getfield(state, LUA_REGISTRYINDEX, kLuaApiRegistryKey);
    auto* environment = static_cast<LuaEnvironment*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return environment;
}

bool isBrowsableModule(const std::string& moduleName) { return moduleName != "benchmark"; }

// Names without a line here count as available in every mode, so a module that must be restricted
// needs its own condition.
bool LuaEnvironment::isModuleAvailable(const std::string& moduleName) const {
    if (moduleName == "benchmark") return isBenchmarkRunning();
    if (moduleName == "scriptgraph") return scriptingMode_ == LUA_SCRIPT_GRAPH;
    if (moduleName == "gui") return scriptingMode_ == LUA_SCRIPT_STANDALONE;
    return true;
}

// ---- nodes and graphs

uint32_t LuaEnvironment::itemId(const ApiItem* item) { return item != nullptr ? modelItem(item)->id() : 0; }

void LuaEnvironment::trackItem(ApiItem* item, bool ownedRootGraph) {
    if (item == nullptr) return;
    // The ownership flag matters for graphs alone; a node lands in nodes_ whatever the flag says.
    // Graphs in ownedRootGraphs_ are destroyed with the environment, those in the other sets are
    // just watched.
    ItemSet& set = item->isNode() ? nodes_ : (ownedRootGraph ? ownedRootGraphs_ : graphs_);
    if (set.insert(item, itemId(item))) ApiChangeManager::observeApiItem(*item, changeObserver_, ApiChangeManager::ITEM_DELETE);
}

bool LuaEnvironment::isAlive(const ApiItem* item) const {
    if (item == nullptr) return false;
    return nodes_.contains(item) || graphs_.contains(item) || ownedRootGraphs_.contains(item);
}

bool LuaEnvironment::isAlive(const ApiItem* item, uint32_t id) const {
    if (item == nullptr) return false;
    return nodes_.contains(item, id) || graphs_.contains(item, id) || ownedRootGraphs_.contains(item, id);
}

// userData is the environment stored in changeObserver_.
void LuaEnvironment::onItemChange(const ApiChangeManager::ChangeEvent& event, void* userData) {
    if (event.type != ApiChangeManager::ITEM_DELETE || event.changedItem == nullptr) return;
    static_cast<LuaEnvironment*>(userData)->onItemDeleted(event.changedItem);
}

void LuaEnvironment::onItemDeleted(ApiItem* item) {
    const uint32_t id = itemId(item);
    bool found = false;
    if (item->isNode()) {
        // The check comes before the erase because erase goes by id alone and would also remove a
        // different item stored under it.
        found = nodes_.contains(item, id) && nodes_.erase(id);
    } else {
        found = graphs_.contains(item, id) && graphs_.erase(id);
        // The erase stands left of the ||, so it runs even when graphs_ already held the item;
        // with found first, the second set would be skipped.
        found = (ownedRootGraphs_.contains(item, id) && ownedRootGraphs_.erase(id)) || found;
    }
    if (!found) logError("unable to find \"%s\"", itemDescription(item).c_str());
}

ApiItem* LuaEnvironment::createNode(NodeType type, ApiNodeGraph* graph) {
    ApiNode* node = graph != nullptr ? ApiNode::create(type, *graph, true) : nullptr;
    if (node == nullptr) {
        // raiseError does not return, so the two calls work as an if and else: a known type means
        // the creation itself failed, an unknown one is reported as invalid. The graph functions
        // below pick their message in the same way.
        if (ApiInfo::nodeInfo(type) != nullptr) raiseError("Failed to create node");
        raiseError("Invalid node type (%u)", static_cast<unsigned>(type));
    }
    trackItem(node, false);
    return node;
}

ApiItem* LuaEnvironment::createNodeInPin(NodeType type, ApiNode* node, unsigned pinIndex) {
    const ApiNodeInfo* info = ApiInfo::nodeInfo(type);
    if (info == nullptr) raiseError("Invalid node type (%u)", static_cast<unsigned>(type));
    ApiNode* created = node != nullptr ? node->createInternalIx(pinIndex, type, true, true) : nullptr;
    if (created == nullptr) {
        // Compares the types just to choose the clearer message once the creation has failed.
        if (node != nullptr && info->outputType != node->pinTypeIx(pinIndex))
            raiseError("Output type of created node doesn't match pin type");
        raiseError("Failed to create node");
    }
    trackItem(created, false);
    return created;
}

ApiItem* LuaEnvironment::createGraph(NodeGraphType type, ApiNodeGraph* graph) {
    ApiNodeGraph* created = graph != nullptr ? ApiNodeGraph::create(type, *graph) : nullptr;
    if (created == nullptr) {
        if (ApiInfo::graphInfo(type) != nullptr) raiseError("Failed to create graph");
        raiseError("Invalid graph type (%u)", static_cast<unsigned>(type));
    }
    trackItem(created, false);
    return created;
}

ApiItem* LuaEnvironment::createGraphInPin(NodeGraphType type, ApiNode* node, unsigned pinIndex) {
    ApiNodeGraph* created = node != nullptr ? node->createInternalIx(pinIndex, type, true) : nullptr;
    if (created == nullptr) {
        if (ApiInfo::graphInfo(type) != nullptr) raiseError("Failed to create graph");
        raiseError("Invalid graph type (%u)", static_cast<unsigned>(type));
    }
    trackItem(created, false);
    return created;
}

ApiRootNodeGraph* LuaEnvironment::createRootGraph() {
    ApiRootNodeGraph* root = ApiRootNodeGraph::create(kRootGraphVersion);
    if (root == nullptr) raiseError("failed to create root graph");
    // The flag makes the environment the owner: its destructor destroys the graph unless it was
    // deleted earlier.
    trackItem(root, true);
    return root;
}

ApiNodeGraph* LuaEnvironment::parentGraph() {
    // Scene scripts create items inside their own graph; other scripts create them in the current
    // project's root graph. A null at any step ends in a Lua error, so the caller gets a usable
    // graph or no return at all.
    if (scriptingMode_ == LUA_SCRIPT_GRAPH) {
        auto* script = dynamic_cast<LuaGraphScript*>(script_);
        ApiNodeGraph* graph = script != nullptr ? script->graph() : nullptr;
        if (graph == nullptr) raiseError("There is no scripted graph to create items in yet");
        return graph;
    }
    ProjectManager* projects = AppServices::projectManager();
    auto* project = projects != nullptr ? dynamic_cast<ApplicationProject*>(projects->currentProject()) : nullptr;
    RootNodeGraph* root = project != nullptr ? project->rootGraph() : nullptr;
    if (root == nullptr) raiseError("There is no project to create items in");
    return apiHandle(root);
}

// ---- images

void LuaEnvironment::trackImage(const RefPtr<ImageBuffer>& image) {
    // The map holds a reference that keeps the image alive until releaseImage. An image already
    // tracked returns early and starts no collection.
    if (image == nullptr || !images_.emplace(image.get(), image).second) return;
    uint64_t bytes = 0;
    for (const auto& entry : images_) bytes += entry.second->pixels.size() * 4;
    // Lua's collector sees just the small userdata, not the pixels behind it, so it has to be
    // pushed. The collection runs __gc functions that may erase from images_, so it must stay
    // outside the loop above.
    if (bytes > kImageBytesBeforeCollection || images_.size() >= kImagesBeforeCollection)
        lua_gc(state_, LUA_GCCOLLECT, 0);
}

// Drops the environment's reference; the pixels stay as long as another reference exists.
void LuaEnvironment::releaseImage(const RefPtr<ImageBuffer>& image) { images_.erase(image.get()); }

// ---- components and grid layouts

void LuaEnvironment::addComponent(LuaComponent* component) {
    // Adding a component hands it over: whatever is still in the set is deleted by the destructor.
    if (component != nullptr) components_.insert(component);
}

bool LuaEnvironment::hasComponent(LuaComponent* component) const { return components_.count(component) != 0; }

void LuaEnvironment::addGridLayout(LuaGridLayout* layout) {
    if (layout != nullptr) gridLayouts_.insert(layout);
}

bool LuaEnvironment::hasGridLayout(LuaGridLayout* layout) const { return gridLayouts_.count(layout) != 0; }

// ---- errors, printing, status

void LuaEnvironment::raiseError(const char* format, ...) {
    char text[kErrorBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // vsnprintf reports the length the full text would have had, so 10000 or more means it was
    // cut; the shortened text is still raised.
    if (length >= int(sizeof(text))) logError("Buffer overflow.");
    // Passed as an argument and not as the format, so a percent sign in the text is not
    // interpreted again.
    luaL_error(state_, "%s", text);
    std::abort();  // luaL_error does not return
}

// Without a script or a listener, the text goes to the log instead.
void LuaEnvironment::print(const std::string& text) {
    if (script_ != nullptr && script_->listener() != nullptr)
        script_->listener()->print(text);
    else
        logPrefixLine("LUA", text);
}

void LuaEnvironment::printLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) print(line);
}

void LuaEnvironment::updateStatus(const std::string& message, bool showProgress, float progress) {
    // Unlike print, a status without a listener is dropped.
    if (script_ != nullptr && script_->listener() != nullptr)
        script_->listener()->updateStatus(message, showProgress, progress);
}

bool LuaEnvironment::isKilled() const { return script_ != nullptr && script_->isKilled(); }

// Setting a hook replaces the state's previous one, so the two intervals do not add up.
void LuaEnvironment::installCallHook(lua_State* state, bool everyInstruction) {
    if (everyInstruction)
        lua_sethook(state, &callHook, LUA_MASKCALL | LUA_MASKCOUNT, 1);
    else
        lua_sethook(state, &callHook, LUA_MASKCALL | LUA_MASKCOUNT, kInstructionsPerCheck);
}

}  // namespace Veltra
