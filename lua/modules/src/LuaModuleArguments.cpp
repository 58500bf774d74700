// The shared argument rules of the module functions.
#include "LuaModuleArguments.h"

#include "lua/host/LuaValue.h"
#include "lua/modules/LuaMarshalling.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"

namespace Veltra {

unsigned indexArgument(lua_State* state, int argument) {
    const lua_Integer index = luaL_checkinteger(state, argument);
    if (index < 1) luaL_error(state, "invalid index");
    return static_cast<unsigned>(index - 1);
}

void checkPinIndex(lua_State* state, const ApiNode* node, unsigned index) {
    if (index >= node->pinCount()) luaL_error(state, "Invalid pin for node \"%s\"", node->name());
}

void checkAttributeIndex(lua_State* state, const ApiItem* item, unsigned index) {
    if (index >= item->attrCount()) luaL_error(state, "Invalid attribute for item \"%s\"", item->name());
}

bool optionalFlag(lua_State* state, int argument, bool absent) {
    if (lua_gettop(state) < argument) return absent;
    luaL_checktype(state, argument, LUA_TBOOLEAN);
    return lua_toboolean(state, argument) != 0;
}

bool readItems(lua_State* state, int argument, std::vector<const ApiItem*>& items) {
    LuaValueArray values(0, LuaValue::APIITEM);
    if (!readLuaValueArray(state, argument, LuaValue::APIITEM, values)) return false;
    items.clear();
    items.reserve(values.size());
    for (size_t k = 0; k < values.size(); ++k) items.push_back(values.at(k).toItem());
    return true;
}

}  // namespace Veltra
