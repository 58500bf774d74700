// The module veltra.gui: components made by type from tables of properties, their properties read and
// written, and whole records applied and read back. Its functions are also the fields of the "veltra.gui"
// metatable, so components answer method calls.
#include <string>

#include "foundation/Log.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/gui/LuaGuiModules.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentProperties.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/modules/LuaImageModule.h"
#include "lua/modules/LuaMarshalling.h"

namespace Veltra {

bool readTypeField(lua_State* state, int index, LuaValue& type) {
    if (!lua_istable(state, index)) luaL_error(state, "Expecting a table.");
    lua_getfield(state, index, "type");
    const bool isNumber = lua_type(state, -1) == LUA_TNUMBER;
    if (!isNumber || !readLuaValue(state, lua_gettop(state), type)) {
        const std::string got = luaL_typename(state, -1);
        lua_pop(state, 1);
        luaL_error(state, "Expected %s for key \"%s\" but got %s instead.", "number", "type", got.c_str());
    }
    lua_pop(state, 1);
    return true;
}

bool setComponentProperty(lua_State* state, std::string& message) {
    LuaComponent* component = checkComponent(state, -3);
    const int keyType = lua_type(state, -2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
        message = "No such key";
        return false;
    }
    lua_pushvalue(state, -2);
    const std::string key = lua_tostring(state, -1);
    lua_pop(state, 1);
    LuaProperties record(component->properties());
    if (!record.hasProperty(key)) {
        message = "No such key";
        return false;
    }
    LuaProperties::Property& property = record.property(key);
    if (!property.isWritable()) {
        message = "Key is not writable";
        return false;
    }
    const int value = lua_gettop(state);
    if (property.isArray()) {
        LuaValueArray read = property.arrayValue();
        if (!readLuaValueArray(state, value, read.type(), read)) {
            message = "Wrong data type for key";
            return false;
        }
        property.setArrayValue(read);
    } else {
        LuaValue read = property.value();
        if (!readLuaValue(state, value, read)) {
            message = "Wrong data type for key";
            return false;
        }
        property.setValue(read);
    }
    component->setProperties(record);
    return true;
}

namespace guimodule {
namespace {

int create(lua_State* state) {
    LuaValue type(LuaValue::INTEGER);
    readTypeField(state, lua_gettop(state), type);
    const int32_t typeValue = type.toInt();
    LuaEnvironment* environment = luaEnvironment(state);
    if (typeValue < 1 || typeValue > 16) {
        logErrorFmt("invalid component type %d", typeValue);
        luaL_error(state, "invalid component properties");
    }
    LuaComponent* component = makeLuaComponent(environment, typeValue);
    if (component == nullptr) luaL_error(state, "invalid component properties");
    // The environment owns the component from here on, also when its properties are refused.
    pushComponent(state, component);
    const int pushed = lua_gettop(state);
    LuaProperties record(component->properties());
    readProperties(state, 1, record);
    if (!component->setProperties(record)) luaL_error(state, "invalid component properties");
    lua_settop(state, pushed);
    return 1;
}

int equal(lua_State* state) {
    lua_pushboolean(state, checkComponent(state, 1) == checkComponent(state, 2));
    return 1;
}

int updateProperties(lua_State* state) {
    LuaComponent* component = checkComponent(state, 1);
    luaL_checktype(state, 2, LUA_TTABLE);
    LuaProperties record(component->properties());
    readProperties(state, 2, record);
    lua_pushboolean(state, component->setProperties(record));
    return 1;
}

int index(lua_State* state) {
    LuaComponent* component = checkComponent(state, 1);
    return indexPropertyRecord(state, component->properties());
}

int newIndex(lua_State* state) {
    lua_settop(state, 3);
    std::string message;
    if (!setComponentProperty(state, message)) luaL_error(state, "%s", message.c_str());
    return 0;
}

int getProperties(lua_State* state) {
    pushProperties(state, checkComponent(state, 1)->properties());
    return 1;
}

constexpr LuaModuleFunction kFunctions[] = {
    {"create", &create},
    {"__eq", &equal},
    {"updateProperties", &updateProperties},
    {"__index", &index},
    {"__newindex", &newIndex},
    {"getProperties", &getProperties},
};

}  // namespace
}  // namespace guimodule

std::span<const LuaModuleFunction> guiModuleFunctions() { return guimodule::kFunctions; }

}  // namespace Veltra
