// The module veltra.changemanager: delivers the change notifications collected since the last call, so that
// a batch of edits made by a script propagates once.
#include "lua/modules/LuaUtilityModules.h"
#include "veltra/ApiChangeManager.h"

namespace Veltra {

namespace changemanagermodule {
namespace {

int update(lua_State*) {
    ApiChangeManager::update();
    return 0;
}

const LuaModuleFunction kFunctions[] = {
    {"update", &update},
};

}  // namespace
}  // namespace changemanagermodule

std::span<const LuaModuleFunction> changeManagerModuleFunctions() { return changemanagermodule::kFunctions; }

}  // namespace Veltra
