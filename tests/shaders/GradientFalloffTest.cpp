// Gradient and falloff textures: the entry words, both gradient block layouts with their position repair,
// the falloff direction and curve, and the in-place rebakes after edits.
#include <cmath>
#include <cstring>

#include "ShaderFixture.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace shaders_test {
namespace {

class GradientFalloffTest : public ShaderTest {
protected:
    // A gradient with control points at the positions (interpolation given) and the node index of its entry.
    Node* makeGradient(const std::vector<float>& positions, int32_t interpolation, NodeType type = NT_TEX_GRADIENT) {
        // All control points are added before any position is set. Each one owns two neighbouring
        // dynamic pins, the position at 2i and the value at 2i + 1, which is why the positions
        // below go to the even pins.
        Node* g = make(type);
        for (size_t i = 0; i < positions.size(); ++i) static_cast<GradientTextureNode*>(g)->addControlPoint(false);
        for (size_t i = 0; i < positions.size(); ++i) g->dynamicPins()[2 * i]->setFloat(positions[i], 3, false);
        setInt(g, P_GRADIENT_INTERP_TYPE, interpolation);
        return g;
    }
    // The entry stores the block's place in units of 256 floats, so that it fits a 16-bit word:
    // unit 3 means float 768.
    size_t blockOffset(uint16_t entry, int unitWord = 1) const { return size_t(word(entry, unitWord)) * 256; }
    // In the linear layout a block has 256 texels of two floats each: the blend weight, then a
    // packed pair of entry indices.
    float weight(size_t block, int j) const { return system->gradients()[block + 2 * j]; }
    // The second float is only a container for two 16-bit indices, so its bits are copied out; its
    // value as a number means nothing.
    uint32_t bits(size_t block, int j) const {
        uint32_t b;
        const float f = system->gradients()[block + 2 * j + 1];
        std::memcpy(&b, &f, 4);
        return b;
    }
    // The constant layout uses the same 512 floats, 2048 bytes, as 1024 16-bit entry indices
    // without weights.
    uint16_t constantEntry(size_t block, int j) const {
        uint16_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&system->gradients()[block]) + 2 * j, 2);
        return v;
    }
    uint16_t indexOfPin(Node* g, PinId pin) { return entryIndex(g->pin(pin)->inputNode()); }
    uint16_t indexOfPoint(Node* g, int i) { return entryIndex(g->dynamicPins()[2 * i + 1]->inputNode()); }
    void expectFinite(size_t block) const {
        for (int j = 0; j < 256; ++j) ASSERT_TRUE(std::isfinite(weight(block, j))) << j;
    }
};

TEST_F(GradientFalloffTest, LinearWithoutPointsBlendsStartToEnd) {
    Node* g = makeGradient({}, 2);
    const uint16_t n = compile(g);
    EXPECT_EQ(word(n, 0), OP_GRADIENT);
    EXPECT_EQ(word(n, 3), 2);
    EXPECT_EQ(word(n, 4), kNone);
    EXPECT_EQ(word(n, 7), kNone);
    const size_t b = blockOffset(n);
    // The high half names the input shown at weight 0, the low half the one at weight 1.
    const uint32_t expected = uint32_t(indexOfPin(g, P_MIN)) << 16 | indexOfPin(g, P_MAX);
    // If both indices were equal, swapped halves would go unnoticed.
    EXPECT_NE(indexOfPin(g, P_MIN), indexOfPin(g, P_MAX));
    // The comparison is exact, so the expected weights are built by repeated addition; dividing j
    // by 255 could differ in the last bits. The sum need not land on 1 exactly, so the last texel
    // is checked separately.
    float w = 0.0f;
    for (int j = 0; j < 255; ++j) {
        EXPECT_EQ(weight(b, j), w) << j;
        EXPECT_EQ(bits(b, j), expected) << j;
        w += 1.0f / 255.0f;
    }
    EXPECT_EQ(weight(b, 255), 1.0f);
    EXPECT_EQ(bits(b, 255), expected);
}

TEST_F(GradientFalloffTest, ConstantWithoutPointsHoldsStartThenEnd) {
    Node* g = makeGradient({}, 1);
    const size_t b = blockOffset(compile(g));
    // Without points the start value covers everything but the very last entry, which is kept for
    // the end value.
    for (int j = 0; j < 1023; ++j) ASSERT_EQ(constantEntry(b, j), indexOfPin(g, P_MIN)) << j;
    EXPECT_EQ(constantEntry(b, 1023), indexOfPin(g, P_MAX));
}

TEST_F(GradientFalloffTest, PointAtHalfSplitsIntoRisingAndFallingSegments) {
    Node* g = makeGradient({0.5f}, 2);
    const size_t b = blockOffset(compile(g));
    // Position 0.5 falls on texel 128. The first segment rises from 0 in steps of 1/128; the
    // second falls from 1 to 0 in 255 - 128 = 127 steps. The point sits in the low half on both
    // sides, so only the high half changes at the border, from start to end.
    const uint16_t start = indexOfPin(g, P_MIN), end = indexOfPin(g, P_MAX), point = indexOfPoint(g, 0);
    EXPECT_EQ(bits(b, 0), uint32_t(start) << 16 | point);
    EXPECT_EQ(bits(b, 127), uint32_t(start) << 16 | point);
    EXPECT_EQ(weight(b, 0), 0.0f);
    EXPECT_FLOAT_EQ(weight(b, 1), 1.0f / 128);
    EXPECT_EQ(bits(b, 128), uint32_t(end) << 16 | point);
    EXPECT_EQ(weight(b, 128), 1.0f);
    EXPECT_FLOAT_EQ(weight(b, 129), 1.0f - 1.0f / 127);
    EXPECT_EQ(weight(b, 255), 0.0f);
    EXPECT_EQ(bits(b, 255), uint32_t(end) << 16 | point);
}

TEST_F(GradientFalloffTest, PositionsOutsideTheRangeAndSharedPositionsAreRepaired) {
    // A point at 0 is pushed to 1, one at 1 pulled below the end; two at 0.25 end one step apart in pin order.
    Node* g = makeGradient({0.0f, 1.0f, 0.25f, 0.25f}, 2);
    const size_t b = blockOffset(compile(g));
    const uint16_t p0 = indexOfPoint(g, 0), p1 = indexOfPoint(g, 1), p2 = indexOfPoint(g, 2), p3 = indexOfPoint(g, 3);
    const uint16_t start = indexOfPin(g, P_MIN), end = indexOfPin(g, P_MAX);
    // By position the points run p0, p2, p3, p1 on texels 1, 64, 65 and 254. Even segments hold
    // their left neighbour in the high half, odd ones their right, so segment 1 from p0 to p2 is
    // packed as p2, p0.
    EXPECT_EQ(bits(b, 0), uint32_t(start) << 16 | p0);
    EXPECT_EQ(bits(b, 1), uint32_t(p2) << 16 | p0);   // segment 1 (odd) starts at texel 1
    EXPECT_EQ(bits(b, 64), uint32_t(p2) << 16 | p3);  // 0.25 -> 64, the second pushed to 65
    EXPECT_EQ(bits(b, 65), uint32_t(p1) << 16 | p3);
    EXPECT_EQ(bits(b, 254), uint32_t(p1) << 16 | end);
    // Segments of a single texel occur here; a segment of width 0 would divide by zero and leave
    // an infinite weight or a NaN.
    expectFinite(b);
}

TEST_F(GradientFalloffTest, MorePointsThanTexelsBakeMonotoneFiniteBlocks) {
    for (int32_t interpolation : {1, 2}) {
        std::vector<float> positions;
        // 300 points can't each have a texel of their own among 256, and every seventh one also
        // shares position 0.5, so the repair runs out of room.
        for (int i = 0; i < 300; ++i) positions.push_back(i % 7 == 0 ? 0.5f : float(i) / 300.0f);
        Node* g = makeGradient(positions, interpolation);
        const size_t b = blockOffset(compile(g));
        if (interpolation == 2) {
            expectFinite(b);
            for (int j = 0; j < 256; ++j) {
                // The small margin allows for the rounding of accumulated weights.
                ASSERT_GE(weight(b, j), -1e-5f) << j;
                ASSERT_LE(weight(b, j), 1.0f + 1e-5f) << j;
            }
        }
        if (interpolation == 1) {
            // However crowded the points are, the first and the last entry still belong to the
            // start and the end value.
            EXPECT_EQ(constantEntry(b, 0), indexOfPin(g, P_MIN));
            EXPECT_EQ(constantEntry(b, 1023), indexOfPin(g, P_MAX));
        }
    }
}

TEST_F(GradientFalloffTest, SwitchingToConstantRewritesWordThreeAndRebakesInPlace) {
    Node* g = makeGradient({}, 2);
    const uint16_t n = compile(g);
    const uint16_t unit = word(n, 1);
    // Both layouts fill a block of the same size, so the switch can reuse it: neither the unit nor
    // the total may change.
    const size_t floats = system->gradients().size();
    setInt(g, P_GRADIENT_INTERP_TYPE, 1);
    system->update(2);
    EXPECT_EQ(word(n, 3), 1);
    EXPECT_EQ(word(n, 1), unit);
    EXPECT_EQ(system->gradients().size(), floats);
    EXPECT_EQ(constantEntry(blockOffset(n), 5), indexOfPin(g, P_MIN));
    EXPECT_EQ(constantEntry(blockOffset(n), 1023), indexOfPin(g, P_MAX));
}

TEST_F(GradientFalloffTest, MovingAPointRebakesTheBlock) {
    Node* g = makeGradient({0.5f}, 2);
    const uint16_t n = compile(g);
    // Dynamic pin 0 is the position of the first point.
    g->dynamicPins()[0]->setFloat(0.25f, 3, false);
    system->update(2);
    const size_t b = blockOffset(n);
    EXPECT_EQ(weight(b, 64), 1.0f);  // the odd segment starts at 64 now
    // Before the move, texel 64 lay halfway up the rising segment, with weight 64/128 and the
    // start value in the high half.
    EXPECT_EQ(bits(b, 64), uint32_t(indexOfPin(g, P_MAX)) << 16 | indexOfPoint(g, 0));
}

// Falloff curves live in the same float table as gradients, so the block helpers are reused. The
// differences are that the unit is in word 3 and that each sample is one plain float.
class FalloffTest : public GradientFalloffTest {
protected:
    // The pin names don't show it, but P_NORMAL takes the minimum, P_GRAZING the maximum and
    // P_FALLOFF the skew.
    Node* makeFalloff(int32_t mode, float minimum, float maximum, float skew, Vec3<float> direction) {
        Node* f = make(NT_TEX_FALLOFF);
        setInt(f, P_MODE, mode);
        f->pin(P_NORMAL)->setFloat(minimum, 3, false);
        f->pin(P_GRAZING)->setFloat(maximum, 3, false);
        f->pin(P_FALLOFF)->setFloat(skew, 3, false);
        f->pin(P_DIRECTION)->setFloat3(direction, 3, false);
        return f;
    }
    float sample(uint16_t entry, int i) const { return system->gradients()[blockOffset(entry, 3) + i]; }
};

TEST_F(FalloffTest, DirectionIsNormalisedOrFallsBackToUp) {
    struct Case {
        Vec3<float> in, out;
    };
    // (0.3, 0, 0.4) has length 0.5 and becomes (0.6, 0, 0.8). The zero vector can't be divided by
    // its length and is replaced by (0, 1, 0).
    for (const Case c : {Case{{0.3f, 0, 0.4f}, {0.6f, 0, 0.8f}}, Case{{0, 0, 0}, {0, 1, 0}}, Case{{0, 2, 0}, {0, 1, 0}}}) {
        const uint16_t n = compile(makeFalloff(0, 0, 1, 1, c.in));
        EXPECT_EQ(word(n, 0), OP_FALLOFF);
        // Word 2 is the index of the first of three consecutive floats.
        const uint16_t d = word(n, 2);
        EXPECT_FLOAT_EQ(floatAt(d), c.out.x);
        EXPECT_FLOAT_EQ(floatAt(d + 1), c.out.y);
        EXPECT_FLOAT_EQ(floatAt(d + 2), c.out.z);
    }
}

TEST_F(FalloffTest, CurveFollowsTheSkewAndTheModeScale) {
    struct Case {
        int32_t mode;
        float skew;
        uint16_t word1;
    };
    for (const Case c : {Case{0, 1.0f, 0}, Case{2, 0.5f, 1}, Case{0, 2.0f, 0}, Case{1, 0.5f, 1}}) {
        // With minimum 0 and maximum 1 the samples are the bare curve.
        const uint16_t n = compile(makeFalloff(c.mode, 0.0f, 1.0f, c.skew, {0, 0, 1}));
        EXPECT_EQ(word(n, 1), c.word1);
        // Mode 1 runs through the curve twice as fast, so q reaches 1 at sample 128 (256/255,
        // clamped) and stays there.
        const float scale = c.mode == 1 ? 2.0f : 1.0f;
        for (int i = 0; i < 256; ++i) {
            const float q = std::min(float(i) / 255.0f * scale, 1.0f);
            // A skew above 1 bends the curve down, one below 1 bends it up: at q = 0.2, skew 2
            // gives 0.04 and skew 0.5 gives 1 - 0.8^2 = 0.36.
            const float expected = c.skew > 1 ? std::pow(q, c.skew) : c.skew < 1 ? 1 - std::pow(1 - q, 1 / c.skew) : q;
            ASSERT_FLOAT_EQ(sample(n, i), expected) << c.mode << " " << c.skew << " " << i;
        }
        if (c.mode == 1) {
            for (int i = 128; i < 256; ++i) EXPECT_EQ(sample(n, i), 1.0f) << i;
        }
    }
}

TEST_F(FalloffTest, EditingTheMinimumRebakesInPlace) {
    Node* f = makeFalloff(0, 0.0f, 1.0f, 1.0f, {0, 0, 1});
    const uint16_t n = compile(f);
    const ShaderNode before = element(n);
    const size_t floats = system->gradients().size();
    f->pin(P_NORMAL)->setFloat(0.5f, 3, false);
    f->pin(P_DIRECTION)->setFloat3({0, 0, -2}, 3, false);
    system->update(2);
    // The entry holds only places in the tables. New values are written to those places, so the
    // words have to stay the same while the samples and the direction change.
    EXPECT_EQ(element(n), before);
    EXPECT_EQ(system->gradients().size(), floats);
    // The minimum is the first sample and the maximum the last, so raising the minimum moves only
    // one end of the curve.
    EXPECT_FLOAT_EQ(sample(n, 0), 0.5f);
    EXPECT_FLOAT_EQ(sample(n, 255), 1.0f);
    // The third float of the direction is z: -2 is normalised to -1.
    EXPECT_FLOAT_EQ(floatAt(word(n, 2) + 2), -1.0f);
}

}  // namespace
}  // namespace shaders_test
