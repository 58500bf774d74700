// veltra.apiinfo: the static descriptions of node, graph, attribute and pin types, the names and ids of the
// enumerations and the machine's description, each one call of the exported API's information functions.
// Indices count from 1 in Lua and from 0 in the API (so 0 becomes an index out of range).
#include "lua/modules/LuaApiInfoModule.h"

#include <iterator>
#include <vector>

#include "lua/host/LuaItemRecords.h"
#include "lua/host/LuaSystemRecords.h"
#include "lua/modules/LuaMarshalling.h"
#include "veltra/ApiInfo.h"

namespace Veltra {
namespace apiinfomodule {
namespace {

template <typename Enum>
Enum enumArgument(lua_State* state, int argument) {
    return static_cast<Enum>(luaL_checkinteger(state, argument));
}

uint32_t indexArgument(lua_State* state, int argument) {
    return static_cast<uint32_t>(luaL_checkinteger(state, argument)) - 1u;
}

int getNodeInfo(lua_State* state) {
    pushProperties(state, LuaNodeInfoProperties(enumArgument<NodeType>(state, 1)));
    return 1;
}

int getGraphInfo(lua_State* state) {
    pushProperties(state, LuaNodeGraphInfoProperties(enumArgument<NodeGraphType>(state, 1)));
    return 1;
}

int getNodeAttributeInfo(lua_State* state) {
    pushProperties(state, LuaAttributeInfoProperties(enumArgument<NodeType>(state, 1), indexArgument(state, 2)));
    return 1;
}

int getGraphAttributeInfo(lua_State* state) {
    pushProperties(state, LuaAttributeInfoProperties(enumArgument<NodeGraphType>(state, 1), indexArgument(state, 2)));
    return 1;
}

int getPinInfo(lua_State* state) {
    pushProperties(state, LuaNodePinInfoProperties(enumArgument<NodeType>(state, 1), indexArgument(state, 2)));
    return 1;
}

int getAttributeTypeName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getAttributeTypeName(enumArgument<AttributeType>(state, 1)));
    return 1;
}

int getPinTypeName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getPinTypeName(enumArgument<NodePinType>(state, 1)));
    return 1;
}

int getGraphTypeName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getGraphTypeName(enumArgument<NodeGraphType>(state, 1)));
    return 1;
}

int getNodeTypeName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getNodeTypeName(enumArgument<NodeType>(state, 1)));
    return 1;
}

int getAttributeName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getAttributeName(enumArgument<AttributeId>(state, 1)));
    return 1;
}

int getAttributeId(lua_State* state) {
    lua_pushinteger(state, ApiInfo::getAttributeId(luaL_checklstring(state, 1, nullptr)));
    return 1;
}

int getAttributeIdName(lua_State* state) {
    if (lua_isnumber(state, 1))
        lua_pushstring(state, ApiInfo::getAttributeIdName(enumArgument<AttributeId>(state, 1)));
    else
        lua_pushstring(state, ApiInfo::getAttributeIdName(luaL_checklstring(state, 1, nullptr)));
    return 1;
}

int getPinName(lua_State* state) {
    lua_pushstring(state, ApiInfo::getPinName(enumArgument<PinId>(state, 1)));
    return 1;
}

int getPinId(lua_State* state) {
    lua_pushinteger(state, ApiInfo::getPinId(luaL_checklstring(state, 1, nullptr)));
    return 1;
}

int getPinIdName(lua_State* state) {
    if (lua_isnumber(state, 1))
        lua_pushstring(state, ApiInfo::getPinIdName(enumArgument<PinId>(state, 1)));
    else
        lua_pushstring(state, ApiInfo::getPinIdName(luaL_checklstring(state, 1, nullptr)));
    return 1;
}

int isDeprecated(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_getfield(state, 1, "endVersion");
    const auto endVersion = static_cast<uint32_t>(luaL_checkinteger(state, -1));
    lua_pushboolean(state, endVersion < kCurrentApiSceneVersion + 1 ? 1 : 0);
    return 1;
}

template <typename Enum>
void pushTypeList(lua_State* state, const Enum* types, size_t count) {
    if (count == 0 || types == nullptr) {
        lua_pushnil(state);
        return;
    }
    std::vector<int32_t> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<int32_t>(types[i]);
    pushLuaValueArray(state, LuaValueArray(values.data(), values.size()));
}

int getCompatibleTypes(lua_State* state) {
    const NodeGraphType* graphTypes = nullptr;
    const NodeType* nodeTypes = nullptr;
    size_t graphCount = 0;
    size_t nodeCount = 0;
    ApiInfo::getCompatibleTypes(enumArgument<NodePinType>(state, 1), graphTypes, graphCount, nodeTypes, nodeCount);
    pushTypeList(state, graphTypes, graphCount);
    pushTypeList(state, nodeTypes, nodeCount);
    return 2;
}

int getSystemInfo(lua_State* state) {
    const char* vendor = nullptr;
    const char* model = nullptr;
    uint32_t clockKHz = 0;
    uint32_t cores = 0;
    ApiInfo::cpuInfo(&vendor, &model, clockKHz, cores);
    const char* os = ApiInfo::osVersionInfo();
    pushProperties(state, LuaSystemInfoProperties("3.04", 3040000, os != nullptr ? os : "", vendor != nullptr ? vendor : "",
                                                  model != nullptr ? model : "", static_cast<int32_t>(clockKHz / 1000),
                                                  static_cast<int32_t>(cores)));
    return 1;
}

constexpr LuaModuleFunction kApiInfoFunctions[] = {
    {"getNodeInfo", &getNodeInfo},
    {"getGraphInfo", &getGraphInfo},
    {"getNodeAttributeInfo", &getNodeAttributeInfo},
    {"getGraphAttributeInfo", &getGraphAttributeInfo},
    {"getPinInfo", &getPinInfo},
    {"getAttributeTypeName", &getAttributeTypeName},
    {"getPinTypeName", &getPinTypeName},
    {"getGraphTypeName", &getGraphTypeName},
    {"getNodeTypeName", &getNodeTypeName},
    {"getAttributeName", &getAttributeName},
    {"getAttributeId", &getAttributeId},
    {"getAttributeIdName", &getAttributeIdName},
    {"getPinName", &getPinName},
    {"getPinId", &getPinId},
    {"getPinIdName", &getPinIdName},
    {"isDeprecated", &isDeprecated},
    {"getCompatibleTypes", &getCompatibleTypes},
    {"getSystemInfo", &getSystemInfo},
};
static_assert(std::size(kApiInfoFunctions) == 18);

}  // namespace
}  // namespace apiinfomodule

std::span<const LuaModuleFunction> apiInfoModuleFunctions() { return apiinfomodule::kApiInfoFunctions; }

}  // namespace Veltra
