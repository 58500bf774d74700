// The script manager of the scripting host: its lists, its search index and its runs.
#include "lua/host/LuaScriptManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/ResourceRecordTable.h"
#include "app/SearchIndex.h"
#include "foundation/Log.h"
#include "lua/host/LuaAppStorage.h"
#include "lua/host/LuaChunks.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaScript.h"
#include "lua/host/LuaScriptFiles.h"
#include "lua/host/LuaScriptSearchIndexEntry.h"

namespace Veltra {

namespace {

// Keeps the lists of built-in, user, preload and module scripts and runs scripts in Lua states of
// their own. Built-in entries come from resource records and user entries from the script folder;
// both share one list, whose positions the search index refers to. A run makes a LuaScript,
// restores its app storage, executes the preload scripts and then the script itself through
// runPrepared, and saves the storage before the state closes. The stack of running scripts tells
// abort and engine reset which script to act on.
struct RecordEntry {
    const char* name;
    int32_t record;
    const char* author;
    const char* description;
    const char* version;
};

// These entries take the first positions of the script list in this order, so "Turntable
// animation" is index 2 and the first user script is index 3.
constexpr RecordEntry kBuiltinScripts[] = {
    {"Batch rendering", 160, "", "", ""},
    {"Daylight animation", 162, "", "", ""},
    {"Turntable animation", 170, "", "", ""},
};
// They run in this order, each in the same state as the ones before it.
constexpr RecordEntry kPreloadScripts[] = {
    {"lunit", 164, "the lunit authors", "Unit testing framework for Lua.", "0.5"},
    {"lunit Veltra", 163, "", "Unit test runner for lunit", "0.5"},
    {"UI extension script", 171, "", "", ""},
};
constexpr RecordEntry kModuleScripts[] = {
    {"Render utils", 167, "", "", ""},
};

// An entry whose source is a resource record (null and 0 while the record is missing), header read.
ScriptEntry recordEntry(const RecordEntry& record) {
    ScriptEntry entry;
    entry.name = record.name;
    entry.author = record.author;
    entry.description = record.description;
    entry.version = record.version;
    const ResourceRecordEntry& bytes = resourceRecordTable[static_cast<size_t>(record.record)];
    if (bytes.data != nullptr && bytes.size > 0) {
        entry.sourceData = bytes.data;
        entry.sourceSize = static_cast<uint64_t>(bytes.size);
    }
    // Runs after the table's fields are set, so a header in the source overrides author,
    // description and version, while the name stays the one in the table. For a missing record the
    // view is empty and nothing is overridden.
    parseScriptHeader(std::string_view(reinterpret_cast<const char*>(entry.sourceData), entry.sourceSize), entry);
    return entry;
}

// N is deduced from the array, so adding a row to a table needs no change here.
template <size_t N>
void fillFromRecords(std::vector<ScriptEntry>& list, const RecordEntry (&records)[N]) {
    list.clear();
    for (const RecordEntry& record : records) list.push_back(recordEntry(record));
}

// The text of the error value on top of the stack (empty unless a string or a number), popped.
std::string popErrorText(lua_State* state) {
    // The type is checked first, so an error value such as a table gives an empty text. The text
    // is copied before the pop because the pointer belongs to the Lua string.
    const int type = lua_type(state, -1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(state, -1) : nullptr;
    std::string error = text != nullptr ? text : "";
    lua_pop(state, 1);
    return error;
}

}  // namespace

// The order matters: reloadUserScripts uses both the search index and builtinCount_, and runScript
// executes the preload list, so each has to be in place before the call that needs it.
LuaScriptManager::LuaScriptManager() {
    searchIndex_ = createSearchIndex();
    fillFromRecords(scripts_, kBuiltinScripts);
    builtinCount_ = scripts_.size();
    reloadUserScripts();
    fillFromRecords(preloadScripts_, kPreloadScripts);
    fillFromRecords(moduleScripts_, kModuleScripts);
    rebuildSearchIndex();
    std::string error;
    int line = 0;
    // An empty script still runs all the preload scripts, so a broken one shows up in the log at
    // start. The manager carries on after a failure.
    if (!runScript("", "preload", FileName(), nullptr, nullptr, error, line))
        logError(kPreloadFailedFormat, error.c_str());
}

LuaScriptManager::~LuaScriptManager() {
    if (!running_.empty()) logError("%s", kStillRunningText);
    destroySearchIndex(searchIndex_);
}

// Cutting the list back to builtinCount_ removes the earlier user scripts and keeps the built-in
// ones at their positions, so repeated calls add no duplicates. Without a usable folder only the
// built-in scripts remain.
void LuaScriptManager::reloadUserScripts() {
    scripts_.resize(builtinCount_);
    const FileName folder = userScriptDirectory();
    // The overloads that take an error code report a missing or unreadable folder without
    // throwing.
    std::error_code failure;
    if (folder.isAbsolute() && std::filesystem::is_directory(folder.getFullString(), failure)) {
        std::vector<ScriptEntry> found;
        for (const auto& item : std::filesystem::directory_iterator(folder.getFullString(), failure)) {
            const std::string fileName = item.path().filename().string();
            std::error_code kind;
            if (fileName.empty() || fileName[0] == '.' || !item.is_regular_file(kind)) continue;
            // The comparison is case-sensitive, so "a.LUA" is passed over. Subfolders were dropped
            // by the regular-file check and are not searched.
            if (item.path().extension() != ".lua") continue;
            ScriptEntry entry;
            readScriptFile(FileName(item.path().string()), entry);
            found.push_back(std::move(entry));
        }
        // Directory order is unspecified, so sorting gives the user scripts repeatable positions.
        // Comparison is by bytes: "Zoom" comes before "alpha".
        std::sort(found.begin(), found.end(), [](const ScriptEntry& a, const ScriptEntry& b) {
            return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
        });
        scripts_.insert(scripts_.end(), found.begin(), found.end());
    }
    rebuildSearchIndex();
}

// Each search entry stores a position in scripts_, not a reference, so the index has to be rebuilt
// after any change to that list.
void LuaScriptManager::rebuildSearchIndex() {
    searchIndex_->clear();
    for (size_t i = 0; i < scripts_.size(); ++i)
        searchIndex_->add(RefPtr<SearchIndexEntry>(new LuaScriptSearchIndexEntry(scripts_[i].name, i)));
}

// Stops at the first preload script that fails and appends its text to error. errorLine is then a
// line of that preload script, not of the caller's script.
bool LuaScriptManager::runPreloadScripts(LuaScript& script, std::string& error, int& errorLine) {
    lua_State* state = script.state();
    if (state == nullptr) {
        error += LuaScript::kNoStateText;
        return false;
    }
    for (const ScriptEntry& entry : preloadScripts_) {
        std::string loadError;
        int line = 0;
        // The loader gets a valid pointer even for an entry without source, which then compiles as
        // an empty chunk.
        const char* bytes = entry.sourceData != nullptr ? reinterpret_cast<const char*>(entry.sourceData) : "";
        if (!loadChunk(state, entry.name, bytes, entry.sourceSize, loadError, line)) {
            // A failed load leaves one value on the stack, and it is dropped because loadError
            // already holds the text.
            lua_pop(state, 1);
            error += loadError;
            errorLine = line;
            return false;
        }
        // Results are discarded; a preload script takes effect through what it changes in the
        // state, such as globals that the main script reads later.
        if (lua_pcall(state, 0, 0, 0) != 0) {
            const std::string text = popErrorText(state);
            error += text;
            errorLine = errorLineNumber(text);
            return false;
        }
    }
    return true;
}

// On success errorLine carries the script's numeric result, and on failure the line of the error,
// as runChunk delivers them. runScript relies on this to tell the two apart by the returned flag.
bool LuaScriptManager::runPrepared(LuaScript& script, const std::string& chunkName, std::string& error,
                                   int& errorLine) {
    error.clear();
    // Returning here needs no clean-up, since the script is not yet on the running stack.
    if (!runPreloadScripts(script, error, errorLine)) return false;
    // A nested run is logged, not refused: the new script goes on top of the one it interrupts.
    if (!running_.empty()) logError("%s", kAlreadyRunningText);
    running_.push_back(&script);
    // Whatever happened inside, this run's entry leaves the stack and the interrupted script is running again.
    const auto finished = [this, &script] {
        const auto it = std::find(running_.rbegin(), running_.rend(), &script);
        // The search runs from the back to find the newest entry of this script. A reverse
        // iterator's base lies one element further on, so it is advanced first to erase the
        // element found and not its neighbour.
        if (it != running_.rend()) running_.erase(std::next(it).base());
    };
    unsigned line = 0;
    if (!script.load(chunkName, error, line)) {
        errorLine = static_cast<int>(line);
        finished();
        return false;
    }
    const bool succeeded = script.runChunk(error, errorLine);
    finished();
    return succeeded;
}

// errorLine is written only when the run itself fails. On success the script's numeric result goes
// to lastResult_, where runScriptFile picks it up.
bool LuaScriptManager::runScript(const std::string& source, const std::string& name, const FileName& folder,
                                 const std::vector<std::string>* arguments, LuaScriptListener* listener,
                                 std::string& error, int& errorLine) {
    error.clear();
    ScriptEntry header;
    // The header has to be read before the state is made, because the script id found in it is
    // given to the LuaScript and also selects the app storage.
    parseScriptHeader(source, header);
    LuaScript script(source, header.scriptId, folder, listener, arguments);
    if (script.state() == nullptr) {
        error = LuaScript::kNoStateText;
        return false;
    }
    restoreAppStorage(script.state(), header.scriptId);
    int value = 0;
    const bool succeeded = runPrepared(script, name, error, value);
    // Storage is saved after failed runs too, and it must happen here, while the local script
    // still holds its state open.
    saveAppStorage(script.state(), header.scriptId);
    if (!succeeded) errorLine = value;
    lastResult_ = succeeded ? value : 0;
    return succeeded;
}

// result has three meanings: -1 when the file is missing or unreadable, the error line when the
// script fails, and the script's own number on success.
bool LuaScriptManager::runScriptFile(const std::string& fileName, const std::vector<std::string>& arguments,
                                     LuaScriptListener* listener, std::string& error, int& result) {
    error.clear();
    const FileName file(fileName);
    std::error_code failure;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, failure)) {
        char text[4096];
        std::snprintf(text, sizeof text, kMissingFileFormat, fileName.c_str());
        error = text;
        result = -1;
        return false;
    }
    std::string source;
    if (!readWholeFile(file, source)) {
        error = "cannot read the script file \"" + fileName + "\"";
        result = -1;
        return false;
    }
    // The file name comes first, as in a command line: "/tmp/a.lua" with the argument "x" gives
    // {"/tmp/a.lua", "x"}, the chunk name "a.lua" and the folder "/tmp".
    std::vector<std::string> scriptArguments{fileName};
    scriptArguments.insert(scriptArguments.end(), arguments.begin(), arguments.end());
    const std::string chunkName = file.tokens().empty() ? fileName : file.tokens().back();
    int line = 0;
    // A relative file gives an empty folder, so LuaScript leaves package.path as it is.
    const FileName folder = file.isAbsolute() ? file.getParent() : FileName();
    if (!runScript(source, chunkName, folder, &scriptArguments, listener, error, line)) {
        result = line;
        return false;
    }
    result = lastResult_;
    return true;
}

// index is a position in the combined list, as stored in the search entries. A value past the end
// is refused with an error text.
bool LuaScriptManager::runUserScript(size_t index, LuaScriptListener* listener, std::string& error) {
    error.clear();
    if (index >= scripts_.size()) {
        error = kNoSuchUserScriptText;
        return false;
    }
    // A copy, so the entry stays valid if the list is rebuilt while the script runs.
    const ScriptEntry entry = scripts_[index];
    std::string source;
    FileName folder;
    std::string chunkName;
    // Built-in scripts run from memory with an empty folder and chunk name; user scripts are read
    // from disk again, so edits to the code count without a reload. The script id still comes from
    // the list entry.
    if (index < builtinCount_) {
        if (entry.sourceData != nullptr)
            source.assign(reinterpret_cast<const char*>(entry.sourceData), entry.sourceSize);
    } else {
        if (!readWholeFile(entry.file, source)) {
            error = "cannot read the script file \"" + entry.file.getFullString() + "\"";
            return false;
        }
        folder = entry.file.getParent();
        chunkName = entry.file.tokens().empty() ? std::string() : entry.file.tokens().back();
    }
    LuaScript script(source, entry.scriptId, folder, listener, nullptr);
    if (script.state() == nullptr) {
        error = LuaScript::kNoStateText;
        return false;
    }
    restoreAppStorage(script.state(), entry.scriptId);
    // runPrepared needs a place for the line or result, but this method reports only the text and
    // the flag.
    int line = -1;
    const bool succeeded = runPrepared(script, chunkName, error, line);
    saveAppStorage(script.state(), entry.scriptId);
    return succeeded;
}

// For a LuaScript the caller already owns. Unlike the other runs it neither restores nor saves app
// storage.
bool LuaScriptManager::runInState(LuaScript& script, const std::string& chunkName, std::string& error,
                                  int& errorLine) {
    return runPrepared(script, chunkName, error, errorLine);
}

// Does nothing when no script runs. It stops the render through the environment first and then
// marks the script as killed.
void LuaScriptManager::abortRunningScript() {
    LuaScript* script = runningScript();
    if (script == nullptr) return;
    if (script->environment() != nullptr) script->environment()->abortRender();
    script->setKilled(true);
}

void LuaScriptManager::onRenderEngineReset() {
    LuaScript* script = runningScript();
    if (script != nullptr && script->environment() != nullptr) script->environment()->resetRender();
}

// Expects the lunit preload script to have run in this state; otherwise the global is no table and
// the call fails with a text of its own.
bool runLunitMain(lua_State* state, std::string& error) {
    lua_getglobal(state, "lunit");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        error = "lunit is not loaded";
        return false;
    }
    lua_getfield(state, -1, "main");
    // Takes the lunit table out from under main, because lua_pcall expects the function directly
    // below its arguments. If main is missing, nil is called and the resulting error is reported
    // below.
    lua_remove(state, -2);
    lua_newtable(state);
    lua_pushstring(state, "--runner");
    lua_rawseti(state, -2, 1);
    lua_pushstring(state, "lunit-veltra");
    lua_rawseti(state, -2, 2);
    // The single argument is the table {"--runner", "lunit-veltra"}; the function and the table
    // are popped whether or not the call succeeds.
    if (lua_pcall(state, 1, 0, 0) != 0) {
        error = popErrorText(state);
        return false;
    }
    return true;
}

}  // namespace Veltra
