// The default script listener and the script manager of a build without a scripting host.
#include "app/ScriptManager.h"

#include "foundation/Log.h"

namespace Veltra {

void LuaScriptListener::print(const std::string& text) { logPrefixLine("LUA", text); }

void LuaScriptListener::updateStatus(const std::string& message, bool, float) { logPrefixLine("LUA", message); }

bool UnavailableScriptManager::runScript(const std::string&, const std::string&, const FileName&,
                                         const std::vector<std::string>&, ScriptingContext*, std::string& error,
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
