// The script list entries, the listener of a running script and the script manager as the application sees
// it: running a script from its source or from a file, and the list of scripts. The scripting host
// implements the manager; a build without one uses UnavailableScriptManager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ShortcutKeyPress.h"
#include "foundation/FileName.h"

namespace Veltra {

class SearchIndex;

// Where a running script's printed text and status messages go. The defaults write one log line under the
// prefix "LUA"; the script editor and the status bar override them. Never deleted through this interface.
class LuaScriptListener {
public:
    virtual void print(const std::string& text);
    virtual void updateStatus(const std::string& message, bool showProgress, float progress);

protected:
    ~LuaScriptListener() = default;
};

// One entry of the script list: a built-in script (its source in a resource record) or a script file.
struct ScriptEntry {
    std::string name;
    FileName file;  // empty for a built-in script
    std::string author;
    std::string description;
    std::string version;
    std::string scriptId;
    ShortcutKeyPress shortcut;
    const unsigned char* sourceData = nullptr;  // a built-in script's bytes, not owned; null for a file
    uint64_t sourceSize = 0;

    // A copy refers to the same source bytes.
    ScriptEntry() = default;
    ScriptEntry(const ScriptEntry&) = default;
    ScriptEntry& operator=(const ScriptEntry&) = default;

    // Takes the "shortcut" header value; a value without '+' leaves the entry without a key.
    void setShortcutFromHeader(const std::string& value) { shortcut = ShortcutKeyPress::fromHeaderValue(value); }
};

class ScriptManager {
public:
    virtual ~ScriptManager() = default;
    // Runs the source synchronously on the calling thread with the arguments (the Lua global arg; null for
    // none) and the listener (may be null); false with the error text and line on failure.
    virtual bool runScript(const std::string& source, const std::string& name, const FileName& folder,
                           const std::vector<std::string>* arguments, LuaScriptListener* listener,
                           std::string& error, int& errorLine) = 0;
    // Runs a script file; false with the error text and the error line in result, else result holds the
    // script's result.
    virtual bool runScriptFile(const std::string& fileName, const std::vector<std::string>& arguments,
                               LuaScriptListener* listener, std::string& error, int& result) = 0;
    // Runs entry index of scripts(); false with the error text.
    virtual bool runUserScript(size_t index, LuaScriptListener* listener, std::string& error);
    // Built-in entries first.
    virtual const std::vector<ScriptEntry>& scripts() const = 0;
    virtual uint64_t builtinScriptCount() const { return 0; }
    // The includable modules.
    virtual const std::vector<ScriptEntry>& moduleScripts() const;
    // One "Run script" entry per script; null without a scripting host.
    virtual SearchIndex* searchIndex() { return nullptr; }
    // Reads the user script folder again.
    virtual void reloadUserScripts() {}
    virtual void rebuildSearchIndex() {}
    // The first script, in list order, whose shortcut is the key press.
    bool findScriptForKeyPress(const ShortcutKeyPress& press, size_t& index) const;
    // Stops the running script (its render wait first). Nothing while none runs.
    virtual void abortRunningScript() {}
    // The render engine is about to be reset (the project is replaced): a running script's render callbacks
    // are detached. Nothing without a scripting host.
    virtual void onRenderEngineReset() {}
};

// The script manager of a build without a scripting host: every run fails.
class UnavailableScriptManager : public ScriptManager {
public:
    static constexpr const char* kErrorText = "scripting is not available in this build";

    bool runScript(const std::string& source, const std::string& name, const FileName& folder,
                   const std::vector<std::string>* arguments, LuaScriptListener* listener, std::string& error,
                   int& errorLine) override;
    bool runScriptFile(const std::string& fileName, const std::vector<std::string>& arguments,
                       LuaScriptListener* listener, std::string& error, int& result) override;
    const std::vector<ScriptEntry>& scripts() const override { return entries_; }

private:
    std::vector<ScriptEntry> entries_;
};

}  // namespace Veltra
