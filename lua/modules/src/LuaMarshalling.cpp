// The marshalling of LuaValue, LuaValueArray and property records to and from the Lua stack.
#include "lua/modules/LuaMarshalling.h"

#include <string>

#include "foundation/Log.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"

namespace Veltra {

void pushLuaValue(lua_State* state, const LuaValue& value) {
    switch (value.type()) {
        case LuaValue::APIITEM: pushItem(state, value.toItem()); return;
        case LuaValue::APINODE: pushNode(state, value.toNode()); return;
        case LuaValue::APINODEGRAPH: pushNodeGraph(state, value.toNodeGraph()); return;
        case LuaValue::BOOLEAN: lua_pushboolean(state, value.toBool() ? 1 : 0); return;
        case LuaValue::COMPONENT: pushComponent(state, value.toComponent()); return;
        case LuaValue::FLOAT: lua_pushnumber(state, static_cast<double>(value.toFloat())); return;
        case LuaValue::FUNCTION: {
            const LuaFunctionRef function = value.toFunction();
            if (function.ref == LuaFunctionRef::kNoRef)
                lua_pushnil(state);
            else
                lua_rawgeti(state, LUA_REGISTRYINDEX, function.ref);
            return;
        }
        case LuaValue::GRIDLAYOUT: pushGridLayout(state, value.toGridLayout()); return;
        case LuaValue::IMAGE: pushImage(state, value.toImage()); return;
        case LuaValue::INTEGER: lua_pushinteger(state, value.toInt()); return;
        case LuaValue::POINTER: lua_pushlightuserdata(state, value.toPointer()); return;
        case LuaValue::STRING: lua_pushstring(state, value.toString()); return;
    }
    logError("Invalid type %d", static_cast<int>(value.type()));
}

namespace {

// Pushes the value after its key; a value of an invalid type pushes nothing, and its key is taken off again.
bool pushedValue(lua_State* state, const LuaValue& value) {
    const int top = lua_gettop(state);
    pushLuaValue(state, value);
    if (lua_gettop(state) != top) return true;
    lua_pop(state, 1);
    return false;
}

}  // namespace

void pushLuaValueArray(lua_State* state, const LuaValueArray& values) {
    lua_createtable(state, 0, 0);
    for (size_t k = 0; k < values.size(); ++k) {
        lua_pushinteger(state, static_cast<lua_Integer>(k + 1));
        if (!pushedValue(state, values.at(k))) continue;
        lua_settable(state, -3);
    }
}

void pushProperties(lua_State* state, const LuaProperties& properties) {
    lua_createtable(state, 0, 0);
    for (const auto& [name, property] : properties.properties()) {
        lua_pushstring(state, name.c_str());
        if (property.isArray())
            pushLuaValueArray(state, property.arrayValue());
        else if (!pushedValue(state, property.value()))
            continue;
        lua_settable(state, -3);  // a nil value leaves the key out
    }
}

void pushRecordProperty(lua_State* state, const LuaProperties& record, const char* name) {
    if (!record.hasProperty(name)) {
        lua_pushnil(state);
        return;
    }
    const LuaProperties::Property& property = record.property(name);
    if (property.isArray()) {
        pushLuaValueArray(state, property.arrayValue());
        return;
    }
    const int top = lua_gettop(state);
    pushLuaValue(state, property.value());
    if (lua_gettop(state) == top) lua_pushnil(state);
}

// The environment pushes bound values into property tables with it.
[[maybe_unused]] const bool propertyPusherInstalled =
    (LuaEnvironment::setPropertyPusher(&pushRecordProperty), true);

bool readRecordProperty(lua_State* state, int index, LuaProperties& record, const std::string& name,
                        std::string& message) {
    if (!record.hasProperty(name)) {
        message = "No such key";
        return false;
    }
    LuaProperties::Property& property = record.property(name);
    if (!property.isWritable()) {
        message = "Key is not writable";
        return false;
    }
    if (property.isArray()) {
        LuaValueArray read = property.arrayValue();
        if (!readLuaValueArray(state, index, read.type(), read)) {
            message = "Wrong data type for key";
            return false;
        }
        property.setArrayValue(read);
    } else {
        LuaValue read = property.value();
        if (!readLuaValue(state, index, read)) {
            message = "Wrong data type for key";
            return false;
        }
        property.setValue(read);
    }
    return true;
}

bool readLuaValue(lua_State* state, int index, LuaValue& value) {
    if (lua_type(state, index) != value.luaType()) return false;
    switch (value.type()) {
        case LuaValue::APIITEM: value = LuaValue(checkItem(state, index)); return true;
        case LuaValue::APINODE: value = LuaValue(checkNode(state, index)); return true;
        case LuaValue::APINODEGRAPH: value = LuaValue(checkNodeGraph(state, index)); return true;
        case LuaValue::BOOLEAN: value = LuaValue(lua_toboolean(state, index) != 0); return true;
        case LuaValue::COMPONENT: value = LuaValue(checkComponent(state, index)); return true;
        case LuaValue::FLOAT: value = LuaValue(static_cast<float>(lua_tonumber(state, index))); return true;
        case LuaValue::FUNCTION:
            lua_pushvalue(state, index);
            value = LuaValue(LuaFunctionRef{luaL_ref(state, LUA_REGISTRYINDEX)});
            return true;
        case LuaValue::GRIDLAYOUT: value = LuaValue(checkGridLayout(state, index)); return true;
        case LuaValue::IMAGE: value = LuaValue(checkImage(state, index)); return true;
        case LuaValue::INTEGER:
            value = LuaValue(static_cast<int32_t>(static_cast<uint32_t>(luaL_checkinteger(state, index))));
            return true;
        case LuaValue::POINTER: value = LuaValue(const_cast<void*>(lua_topointer(state, index))); return true;
        case LuaValue::STRING: value = LuaValue(lua_tostring(state, index)); return true;
    }
    logError("Invalid LuaValue::Type %d", static_cast<int>(value.type()));
    return false;
}

bool readLuaValueArray(lua_State* state, int index, LuaValue::Type type, LuaValueArray& values) {
    if (!lua_istable(state, index)) return false;
    const size_t length = lua_objlen(state, index);
    LuaValueArray read(length, type);
    if (length == 0) {
        values = read;
        return true;
    }
    // Every key beyond the sequence is reported, in traversal order; the sequence itself is read by key, so a
    // table filled out of order is never read permuted.
    size_t position = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        const bool inSequence = lua_type(state, -2) == LUA_TNUMBER && lua_tonumber(state, -2) >= 1 &&
                                lua_tonumber(state, -2) <= static_cast<lua_Number>(length) &&
                                lua_tonumber(state, -2) == static_cast<lua_Number>(static_cast<size_t>(lua_tonumber(state, -2)));
        if (!inSequence) {
            logError("Index %lu not in [%lu,%lu)", static_cast<unsigned long>(length + position),
                     0UL, static_cast<unsigned long>(length));
            ++position;
        }
        lua_pop(state, 1);
    }
    for (size_t k = 0; k < length; ++k) {
        lua_rawgeti(state, index, static_cast<int>(k + 1));
        LuaValue element = read.at(0);
        if (!readLuaValue(state, lua_gettop(state), element) || element.type() != type) {
            lua_pop(state, 1);
            return false;
        }
        read.set(k, element);
        lua_pop(state, 1);
    }
    values = read;
    return true;
}

void readProperties(lua_State* state, int index, LuaProperties& properties) {
    if (!lua_istable(state, index)) luaL_error(state, "Expecting a table with properties.");
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        // lua_tostring would turn a number key into text and upset the traversal.
        if (lua_type(state, -2) == LUA_TSTRING) {
            const std::string name = lua_tostring(state, -2);
            if (properties.hasProperty(name)) {
                LuaProperties::Property& property = properties.property(name);
                if (property.isWritable()) {
                    const int value = lua_gettop(state);
                    if (property.isArray()) {
                        LuaValueArray array = property.arrayValue();
                        if (!readLuaValueArray(state, value, array.type(), array))
                            luaL_error(state, "Invalid table for key \"%s\"", name.c_str());
                        property.setArrayValue(array);
                    } else {
                        LuaValue single = property.value();
                        if (!readLuaValue(state, value, single))
                            luaL_error(state, "Expected %s for key \"%s\" but got %s instead.",
                                       lua_typename(state, single.luaType()), name.c_str(),
                                       luaL_typename(state, value));
                        property.setValue(single);
                    }
                }
            }
        }
        lua_pop(state, 1);
    }
}

}  // namespace Veltra
