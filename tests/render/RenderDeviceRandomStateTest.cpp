// The render device's random state: seeding from an injected time and address, the minimum fixes, and the
// step against L'Ecuyer's published LFSR113 routine.
#include <gtest/gtest.h>

#include "rendertestsupport/FakeRenderDevice.h"

using namespace Veltra;

namespace {

// L'Ecuyer's lfsr113 generator step, as published.
uint32_t publishedLfsr113(uint32_t& z1, uint32_t& z2, uint32_t& z3, uint32_t& z4) {
    uint32_t b;
    b = ((z1 << 6) ^ z1) >> 13;
    z1 = ((z1 & 4294967294U) << 18) ^ b;
    b = ((z2 << 2) ^ z2) >> 27;
    z2 = ((z2 & 4294967288U) << 2) ^ b;
    b = ((z3 << 13) ^ z3) >> 21;
    z3 = ((z3 & 4294967280U) << 7) ^ b;
    b = ((z4 << 3) ^ z4) >> 12;
    z4 = ((z4 & 4294967168U) << 13) ^ b;
    return z1 ^ z2 ^ z3 ^ z4;
}

class SeededDevice : public testsupport::FakeRenderDevice {
public:
    SeededDevice(uint32_t time, uint64_t address) : FakeRenderDevice(0, time, address) {}
};

TEST(RenderDeviceRandomState, StepMatchesThePublishedRoutine) {
    RenderDevice::RandomState state{123456789u, 362436069u, 521288629u, 88675123u};
    uint32_t z1 = state[0], z2 = state[1], z3 = state[2], z4 = state[3];
    for (int i = 0; i < 1000; ++i) {
        RenderDevice::stepRandomState(state);
        publishedLfsr113(z1, z2, z3, z4);
        ASSERT_EQ(state, (RenderDevice::RandomState{z1, z2, z3, z4})) << i;
    }
}

TEST(RenderDeviceRandomState, ConstructionSeedsFromTimeAndAddress) {
    // s = 0x1234 ^ 0x0F0F; z1 = s * 69069, z2 = z1 * 69069, ... (mod 2^32); then ten steps.
    uint32_t z1 = (0x1234u ^ 0x0F0Fu) * 69069u;
    uint32_t z2 = z1 * 69069u;
    uint32_t z3 = z2 * 69069u;
    uint32_t z4 = z3 * 69069u;
    ASSERT_TRUE(z1 >= 2 && z2 >= 8 && z3 >= 16 && z4 >= 128);
    for (int i = 0; i < 10; ++i) publishedLfsr113(z1, z2, z3, z4);
    SeededDevice device(0x1234u, 0xABCD00000F0Full);  // only the low 32 bits of the address count
    EXPECT_EQ(device.randomState(), (RenderDevice::RandomState{z1, z2, z3, z4}));
    EXPECT_TRUE(device.usesPriority);
    EXPECT_TRUE(device.useForTonemapping);
}

TEST(RenderDeviceRandomState, WordsBelowTheMinimumsAreRaisedByThem) {
    // s = 0 makes every product 0 before the fixes: z1 = 2, z2 = 2 * 69069, ...
    uint32_t z1 = 0 + 2;
    uint32_t z2 = z1 * 69069u;
    uint32_t z3 = z2 * 69069u;
    uint32_t z4 = z3 * 69069u;
    for (int i = 0; i < 10; ++i) publishedLfsr113(z1, z2, z3, z4);
    EXPECT_EQ(RenderDevice::seededRandomState(5, 5), (RenderDevice::RandomState{z1, z2, z3, z4}));

    // Find seeds whose products fall below 8, 16 and 128 after the earlier words (inverse of 69069 mod 2^32).
    const uint32_t inverse = 2783094533u;  // 69069 * inverse == 1 (mod 2^32)
    ASSERT_EQ(69069u * inverse, 1u);
    const struct {
        int word;
        uint32_t target;  // the product before the fix
        uint32_t raise;
    } cases[] = {{1, 7, 8}, {2, 15, 16}, {3, 127, 128}};
    for (const auto& c : cases) {
        // Walk back from the wanted product to s.
        uint32_t value = c.target;
        for (int w = c.word; w >= 0; --w) value *= inverse;
        RenderDevice::RandomState expected{};
        uint32_t z = value;
        const uint32_t minimum[4] = {2, 8, 16, 128};
        for (int w = 0; w < 4; ++w) {
            z *= 69069u;
            if (w == c.word) {
                EXPECT_EQ(z, c.target);
            }
            if (z < minimum[w]) z += minimum[w];
            expected[w] = z;
        }
        EXPECT_EQ(expected[c.word], c.target + c.raise);
        uint32_t e1 = expected[0], e2 = expected[1], e3 = expected[2], e4 = expected[3];
        for (int i = 0; i < 10; ++i) publishedLfsr113(e1, e2, e3, e4);
        EXPECT_EQ(RenderDevice::seededRandomState(value, 0), (RenderDevice::RandomState{e1, e2, e3, e4}));
    }
}

TEST(RenderDeviceRandomState, DevicesMadeAtOnceDiffer) {
    testsupport::FakeRenderDevice a, b;
    EXPECT_NE(a.randomState(), b.randomState());
}

}  // namespace
