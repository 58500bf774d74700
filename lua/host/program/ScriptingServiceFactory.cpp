// The scripting host's program factory and its registration.
#include "ScriptingServiceFactory.h"

#include <mutex>

#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaScriptManager.h"

namespace Veltra {

namespace {

// Registers one static factory object during static initialisation, before main runs. The object
// is defined ahead of the initialiser that passes its address on, so it is constructed before it
// is registered.
ScriptingServiceFactory scriptingFactory;

[[maybe_unused]] const bool registered = [] {
    registerProgramServiceFactory(&scriptingFactory);
    return true;
}();

}  // namespace

void ScriptingServiceFactory::afterResourcesLoaded() {
    static std::once_flag appended;
    std::call_once(appended, [] { LuaApiRegistry::instance().appendScriptGraphDoc(); });
}

ScriptManager* ScriptingServiceFactory::createScriptManager() { return new LuaScriptManager(); }

}  // namespace Veltra
