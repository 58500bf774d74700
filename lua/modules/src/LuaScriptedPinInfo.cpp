// Scripted pin descriptions read from Lua tables: a borrowed description of an existing pin of a node type,
// or a new one of the pin type with its default, bounds and widget, whose texts and enum entries the
// description keeps.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "lua/host/LuaArguments.h"
#include "lua/modules/LuaLinkerLists.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodetypes/graphs/ScriptedPinInfo.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

namespace {

constexpr uint32_t kPinInfoVersion = 3040000;
constexpr float kFloatStep = 0.001f;
// Both logarithmic bits: the slider may be logarithmic and starts so.
constexpr uint32_t kLogarithmicFlags = 3;

int absolute(lua_State* state, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// Pushes table[key]; true when it is not nil.
bool field(lua_State* state, int table, const char* key) {
    lua_getfield(state, table, key);
    return !lua_isnil(state, -1);
}

// The existing description a table names with "fromNodeType" and "fromPinId" (the type is on top).
const NodePinInfo& referencedPinInfo(lua_State* state, int table) {
    const auto nodeType = static_cast<NodeType>(lua_tointeger(state, -1));
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(nodeType);
    if (info == nullptr) luaL_error(state, "Invalid node type ID specified");
    lua_getfield(state, table, "fromPinId");
    if (!lua_isnumber(state, -1))
        luaL_error(state, "%s", kPinReferenceMessage);
    const auto pinId = static_cast<PinId>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    const NodePinInfoSet& pins = info->pinInfos.setForVersion(kPinInfoVersion);
    const std::optional<uint32_t> position = pins.positionOf(pinId);
    if (!position) luaL_error(state, "Invalid pin ID specified for node type %s", ApiInfo::getNodeTypeName(nodeType));
    return pins.info(*position);
}

Vec2<float> floatPair(lua_State* state, int table, const char* key, Vec2<float> absent) {
    const Vec2<float> value = field(state, table, key) ? checkFloat2(state, -1) : absent;
    lua_pop(state, 1);
    return value;
}

Vec2<int> intPair(lua_State* state, int table, const char* key, Vec2<int> absent) {
    const Vec2<int> value = field(state, table, key) ? checkInt2(state, -1) : absent;
    lua_pop(state, 1);
    return value;
}

bool flag(lua_State* state, int table, const char* key) {
    const bool value = field(state, table, key) && checkBoolean(state, -1);
    lua_pop(state, 1);
    return value;
}

struct Common {
    const char* description;
    NodeType defaultNodeType;
};

NodePinInfo* newPinInfo(const Common& common, const auto& part) {
    return new NodePinInfo(P_UNKNOWN, "", common.description, "", part, common.defaultNodeType, 0,
                           NodePinInfo::kNeverDropped);
}

NodePinInfo* floatPinInfo(lua_State* state, int table, const Common& common) {
    const Vec2<float> bounds = floatPair(state, table, "bounds", {-FLT_MAX, FLT_MAX});
    const Vec2<float> slider = floatPair(state, table, "sliderBounds", {-FLT_MAX, FLT_MAX});
    const uint32_t flags = flag(state, table, "logarithmic") ? kLogarithmicFlags : 0;
    field(state, table, "defaultValue");
    FloatPinInfo part;
    switch (attributeTypeOfArgument(state, -1, AT_FLOAT)) {
        case AT_FLOAT: {
            const float value = checkFloat(state, -1);
            const float step = field(state, table, "step") ? checkFloat(state, -1) : kFloatStep;
            lua_pop(state, 1);
            part = FloatPinInfo::initFloat(flags, value, bounds.x, bounds.y, slider.x, slider.y, step);
            break;
        }
        case AT_FLOAT2: {
            const Vec2<float> value = checkFloat2(state, -1);
            part = FloatPinInfo::initFloat2(flags, value.x, value.y, bounds.x, bounds.y, slider.x, slider.y);
            break;
        }
        case AT_FLOAT3: {
            const Vec3<float> value = checkFloat3(state, -1);
            part = FloatPinInfo::initFloat3(flags, value.x, value.y, value.z, bounds.x, bounds.y, slider.x, slider.y);
            break;
        }
        default: lua_pop(state, 1); return nullptr;
    }
    lua_pop(state, 1);
    return newPinInfo(common, part);
}

NodePinInfo* intPinInfo(lua_State* state, int table, const Common& common) {
    const Vec2<int> bounds = intPair(state, table, "bounds", {INT_MIN, INT_MAX});
    const Vec2<int> slider = intPair(state, table, "sliderBounds", {INT_MIN, INT_MAX});
    const uint32_t flags = flag(state, table, "logarithmic") ? kLogarithmicFlags : 0;
    field(state, table, "defaultValue");
    IntPinInfo part;
    switch (attributeTypeOfArgument(state, -1, AT_INT)) {
        case AT_INT:
            part = IntPinInfo::initInt(checkInt(state, -1), bounds.x, bounds.y, flags, slider.x, slider.y);
            break;
        case AT_INT2: {
            const Vec2<int> value = checkInt2(state, -1);
            part = IntPinInfo::initInt2(value.x, value.y, bounds.x, bounds.y, flags, slider.x, slider.y);
            break;
        }
        case AT_INT3: {
            const Vec3<int> value = checkInt3(state, -1);
            part = IntPinInfo::initInt3(value.x, value.y, value.z, bounds.x, bounds.y, flags, slider.x, slider.y);
            break;
        }
        default: lua_pop(state, 1); return nullptr;
    }
    lua_pop(state, 1);
    return newPinInfo(common, part);
}

NodePinInfo* texturePinInfo(lua_State* state, int table, const Common& common) {
    field(state, table, "defaultValue");
    TexturePinInfo part;
    switch (attributeTypeOfArgument(state, -1, AT_FLOAT)) {
        case AT_FLOAT3: {
            const Vec3<float> colour = checkFloat3(state, -1);
            part = TexturePinInfo(colour.x, colour.y, colour.z);
            break;
        }
        case AT_FLOAT2: {
            const Vec2<float> colour = checkFloat2(state, -1);
            part = TexturePinInfo(colour.x, colour.y, 0.0f);
            break;
        }
        case AT_FLOAT: part = TexturePinInfo(false, checkFloat(state, -1)); break;
        default: lua_pop(state, 1); return nullptr;
    }
    lua_pop(state, 1);
    // The default node follows the default: an RGB texture for a colour, a greyscale one otherwise.
    return new NodePinInfo(P_UNKNOWN, "", common.description, "", part, common.defaultNodeType != 0, 0,
                           NodePinInfo::kNeverDropped);
}

NodePinInfo* enumPinInfo(lua_State* state, int table, const Common& common, ScriptedPinInfo& info) {
    lua_getfield(state, table, "enum");
    uint32_t count = 0;
    const EnumPinValue* values = readEnumValues(state, -1, info, count);
    lua_pop(state, 1);
    if (values == nullptr) return nullptr;
    const int32_t defaultValue = field(state, table, "defaultValue") ? checkInt(state, -1) : values[0].value;
    lua_pop(state, 1);
    return newPinInfo(common, EnumPinInfo(values, count, defaultValue));
}

NodePinInfo* stringPinInfo(lua_State* state, int table, const Common& common, ScriptedPinInfo& info) {
    lua_getfield(state, table, "defaultValue");
    const char* value = readPooledString(state, info);
    if (value == nullptr) value = "";
    lua_getfield(state, table, "filePattern");
    const char* pattern = readPooledString(state, info);
    if (pattern == nullptr) return newPinInfo(common, StringPinInfo(value, 0));
    const uint32_t flags = STRING_PIN_FILE | (flag(state, table, "newFile") ? STRING_PIN_NEW_FILE : 0u);
    return newPinInfo(common, StringPinInfo(value, flags, pattern));
}

}  // namespace

const char* readPooledString(lua_State* state, ScriptedPinInfo& info) {
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return nullptr;
    }
    if (!lua_isstring(state, -1)) luaL_checktype(state, lua_gettop(state), LUA_TSTRING);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    const auto* kept = static_cast<const char*>(info.keepCopy(text, length + 1));
    lua_pop(state, 1);
    return kept;
}

const EnumPinValue* readEnumValues(lua_State* state, int tableIndex, ScriptedPinInfo& info, uint32_t& count) {
    count = 0;
    const int table = absolute(state, tableIndex);
    if (!lua_istable(state, table)) return nullptr;
    std::vector<EnumPinValue> entries;
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        if (lua_type(state, -2) != LUA_TNUMBER) {
            lua_pop(state, 1);
            continue;
        }
        const auto value = static_cast<int32_t>(lua_tointeger(state, -2));
        const char* label = readPooledString(state, info);  // pops the value, the key stays for lua_next
        entries.push_back({value, label != nullptr ? label : ""});
    }
    if (entries.empty()) return nullptr;
    // Ascending by value, so that the first entry (the default without "defaultValue") is the same every run.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EnumPinValue& a, const EnumPinValue& b) { return a.value < b.value; });
    count = static_cast<uint32_t>(entries.size());
    return static_cast<const EnumPinValue*>(info.keepCopy(entries.data(), entries.size() * sizeof(EnumPinValue)));
}

RefPtr<ScriptedPinInfo> readScriptedPinInfo(lua_State* state, int tableIndex, NodePinType existingType) {
    const int table = absolute(state, tableIndex);
    RefPtr<ScriptedPinInfo> info(new ScriptedPinInfo());
    lua_getfield(state, table, "fromNodeType");
    if (lua_isnumber(state, -1)) {
        info->pinInfo = &referencedPinInfo(state, table);
        info->ownsPinInfo = false;
        lua_pop(state, 1);
        return info;
    }
    lua_pop(state, 1);

    NodePinType type = existingType;
    if (field(state, table, "type")) {
        if (!lua_isnumber(state, -1)) luaL_error(state, "No valid pin type specified");
        type = static_cast<NodePinType>(lua_tointeger(state, -1));
    }
    lua_pop(state, 1);
    if (type == 0) luaL_error(state, "No valid pin type specified");
    if (existingType != 0 && type != existingType)
        luaL_error(state, "Pin type doesn't match existing linker node type");

    Common common{"", static_cast<NodeType>(0)};
    if (field(state, table, "defaultNodeType")) common.defaultNodeType = static_cast<NodeType>(checkInt(state, -1));
    lua_pop(state, 1);
    lua_getfield(state, table, "description");
    if (const char* description = readPooledString(state, *info)) common.description = description;
    if (common.defaultNodeType != 0) {
        const NodeInfo* defaultInfo = ItemRegistry::instance().nodeInfo(common.defaultNodeType);
        if (defaultInfo == nullptr) luaL_error(state, "Default node type is not a valid node type");
        if (defaultInfo->outputType != type) luaL_error(state, "Default node type does not match pin type");
    }

    NodePinInfo* built = nullptr;
    switch (type) {
        case PT_BOOL: {
            lua_getfield(state, table, "defaultValue");
            const bool value = lua_toboolean(state, -1) != 0;
            lua_pop(state, 1);
            built = newPinInfo(common, BoolPinInfo(value));
            break;
        }
        case PT_FLOAT: built = floatPinInfo(state, table, common); break;
        case PT_INT: built = intPinInfo(state, table, common); break;
        case PT_TRANSFORM: {
            const uint8_t dims = field(state, table, "dimCount") ? checkByte(state, -1) : uint8_t{3};
            lua_pop(state, 1);
            built = newPinInfo(common, TransformPinInfo(dims));
            break;
        }
        case PT_TEXTURE: built = texturePinInfo(state, table, common); break;
        case PT_ENUM: built = enumPinInfo(state, table, common, *info); break;
        case PT_STRING: built = stringPinInfo(state, table, common, *info); break;
        default: break;
    }
    info->pinInfo = built;
    info->ownsPinInfo = built != nullptr;
    return info;
}

}  // namespace Veltra
