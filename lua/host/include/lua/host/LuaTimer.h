// The native timer behind veltra.timer: a message-thread timer of the toolkit built inside a Lua userdata,
// which calls the Lua function of its table at every tick. Closing the state or collecting the userdata
// destroys it, which stops it, so it never fires into a closed state.
#pragma once

#include <lua.hpp>

#include <juce_events/juce_events.h>

namespace Veltra {

class LuaTimer : public juce::Timer {
public:
    LuaTimer(lua_State* state, int tableRef) : L(state), tableRef(tableRef) {}
    ~LuaTimer() override { stopTimer(); }

    void timerCallback() override;

    lua_State* L;
    int tableRef;
    bool inCallback = false;
};

// The functions of the module "timer": create, start, stop and __gc.
int luaTimerCreate(lua_State* state);
int luaTimerStart(lua_State* state);
int luaTimerStop(lua_State* state);
int luaTimerCollect(lua_State* state);

// floor(seconds * 1000), the toolkit timer's interval.
int timerIntervalMilliseconds(double seconds);

}  // namespace Veltra
