// The pool of compiled primitives: every slot its own and aligned, and kept while the pool grows past a
// reserved block.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "../../geometry/src/PrimitivePool.h"

namespace {

struct alignas(16) Slot {
    explicit Slot(uint32_t v) : value(v), others{v, v, v, v, v} {}
    uint32_t value;
    uint32_t others[5];
};

TEST(PrimitivePool, SlotsAreApartAlignedAndKeptAcrossBlocks) {
    for (const size_t reserved : {size_t(0), size_t(10), size_t(5000)}) {
        geometry::PrimitivePool<Slot> pool;
        if (reserved) pool.reserve(reserved);
        std::vector<Slot*> slots;
        std::set<const Slot*> seen;
        // Well past the reserved block and the first default block, so that later blocks are made.
        for (uint32_t i = 0; i < 30000; ++i) {
            Slot* slot = pool.make(i);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % alignof(Slot), 0u);
            ASSERT_TRUE(seen.insert(slot).second) << "slot " << i << " handed out twice";
            for (uint32_t& word : slot->others) word = ~i;
            slots.push_back(slot);
        }
        for (uint32_t i = 0; i < slots.size(); ++i) {
            ASSERT_EQ(slots[i]->value, i) << "reserved " << reserved;
            for (const uint32_t word : slots[i]->others) ASSERT_EQ(word, ~i);
        }
    }
}

}  // namespace
