// The module veltra.vec: arithmetic on 3-component vectors (Lua arrays of three numbers), in single
// precision on the values read; every result is a new array.
#include <cmath>

#include "lua/host/LuaArguments.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace vecmodule {
namespace {

using Vec = Vec3<float>;

float dot(const Vec& v, const Vec& w) { return (v.x * w.x + v.y * w.y) + v.z * w.z; }

Vec cross(const Vec& v, const Vec& w) {
    return {v.y * w.z - v.z * w.y, v.z * w.x - v.x * w.z, v.x * w.y - v.y * w.x};
}

float length(const Vec& v) { return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z); }

int pushVector(lua_State* state, const Vec& v) {
    pushFloat3(state, v);
    return 1;
}

int pushNumber(lua_State* state, float value) {
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

// Both vectors of a binary function, read in argument order.
struct Pair {
    Vec v, w;
};

Pair checkPair(lua_State* state) {
    const Vec v = checkFloat3(state, 1);
    return {v, checkFloat3(state, 2)};
}

int add(lua_State* state) {
    const Pair p = checkPair(state);
    return pushVector(state, p.v + p.w);
}

int sub(lua_State* state) {
    const Pair p = checkPair(state);
    return pushVector(state, p.v - p.w);
}

int scale(lua_State* state) {
    const Vec v = checkFloat3(state, 1);
    return pushVector(state, v * checkFloat(state, 2));
}

int dotFunction(lua_State* state) {
    const Pair p = checkPair(state);
    return pushNumber(state, dot(p.v, p.w));
}

int crossFunction(lua_State* state) {
    const Pair p = checkPair(state);
    return pushVector(state, cross(p.v, p.w));
}

int lengthFunction(lua_State* state) { return pushNumber(state, length(checkFloat3(state, 1))); }

// No guard for the zero vector: its components become NaN.
int normalized(lua_State* state) {
    const Vec v = checkFloat3(state, 1);
    return pushVector(state, v * (1.0f / length(v)));
}

// Rodrigues' rotation around an axis of length 1 (not normalised here).
int rotate(lua_State* state) {
    const Vec v = checkFloat3(state, 1);
    const Vec k = checkFloat3(state, 2);
    const float angle = checkFloat(state, 3);
    const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return pushVector(state, v * c + cross(k, v) * s + k * (dot(k, v) * (1.0f - c)));
}

int lerp(lua_State* state) {
    const Pair p = checkPair(state);
    return pushVector(state, p.v + (p.w - p.v) * checkFloat(state, 3));
}

const LuaModuleFunction kFunctions[] = {
    {"add", &add},
    {"sub", &sub},
    {"scale", &scale},
    {"dot", &dotFunction},
    {"cross", &crossFunction},
    {"length", &lengthFunction},
    {"normalized", &normalized},
    {"rotate", &rotate},
    {"lerp", &lerp},
};

}  // namespace
}  // namespace vecmodule

std::span<const LuaModuleFunction> vecModuleFunctions() { return vecmodule::kFunctions; }

}  // namespace Veltra
