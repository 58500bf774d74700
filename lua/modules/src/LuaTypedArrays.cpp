// The typed array checks: the key set is checked first (exactly 1 to n), then the elements are read by key.
#include "lua/modules/LuaTypedArrays.h"

#include "lua/host/LuaArguments.h"

namespace Veltra {

namespace {

// Raises unless the table at the argument holds exactly the keys 1 to n; returns n.
size_t checkRegularArray(lua_State* state, int argument) {
    if (lua_type(state, argument) != LUA_TTABLE) luaL_error(state, "Expecting regular array as argument %d", argument);
    const size_t count = lua_objlen(state, argument);
    size_t visited = 0;
    lua_pushnil(state);
    while (lua_next(state, argument) != 0) {
        const lua_Integer key = luaL_checkinteger(state, lua_gettop(state) - 1);
        if (key < 1 || static_cast<size_t>(key) > count)
            luaL_error(state, "Expecting regular array as argument %d", argument);
        ++visited;
        lua_pop(state, 1);
    }
    if (visited != count) luaL_error(state, "Expecting regular array as argument %d", argument);
    return count;
}

template <typename Element, typename Check>
LuaArrayBuffer<Element> checkArray(lua_State* state, int argument, Check check) {
    const size_t count = checkRegularArray(state, argument);
    LuaArrayBuffer<Element> buffer(count);
    for (size_t k = 0; k < count; ++k) {
        lua_rawgeti(state, argument, static_cast<int>(k + 1));
        buffer[k] = check(state, lua_gettop(state));
        lua_pop(state, 1);
    }
    return buffer;
}

}  // namespace

LuaArrayBuffer<bool> checkBoolArray(lua_State* state, int argument) {
    return checkArray<bool>(state, argument, checkBoolean);
}
LuaArrayBuffer<int> checkIntArray(lua_State* state, int argument) {
    return checkArray<int>(state, argument, [](lua_State* s, int i) { return checkInt(s, i); });
}
LuaArrayBuffer<Vec2<int>> checkInt2Array(lua_State* state, int argument) {
    return checkArray<Vec2<int>>(state, argument, checkInt2);
}
LuaArrayBuffer<Vec3<int>> checkInt3Array(lua_State* state, int argument) {
    return checkArray<Vec3<int>>(state, argument, checkInt3);
}
LuaArrayBuffer<Vec4<int>> checkInt4Array(lua_State* state, int argument) {
    return checkArray<Vec4<int>>(state, argument, checkInt4);
}
LuaArrayBuffer<float> checkFloatArray(lua_State* state, int argument) {
    return checkArray<float>(state, argument, checkFloat);
}
LuaArrayBuffer<Vec2<float>> checkFloat2Array(lua_State* state, int argument) {
    return checkArray<Vec2<float>>(state, argument, checkFloat2);
}
LuaArrayBuffer<Vec3<float>> checkFloat3Array(lua_State* state, int argument) {
    return checkArray<Vec3<float>>(state, argument, checkFloat3);
}
LuaArrayBuffer<Vec4<float>> checkFloat4Array(lua_State* state, int argument) {
    return checkArray<Vec4<float>>(state, argument, checkFloat4);
}
LuaArrayBuffer<uint8_t> checkByteArray(lua_State* state, int argument) {
    return checkArray<uint8_t>(state, argument, checkByte);
}
LuaArrayBuffer<Matrix<float>> checkMatrixArray(lua_State* state, int argument) {
    return checkArray<Matrix<float>>(state, argument, checkMatrix);
}

LuaStringArrayBuffer checkStringArray(lua_State* state, int argument) {
    const size_t count = checkRegularArray(state, argument);
    LuaStringArrayBuffer buffer(count);
    for (size_t k = 0; k < count; ++k) {
        lua_rawgeti(state, argument, static_cast<int>(k + 1));
        buffer.set(k, checkString(state, lua_gettop(state)));
        lua_pop(state, 1);
    }
    return buffer;
}

}  // namespace Veltra
