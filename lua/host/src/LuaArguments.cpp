// The push and check helpers of the native Lua functions.
#include "lua/host/LuaArguments.h"

#include <array>
#include <new>

#include "ItemHandleData.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaEnvironment.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace {

int absoluteIndex(lua_State* state, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// A new userdata of the kind's metatable (none when the state has not registered it).
template <typename Data>
Data* newUserdata(lua_State* state, const char* metatable) {
    void* memory = lua_newuserdata(state, sizeof(Data));
    luaL_getmetatable(state, metatable);
    if (lua_istable(state, -1))
        lua_setmetatable(state, -2);
    else
        lua_pop(state, 1);
    return static_cast<Data*>(memory);
}

void pushTrackedItem(lua_State* state, ApiItem* item, const char* metatable) {
    if (item == nullptr) {
        lua_pushnil(state);
        return;
    }
    auto* handle = newUserdata<ItemHandleData>(state, metatable);
    handle->item = item;
    handle->itemId = LuaEnvironment::itemId(item);
    if (LuaEnvironment* environment = luaEnvironment(state)) environment->trackItem(item, false);
}

bool isLiveHandle(lua_State* state, const ItemHandleData* handle) {
    const LuaEnvironment* environment = luaEnvironment(state);
    return environment != nullptr && environment->isAlive(handle->item, handle->itemId);
}

// Whether the value at the index has the registry's metatable of that name.
bool hasMetatable(lua_State* state, int index, const char* metatable) {
    if (!lua_getmetatable(state, index)) return false;
    luaL_getmetatable(state, metatable);
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return same;
}

template <typename Element>
Element readElement(lua_State* state, int argument);

template <>
int readElement<int>(lua_State* state, int argument) {
    if (!lua_isnumber(state, -1))
        luaL_argerror(state, argument, lua_pushfstring(state, "number expected, got %s", luaL_typename(state, -1)));
    return static_cast<int32_t>(lua_tointeger(state, -1));
}

template <>
uint8_t readElement<uint8_t>(lua_State* state, int argument) {
    return static_cast<uint8_t>(readElement<int>(state, argument) & 0xFF);
}

template <>
float readElement<float>(lua_State* state, int argument) {
    if (!lua_isnumber(state, -1))
        luaL_argerror(state, argument, lua_pushfstring(state, "number expected, got %s", luaL_typename(state, -1)));
    return static_cast<float>(lua_tonumber(state, -1));
}

size_t entryCount(lua_State* state, int index) {
    size_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        ++count;
        lua_pop(state, 1);
    }
    return count;
}

// The vector rule: a table of exactly n entries at the keys 1 to n, each a number.
template <typename Element, int N>
void readVector(lua_State* state, int index, Element (&components)[N]) {
    index = absoluteIndex(state, index);
    if (!lua_istable(state, index)) luaL_error(state, "Expecting a vector argument.");
    if (lua_objlen(state, index) != size_t(N)) luaL_error(state, "Expecting a %d-component vector.", N);
    for (int i = 0; i < N; ++i) {
        lua_rawgeti(state, index, i + 1);
        if (lua_isnil(state, -1)) luaL_error(state, "Expecting regular array as argument %d", index);
        components[i] = readElement<Element>(state, index);
        lua_pop(state, 1);
    }
    if (entryCount(state, index) != size_t(N)) luaL_error(state, "Expecting regular array as argument %d", index);
}

template <typename Table>
void pushArray(lua_State* state, const Table& values, int count) {
    lua_createtable(state, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(state, static_cast<lua_Number>(values[i]));
        lua_rawseti(state, -2, i + 1);
    }
}

}  // namespace

// ---- pushes

void pushNode(lua_State* state, ApiNode* node) { pushTrackedItem(state, node, kNodeMetatable); }

void pushNodeGraph(lua_State* state, ApiNodeGraph* graph) { pushTrackedItem(state, graph, kNodeGraphMetatable); }

void pushItem(lua_State* state, ApiItem* item) {
    if (item != nullptr && item->isGraph())
        pushNodeGraph(state, item->toGraph());
    else
        pushNode(state, item != nullptr ? item->toNode() : nullptr);
}

void pushComponent(lua_State* state, LuaComponent* component) {
    if (component == nullptr) {
        lua_pushnil(state);
        return;
    }
    *newUserdata<LuaComponent*>(state, kComponentMetatable) = component;
    if (LuaEnvironment* environment = luaEnvironment(state)) environment->addComponent(component);
}

void pushGridLayout(lua_State* state, LuaGridLayout* layout) {
    if (layout == nullptr) {
        lua_pushnil(state);
        return;
    }
    *newUserdata<LuaGridLayout*>(state, kGridLayoutMetatable) = layout;
    if (LuaEnvironment* environment = luaEnvironment(state)) environment->addGridLayout(layout);
}

void pushImage(lua_State* state, const RefPtr<ImageBuffer>& image) {
    if (image == nullptr) {
        lua_pushnil(state);
        return;
    }
    void* memory = lua_newuserdata(state, sizeof(RefPtr<ImageBuffer>));
    new (memory) RefPtr<ImageBuffer>(image);
    if (LuaEnvironment* environment = luaEnvironment(state)) environment->trackImage(image);
    luaL_getmetatable(state, kImageMetatable);
    if (lua_istable(state, -1))
        lua_setmetatable(state, -2);
    else
        lua_pop(state, 1);
}

void pushInt2(lua_State* state, const Vec2<int>& v) { pushArray(state, std::array<int, 2>{v.x, v.y}, 2); }
void pushInt3(lua_State* state, const Vec3<int>& v) { pushArray(state, std::array<int, 3>{v.x, v.y, v.z}, 3); }
void pushInt4(lua_State* state, const Vec4<int>& v) {
    pushArray(state, std::array<int, 4>{v.x, v.y, v.z, v.w}, 4);
}
void pushFloat2(lua_State* state, const Vec2<float>& v) { pushArray(state, std::array<float, 2>{v.x, v.y}, 2); }
void pushFloat3(lua_State* state, const Vec3<float>& v) {
    pushArray(state, std::array<float, 3>{v.x, v.y, v.z}, 3);
}
void pushFloat4(lua_State* state, const Vec4<float>& v) {
    pushArray(state, std::array<float, 4>{v.x, v.y, v.z, v.w}, 4);
}

void pushMatrix(lua_State* state, const Matrix<float>& matrix) {
    lua_createtable(state, 3, 0);
    for (int row = 0; row < 3; ++row) {
        pushArray(state, matrix.m[row], 4);
        lua_rawseti(state, -2, row + 1);
    }
}

void pushJuceString(lua_State* state, const juce::String& text) {
    const std::string utf8 = text.toStdString();
    lua_pushlstring(state, utf8.data(), utf8.size());
}

void pushString(lua_State* state, const char* text) { lua_pushstring(state, text); }

void pushStdString(lua_State* state, const std::string& text) { lua_pushlstring(state, text.data(), text.size()); }

void pushStringArray(lua_State* state, const std::vector<std::string>& strings) {
    lua_createtable(state, static_cast<int>(strings.size()), 0);
    for (size_t i = 0; i < strings.size(); ++i) {
        pushStdString(state, strings[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
}

// ---- checks

ApiNode* checkNode(lua_State* state, int index) {
    auto* handle = static_cast<ItemHandleData*>(luaL_checkudata(state, index, kNodeMetatable));
    if (!isLiveHandle(state, handle)) luaL_error(state, "node is already destroyed.");
    return static_cast<ApiNode*>(handle->item);
}

ApiNodeGraph* checkNodeGraph(lua_State* state, int index) {
    auto* handle = static_cast<ItemHandleData*>(luaL_checkudata(state, index, kNodeGraphMetatable));
    if (!isLiveHandle(state, handle)) luaL_error(state, "graph is already destroyed.");
    return static_cast<ApiNodeGraph*>(handle->item);
}

ApiItem* checkItem(lua_State* state, int index) {
    index = absoluteIndex(state, index);
    if (lua_type(state, index) == LUA_TUSERDATA) {
        auto* handle = static_cast<ItemHandleData*>(lua_touserdata(state, index));
        if (hasMetatable(state, index, kNodeMetatable)) {
            if (!isLiveHandle(state, handle)) luaL_error(state, "node is already destroyed.");
            return handle->item;
        }
        if (hasMetatable(state, index, kNodeGraphMetatable)) {
            if (!isLiveHandle(state, handle)) luaL_error(state, "graph is already destroyed.");
            return handle->item;
        }
    }
    luaL_argerror(state, index, "veltra.nodegraph or veltra.node expected.");
    return nullptr;
}

LuaComponent* checkComponent(lua_State* state, int index) {
    auto* component = *static_cast<LuaComponent**>(luaL_checkudata(state, index, kComponentMetatable));
    const LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr || !environment->hasComponent(component))
        luaL_error(state, "Gui component is already destroyed.");
    return component;
}

LuaGridLayout* checkGridLayout(lua_State* state, int index) {
    auto* layout = *static_cast<LuaGridLayout**>(luaL_checkudata(state, index, kGridLayoutMetatable));
    const LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr || !environment->hasGridLayout(layout))
        luaL_error(state, "veltra.gridlayout already destroyed");
    return layout;
}

RefPtr<ImageBuffer> checkImage(lua_State* state, int index) {
    return *static_cast<RefPtr<ImageBuffer>*>(luaL_checkudata(state, index, kImageMetatable));
}

void checkImage(lua_State* state, int index, RefPtr<ImageBuffer>& image) { image = checkImage(state, index); }

bool checkBoolean(lua_State* state, int index) {
    luaL_checktype(state, index, LUA_TBOOLEAN);
    return lua_toboolean(state, index) != 0;
}

int32_t checkInt(lua_State* state, int index) { return static_cast<int32_t>(luaL_checkinteger(state, index)); }

void checkInt(lua_State* state, int index, int32_t& value) { value = checkInt(state, index); }

uint8_t checkByte(lua_State* state, int index) { return static_cast<uint8_t>(checkInt(state, index) & 0xFF); }

float checkFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

const char* checkString(lua_State* state, int index) { return luaL_checklstring(state, index, nullptr); }

FileName checkFileName(lua_State* state, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    const std::string bytes(text, length);
    if (!isFileNameText(bytes))
        luaL_error(state, "bad argument #%d: the path \"%s\" is not valid UTF-8", index, escapedFileNameText(bytes).c_str());
    const FileName name(bytes);
    if (!name.isAbsolute()) luaL_error(state, "path \"%s\" is not absolute", name.getFullString().c_str());
    return name;
}

juce::File checkFile(lua_State* state, int index) {
    return juce::File(juce::String::fromUTF8(checkFileName(state, index).getFullString().c_str()));
}

#define VELTRA_CHECK_VECTOR(NAME, VECTOR, ELEMENT, N, ...) \
    VECTOR NAME(lua_State* state, int index) {             \
        ELEMENT c[N];                                      \
        readVector(state, index, c);                       \
        return VECTOR{__VA_ARGS__};                        \
    }

VELTRA_CHECK_VECTOR(checkByte2, Vec2<uint8_t>, uint8_t, 2, c[0], c[1])
VELTRA_CHECK_VECTOR(checkByte3, Vec3<uint8_t>, uint8_t, 3, c[0], c[1], c[2])
VELTRA_CHECK_VECTOR(checkByte4, Vec4<uint8_t>, uint8_t, 4, c[0], c[1], c[2], c[3])
VELTRA_CHECK_VECTOR(checkInt2, Vec2<int>, int, 2, c[0], c[1])
VELTRA_CHECK_VECTOR(checkInt3, Vec3<int>, int, 3, c[0], c[1], c[2])
VELTRA_CHECK_VECTOR(checkInt4, Vec4<int>, int, 4, c[0], c[1], c[2], c[3])
VELTRA_CHECK_VECTOR(checkFloat2, Vec2<float>, float, 2, c[0], c[1])
VELTRA_CHECK_VECTOR(checkFloat3, Vec3<float>, float, 3, c[0], c[1], c[2])
VELTRA_CHECK_VECTOR(checkFloat4, Vec4<float>, float, 4, c[0], c[1], c[2], c[3])
#undef VELTRA_CHECK_VECTOR

Matrix<float> checkMatrix(lua_State* state, int index) {
    index = absoluteIndex(state, index);
    if (!lua_istable(state, index)) luaL_error(state, "Expecting a 3x4 matrix argument.");
    if (lua_objlen(state, index) != 3) luaL_error(state, "Expecting a 3x4 matrix");
    Matrix<float> matrix{};
    for (int row = 0; row < 3; ++row) {
        lua_rawgeti(state, index, row + 1);
        const Vec4<float> values = checkFloat4(state, lua_gettop(state));
        matrix.m[row][0] = values.x;
        matrix.m[row][1] = values.y;
        matrix.m[row][2] = values.z;
        matrix.m[row][3] = values.w;
        lua_pop(state, 1);
    }
    // Every further entry must be a row too; a table with more than the three rows is no matrix.
    size_t entries = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        ++entries;
        const bool isRowKey = lua_type(state, -2) == LUA_TNUMBER && lua_tonumber(state, -2) >= 1 &&
                              lua_tonumber(state, -2) <= 3 && lua_tonumber(state, -2) == lua_tointeger(state, -2);
        if (!isRowKey) checkFloat4(state, lua_gettop(state));
        lua_pop(state, 1);
    }
    if (entries != 3) luaL_error(state, "Expecting a 3x4 matrix.");
    return matrix;
}

// ---- attribute types

namespace {

AttributeType familyType(AttributeType baseType, int components) {
    const bool isInt = baseType >= AT_INT && baseType <= AT_INT4;
    if (components < 1 || components > 4) return AT_UNKNOWN;
    return static_cast<AttributeType>((isInt ? AT_INT : AT_FLOAT) + components - 1);
}

}  // namespace

AttributeType attributeTypeOfArgument(lua_State* state, int index, AttributeType baseType) {
    if (baseType < AT_INT || baseType > AT_FLOAT4) return baseType;
    if (lua_istable(state, index)) {
        const size_t length = lua_objlen(state, index);
        return length >= 2 && length <= 4 ? familyType(baseType, int(length)) : AT_UNKNOWN;
    }
    if (lua_isnumber(state, index)) return familyType(baseType, 1);
    return AT_UNKNOWN;
}

AttributeType attributeTypeOfValues(lua_State* state, int index, AttributeType baseType) {
    index = absoluteIndex(state, index);
    if (!lua_istable(state, index) || lua_objlen(state, index) == 0) return baseType;
    lua_pushinteger(state, 1);
    lua_gettable(state, index);
    const AttributeType type = attributeTypeOfArgument(state, -1, baseType);
    lua_pop(state, 1);
    return type;
}

}  // namespace Veltra
