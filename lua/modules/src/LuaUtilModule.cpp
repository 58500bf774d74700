// The module veltra.util: random identifiers, the high-resolution millisecond counter and the boxing of
// pointer values that scripts took from FFI data.
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <juce_core/juce_core.h>

#include "LuaGraphRestrictions.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace utilmodule {
namespace {

int generateUid(lua_State* state) {
    boost::uuids::random_generator generator;
    boost::uuids::uuid uid = generator();
    // RFC 4122: version 4 in the high nibble of byte 7, variant 10 in the top bits of byte 9 (counted from 1).
    uid.data[6] = static_cast<uint8_t>((uid.data[6] & 0x0F) | 0x40);
    uid.data[8] = static_cast<uint8_t>((uid.data[8] & 0x3F) | 0x80);
    lua_pushlstring(state, reinterpret_cast<const char*>(uid.data), sizeof(uid.data));
    return 1;
}

int getCurrentMillis(lua_State* state) {
    lua_pushnumber(state, juce::Time::getMillisecondCounterHiRes());
    return 1;
}

// The address as two 32-bit halves, since a Lua number cannot carry all 64 bits.
int pushBoxed(lua_State* state) {
    const auto high = static_cast<uint64_t>(lua_tonumber(state, 1));
    const auto low = static_cast<uint64_t>(lua_tonumber(state, 2));
    lua_pushlightuserdata(state, reinterpret_cast<void*>((high << 32) | low));
    return 1;
}

// The number truncated toward zero to 64 bits (negative values wrap as two's complement); false for a value
// no 64-bit integer holds.
bool pointerBits(double value, uint64_t& bits) {
    constexpr double kTwo63 = 9223372036854775808.0;
    value = std::trunc(value);
    if (!(value >= -kTwo63 && value < 2.0 * kTwo63)) return false;
    if (value >= kTwo63)
        bits = static_cast<uint64_t>(value - kTwo63) | (uint64_t(1) << 63);
    else
        bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    return true;
}

int boxPointer(lua_State* state) {
    refuseInGraphScripts(state);
    const double value = luaL_checknumber(state, 1);
    uint64_t bits = 0;
    char message[160];
    if (!pointerBits(value, bits)) {
        std::snprintf(message, sizeof(message), "cannot box %.17g as a pointer", value);
        luaL_error(state, "%s", message);
    }
    // LuaJIT holds a limited set of address ranges as light userdata and raises its own error past them:
    // the push runs protected so that the error names the value.
    lua_pushcfunction(state, &pushBoxed);
    lua_pushnumber(state, static_cast<double>(bits >> 32));
    lua_pushnumber(state, static_cast<double>(bits & 0xFFFFFFFFu));
    if (lua_pcall(state, 2, 1, 0) != 0) {
        lua_pop(state, 1);
        std::snprintf(message, sizeof(message),
                      "cannot box 0x%llx as a pointer: this Lua build cannot hold it as light userdata",
                      static_cast<unsigned long long>(bits));
        luaL_error(state, "%s", message);
    }
    return 1;
}

const LuaModuleFunction kFunctions[] = {
    {"generateUid", &generateUid},
    {"getCurrentMillis", &getCurrentMillis},
    {"boxPointer", &boxPointer},
};

}  // namespace
}  // namespace utilmodule

std::span<const LuaModuleFunction> utilModuleFunctions() { return utilmodule::kFunctions; }

}  // namespace Veltra
