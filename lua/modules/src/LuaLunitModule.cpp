// The module veltra.lunit: runs the unit tests of the global lunit library with the system's own runner.
#include <string>

#include "lua/host/LuaScriptManager.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace lunitmodule {
namespace {

int runTests(lua_State* state) {
    std::string error;
    if (!runLunitMain(state, error)) luaL_error(state, "%s", error.c_str());
    return 0;
}

const LuaModuleFunction kFunctions[] = {
    {"runTests", &runTests},
};

}  // namespace
}  // namespace lunitmodule

std::span<const LuaModuleFunction> lunitModuleFunctions() { return lunitmodule::kFunctions; }

}  // namespace Veltra
