// Faulting tables in ahead of a serial loop: their bytes are never changed, even while the loop writes them,
// and the steps the loop has already passed are left to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../geometry/src/PagesAhead.h"

namespace {

using geometry::detail::PagesAhead;

constexpr size_t kStep = 64 * 1024;

TEST(PagesAhead, TouchesEveryStepAndKeepsTheBytesTheLoopWritesMeanwhile) {
    // Two tables of different sizes, one written by the loop while the touching runs.
    std::vector<uint32_t> written(3 * 1024 * 1024 / 4), kept(1024 * 1024 / 4);
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = uint32_t(i * 2654435761u);
    PagesAhead pages;
    pages.add(written.data(), written.size() * 4);
    pages.add(kept.data(), kept.size() * 4);
    pages.start(3, kStep);
    for (size_t i = 0; i < written.size(); ++i) {
        written[i] = uint32_t(i) ^ 0x5a5a5a5au;
        if (i % 4096 == 0) pages.reached(uint64_t(i) * 1000000 / written.size());
    }
    pages.finish();
    for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], uint32_t(i) ^ 0x5a5a5a5au) << i;
    for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], uint32_t(i * 2654435761u)) << i;
}

TEST(PagesAhead, StepsTheLoopPassedAndTablesTooSmallAreLeft) {
    std::vector<char> table(1024 * 1024);
    struct Case {
        size_t bytes;
        uint64_t reached;
        size_t touched;
    } cases[] = {
        {table.size(), 0, 16},            // all of it, from the start
        {table.size(), 500000, 8},        // the second half
        {table.size(), 1000000, 0},       // the loop is through
        {2 * kStep - 1, 0, 0},            // too small to be worth a task
    };
    for (const Case& c : cases) {
        PagesAhead pages;
        pages.add(table.data(), c.bytes);
        pages.reached(c.reached);
        pages.start(2, kStep);
        pages.finish();
        EXPECT_EQ(pages.stepsTouched(), c.touched) << c.bytes << " bytes, reached " << c.reached;
    }
}

// A compile that fails mid-loop leaves the tasks to the destructor, before its tables go.
TEST(PagesAhead, TheDestructorStopsTheTasksBeforeTheTablesGo) {
    std::vector<char> table(16 * 1024 * 1024);
    PagesAhead pages;
    pages.add(table.data(), table.size());
    pages.start(2, 4096);
}

}  // namespace
