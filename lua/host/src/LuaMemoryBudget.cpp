// A Lua allocator with a byte limit.
#include "LuaMemoryBudget.h"

#include <cstdlib>

namespace Veltra {

void* allocateWithinBudget(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto& budget = *static_cast<LuaMemoryBudget*>(userData);
    // A new block has no old size (the state passes 0 for it).
    const size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        budget.used -= held;
        return nullptr;
    }
    if (newSize > held && newSize - held > budget.limit - budget.used) return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) return nullptr;
    budget.used = budget.used - held + newSize;
    return moved;
}

}  // namespace Veltra
