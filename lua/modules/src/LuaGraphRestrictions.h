// What scene scripts may not do: functions that hand raw addresses to the system or delete and move files
// refuse to run in a GRAPH state, since scripted graphs come with scenes from anywhere.
#pragma once

#include <lua.hpp>

#include <string>

namespace Veltra {

// "veltra.<module>.<function>" of the native function being run, found in the API registry (its Lua name,
// or "?", when it is not registered).
std::string runningFunctionName(lua_State* state);
// Raises "The function %s cannot be called by scripted graphs." with the running function's full name in
// a GRAPH state or a state without environment; returns in a stand-alone state.
void refuseInGraphScripts(lua_State* state);

}  // namespace Veltra
