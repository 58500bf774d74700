// The texture opcodes evaluated on small hand-built tables: value and combining textures, placement by
// projections and transforms, images with their border modes, gradients, falloff, the procedural family and the
// utility entries; malformed references fall back instead of reading outside the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "ShadingFixture.h"
#include "foundation/HalfFloat.h"
#include "shading/TextureEvaluation.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;
using testing::TableBuilder;
using testing::N;

// Tests fill a TableBuilder, whose calls return 16-bit indices that later entries take as
// operands, so a chain is built from its operands upward. The eval helper evaluates one entry at a
// hand-made surface point, and the colour is compared with numbers worked out from what the table
// holds. State lives in the builder and in the interaction. The helper takes a new view on each
// call, while a test that keeps its own view has to refresh the node pointer and count after
// adding entries.
SurfaceInteraction surfaceAt(Vec3f p, Vec2f uv = {0, 0}) {
    SurfaceInteraction s;
    s.p = p;
    s.objectP = p;
    s.uv[0] = uv;
    // The second set is shifted by half a unit in u, so a read of the wrong set shows: u = 0.2 is
    // 0.2 in the first set and 0.7 in the second.
    s.uv[1] = {uv.x + 0.5f, uv.y};
    return s;
}

// The default fallback is negative because the colours expected below have no negative channel, so
// a fallback taken by mistake fails an EXPECT_RGB.
RgbColor eval(const TableBuilder& b, uint16_t entry, const SurfaceInteraction& s, RgbColor fallback = {-1, -1, -1}) {
    return evaluateTexture(b.view(), entry, TextureContext::at(s), fallback);
}

// The argument is evaluated once into c_, which matters where it contains b.add: naming it three
// times would add three entries.
#define EXPECT_RGB(c, R, G, B)          \
    do {                                \
        const RgbColor c_ = (c);        \
        EXPECT_NEAR(c_.r, (R), 1e-4f);  \
        EXPECT_NEAR(c_.g, (G), 1e-4f);  \
        EXPECT_NEAR(c_.b, (B), 1e-4f);  \
    } while (0)

TEST(TextureValues, ColoursFloatsAndCombiningEntries) {
    TableBuilder b;
    const uint16_t red = b.rgb(0.8f, 0.2f, 0.1f), blue = b.rgb(0.0f, 0.4f, 1.0f), quarter = b.value(0.25f);
    const uint16_t mix = b.add({OP_MIX, quarter, red, blue});
    const uint16_t multiply = b.add({OP_MULTIPLY, N, red, blue});
    // Halfway, the cosine weight is one half, so the result is the plain mean: (0.8 + 0.0) / 2 =
    // 0.4, (0.2 + 0.4) / 2 = 0.3 and (0.1 + 1.0) / 2 = 0.55.
    const uint16_t cosine = b.add({OP_COSINE_MIX, b.value(0.5f), red, blue});
    const uint16_t clamp = b.add({OP_CLAMP, red, b.value(0.15f), b.value(0.5f)});
    const uint16_t invert = b.add({OP_INVERT, N, red});
    const SurfaceInteraction s = surfaceAt({0, 0, 0});
    EXPECT_RGB(eval(b, red, s), 0.8f, 0.2f, 0.1f);
    EXPECT_RGB(eval(b, quarter, s), 0.25f, 0.25f, 0.25f);
    // The amount weighs the first texture.
    EXPECT_RGB(eval(b, mix, s), 0.25f * 0.8f + 0.75f * 0.0f, 0.25f * 0.2f + 0.75f * 0.4f, 0.25f * 0.1f + 0.75f);
    EXPECT_RGB(eval(b, multiply, s), 0.0f, 0.08f, 0.1f);
    EXPECT_RGB(eval(b, cosine, s), 0.4f, 0.3f, 0.55f);
    // The limits act on each channel alone: 0.8 drops to 0.5, 0.2 lies between them and stays, 0.1
    // rises to 0.15.
    EXPECT_RGB(eval(b, clamp, s), 0.5f, 0.2f, 0.15f);
    EXPECT_RGB(eval(b, invert, s), 0.2f, 0.8f, 0.9f);
    // A colour entry read as a float gives the unweighted mean of its channels, here 1.1 / 3.
    EXPECT_NEAR(evaluateFloatTexture(b.view(), red, TextureContext::at(s)), (0.8f + 0.2f + 0.1f) / 3.0f, 1e-6f);
}

// A constant value is answered before an evaluator is set up: it must read exactly as the evaluator reads it
// inside a combining entry (a product with white), and a value past the float table as the fallback.
TEST(TextureValues, ConstantValuesReadAsTheEvaluatorReadsThem) {
    const SurfaceInteraction s = surfaceAt({0, 0, 0});
    // The comparisons below are exact. 1/3 and 0.7 have no exact binary form and would show a
    // difference in rounding; 1e-8 and 2.5 would show a cut at either end of the unit range.
    for (const float v : {0.0f, 0.3f, 1.0f / 3.0f, 0.7f, 1e-8f, 1.0f, 2.5f}) {
        SCOPED_TRACE(v);
        TableBuilder b;
        const uint16_t value = b.value(v);
        const uint16_t viaProduct = b.add({OP_MULTIPLY, N, value, b.rgb(1.0f, 1.0f, 1.0f)});
        EXPECT_EQ(evaluateFloatTexture(b.view(), value, TextureContext::at(s), 0.6f),
                  evaluateFloatTexture(b.view(), viaProduct, TextureContext::at(s), 0.6f));
        const RgbColor direct = eval(b, value, s), mixed = eval(b, viaProduct, s);
        EXPECT_EQ(direct.r, mixed.r);
        EXPECT_EQ(direct.g, mixed.g);
        EXPECT_EQ(direct.b, mixed.b);
    }
    TableBuilder b;
    const uint16_t pastTable = b.add({OP_FLOAT, 40});
    EXPECT_FLOAT_EQ(evaluateFloatTexture(b.view(), pastTable, TextureContext::at(s), 0.6f), 0.6f);
    // A float entry falls back to one number on all channels, not to the colour as given: the mean
    // of 0.3, 0.6 and 0.9 is 0.6.
    EXPECT_RGB(eval(b, pastTable, s, {0.3f, 0.6f, 0.9f}), 0.6f, 0.6f, 0.6f);
}

TEST(TextureValues, MissingAndMalformedReferencesFallBack) {
    TableBuilder b;
    const uint16_t badColour = b.add({OP_RGB, 40});     // colour index past the table
    const uint16_t unknown = b.add({777, 0, 0});         // no such opcode
    const uint16_t loop = b.add({OP_INVERT, N, 2});      // refers to itself
    // The entry's index is certain only after add returns, so the entry is rewritten with that
    // index and the loop does not depend on the 2 written above.
    b.set(loop, testing::entry({OP_INVERT, N, loop}));
    const uint16_t emptyEntry = b.add(ShaderNode::empty());
    const SurfaceInteraction s = surfaceAt({0, 0, 0});
    EXPECT_RGB(eval(b, N, s, {0.1f, 0.2f, 0.3f}), 0.1f, 0.2f, 0.3f);
    EXPECT_RGB(eval(b, 500, s, {0.1f, 0.2f, 0.3f}), 0.1f, 0.2f, 0.3f);
    EXPECT_RGB(eval(b, badColour, s, {0.5f, 0.5f, 0.5f}), 0.5f, 0.5f, 0.5f);
    EXPECT_RGB(eval(b, unknown, s, {0.7f, 0.7f, 0.7f}), 0.7f, 0.7f, 0.7f);
    EXPECT_RGB(eval(b, emptyEntry, s, {0.7f, 0.7f, 0.7f}), 0.7f, 0.7f, 0.7f);
    const RgbColor c = eval(b, loop, s);  // ends at the depth limit
    // Every level inverts again, so the value depends on where the depth limit cuts the chain. The
    // test therefore asks only that evaluation ends with a finite number.
    EXPECT_TRUE(std::isfinite(c.r));
}

TEST(TexturePlacement, ProjectionsTransformsAndPeriodicPatterns) {
    TableBuilder b;
    const uint16_t world = b.add({1, N, N, N});
    const uint16_t checks = b.add({OP_CHECKS, world});
    const uint16_t sine = b.add({OP_SINE_WAVE, world, b.value(0.0f)});
    const uint16_t saw = b.add({OP_SAW_WAVE, world, b.value(0.5f)});
    const uint16_t triangle = b.add({OP_TRIANGLE_WAVE, world, b.value(0.0f)});
    // The texture transform table holds inverses: scaling the pattern by 2 stores a scale of 0.5.
    ShaderMatrix half{};
    half.m[0][0] = half.m[1][1] = half.m[2][2] = 0.5f;
    const uint16_t scaled = b.add({1, N, N, b.addMatrix(half)});
    const uint16_t scaledChecks = b.add({OP_CHECKS, scaled});
    // UV placement: set 2 through code 256.
    const uint16_t uv2 = b.add({256, N, N, N});
    const uint16_t uvSaw = b.add({OP_SAW_WAVE, uv2, b.value(0.0f)});

    EXPECT_RGB(eval(b, checks, surfaceAt({0.5f, 0.5f, 0.5f})), 1, 1, 1);
    EXPECT_RGB(eval(b, checks, surfaceAt({1.5f, 0.5f, 0.5f})), 0, 0, 0);
    // Cells left of zero must continue the alternation: -0.5 lies in cell -1, which is odd and
    // black. Truncating toward zero would put it in cell 0 and read white.
    EXPECT_RGB(eval(b, checks, surfaceAt({-0.5f, 0.5f, 0.5f})), 0, 0, 0);
    // The stored scale of 0.5 maps 1.5 to 0.75, still in the first cell, and 2.5 to 1.25, in the
    // second, so the squares are two units wide.
    EXPECT_RGB(eval(b, scaledChecks, surfaceAt({1.5f, 0.5f, 0.5f})), 1, 1, 1);
    EXPECT_RGB(eval(b, scaledChecks, surfaceAt({2.5f, 0.5f, 0.5f})), 0, 0, 0);
    // The waves have a period of one unit. A quarter of the way the sine is at its peak and the
    // triangle is halfway up its rise; the saw gives position plus phase, 0.3 + 0.5 = 0.8.
    EXPECT_NEAR(eval(b, sine, surfaceAt({0.25f, 0, 0})).r, 1.0f, 1e-5f);
    EXPECT_NEAR(eval(b, saw, surfaceAt({0.3f, 0, 0})).r, 0.8f, 1e-5f);
    EXPECT_NEAR(eval(b, triangle, surfaceAt({0.25f, 0, 0})).r, 0.5f, 1e-5f);
    EXPECT_NEAR(eval(b, uvSaw, surfaceAt({0, 0, 0}, {0.2f, 0.0f})).r, 0.7f, 1e-5f);
}

// std::byte has no implicit conversion from int, so this lets the pixel lists be plain numbers.
// Values are narrowed to eight bits, so they should stay within 0 to 255.
std::vector<std::byte> bytes(std::initializer_list<int> values) {
    std::vector<std::byte> v;
    for (int x : values) v.push_back(std::byte(uint8_t(x)));
    return v;
}

struct ImageCase {
    const char* name;
    float u, v;
    // Passed as the flags operand of the image entry, where it selects what is read outside the
    // unit square.
    int border;
    float expected;  // red channel
};

TEST(ImageTextures, BilinearReadsUnderEveryBorderMode) {
    // 2 x 2 LDR image: top row red 0 and 255, bottom row 51 and 102 (as 0, 1, 0.2, 0.4).
    TableBuilder b;
    // Rows are stored top first while v grows upward, so v = 0.75 hits the centres of the first
    // row. With two texels per axis, the centres lie at 0.25 and 0.75.
    const uint16_t code = b.addImage(IMAGE_LDR_RGBA, 2, 2, bytes({0, 0, 0, 255, 255, 0, 0, 128, 51, 0, 0, 255, 102, 0, 0, 255}));
    const uint16_t uv = b.add({2, N, N, N});
    const uint16_t power = b.value(1.0f), gamma = b.addFloat(1.0f);
    // At the middle all four texels weigh the same: (0 + 1 + 0.2 + 0.4) / 4 = 0.4. Wrapping at u =
    // 0 blends the last and first columns evenly, giving 0.5. Mirroring folds 1.25 back to 0.75,
    // the right column, where wrapping would reach 0.25, the left one.
    const ImageCase cases[] = {
        {"top-left centre", 0.25f, 0.75f, 0, 0.0f},
        {"top-right centre", 0.75f, 0.75f, 0, 1.0f},
        {"bottom-left centre", 0.25f, 0.25f, 0, 0.2f},
        {"middle", 0.5f, 0.5f, 3, 0.4f},
        {"wrap", 1.25f, 0.75f, 0, 0.0f},
        {"wrap between columns", 0.0f, 0.75f, 0, 0.5f},
        {"black outside", -0.75f, 0.75f, 1, 0.0f},
        {"white outside", -0.75f, 0.75f, 2, 1.0f},
        {"clamp", -0.75f, 0.75f, 3, 0.0f},
        {"clamp right", 1.75f, 0.75f, 3, 1.0f},
        {"mirror", 1.25f, 0.75f, 4, 1.0f},
    };
    for (const ImageCase& c : cases) {
        // Power and gamma are both 1, so the expected reds are simply byte / 255, for example 51 /
        // 255 = 0.2.
        const uint16_t image = b.add({OP_IMAGE_LDR_RGBA, code, power, gamma, uv, uint16_t(c.border), 2, 2});
        EXPECT_NEAR(eval(b, image, surfaceAt({0, 0, 0}, {c.u, c.v})).r, c.expected, 1e-4f) << c.name;
    }
}

TEST(ImageTextures, GammaPowerInvertAlphaHdrMonoAndPointerTable) {
    TableBuilder b;
    const uint16_t ldr = b.addImage(IMAGE_LDR_RGBA, 1, 1, bytes({51, 102, 204, 64}));
    std::vector<std::byte> hdr(8);
    // The three colour values are exact in half precision, so the conversion adds no error to the
    // comparison, and 2.5 and 8 show that values above 1 survive.
    const uint16_t h[4] = {floatToHalf(2.5f), floatToHalf(0.5f), floatToHalf(8.0f), floatToHalf(1.0f)};
    std::memcpy(hdr.data(), h, 8);
    const uint16_t hdrCode = b.addImage(IMAGE_HDR_RGBA, 1, 1, hdr);
    const uint16_t mono = b.addImage(IMAGE_LDR_MONO, 1, 1, bytes({153}));
    const uint16_t uv = b.add({2, N, N, N});
    const uint16_t one = b.value(1.0f), two = b.value(2.0f);
    const uint16_t g1 = b.addFloat(1.0f), g2 = b.addFloat(2.0f);
    const SurfaceInteraction s = surfaceAt({0, 0, 0}, {0.5f, 0.5f});
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_LDR_RGBA, ldr, one, g1, uv, 0, 1, 1}), s), 0.2f, 0.4f, 0.8f);
    // Gamma is applied before the power: 0.2 squared and doubled is 0.08, and 0.8 gives 0.64 * 2 =
    // 1.28, which is not cut at 1.
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_LDR_RGBA, ldr, two, g2, uv, 0, 1, 1}), s), 0.08f, 0.32f, 1.28f);
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_LDR_RGBA, ldr, one, g1, uv, IMAGE_FLAG_INVERT, 1, 1}), s), 0.8f, 0.6f, 0.2f);
    const float alpha = 64.0f / 255.0f;
    // The alpha opcode spreads the fourth byte over all channels; the colour bytes play no part.
    EXPECT_RGB(eval(b, b.add({OP_ALPHA_IMAGE_LDR_RGBA, ldr, one, g1, uv, 0, 1, 1}), s), alpha, alpha, alpha);
    // HDR texels are read as stored, without gamma.
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_HDR_RGBA, hdrCode, one, g2, uv, 0, 1, 1}), s), 2.5f, 0.5f, 8.0f);
    EXPECT_RGB(eval(b, b.add({OP_FLOAT_IMAGE_LDR_MONO, mono, one, g1, uv, 0, 1, 1}), s), 0.6f, 0.6f, 0.6f);
    // No image on this device, or an unusable one: black.
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_LDR_RGBA, N, one, g1, uv, 0, 1, 1}), s), 0, 0, 0);
    EXPECT_RGB(eval(b, b.add({OP_IMAGE_HDR_RGBA, 9, one, g1, uv, 0, 0, 0}), s), 0, 0, 0);

    // The same pixels through entry 0 of the image pointer table (code 4096).
    ShadingTables t = b.view();
    // This copy of the view still points at the builder's pixels, and t.pointerImages points at
    // the copy, so both have to live until the last evaluation through t.
    const ImageView pointed = t.referenceImages[IMAGE_LDR_RGBA][ldr];
    t.pointerImages = &pointed;
    t.pointerImageCount = 1;
    const uint16_t viaPointer = b.add({OP_IMAGE_LDR_RGBA, kImagePointerCodeBase, one, g1, uv, 0, 1, 1});
    // The view in t was taken before the entry was added, so its node count would leave the entry
    // out and its pointer could be stale if the table moved. The new entry uses only operands that
    // already existed, so the other tables are kept.
    t.nodes = b.view().nodes;
    t.nodeCount = b.view().nodeCount;
    EXPECT_NEAR(evaluateTexture(t, viaPointer, TextureContext::at(s)).g, 0.4f, 1e-5f);
    // One past the base code means index 1, while the pointer table holds a single image.
    const uint16_t pastTable = b.add({OP_IMAGE_LDR_RGBA, kImagePointerCodeBase + 1, one, g1, uv, 0, 1, 1});
    t.nodes = b.view().nodes;
    t.nodeCount = b.view().nodeCount;
    EXPECT_EQ(evaluateTexture(t, pastTable, TextureContext::at(s)).g, 0.0f);

    // Raw pointer entries are resolved through the launch's address check; an address it refuses reads black.
    struct Resolver : DeviceAddressResolver {
        const std::byte* base;
        const std::byte* resolve(uint64_t address, uint64_t bytes) const override {
            // Accepts exactly one address and one size, the four bytes of a 1 x 1 RGBA texel, so
            // the evaluator has to ask for the whole image extent to get pixels. Null means
            // refused.
            return address == 0x1000 && bytes == 4 ? base : nullptr;
        }
    } resolver;
    resolver.base = pointed.pixels;
    // Both entries describe the same image shape and differ only in address. With two entries,
    // index 1 is now inside the table, so the black result below comes from the refused address
    // and not from the range check.
    const ImagePointerEntry entries[2] = {{0x1000, 1, 1, 1, 1, 0}, {0x2000, 1, 1, 1, 1, 0}};
    // The table of ready views is taken away so that the same two texture entries now go through
    // the raw entries.
    t.pointerImages = nullptr;
    t.pointerEntries = entries;
    t.pointerEntryCount = 2;
    t.addressResolver = &resolver;
    EXPECT_NEAR(evaluateTexture(t, viaPointer, TextureContext::at(s)).g, 0.4f, 1e-5f);
    EXPECT_EQ(evaluateTexture(t, pastTable, TextureContext::at(s)).g, 0.0f);
}

TEST(GradientTextures, LinearAndConstantBlocks) {
    TableBuilder b;
    const uint16_t start = b.rgb(1.0f, 0.0f, 0.0f), end = b.rgb(0.0f, 0.0f, 1.0f);
    std::vector<float>& g = b.gradients();
    // Block 0: 256 texels {w, start << 16 | end} from w = 0 to 1.
    g.assign(kGradientBlockFloats * 2, 0.0f);
    // The two colour indices share one 32-bit word, which is copied bit for bit into a float slot;
    // a numeric conversion would change the pattern.
    const uint32_t bits = uint32_t(start) << 16 | end;
    for (int j = 0; j < 256; ++j) {
        g[2 * j] = float(j) / 255.0f;
        std::memcpy(&g[2 * j + 1], &bits, 4);
    }
    // Block 1 (unit 2): 1,024 indices, the first half the start colour.
    uint16_t indices[1024];
    // 1,024 indices of two bytes fill 512 floats, the same room as the 256 pairs of block 0. A
    // lookup at 0.3 lands near index 307, in the start half, and one at 0.7 near 716, in the end
    // half.
    for (int j = 0; j < 1024; ++j) indices[j] = j < 512 ? start : end;
    std::memcpy(&g[kGradientBlockFloats], indices, sizeof(indices));
    const uint16_t linear = b.add({OP_GRADIENT, 0, b.value(0.5f), 0});
    const uint16_t constantLow = b.add({OP_GRADIENT, 2, b.value(0.3f), 1});
    const uint16_t constantHigh = b.add({OP_GRADIENT, 2, b.value(0.7f), 1});
    // Unit 9 lies beyond the two blocks stored here. The answer is black, not the negative
    // fallback that eval passes.
    const uint16_t outside = b.add({OP_GRADIENT, 9, b.value(0.7f), 1});
    const SurfaceInteraction s = surfaceAt({0, 0, 0});
    const RgbColor mid = eval(b, linear, s);
    // 0.5 lies between texels 127 and 128, at about 0.498 and 0.502, so the tolerance leaves room
    // for a lookup that picks either one.
    EXPECT_NEAR(mid.r, 0.5f, 3e-3f);
    EXPECT_NEAR(mid.b, 0.5f, 3e-3f);
    EXPECT_RGB(eval(b, constantLow, s), 1, 0, 0);
    EXPECT_RGB(eval(b, constantHigh, s), 0, 0, 1);
    EXPECT_RGB(eval(b, outside, s), 0, 0, 0);  // block past the table
}

TEST(FalloffTextures, CurveByViewAngle) {
    TableBuilder b;
    std::vector<float>& g = b.gradients();
    g.resize(kFalloffSamples);
    // The curve rises evenly from 0.2 to 0.8, so a result tells directly how far along it the
    // lookup went.
    for (uint32_t i = 0; i < kFalloffSamples; ++i) g[i] = 0.2f + 0.6f * float(i) / 255.0f;
    const uint16_t falloff = b.add({OP_FALLOFF, 0, N, 0});
    SurfaceInteraction s = surfaceAt({0, 0, 0});
    s.ns = {0, 0, 1};
    s.wo = {0, 0, 1};
    EXPECT_NEAR(eval(b, falloff, s).r, 0.2f, 1e-4f);
    // Just short of 90 degrees: the small z keeps the direction above the surface while the lookup
    // reaches the end of the curve.
    s.wo = normalize(Vec3f{1.0f, 0.0f, 1e-4f});
    EXPECT_NEAR(eval(b, falloff, s).r, 0.8f, 1e-3f);
    s.wo = normalize(Vec3f{1.0f, 0.0f, 1.0f});  // 45 degrees: halfway along the curve
    // The curve is indexed by the angle itself. Indexed by one minus the cosine, 45 degrees would
    // sit at 0.29 and give about 0.38 instead of 0.5.
    EXPECT_NEAR(eval(b, falloff, s).r, 0.5f, 3e-3f);
}

TEST(ProceduralTextures, NoiseFamilyStaysInRangeAndRespondsToItsSettings) {
    TableBuilder b;
    // Taken before any entry is added, so this view serves only the direct perlinNoise calls; the
    // entries below are read through the new views that eval takes.
    const ShadingTables t = b.view();
    EXPECT_EQ(perlinNoise(t, {2.0f, 3.0f, -1.0f}), 0.0f);  // zero on the lattice
    const uint16_t world = b.add({1, N, N, N});
    const uint16_t octaves = b.addFloat(5.0f), gamma = b.addFloat(1.0f);
    const uint16_t turbulence = b.add({OP_TURBULENCE, N, b.value(1.0f), b.value(0.5f), world, octaves, 0xFFFC, gamma});
    const uint16_t turbulenceAbs = b.add({OP_TURBULENCE, N, b.value(2.0f), b.value(0.5f), world, octaves, 0xFFFD, gamma});
    const uint16_t marble = b.add({OP_MARBLE, N, b.value(1.0f), b.value(0.5f), world, octaves, b.value(1.0f)});
    const uint16_t ridged = b.add({OP_RIDGED_FRACTAL, N, b.value(1.0f), b.value(0.5f), world, octaves});
    const uint16_t noise = b.add({OP_NOISE, 0, b.addFloat(0.5f), world, octaves, 0, gamma, b.addFloat(1.0f)});
    const uint16_t noiseInverted = b.add({OP_NOISE, 0, b.addFloat(0.5f), world, octaves, 1, gamma, b.addFloat(1.0f)});
    double varied = 0.0;
    float previous = 0.0f;
    for (int i = 0; i < 64; ++i) {
        // The uneven steps move through lattice cells on all three axes, with z going negative,
        // and the 0.05 keeps the first point off the lattice, where the noise would be zero.
        const SurfaceInteraction s = surfaceAt({0.37f * i, 0.11f * i + 0.05f, -0.23f * i});
        const float n = perlinNoise(t, s.p);
        EXPECT_GE(n, -1.0f);
        EXPECT_LE(n, 1.0f);
        for (uint16_t e : {turbulence, marble, ridged, noise}) {
            const float v = eval(b, e, s).r;
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_LE(eval(b, turbulenceAbs, s).r, 2.0f);
        // The two entries differ in one operand, 0 against 1, and that inversion is one minus the
        // value, so the pair sums to 1 at any point.
        EXPECT_NEAR(eval(b, noise, s).r + eval(b, noiseInverted, s).r, 1.0f, 1e-5f);
        const float v = eval(b, turbulence, s).r;
        varied += std::fabs(v - previous);
        previous = v;
    }
    EXPECT_GT(varied, 0.5);  // not a constant
    // The same point gives the same value.
    EXPECT_EQ(eval(b, marble, surfaceAt({1.3f, 2.1f, 0.7f})).r, eval(b, marble, surfaceAt({1.3f, 2.1f, 0.7f})).r);
}

TEST(UtilityTextures, ColourCorrectionSideRandomColourAndW) {
    TableBuilder b;
    const uint16_t red = b.rgb(1.0f, 0.0f, 0.0f);
    const uint16_t one = b.value(1.0f), f1 = b.addFloat(1.0f), f0 = b.addFloat(0.0f), third = b.addFloat(1.0f / 3.0f);
    // A hue shift of 1/3 is a third of the colour circle, which turns red into green.
    const uint16_t hue = b.add({OP_COLOR_CORRECTION, 0, one, red, f1, third, f1, f1});
    // With saturation 0, red becomes the plain mean of its channels, 1/3, not a weighted
    // luminance; the strength of 0.5 then halves it.
    const uint16_t grey = b.add({OP_COLOR_CORRECTION, 0, b.value(0.5f), red, f0, f0, f1, f1});
    const uint16_t inverted = b.add({OP_COLOR_CORRECTION, 1, one, red, f1, f0, f1, f1});
    SurfaceInteraction s = surfaceAt({0, 0, 0});
    EXPECT_RGB(eval(b, hue, s), 0.0f, 1.0f, 0.0f);
    EXPECT_RGB(eval(b, grey, s), 0.5f / 3.0f, 0.5f / 3.0f, 0.5f / 3.0f);
    EXPECT_RGB(eval(b, inverted, s), 0.0f, 1.0f, 1.0f);

    const uint16_t side = b.add({OP_SIDE, 0}), otherSide = b.add({OP_SIDE, 1});
    EXPECT_EQ(eval(b, side, s).r, 1.0f);
    EXPECT_EQ(eval(b, otherSide, s).r, 0.0f);
    // Until here the interaction has its default front face; turning it over swaps the answers of
    // the two entries.
    s.frontFace = false;
    EXPECT_EQ(eval(b, side, s).r, 0.0f);
    EXPECT_EQ(eval(b, otherSide, s).r, 1.0f);

    const uint16_t random = b.add({OP_RANDOM_COLOR, b.addFloat(7.0f)});
    s.objectIndex = 3;
    // The colour depends on the seed and the object index and keeps no state between calls, so a
    // repeated evaluation must match exactly.
    const RgbColor a = eval(b, random, s), again = eval(b, random, s);
    s.objectIndex = 4;
    const RgbColor other = eval(b, random, s);
    EXPECT_EQ(a.r, again.r);
    EXPECT_NE(a.r, other.r);
    for (float c : {a.r, a.g, a.b}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
    // Dirt asks the integrator's occlusion rays; without them it is open space.
    struct HalfOccluded : OcclusionTracer {
        // Mutable because occludedFraction is const, yet has to record the radius and ray count it
        // was asked for.
        mutable float radius = 0.0f;
        mutable int rays = 0;
        float occludedFraction(const Vec3f&, const Vec3f&, float r, int n) const override {
            radius = r;
            rays = n;
            return 0.5f;
        }
    } tracer;
    const uint16_t dirt = b.add({OP_DIRT, b.addFloat(0.8f), b.addFloat(8.0f), b.addFloat(0.3f), 0, b.addFloat(0.0f)});
    // No tracer is set yet, so nothing counts as occluded and the result is exactly 0.
    EXPECT_EQ(eval(b, dirt, s).r, 0.0f);
    s.occlusion = &tracer;
    // The strength scales the occluded fraction: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(eval(b, dirt, s).r, 0.4f, 1e-6f);
    EXPECT_EQ(tracer.rays, 8);
    EXPECT_FLOAT_EQ(tracer.radius, 0.3f);
    s.w = 0.625f;
    EXPECT_EQ(eval(b, b.add({OP_W}), s).g, 0.625f);
}

TEST(SpectralTextures, GaussianSpectrumIsItsColour) {
    SpectralFixture f;
    TableBuilder b;
    // Centre 550 nm (0.5 of 380..720), standard deviation 8 nm: a green.
    const uint16_t gaussian = b.add({OP_GAUSSIAN_SPECTRUM, b.value(0.5f), b.value(0.01f), b.value(1.0f)});
    // Called directly because eval passes no spectral tables. The view refers to the fixture's
    // tables, so the fixture has to outlive the evaluation.
    const RgbColor xyz = evaluateTexture(b.view(&f.tables), gaussian, TextureContext::at(surfaceAt({0, 0, 0})));
    // With the identity matrix the result is XYZ: y dominates, and the luminance is the integral of the curve.
    EXPECT_GT(xyz.g, xyz.r);
    EXPECT_GT(xyz.g, 5.0f * xyz.b);
    // The reference uses the same curve in nanometres; the divisor 64 is the square of the 8 nm
    // deviation.
    const XyzColor exact = integrateToXyz(f.tables, [](float l) { return std::exp(-0.5f * (l - 550.0f) * (l - 550.0f) / 64.0f); });
    EXPECT_NEAR(xyz.g, exact.y, 1e-4f);
}

}  // namespace
}  // namespace Veltra::kernels
