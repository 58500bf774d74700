// One Lua state that runs one script: it owns the state and the state's LuaEnvironment, keeps the script's
// text, id and module folder, passes printed text and status messages to an optional listener and carries
// the flag with which the user stops the script. Used only on the thread that runs it.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "foundation/FileName.h"

namespace Veltra {

class LuaEnvironment;
class LuaScriptListener;
struct LuaMemoryBudget;

class LuaScript {
public:
    // The form of graph scripts: the given scripting mode, no argument list.
    LuaScript(const std::string& source, int scriptingMode, const std::string& scriptId, const FileName& moduleFolder,
              LuaScriptListener* listener);
    // A stand-alone script with its arguments (the Lua global arg).
    LuaScript(const std::string& source, const std::string& scriptId, const FileName& moduleFolder,
              LuaScriptListener* listener, const std::vector<std::string>* arguments);
    // Closes the state first (every userdata is collected while the environment still exists), then
    // destroys the environment.
    virtual ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Loads the text as a chunk under the name and leaves it on the stack; false with the loader's text and
    // line on a syntax error. Without a state: false, "failed to allocate Lua state.".
    bool load(const std::string& chunkName, std::string& errorText, unsigned& lineNumber);
    // Runs the chunk load left. True with the chunk's numeric result (0 when it is none) in value; false with
    // the error text appended to errorText and the error line in value.
    bool runChunk(std::string& errorText, int& value);

    void print(const std::string& text);
    void updateStatus(const std::string& message, bool showProgress, float progress);

    // Null when no state could be made; then the script must not be used.
    lua_State* state() const { return state_; }
    LuaEnvironment* environment() const { return environment_.get(); }
    LuaScriptListener* listener() const { return listener_; }
    const std::string& source() const { return source_; }
    const std::string& scriptId() const { return scriptId_; }
    const FileName& moduleFolder() const { return moduleFolder_; }
    bool isKilled() const { return killed_; }
    // Stops the script: its next Lua call raises "Script killed.", and so does every instruction after that
    // until the script's outermost call has ended.
    void setKilled(bool killed);

    static constexpr const char* kNoStateText = "failed to allocate Lua state.";
    // The memory a scene script's state may hold.
    static constexpr size_t kGraphScriptMemoryLimit = size_t(256) << 20;

private:
    LuaScript(const std::string& source, int scriptingMode, const std::string& scriptId, const FileName& moduleFolder,
              LuaScriptListener* listener, const std::vector<std::string>* arguments, bool standalone);
    void installPackageLoader();

    // What the state of a scene script may hold; stand-alone and other scripts have no limit. Declared before
    // the state, which uses it until it is closed.
    std::unique_ptr<LuaMemoryBudget> memory_;
    lua_State* state_ = nullptr;
    std::string source_;
    std::string scriptId_;
    FileName moduleFolder_;
    LuaScriptListener* listener_;
    std::unique_ptr<LuaEnvironment> environment_;
    bool killed_ = false;
};

}  // namespace Veltra
