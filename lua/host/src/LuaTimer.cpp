// The functions of veltra.timer and the tick of its native timers.
#include "lua/host/LuaTimer.h"

#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "foundation/MessageBox.h"
#include "lua/host/LuaArguments.h"

namespace Veltra {

namespace {

// Runs script callbacks from native timers. Creation puts the callback and its arguments into a
// registry table and the LuaTimer object into a userdata; a tick fetches the table and calls the
// function under lua_pcall. While a timer runs, the table's "active" field holds the userdata, so
// the registry keeps it from being collected. luaTimerStop clears the field, and once the script
// drops the timer too, the collector ends the object and releases the table.
constexpr const char* kCallbackErrorTitle = "Timer callback error";

LuaTimer* checkTimer(lua_State* state) { return static_cast<LuaTimer*>(luaL_checkudata(state, 1, kTimerMetatable)); }

// Sets the timer table's "active" to the value on top of the stack, which it pops.
void setActive(lua_State* state, const LuaTimer& timer) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, timer.tableRef);
    lua_insert(state, -2);
    lua_setfield(state, -2, "active");
    lua_pop(state, 1);
}

}  // namespace

// Rounds down to whole milliseconds: 0.25 gives 250 and 0.0004 gives 0. The negated comparison
// also sends NaN to 0, and the upper clamp precedes the cast because converting an out-of-range
// double to int is undefined.
int timerIntervalMilliseconds(double seconds) {
    const double milliseconds = std::floor(seconds * 1000.0);
    if (!(milliseconds >= 0.0)) return 0;
    if (milliseconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(milliseconds);
}

void LuaTimer::timerCallback() {
    // A tick that arrives while the callback or the message box is still open is dropped before it
    // touches the Lua stack.
    if (inCallback) return;
    inCallback = true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    const int table = lua_gettop(L);
    // The running timer's own userdata stays on the stack, so no collection during the callback frees it.
    lua_getfield(L, table, "active");
    lua_getfield(L, table, "callback");
    // The stored count, not the table's length, drives the loop below, so nil arguments keep their
    // places.
    lua_getfield(L, table, "n");
    const int count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    for (int i = 1; i <= count; ++i) lua_rawgeti(L, table, i);
    if (lua_pcall(L, count, 0, 0) != 0) {
        const int type = lua_type(L, -1);
        const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr;
        // Copied before the pop, after which Lua may free the text.
        const std::string message = text != nullptr ? text : "";
        lua_pop(L, 1);
        stopTimer();
        showMessageBoxF(kCallbackErrorTitle, MESSAGE_BOX_WARNING, "%s", message.c_str());
    }
    lua_settop(L, table - 1);
    inCallback = false;
}

int luaTimerCreate(lua_State* state) {
    const double seconds = luaL_optnumber(state, 1, 0.0);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    const int count = lua_gettop(state);
    lua_newtable(state);
    lua_pushvalue(state, 2);
    lua_setfield(state, -2, "callback");
    // For create(0.5, f, "a", nil) count is 4, so slots 1 and 2 are written and n becomes 2.
    for (int i = 1; i <= count - 2; ++i) {
        lua_pushvalue(state, i + 2);
        lua_rawseti(state, -2, i);
    }
    lua_pushinteger(state, count - 2);
    lua_setfield(state, -2, "n");
    void* memory = lua_newuserdata(state, sizeof(LuaTimer));
    luaL_getmetatable(state, kTimerMetatable);
    lua_setmetatable(state, -2);
    lua_insert(state, -2);  // the table on top for luaL_ref
    const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
    auto* timer = new (memory) LuaTimer(state, reference);
    if (seconds > 0.0) {
        // setActive consumes this copy; the original stays on top as the result.
        lua_pushvalue(state, -1);
        setActive(state, *timer);
        timer->startTimer(timerIntervalMilliseconds(seconds));
    }
    return 1;
}

int luaTimerStart(lua_State* state) {
    LuaTimer* timer = checkTimer(state);
    const double seconds = luaL_checknumber(state, 2);
    timer->startTimer(timerIntervalMilliseconds(seconds));
    lua_pushvalue(state, 1);
    setActive(state, *timer);
    return 0;
}

int luaTimerStop(lua_State* state) {
    LuaTimer* timer = checkTimer(state);
    timer->stopTimer();
    lua_pushnil(state);
    setActive(state, *timer);
    return 0;
}

int luaTimerCollect(lua_State* state) {
    LuaTimer* timer = checkTimer(state);
    // Read first, since the destructor ends the object; the memory itself belongs to Lua and is
    // not freed here.
    const int reference = timer->tableRef;
    timer->~LuaTimer();
    // The table goes with the timer; closing the state frees the registry anyway.
    if (reference != LUA_NOREF) luaL_unref(state, LUA_REGISTRYINDEX, reference);
    return 0;
}

}  // namespace Veltra
