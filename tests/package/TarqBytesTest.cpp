// Chunk buffers let go join the spare buffers of the process: a later request takes one it fits, never one
// too small for it, and the spares stay within their limit, the longest kept dropped first. Bytes written
// back from the caches keep their values and no byte past the range is touched.
#include <gtest/gtest.h>
#include <sys/mman.h>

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

TEST(TarqBytes, WriteBackKeepsTheBytesAndStaysWithinTheRange) {
    // The range ends where the mapping does: a flush of the line after it would fault.
    const long page = 4096;
    void* map = mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* base = static_cast<uint8_t*>(map);
    ASSERT_EQ(munmap(base + page, static_cast<size_t>(page)), 0);
    const struct {
        uint64_t start, length;
    } cases[] = {{0, static_cast<uint64_t>(page)}, {1, static_cast<uint64_t>(page) - 1}, {100, 3},
                 {static_cast<uint64_t>(page) - 1, 1}, {63, 2}};
    for (const auto& c : cases) {
        for (long i = 0; i < page; ++i) base[i] = static_cast<uint8_t>(i * 7 + c.start);
        tarqWriteBackBytes(base + c.start, c.length);
        for (long i = 0; i < page; ++i) ASSERT_EQ(base[i], static_cast<uint8_t>(i * 7 + c.start)) << c.start << " " << i;
    }
    EXPECT_FALSE(tarqWriteBackBytes(nullptr, 64));
    EXPECT_FALSE(tarqWriteBackBytes(base, 0));
    munmap(base, static_cast<size_t>(page));
}
