// A script's Lua state: its making (environment, storage table, package loader, module folder), chunk
// loading and running, and its end.
#include "lua/host/LuaScript.h"

#include "app/ScriptManager.h"
#include "foundation/Log.h"
#include "lua/host/LuaChunks.h"
#include "lua/host/LuaEnvironment.h"
#include "LuaMemoryBudget.h"

namespace Veltra {

namespace {

// What luaL_newstate installs: an error outside any protected call is logged before the state ends.
int reportPanic(lua_State* state) {
    // lua_tostring yields null for an error value that is neither a string nor a number, so a "?"
    // stands in for it; a null must not reach the %s of the log call.
    const char* message = lua_tostring(state, -1);
    logError("PANIC: unprotected error in call to Lua API (%s)", message != nullptr ? message : "?");
    return 0;
}

}  // namespace

// Delegates with standalone false and no arguments, so the scripting mode alone decides whether
// the state gets a memory budget.
LuaScript::LuaScript(const std::string& source, int scriptingMode, const std::string& scriptId,
                     const FileName& moduleFolder, LuaScriptListener* listener)
    : LuaScript(source, scriptingMode, scriptId, moduleFolder, listener, nullptr, false) {}

// The one public way to a standalone environment: arguments are handed on to it, and the state is
// made without a memory budget.
LuaScript::LuaScript(const std::string& source, const std::string& scriptId, const FileName& moduleFolder,
                     LuaScriptListener* listener, const std::vector<std::string>* arguments)
    : LuaScript(source, LUA_SCRIPT_STANDALONE, scriptId, moduleFolder, listener, arguments, true) {}

// Only a graph script that is not standalone allocates through a budget. The initialiser of state_
// reads memory_, so memory_ has to be declared before state_ in the class, whatever the order
// written here.
LuaScript::LuaScript(const std::string& source, int scriptingMode, const std::string& scriptId,
                     const FileName& moduleFolder, LuaScriptListener* listener,
                     const std::vector<std::string>* arguments, bool standalone)
    : memory_(scriptingMode == LUA_SCRIPT_GRAPH && !standalone
                  ? std::make_unique<LuaMemoryBudget>(LuaMemoryBudget{kGraphScriptMemoryLimit, 0})
                  : nullptr),
      state_(memory_ != nullptr ? lua_newstate(&allocateWithinBudget, memory_.get()) : luaL_newstate()),
      source_(source), scriptId_(scriptId), moduleFolder_(moduleFolder), listener_(listener) {
    // The object stays usable without a state: load and runChunk then fail with kNoStateText, and
    // the destructor skips the close.
    if (state_ == nullptr) {
        logError("%s", kNoStateText);
        return;
    }
    // lua_newstate sets no panic function, whereas luaL_newstate brings its own, so only the
    // budgeted state needs this.
    if (memory_ != nullptr) lua_atpanic(state_, &reportPanic);
    if (standalone)
        environment_ = std::make_unique<LuaEnvironment>(state_, this, arguments);
    else
        environment_ = std::make_unique<LuaEnvironment>(state_, this, scriptingMode);

    // Puts an empty table at veltra.storage.app. Each lookup leaves one value on the stack even
    // when it finds nil, so the pops stand outside the table checks to keep the stack balanced.
    lua_getglobal(state_, "veltra");
    if (lua_istable(state_, -1)) {
        lua_getfield(state_, -1, "storage");
        if (lua_istable(state_, -1)) {
            lua_newtable(state_);
            lua_setfield(state_, -2, "app");
        }
        lua_pop(state_, 1);
    }
    lua_pop(state_, 1);

    installPackageLoader();

    // For a path of "./?.lua" and the folder "/home/u/scripts" the new value is
    // "./?.lua;/home/u/scripts/?.lua", so the script's own folder is searched last. A relative or
    // empty folder leaves the path alone.
    if (moduleFolder_.isAbsolute()) {
        lua_getglobal(state_, "package");
        if (lua_istable(state_, -1)) {
            lua_getfield(state_, -1, "path");
            const char* path = lua_tostring(state_, -1);
            const std::string extended =
                std::string(path != nullptr ? path : "") + ";" + moduleFolder_.getFullString() + "/?.lua";
            // The old path may be popped only now that it has been copied into extended, since Lua
            // can collect a string that has left the stack.
            lua_pop(state_, 1);
            lua_pushlstring(state_, extended.data(), extended.size());
            lua_setfield(state_, -2, "path");
        }
        lua_pop(state_, 1);
    }
}

void LuaScript::installPackageLoader() {
    lua_pushcfunction(state_, &veltraLoader);
    lua_setglobal(state_, "veltraLoader");
    // Position 2 puts the loader behind the one for package.preload and ahead of the search for
    // Lua files. Whether compiling or running fails, exactly one error value is left, which the
    // single pop removes.
    if (luaL_loadstring(state_, "table.insert(package.loaders, 2, veltraLoader) \n") != 0 ||
        lua_pcall(state_, 0, 0, 0) != 0)
        lua_pop(state_, 1);
}

LuaScript::~LuaScript() {
    if (state_ != nullptr) {
        // Finalisers run while the environment still exists; no hook may stop them.
        lua_sethook(state_, nullptr, 0, 0);
        // With a budget, the memory freed here goes back through memory_, which as a member is
        // still alive while the destructor body runs.
        lua_close(state_);
        state_ = nullptr;
    }
    environment_.reset();
}

// On success the compiled chunk stays on top of the stack for runChunk to call, and lineNumber is
// not written.
bool LuaScript::load(const std::string& chunkName, std::string& errorText, unsigned& lineNumber) {
    if (state_ == nullptr) {
        errorText = kNoStateText;
        lineNumber = 0;
        return false;
    }
    int line = 0;
    if (loadChunk(state_, chunkName, source_.data(), source_.size(), errorText, line)) return true;
    lua_pop(state_, 1);
    lineNumber = static_cast<unsigned>(line);
    return false;
}

// Needs the function that load left on the stack. The meaning of value depends on the outcome: the
// script's result on success, the line of the error on failure.
bool LuaScript::runChunk(std::string& errorText, int& value) {
    if (state_ == nullptr) {
        errorText += kNoStateText;
        value = 0;
        return false;
    }
    if (lua_pcall(state_, 0, 1, 0) == 0) {
        // The call asks for one result, so a chunk that returns nothing yields nil and thus 0,
        // while "return 7" gives 7.
        value = lua_isnumber(state_, -1) ? static_cast<int>(lua_tointeger(state_, -1)) : 0;
        lua_pop(state_, 1);
        return true;
    }
    const int type = lua_type(state_, -1);
    const char* message = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(state_, -1) : nullptr;
    // Copied before the pop below, after which the message pointer may no longer be valid.
    const std::string text = message != nullptr ? message : "";
    errorText += text;
    value = errorLineNumber(text);
    lua_pop(state_, 1);
    return false;
}

void LuaScript::print(const std::string& text) {
    if (listener_ != nullptr)
        listener_->print(text);
    else
        logPrefixLine("LUA", text);
}

// Without a listener a status is dropped, unlike printed text, which falls back to the log.
void LuaScript::updateStatus(const std::string& message, bool showProgress, float progress) {
    if (listener_ != nullptr) listener_->updateStatus(message, showProgress, progress);
}

// Setting the flag leaves the Lua state untouched; clearing it also installs the call hook,
// provided there is a state.
void LuaScript::setKilled(bool killed) {
    killed_ = killed;
    if (!killed && state_ != nullptr) LuaEnvironment::installCallHook(state_, false);
}

}  // namespace Veltra
