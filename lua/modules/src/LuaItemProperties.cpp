// The record of an item as Lua sees it: reading and writing its properties through handles, and the whole
// record as a table.
#include <cstring>
#include <string>

#include "LuaItemFunctions.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaModuleFunctions.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

// Reading from an item handle tries the metatable, then three keys answered from the item itself,
// then the LuaNodeItemProperties record. Writing takes the opposite path: an empty record with its
// modified marks cleared is filled from Lua and then applied to the item. The index and newIndex
// functions put single keys through these paths, while getProperties and updateProperties handle a
// whole table.
int getItemProperty(lua_State* state) {
    // Module functions first, so that they work as methods.
    if (lua_getmetatable(state, 1)) {
        lua_pushvalue(state, 2);
        lua_rawget(state, -2);
        if (!lua_isnil(state, -1)) return 1;
        lua_pop(state, 2);
    }
    const char* key = luaL_checklstring(state, 2, nullptr);
    ApiItem* item = checkItem(state, 1);
    if (std::strcmp(key, "nodeType") == 0) {
        // A graph has no node type, so the key gives nil instead of an error; graphType does the
        // same for nodes.
        if (item->isNode())
            lua_pushinteger(state, static_cast<lua_Integer>(item->toNode()->type()));
        else
            lua_pushnil(state);
        return 1;
    }
    if (std::strcmp(key, "graphType") == 0) {
        if (item->isGraph())
            lua_pushinteger(state, static_cast<lua_Integer>(item->toGraph()->info()->type));
        else
            lua_pushnil(state);
        return 1;
    }
    if (std::strcmp(key, "hash") == 0) {
        // The item's address serves as an identity: two handles to the same item give light
        // userdata that compare equal.
        lua_pushlightuserdata(state, item);
        return 1;
    }
    pushRecordProperty(state, LuaNodeItemProperties(item), key);
    return 1;
}

bool setItemProperty(lua_State* state, std::string& message) {
    const int keyType = lua_type(state, 2);
    // For other types lua_tostring returns null, from which no std::string may be built.
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
        message = "No such key";
        return false;
    }
    const std::string key = lua_tostring(state, 2);
    ApiItem* item = checkItem(state, 1);
    LuaNodeItemProperties record;
    // With the marks cleared, only the key read next is marked as changed.
    record.clearModified();
    // The value is on top of the stack. On failure the message is filled and the item stays
    // untouched.
    if (!readRecordProperty(state, lua_gettop(state), record, key, message)) return false;
    record.applyTo(item);
    return true;
}

namespace itemfunctions {

int updateProperties(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    LuaNodeItemProperties record;
    record.clearModified();
    readProperties(state, 2, record);
    record.applyTo(item);
    return 0;
}

int getProperties(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    pushProperties(state, LuaNodeItemProperties(item));
    return 1;
}

int index(lua_State* state) { return getItemProperty(state); }

int newIndex(lua_State* state) {
    std::string message;
    // Passing the message through "%s" keeps a percent sign in it from being read as a format.
    if (!setItemProperty(state, message)) luaL_error(state, "%s", message.c_str());
    return 0;
}

}  // namespace itemfunctions

}  // namespace Veltra
