// The default script listener and the script manager of a build without a scripting host.
#include "app/ScriptManager.h"

#include "foundation/Log.h"

namespace Veltra {

// Sends script output to the log and stands in for running scripts. The listener writes printed
// text and status messages under the same prefix. The run methods start nothing: they fill in an
// error text and return false. The shortcut search works on whatever list scripts() returns.
void LuaScriptListener::print(const std::string& text) { logPrefixLine("LUA", text); }

void LuaScriptListener::updateStatus(const std::string& message, bool, float) { logPrefixLine("LUA", message); }

bool ScriptManager::runUserScript(size_t, LuaScriptListener*, std::string& error) {
    error = UnavailableScriptManager::kErrorText;
    return false;
}

const std::vector<ScriptEntry>& ScriptManager::moduleScripts() const {
    // Static because the method returns a reference, which has to outlive the call.
    static const std::vector<ScriptEntry> none;
    return none;
}

bool ScriptManager::findScriptForKeyPress(const ShortcutKeyPress& press, size_t& index) const {
    const std::vector<ScriptEntry>& entries = scripts();
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry without a valid shortcut is passed over. The first match wins, and index keeps
        // its old value when nothing matches.
        if (entries[i].shortcut.isValid() && entries[i].shortcut == press) {
            index = i;
            return true;
        }
    }
    return false;
}

bool UnavailableScriptManager::runScript(const std::string&, const std::string&, const FileName&,
                                         const std::vector<std::string>*, LuaScriptListener*, std::string& error,
                                         int& errorLine) {
    error = kErrorText;
    errorLine = -1;
    return false;
}

bool UnavailableScriptManager::runScriptFile(const std::string&, const std::vector<std::string>&, LuaScriptListener*,
                                             std::string& error, int& result) {
    error = kErrorText;
    result = -1;
    return false;
}

}  // namespace Veltra
