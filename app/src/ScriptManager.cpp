// The script manager of a build without a scripting host.
#include "app/ScriptManager.h"

namespace Veltra {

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
