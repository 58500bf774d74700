// Attribute, raw array, pin and animator values between Lua and node items.
#include "lua/modules/LuaAttributeValues.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "LuaGraphRestrictions.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaProperties.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaTypedArrays.h"
#include "nodes/NodePinInfo.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiTimeSampling.h"

namespace Veltra {

namespace {

const char* attributeTypeText(uint32_t type) { return ApiInfo::getAttributeTypeName(static_cast<AttributeType>(type)); }

const ApiAttributeInfo& checkedAttribute(lua_State* state, const ApiItem* item, unsigned index) {
    if (index >= item->attrCount()) luaL_error(state, "Invalid attribute for item \"%s\"", item->name());
    return *item->attrInfoIx(index);
}

// ---- element pushes
void pushElement(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }
void pushElement(lua_State* state, int value) { lua_pushinteger(state, value); }
void pushElement(lua_State* state, const Vec2<int>& value) { pushInt2(state, value); }
void pushElement(lua_State* state, const Vec3<int>& value) { pushInt3(state, value); }
void pushElement(lua_State* state, const Vec4<int>& value) { pushInt4(state, value); }
void pushElement(lua_State* state, float value) { lua_pushnumber(state, static_cast<double>(value)); }
void pushElement(lua_State* state, const Vec2<float>& value) { pushFloat2(state, value); }
void pushElement(lua_State* state, const Vec3<float>& value) { pushFloat3(state, value); }
void pushElement(lua_State* state, const Vec4<float>& value) { pushFloat4(state, value); }
void pushElement(lua_State* state, const Matrix<float>& value) { pushMatrix(state, value); }
void pushElement(lua_State* state, const char* value) { lua_pushstring(state, value); }
void pushElement(lua_State* state, unsigned char value) { lua_pushinteger(state, value); }

template <typename Element>
void pushElements(lua_State* state, const Element* elements, size_t count) {
    lua_createtable(state, static_cast<int>(std::min<size_t>(count, INT32_MAX)), 0);
    for (size_t k = 0; k < count; ++k) {
        pushElement(state, elements[k]);
        lua_rawseti(state, -2, static_cast<int>(k + 1));
    }
}

template <typename Element>
void pushArrayAttribute(lua_State* state, const ApiItem* item, unsigned index) {
    ApiArray<Element> array;
    item->getIx(index, array);
    pushElements(state, array.data, array.size);
}

template <typename Element>
void pushSingleAttribute(lua_State* state, const ApiItem* item, unsigned index) {
    Element value{};
    item->getIx(index, value);
    pushElement(state, value);
}

template <typename Element>
void pushRaw(lua_State* state, const ApiItem* item, unsigned index) {
    ApiArray<Element> array;
    item->getIx(index, array);
    // The raw size of a text element is that of its pointer.
    const LuaCArray record(const_cast<void*>(static_cast<const void*>(array.data)), static_cast<int32_t>(array.size),
                           static_cast<int32_t>(sizeof(Element)));
    pushProperties(state, record);
}

// The sorted times with the order in which they were given.
struct SortedTimes {
    std::vector<float> times;
    std::vector<size_t> order;  // order[i]: the position in the script's table of the i-th smallest time
};

SortedTimes readTimes(lua_State* state, int argument) {
    std::vector<float> given;
    if (lua_isnoneornil(state, argument)) {
        // no times
    } else if (lua_isnumber(state, argument)) {
        given.push_back(static_cast<float>(lua_tonumber(state, argument)));
    } else {
        luaL_checktype(state, argument, LUA_TTABLE);
        const size_t length = lua_objlen(state, argument);
        size_t entries = 0;
        lua_pushnil(state);
        while (lua_next(state, argument) != 0) {
            ++entries;
            lua_pop(state, 1);
        }
        if (entries == length) {
            // A regular array: its times in key order, so that each stays with its value.
            for (size_t k = 1; k <= length; ++k) {
                lua_rawgeti(state, argument, static_cast<int>(k));
                given.push_back(static_cast<float>(luaL_checknumber(state, lua_gettop(state))));
                lua_pop(state, 1);
            }
        } else {
            lua_pushnil(state);
            while (lua_next(state, argument) != 0) {
                given.push_back(static_cast<float>(luaL_checknumber(state, lua_gettop(state))));
                lua_pop(state, 1);
            }
        }
    }
    SortedTimes sorted;
    sorted.order.resize(given.size());
    std::iota(sorted.order.begin(), sorted.order.end(), size_t{0});
    std::stable_sort(sorted.order.begin(), sorted.order.end(),
                     [&given](size_t a, size_t b) { return given[a] < given[b]; });
    for (size_t k : sorted.order) sorted.times.push_back(given[k]);
    return sorted;
}

// The values reordered with their times: per element group of numTimes values (numTimes = count for a single
// group), value j of a group follows time order[j].
template <typename Buffer, typename Element>
LuaArrayBuffer<Element> valuesInTimeOrder(const Buffer& buffer, const std::vector<size_t>& order, size_t groupSize) {
    LuaArrayBuffer<Element> values(buffer.size());
    std::copy(buffer.data(), buffer.data() + buffer.size(), values.data());
    if (order.size() != groupSize || groupSize == 0) return values;
    for (size_t group = 0; group + groupSize <= buffer.size(); group += groupSize)
        for (size_t j = 0; j < groupSize; ++j) values[group + j] = buffer.data()[group + order[j]];
    return values;
}

struct AnimatorRequest {
    ApiItem* item;
    unsigned index;
    bool isArray;
    int numTimes;  // per element, for an array attribute
    bool evaluate;
    const ApiTimeSampling& sampling;
    const SortedTimes& times;
};

template <typename Buffer, typename Element>
void animate(lua_State* state, const AnimatorRequest& request, const Buffer& buffer) {
    const size_t valueCount = buffer.size();
    const size_t timeCount = request.times.times.size();
    if (request.isArray) {
        const size_t perElement = request.numTimes == 0 ? valueCount : static_cast<size_t>(request.numTimes);
        if (perElement != 0 && valueCount % perElement != 0)
            luaL_error(state, "The number of values (%d) is not a multiple of the number of times (%d)",
                       static_cast<int>(valueCount), static_cast<int>(perElement));
        if (timeCount != 0 && timeCount != perElement)
            luaL_error(state, "The number of times (%d) doesn't match the number of times per element (%d)",
                       static_cast<int>(timeCount), static_cast<int>(perElement));
        const LuaArrayBuffer<Element> values = valuesInTimeOrder<Buffer, Element>(buffer, request.times.order, perElement);
        request.item->setAnimIx(request.index, request.sampling, perElement, values.data(), values.size(),
                                request.evaluate);
    } else {
        if (timeCount != 0 && timeCount != valueCount)
            luaL_error(state, "The number of values (%d) doesn't match the number of times (%d)",
                       static_cast<int>(valueCount), static_cast<int>(timeCount));
        const LuaArrayBuffer<Element> values = valuesInTimeOrder<Buffer, Element>(buffer, request.times.order, valueCount);
        request.item->setAnimIx(request.index, request.sampling, values.data(), values.size(), request.evaluate);
    }
}

template <typename Element>
int pushAnimation(lua_State* state, const ApiItem* item, unsigned index, bool isArray) {
    ApiTimeSampling sampling(nullptr, 0, 0.0f, ApiTimeSampling::endTimeAuto(), ANIMATION_ONCE);
    ApiArray<Element> values;
    size_t numTimes = 0;
    if (isArray)
        item->getAnimIx(index, sampling, numTimes, values);
    else
        item->getAnimIx(index, sampling, values);
    if (sampling.patternSize == 0) return 0;
    pushElements(state, sampling.pattern, sampling.patternSize);
    lua_pushnumber(state, static_cast<double>(sampling.period));
    pushElements(state, values.data, values.size);
    lua_pushboolean(state, isArray ? 1 : 0);
    lua_pushinteger(state, static_cast<lua_Integer>(numTimes));
    return 5;
}

}  // namespace

unsigned attributeIndexArgument(lua_State* state, int argument, const ApiItem* item) {
    uint32_t index = 0;
    if (lua_isnumber(state, argument)) {
        const auto id = static_cast<AttributeId>(luaL_checkinteger(state, argument));
        if (!item->findAttr(id, index)) luaL_error(state, "No attribute %s found.", ApiInfo::getAttributeIdName(id));
    } else {
        const char* name = luaL_checklstring(state, argument, nullptr);
        if (!item->findAttr(name, index)) luaL_error(state, "No attribute \"%s\" found", name);
    }
    return index;
}

unsigned pinIndexArgument(lua_State* state, int argument, const ApiNode* node) {
    uint32_t index = 0;
    if (lua_isnumber(state, argument)) {
        const auto id = static_cast<PinId>(luaL_checkinteger(state, argument));
        if (!node->findPin(id, index))
            luaL_error(state, "No pin %s in nodes with type %s", ApiInfo::getPinIdName(id),
                       ApiInfo::getNodeTypeName(node->type()));
    } else {
        const char* name = luaL_checklstring(state, argument, nullptr);
        if (!node->findPin(name, index))
            luaL_error(state, "No pin \"%s\" in nodes with type %s", name, ApiInfo::getNodeTypeName(node->type()));
    }
    return index;
}

void setAttributeFromLua(lua_State* state, ApiItem* item, unsigned index, int argument, bool evaluate) {
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    if (info.isArray) {
        switch (info.type) {
#define VELTRA_SET_ARRAY(TYPE, CHECK)                                  \
    case TYPE: {                                                       \
        const auto buffer = CHECK(state, argument);                    \
        item->setIx(index, buffer.data(), buffer.size(), evaluate);    \
        return;                                                        \
    }
            VELTRA_SET_ARRAY(AT_BOOL, checkBoolArray)
            VELTRA_SET_ARRAY(AT_INT, checkIntArray)
            VELTRA_SET_ARRAY(AT_INT2, checkInt2Array)
            VELTRA_SET_ARRAY(AT_INT3, checkInt3Array)
            VELTRA_SET_ARRAY(AT_FLOAT, checkFloatArray)
            VELTRA_SET_ARRAY(AT_FLOAT2, checkFloat2Array)
            VELTRA_SET_ARRAY(AT_FLOAT3, checkFloat3Array)
            VELTRA_SET_ARRAY(AT_FLOAT4, checkFloat4Array)
            VELTRA_SET_ARRAY(AT_STRING, checkStringArray)
            VELTRA_SET_ARRAY(AT_FILENAME, checkStringArray)
            VELTRA_SET_ARRAY(AT_BYTE, checkByteArray)
            VELTRA_SET_ARRAY(AT_MATRIX, checkMatrixArray)
#undef VELTRA_SET_ARRAY
            default: luaL_error(state, "unsupported attribute type: %s", attributeTypeText(info.type));
        }
        return;
    }
    switch (attributeTypeOfArgument(state, argument, static_cast<AttributeType>(info.type))) {
        case AT_BOOL:
            luaL_checktype(state, argument, LUA_TBOOLEAN);
            item->setIx(index, lua_toboolean(state, argument) != 0, evaluate);
            return;
        case AT_INT:
            item->setIx(index, static_cast<int>(static_cast<uint32_t>(luaL_checkinteger(state, argument))), evaluate);
            return;
        case AT_INT2: item->setIx(index, checkInt2(state, argument), evaluate); return;
        case AT_INT3: item->setIx(index, checkInt3(state, argument), evaluate); return;
        case AT_INT4: item->setIx(index, checkInt4(state, argument), evaluate); return;
        case AT_FLOAT:
            item->setIx(index, static_cast<float>(luaL_checknumber(state, argument)), evaluate);
            return;
        case AT_FLOAT2: item->setIx(index, checkFloat2(state, argument), evaluate); return;
        case AT_FLOAT3: item->setIx(index, checkFloat3(state, argument), evaluate); return;
        case AT_FLOAT4: item->setIx(index, checkFloat4(state, argument), evaluate); return;
        case AT_STRING:
        case AT_FILENAME: item->setIx(index, luaL_checklstring(state, argument, nullptr), evaluate); return;
        case AT_MATRIX: item->setIx(index, checkMatrix(state, argument), evaluate); return;
        default:
            // No shape, an unknown type, or a single byte (which has no Lua form).
            luaL_error(state, "unsupported attribute type: %s, or value argument is of the wrong type",
                       attributeTypeText(info.type));
    }
}

int pushAttribute(lua_State* state, const ApiItem* item, unsigned index) {
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    if (info.isArray) {
        switch (info.type) {
            case AT_BOOL: pushArrayAttribute<bool>(state, item, index); break;
            case AT_INT: pushArrayAttribute<int>(state, item, index); break;
            case AT_INT2: pushArrayAttribute<Vec2<int>>(state, item, index); break;
            case AT_INT3: pushArrayAttribute<Vec3<int>>(state, item, index); break;
            case AT_INT4: pushArrayAttribute<Vec4<int>>(state, item, index); break;
            case AT_FLOAT: pushArrayAttribute<float>(state, item, index); break;
            case AT_FLOAT2: pushArrayAttribute<Vec2<float>>(state, item, index); break;
            case AT_FLOAT3: pushArrayAttribute<Vec3<float>>(state, item, index); break;
            case AT_FLOAT4: pushArrayAttribute<Vec4<float>>(state, item, index); break;
            case AT_STRING:
            case AT_FILENAME: pushArrayAttribute<const char*>(state, item, index); break;
            case AT_BYTE: pushArrayAttribute<unsigned char>(state, item, index); break;
            case AT_MATRIX: pushArrayAttribute<Matrix<float>>(state, item, index); break;
            default: luaL_error(state, "unknown attribute type: %d", static_cast<int>(info.type));
        }
        return 1;
    }
    switch (info.type) {
        case AT_BOOL: pushSingleAttribute<bool>(state, item, index); break;
        case AT_INT: pushSingleAttribute<int>(state, item, index); break;
        case AT_INT2: pushSingleAttribute<Vec2<int>>(state, item, index); break;
        case AT_INT3: pushSingleAttribute<Vec3<int>>(state, item, index); break;
        case AT_INT4: pushSingleAttribute<Vec4<int>>(state, item, index); break;
        case AT_FLOAT: pushSingleAttribute<float>(state, item, index); break;
        case AT_FLOAT2: pushSingleAttribute<Vec2<float>>(state, item, index); break;
        case AT_FLOAT3: pushSingleAttribute<Vec3<float>>(state, item, index); break;
        case AT_FLOAT4: pushSingleAttribute<Vec4<float>>(state, item, index); break;
        case AT_STRING:
        case AT_FILENAME: pushSingleAttribute<const char*>(state, item, index); break;
        case AT_MATRIX: pushSingleAttribute<Matrix<float>>(state, item, index); break;
        case AT_BYTE: luaL_error(state, "unsupported attribute type: %s", attributeTypeText(info.type)); break;
        default: luaL_error(state, "unknown attribute type: %d", static_cast<int>(info.type));
    }
    return 1;
}

void pushRawArrayAttribute(lua_State* state, const ApiItem* item, unsigned index) {
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    if (!info.isArray) luaL_error(state, "attribute doesn't have an array value");
    switch (info.type) {
        case AT_BOOL: pushRaw<bool>(state, item, index); return;
        case AT_INT: pushRaw<int>(state, item, index); return;
        case AT_INT2: pushRaw<Vec2<int>>(state, item, index); return;
        case AT_INT3: pushRaw<Vec3<int>>(state, item, index); return;
        case AT_INT4: pushRaw<Vec4<int>>(state, item, index); return;
        case AT_FLOAT: pushRaw<float>(state, item, index); return;
        case AT_FLOAT2: pushRaw<Vec2<float>>(state, item, index); return;
        case AT_FLOAT3: pushRaw<Vec3<float>>(state, item, index); return;
        case AT_FLOAT4: pushRaw<Vec4<float>>(state, item, index); return;
        case AT_STRING:
        case AT_FILENAME: pushRaw<const char*>(state, item, index); return;
        case AT_BYTE: pushRaw<unsigned char>(state, item, index); return;
        case AT_MATRIX: pushRaw<Matrix<float>>(state, item, index); return;
        default: luaL_error(state, "unknown attribute type: %d", static_cast<int>(info.type));
    }
}

void setRawArrayAttributeFromLua(lua_State* state, ApiItem* item, unsigned index, int argument, bool evaluate) {
    // Raw addresses come from FFI memory, which scene scripts (untrusted) must not hand to the item.
    refuseInGraphScripts(state);
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    if (!info.isArray) luaL_error(state, "attribute is not an array value");
    LuaCArray handle(nullptr, 0, 0);
    readProperties(state, argument, handle);
    const void* data = handle.ptr();
    const auto count = static_cast<uint64_t>(static_cast<uint32_t>(std::max(handle.length(), 0)));
    switch (info.type) {
#define VELTRA_SET_RAW(TYPE, ELEMENT)                                                          \
    case TYPE: item->setIx(index, static_cast<const ELEMENT*>(data), count, evaluate); return;
        VELTRA_SET_RAW(AT_BOOL, bool)
        VELTRA_SET_RAW(AT_INT, int)
        VELTRA_SET_RAW(AT_INT2, Vec2<int>)
        VELTRA_SET_RAW(AT_INT3, Vec3<int>)
        VELTRA_SET_RAW(AT_FLOAT, float)
        VELTRA_SET_RAW(AT_FLOAT2, Vec2<float>)
        VELTRA_SET_RAW(AT_FLOAT3, Vec3<float>)
        VELTRA_SET_RAW(AT_FLOAT4, Vec4<float>)
        VELTRA_SET_RAW(AT_STRING, char* const)
        VELTRA_SET_RAW(AT_FILENAME, char* const)
        VELTRA_SET_RAW(AT_BYTE, uint8_t)
        VELTRA_SET_RAW(AT_MATRIX, Matrix<float>)
#undef VELTRA_SET_RAW
        default: luaL_error(state, "unsupported attribute type: %s", attributeTypeText(info.type));
    }
}

void setPinValueFromLua(lua_State* state, ApiNode* node, unsigned pinIndex, int argument, bool evaluate) {
    if (pinIndex >= node->pinCount()) luaL_error(state, "Invalid pin for node \"%s\"", node->name());
    if (node->isLinker()) luaL_error(state, "Cannot set connected attribute via the input pin of a linker node.");
    switch (node->pinTypeIx(pinIndex)) {
        case PT_BOOL: node->setPinValueIx(pinIndex, checkBoolean(state, argument), evaluate); return;
        case PT_FLOAT:
        case PT_TEXTURE:
            switch (attributeTypeOfArgument(state, argument, AT_FLOAT)) {
                case AT_FLOAT:
                    node->setPinValueIx(pinIndex, static_cast<float>(luaL_checknumber(state, argument)), evaluate);
                    return;
                case AT_FLOAT2: node->setPinValueIx(pinIndex, checkFloat2(state, argument), evaluate); return;
                case AT_FLOAT3: node->setPinValueIx(pinIndex, checkFloat3(state, argument), evaluate); return;
                default: break;
            }
            break;
        case PT_INT:
            switch (attributeTypeOfArgument(state, argument, AT_INT)) {
                case AT_INT:
                    node->setPinValueIx(pinIndex, static_cast<int>(static_cast<uint32_t>(luaL_checkinteger(state, argument))),
                                        evaluate);
                    return;
                case AT_INT2: node->setPinValueIx(pinIndex, checkInt2(state, argument), evaluate); return;
                case AT_INT3: node->setPinValueIx(pinIndex, checkInt3(state, argument), evaluate); return;
                default: break;
            }
            break;
        case PT_TRANSFORM: node->setPinValueIx(pinIndex, checkMatrix(state, argument), evaluate); return;
        case PT_ENUM: node->setPinValueIx(pinIndex, static_cast<int>(checkInt(state, argument)), evaluate); return;
        default: break;
    }
    // Pin types without a Lua form, and values of no usable shape for the pin's family.
    luaL_error(state, "Cannot set connected attribute via pin.");
}

int pushPinValue(lua_State* state, const ApiNode* node, unsigned pinIndex) {
    if (pinIndex >= node->pinCount()) luaL_error(state, "Invalid pin for node \"%s\"", node->name());
    if (node->isLinker()) luaL_error(state, "Cannot get connected attribute via the input pin of a linker node.");
    // The API's pin description is the model's, seen through its leading fields.
    const auto* fields = reinterpret_cast<const NodePinInfoFields*>(node->pinInfoIx(pinIndex));
    switch (node->pinTypeIx(pinIndex)) {
        case PT_BOOL: {
            bool value = false;
            node->getPinValueIx(pinIndex, value);
            lua_pushboolean(state, value ? 1 : 0);
            return 1;
        }
        case PT_FLOAT: {
            const int dimension = fields != nullptr && fields->floatInfo != nullptr ? fields->floatInfo->dimCount : 0;
            if (dimension == 1) {
                float value = 0;
                node->getPinValueIx(pinIndex, value);
                pushElement(state, value);
            } else if (dimension == 2) {
                Vec2<float> value{};
                node->getPinValueIx(pinIndex, value);
                pushFloat2(state, value);
            } else if (dimension == 3) {
                Vec3<float> value{};
                node->getPinValueIx(pinIndex, value);
                pushFloat3(state, value);
            } else {
                lua_pushnil(state);
            }
            return 1;
        }
        case PT_INT: {
            const int dimension = fields != nullptr && fields->intInfo != nullptr ? fields->intInfo->dimCount : 0;
            if (dimension == 1) {
                int value = 0;
                node->getPinValueIx(pinIndex, value);
                lua_pushinteger(state, value);
            } else if (dimension == 2) {
                Vec2<int> value{};
                node->getPinValueIx(pinIndex, value);
                pushInt2(state, value);
            } else if (dimension == 3) {
                Vec3<int> value{};
                node->getPinValueIx(pinIndex, value);
                pushInt3(state, value);
            } else {
                lua_pushnil(state);
            }
            return 1;
        }
        case PT_TRANSFORM: {
            Matrix<float> value;
            node->getPinValueIx(pinIndex, value);
            pushMatrix(state, value);
            return 1;
        }
        case PT_TEXTURE: {
            Vec3<float> value{};
            node->getPinValueIx(pinIndex, value);
            pushFloat3(state, value);
            return 1;
        }
        case PT_ENUM: {
            int value = 0;
            node->getPinValueIx(pinIndex, value);
            lua_pushinteger(state, value);
            return 1;
        }
        case PT_STRING: {
            const char* value = "";
            node->getPinValueIx(pinIndex, value);
            lua_pushstring(state, value);
            return 1;
        }
        default: luaL_error(state, "Cannot get connected attribute via pin.");
    }
    return 0;
}

void setAnimatorFromLua(lua_State* state, ApiItem* item, unsigned index, int numTimes, bool evaluate,
                        int animationType, float period, float endTime) {
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    if (numTimes < 0) luaL_error(state, "Number of times can't be less than 0");
    luaL_checktype(state, 4, LUA_TTABLE);
    const SortedTimes times = readTimes(state, 3);
    if (period != 0.0f && !times.times.empty() && times.times.back() - times.times.front() >= period)
        luaL_error(state, "Time difference exceeding the period");
    const AttributeType shape = attributeTypeOfValues(state, 4, static_cast<AttributeType>(info.type));
    if (!times.times.empty() && endTime != ApiTimeSampling::endTimeAuto() && times.times.front() > endTime)
        luaL_error(state, "First sample time exceeds end time");
    // 0 has no meaning for the animator: only LOOP, PINGPONG and ONCE are taken.
    const auto type = static_cast<uint32_t>(animationType);
    if (type == 0 || type > 3) luaL_error(state, "Invalid animation type");
    const ApiTimeSampling sampling(times.times.data(), times.times.size(), period, endTime,
                                   static_cast<AnimationType>(type));
    const AnimatorRequest request{item, index, info.isArray, numTimes, evaluate, sampling, times};
    switch (shape) {
#define VELTRA_ANIMATE(TYPE, ELEMENT, CHECK)                                \
    case TYPE: animate<decltype(CHECK(state, 4)), ELEMENT>(state, request, CHECK(state, 4)); return;
        VELTRA_ANIMATE(AT_BOOL, bool, checkBoolArray)
        VELTRA_ANIMATE(AT_INT, int, checkIntArray)
        VELTRA_ANIMATE(AT_INT2, Vec2<int>, checkInt2Array)
        VELTRA_ANIMATE(AT_INT3, Vec3<int>, checkInt3Array)
        VELTRA_ANIMATE(AT_INT4, Vec4<int>, checkInt4Array)
        VELTRA_ANIMATE(AT_FLOAT, float, checkFloatArray)
        VELTRA_ANIMATE(AT_FLOAT2, Vec2<float>, checkFloat2Array)
        VELTRA_ANIMATE(AT_FLOAT3, Vec3<float>, checkFloat3Array)
        VELTRA_ANIMATE(AT_FLOAT4, Vec4<float>, checkFloat4Array)
        VELTRA_ANIMATE(AT_STRING, const char*, checkStringArray)
        VELTRA_ANIMATE(AT_FILENAME, const char*, checkStringArray)
        VELTRA_ANIMATE(AT_BYTE, unsigned char, checkByteArray)
        VELTRA_ANIMATE(AT_MATRIX, Matrix<float>, checkMatrixArray)
#undef VELTRA_ANIMATE
        default: luaL_error(state, "invalid value type for the given attribute.");
    }
}

int pushAnimator(lua_State* state, const ApiItem* item, unsigned index) {
    const ApiAttributeInfo& info = checkedAttribute(state, item, index);
    switch (info.type) {
        case AT_BOOL: return pushAnimation<bool>(state, item, index, info.isArray);
        case AT_INT: return pushAnimation<int>(state, item, index, info.isArray);
        case AT_INT2: return pushAnimation<Vec2<int>>(state, item, index, info.isArray);
        case AT_INT3: return pushAnimation<Vec3<int>>(state, item, index, info.isArray);
        case AT_INT4: return pushAnimation<Vec4<int>>(state, item, index, info.isArray);
        case AT_FLOAT: return pushAnimation<float>(state, item, index, info.isArray);
        case AT_FLOAT2: return pushAnimation<Vec2<float>>(state, item, index, info.isArray);
        case AT_FLOAT3: return pushAnimation<Vec3<float>>(state, item, index, info.isArray);
        case AT_FLOAT4: return pushAnimation<Vec4<float>>(state, item, index, info.isArray);
        case AT_STRING:
        case AT_FILENAME: return pushAnimation<const char*>(state, item, index, info.isArray);
        case AT_BYTE: return pushAnimation<unsigned char>(state, item, index, info.isArray);
        case AT_MATRIX: return pushAnimation<Matrix<float>>(state, item, index, info.isArray);
        default: return 0;
    }
}

void checkGraphScript(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    bool matches = false;
    if (lua_getmetatable(state, 1) != 0) {
        luaL_getmetatable(state, kGraphScriptMetatable);
        matches = lua_equal(state, -1, -2) != 0;
        lua_pop(state, 2);
    }
    if (!matches) luaL_argerror(state, 1, "expecting script object");
}

}  // namespace Veltra
