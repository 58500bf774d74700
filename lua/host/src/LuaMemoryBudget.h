// The allocator of the Lua states that run scene scripts: it counts the bytes the state holds and refuses a
// block that would take it over its limit, which the state reports as its "not enough memory" error.
#pragma once

#include <cstddef>

namespace Veltra {

struct LuaMemoryBudget {
    size_t limit = 0;
    size_t used = 0;
};

// A lua_Alloc; the user data is the state's LuaMemoryBudget, which must outlive the state.
void* allocateWithinBudget(void* budget, void* block, size_t oldSize, size_t newSize);

}  // namespace Veltra
