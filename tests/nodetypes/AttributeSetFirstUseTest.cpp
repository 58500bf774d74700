// The shared attribute sets when their first use comes from several threads at once: every caller gets the
// one table, complete. This program links the sets without the descriptions that would build them at load.
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>
#include <vector>

#include "nodetypes/descriptions/GeometryAttributeInfos.h"

using namespace Veltra;

namespace {

using Accessor = const AttributeInfoTable& (*)();

struct SetRow {
    Accessor accessor;
    uint32_t rows;
};

const SetRow kSets[] = {
    {meshImportAttributeInfos, 14}, {objImportAttributeInfos, 23},    {alembicImportAttributeInfos, 9},
    {meshDataAttributeInfos, 38},   {volumeImportAttributeInfos, 14}, {volumeDataAttributeInfos, 15},
    {imageDataAttributeInfos, 6},
};

TEST(AttributeSetFirstUseTest, EightThreadsReachingASetFirstGetOneCompleteTable) {
    constexpr int kThreads = 8;
    for (const SetRow& set : kSets) {
        std::latch start(kThreads);
        std::array<const AttributeInfoTable*, kThreads> seen{};
        std::array<uint32_t, kThreads> counts{};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                const AttributeInfoTable& table = set.accessor();
                seen[t] = &table;
                counts[t] = table.count();
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(seen[t], seen[0]);
            EXPECT_EQ(counts[t], set.rows);
        }
        EXPECT_EQ(&set.accessor(), seen[0]);
    }
}

}  // namespace
