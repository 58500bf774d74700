// Values between the Lua stack and the host's value types: one LuaValue or LuaValueArray to and from one Lua
// value, a property record to and from a table keyed by property name. Runs inside a native function call;
// a script's bad table or value ends that call with a Lua error.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "lua/host/LuaProperties.h"
#include "lua/host/LuaValue.h"

namespace Veltra {

// One stack slot; a value of a type outside 1..12 logs "Invalid type %d" and pushes nothing.
void pushLuaValue(lua_State* state, const LuaValue& value);
// A new table with the elements under the keys 1 to n.
void pushLuaValueArray(lua_State* state, const LuaValueArray& values);
// A new table of every property by name; a property whose value pushes nil is absent.
void pushProperties(lua_State* state, const LuaProperties& properties);
// Exactly one stack slot: the named property's value (an array as a table), or nil when the record has no
// such property or its value has no Lua form.
void pushRecordProperty(lua_State* state, const LuaProperties& record, const char* name);

// Reads the slot (an absolute index) as the value's current type; false, and the value unchanged, when the
// slot holds another Lua type. The userdata checks raise their own errors.
bool readLuaValue(lua_State* state, int index, LuaValue& value);
// Reads the table at the slot as an array of the element type: keys 1 to lua_objlen in key order. False
// when the slot is no table or an element has another type; keys beyond the length are logged and skipped.
bool readLuaValueArray(lua_State* state, int index, LuaValue::Type type, LuaValueArray& values);
// Reads the slot (an absolute index) into the record's property of that name, in the property's own type; false
// with "No such key", "Key is not writable" or "Wrong data type for key" in message, the record unchanged.
bool readRecordProperty(lua_State* state, int index, LuaProperties& record, const std::string& name,
                        std::string& message);
// Overwrites the writable properties the table at the slot names; other keys are skipped silently. Raises
// "Expecting a table with properties.", "Invalid table for key \"%s\"" or "Expected %s for key \"%s\" but got
// %s instead.".
void readProperties(lua_State* state, int index, LuaProperties& properties);

// The plain pushes. A pointer (a text, a handle) would silently become a boolean: wrap it in a LuaValue.
template <typename T>
void pushLuaValue(lua_State* state, T* pointer) = delete;
inline void pushLuaValue(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }
inline void pushLuaValue(lua_State* state, int32_t value) { lua_pushinteger(state, value); }
inline void pushLuaValue(lua_State* state, int64_t value) { lua_pushinteger(state, static_cast<lua_Integer>(value)); }
inline void pushLuaValue(lua_State* state, float value) { lua_pushnumber(state, static_cast<double>(value)); }

}  // namespace Veltra
