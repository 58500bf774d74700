// The scripting host's script manager: the built-in, user, preload and module script lists, the "Run script"
// search index, and every stand-alone run, each in a Lua state of its own that lives for the run. It keeps
// the running scripts as a stack so that Kill and the render-engine reset reach the innermost one, and after
// it ends the script it interrupted. Message thread only.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/ScriptManager.h"

namespace Veltra {

class LuaScript;
class SearchIndex;

class LuaScriptManager : public ScriptManager {
public:
    static constexpr const char* kPreloadFailedFormat = "Preload scripts failed: %s";
    static constexpr const char* kAlreadyRunningText = "A script is already running.";
    static constexpr const char* kStillRunningText = "A script is still running.";
    static constexpr const char* kNoSuchUserScriptText = "can't find user script to execute";
    static constexpr const char* kMissingFileFormat = "\"%s\" doesn't exist.";

    LuaScriptManager();
    ~LuaScriptManager() override;
    LuaScriptManager(const LuaScriptManager&) = delete;
    LuaScriptManager& operator=(const LuaScriptManager&) = delete;

    bool runScript(const std::string& source, const std::string& name, const FileName& folder,
                   const std::vector<std::string>* arguments, LuaScriptListener* listener, std::string& error,
                   int& errorLine) override;
    bool runScriptFile(const std::string& fileName, const std::vector<std::string>& arguments,
                       LuaScriptListener* listener, std::string& error, int& result) override;
    bool runUserScript(size_t index, LuaScriptListener* listener, std::string& error) override;
    // The preload scripts and then the script's own source in its existing state, which stays alive.
    bool runInState(LuaScript& script, const std::string& chunkName, std::string& error, int& errorLine);
    // The preload scripts in list order; stops at the first failure.
    bool runPreloadScripts(LuaScript& script, std::string& error, int& errorLine);

    const std::vector<ScriptEntry>& scripts() const override { return scripts_; }
    uint64_t builtinScriptCount() const override { return builtinCount_; }
    const std::vector<ScriptEntry>& moduleScripts() const override { return moduleScripts_; }
    const std::vector<ScriptEntry>& preloadScripts() const { return preloadScripts_; }
    SearchIndex* searchIndex() override { return searchIndex_; }
    void reloadUserScripts() override;
    void rebuildSearchIndex() override;

    void abortRunningScript() override;
    void onRenderEngineReset() override;
    // The innermost script marked running, or null.
    LuaScript* runningScript() const { return running_.empty() ? nullptr : running_.back(); }

private:
    // Steps shared by every run once the state exists: preloads, the chunk, its run.
    bool runPrepared(LuaScript& script, const std::string& chunkName, std::string& error, int& errorLine);

    std::vector<ScriptEntry> scripts_;
    uint64_t builtinCount_ = 0;
    std::vector<ScriptEntry> preloadScripts_;
    std::vector<ScriptEntry> moduleScripts_;
    std::vector<LuaScript*> running_;
    SearchIndex* searchIndex_ = nullptr;
    // The numeric result of the last run that succeeded.
    int lastResult_ = 0;
};

// Calls lunit.main with the arguments "--runner", "lunit-veltra" in protected mode; false with the error
// value's text.
bool runLunitMain(lua_State* state, std::string& error);

}  // namespace Veltra
