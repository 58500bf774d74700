// Chunk buffers let go join the spare buffers of the process: a later request takes one it fits, never one
// too small for it, and the spares stay within their limit, the longest kept dropped first.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "package/container/TarqBytes.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

}  // namespace

TEST(TarqBytes, ALetGoBufferServesTheRequestsItFits) {
    // Sizes no other test of this program lets go, so that the spares hold only this test's buffer.
    const struct {
        uint64_t request;
        bool reused;
    } cases[] = {
        {22 * kMiB, true},               // the same size
        {21 * kMiB + 1, true},           // rounds to the same whole huge pages
        {16 * kMiB, true},               // at most half as much again is handed out
        {14 * kMiB, false},              // the spare is too large for it
        {22 * kMiB + 1, false},          // the spare is too small for it
    };
    for (const auto& c : cases) {
        bool fresh = false;
        TarqBytes kept = tarqAllocateBytes(22 * kMiB, &fresh);
        ASSERT_TRUE(kept);
        const uint8_t* address = kept.get();
        kept.reset();
        TarqBytes taken = tarqAllocateBytes(c.request, &fresh);
        ASSERT_TRUE(taken);
        EXPECT_EQ(!fresh, c.reused) << c.request;
        EXPECT_EQ(taken.get() == address, c.reused) << c.request;
        // Every requested byte is there to be written.
        std::memset(taken.get(), 0x5a, c.request);
        EXPECT_EQ(taken[c.request - 1], 0x5a);
        if (!c.reused) {
            // Takes the spare back out, so the next case starts without it.
            TarqBytes spare = tarqAllocateBytes(22 * kMiB, &fresh);
            EXPECT_FALSE(fresh);
        }
    }
}

TEST(TarqBytes, SparesStayWithinTheirLimitDroppingTheLongestKept) {
    std::vector<TarqBytes> buffers;
    std::vector<const uint8_t*> addresses;
    for (int i = 0; i < 20; ++i) {  // 360 MiB in all
        buffers.push_back(tarqAllocateBytes(18 * kMiB));
        ASSERT_TRUE(buffers.back());
        buffers.back()[0] = 1;
        addresses.push_back(buffers.back().get());
    }
    for (TarqBytes& b : buffers) b.reset();
    // As many of them as the limit of 256 MiB holds.
    EXPECT_LE(tarqSpareBytes(), 256 * kMiB);
    EXPECT_GE(tarqSpareBytes(), 252 * kMiB);
    // The buffer let go last comes back first; the first ones let go were dropped.
    bool fresh = true;
    TarqBytes again = tarqAllocateBytes(18 * kMiB, &fresh);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(again.get(), addresses.back());
    std::vector<TarqBytes> rest;
    for (;;) {
        TarqBytes b = tarqAllocateBytes(18 * kMiB, &fresh);
        if (fresh) break;
        EXPECT_NE(b.get(), addresses.front());
        rest.push_back(std::move(b));
    }
    EXPECT_GE(rest.size(), 12u);
    EXPECT_LT(rest.size(), 19u);
}
