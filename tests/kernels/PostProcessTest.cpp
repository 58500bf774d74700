// Bloom and glare through the host's post-processing loops, and hot-pixel removal launched directly.
#include "TonemapFixture.h"

#include "foundation/HalfFloat.h"
#include "render/settings/PostProcSettings.h"

#include <algorithm>
#include <numbers>

using namespace Veltra;

namespace {

// Exercises post-processing on a 33 x 33 film that is dark except for its middle pixel; the odd
// side leaves 16 pixels on either side of it. The fixture builds the film and the buffers,
// postProcess runs the host's loops on them, and the tests judge the result from the half-float
// accumulation planes or from the tonemapped image. makeBrightPixelFilm has to run first, because
// it allocates the buffers and enters the accumulation address in the imager. The hot-pixel test
// uses none of that and launches its kernel by name on small planes of its own.
constexpr uint32_t filmSide = 33, centre = 16;

class PostProcessTest : public TonemapTest {
protected:
    // A dark film with one bright pixel at the centre; the accumulation planes are entered at offset 192.
    void makeBrightPixelFilm(ImagerBytes& imager) {
        const float dark[3] = {0.01f, 0.01f, 0.01f};
        makeFilm(filmSide, filmSide, dark, 1.0f, imager);
        std::vector<float> bright(filmSide * filmSide, 0.01f);
        bright[centre * filmSide + centre] = 1000.0f;
        for (int k = 0; k < 3; ++k) imager.set(L::rgbA + 8 * k, upload(bright).address);
        // Three planes of 33 x 33 half floats at two bytes each, 3 x 2178 = 6534 bytes; each
        // scratch buffer holds one such plane. plane() finds channel c at byte c x 2178, so the
        // two must change together.
        accumulation = allocate(3 * 2 * filmSide * filmSide);
        scratchA = allocate(2 * filmSide * filmSide);
        scratchB = allocate(2 * filmSide * filmSide);
        imager.set(L::postProcBuffer, accumulation.address);
    }
    // The global and the table call get the same imager bytes, and the global is set first; if
    // that fails, the loops are not launched and the caller sees false.
    bool postProcess(const ImagerBytes& imager, const PostProcSettingsPod& settings) {
        return setGlobal("cuImager", imager.bytes) &&
               table->postProcess(&settings, imager.bytes, {filmSide, filmSide}, 0, scratchA, scratchB, accumulation);
    }
    std::vector<float> plane(int channel) {
        const std::vector<uint16_t> halves =
            download<uint16_t>(accumulation, filmSide * filmSide, uint64_t(channel) * 2 * filmSide * filmSide);
        std::vector<float> values(halves.size());
        for (size_t i = 0; i < halves.size(); ++i) values[i] = halfToFloat(halves[i]);
        return values;
    }
    static PostProcSettingsPod settings(float bloom, float glare, int32_t rays, float angle) {
        PostProcSettingsPod s{};
        s.enabled = true;
        s.bloomPower = bloom;
        s.glarePower = glare;
        s.glareRayAmount = rays;
        s.glareAngle = angle;
        return s;
    }

    // The imager stores the accumulation address as a plain number, so this buffer must stay in
    // place from makeBrightPixelFilm until the last plane() or tonemap() that reads it.
    DeviceMemory accumulation, scratchA, scratchB;
};

TEST_F(PostProcessTest, ZeroBloomAndGlareLeaveTheImageUnchanged) {
    ImagerBytes imager = neutralImager();
    makeBrightPixelFilm(imager);
    // The copy shares the film planes and differs only in its null post-processing buffer, so any
    // difference between the two images comes from post-processing.
    ImagerBytes without = imager;
    without.set(L::postProcBuffer, uint64_t(0));
    const std::vector<uint8_t> before = tonemap(without);
    ASSERT_TRUE(postProcess(imager, settings(0.0f, 0.0f, 4, 20.0f)));
    EXPECT_EQ(tonemap(imager), before);
}

TEST_F(PostProcessTest, ABrightPixelBloomsSymmetrically) {
    ImagerBytes imager = neutralImager();
    makeBrightPixelFilm(imager);
    ASSERT_TRUE(postProcess(imager, settings(1.0f, 0.0f, 0, 0.0f)));
    const std::vector<float> p = plane(1);
    auto at = [&](uint32_t x, uint32_t y) { return p[y * filmSide + x]; };
    // An all-zero plane would pass the mirror checks below, so a pixel away from both axes must
    // first have received some bloom.
    EXPECT_GT(at(centre + 3, centre + 2), 0.0f);
    // Offsets run from 0 to 16, which reaches column and row 0 on one side and 32 on the other
    // without leaving the film. The comparison is exact, so mirrored pixels must match to the last
    // bit.
    for (uint32_t dy = 0; dy <= centre; ++dy)
        for (uint32_t dx = 0; dx <= centre; ++dx) {
            const float v = at(centre + dx, centre + dy);
            ASSERT_EQ(at(centre - dx, centre + dy), v) << dx << ", " << dy;
            ASSERT_EQ(at(centre + dx, centre - dy), v) << dx << ", " << dy;
        }
    EXPECT_GT(at(centre, centre), at(centre + 1, centre)) << "the bloom falls off from the pixel";
}

TEST_F(PostProcessTest, GlareRaysRunAtTheGlareAngle) {
    for (float angle : {0.0f, 30.0f, 60.0f}) {
        ImagerBytes imager = neutralImager();
        makeBrightPixelFilm(imager);
        ASSERT_TRUE(postProcess(imager, settings(0.0f, 1.0f, 1, angle)));
        const std::vector<float> p = plane(0);
        // The two brightest pixels at distance about 6 lie on the ray, one on each side, within a pixel.
        std::vector<std::pair<float, int>> ring;
        for (int y = 0; y < int(filmSide); ++y)
            for (int x = 0; x < int(filmSide); ++x) {
                // The cast keeps the difference signed: centre is unsigned, and without the cast a
                // pixel left of or above it would wrap to a huge distance.
                const double d = std::hypot(x - int(centre), y - int(centre));
                if (d > 5.5 && d < 6.5) ring.push_back({p[y * filmSide + x], y * int(filmSide) + x});
            }
        // Sorting through reverse iterators puts the largest value first, so ring[0] and ring[1]
        // are the two brightest pixels.
        std::sort(ring.rbegin(), ring.rend());
        const double theta = angle * std::numbers::pi / 180.0;
        for (int k = 0; k < 2; ++k) {
            const int x = ring[k].second % int(filmSide) - int(centre);
            const int y = ring[k].second / int(filmSide) - int(centre);
            // Rotates the offset into the ray's frame: along is the distance on the ray, across
            // the distance from it. At 30 degrees the offset (5, 3) gives along = 4.33 + 1.5 =
            // 5.83 and across = -2.5 + 2.6 = 0.1, which passes. Along is tested by magnitude
            // because the ray runs both ways from the centre.
            const double along = x * std::cos(theta) + y * std::sin(theta);
            const double across = -x * std::sin(theta) + y * std::cos(theta);
            EXPECT_LE(std::abs(across), 1.0) << "angle " << angle << " pixel " << x << ", " << y;
            EXPECT_GT(std::abs(along), 5.0) << "angle " << angle;
        }
    }
}

// Hot pixels, launched directly on half-float planes of a 5 x 5 film.
TEST_F(PostProcessTest, AnIsolatedPixelFarAboveItsNeighboursIsRemoved) {
    struct Case {
        float ratio, centreValue, expected;
    };
    const Case cases[] = {
        {1.0f, 1000.0f, 1.0f},                                     // hot-pixel removal 0.5
        {1.0f, 1.5f, 1.5f},                                        // not twice its neighbours
        {std::numeric_limits<float>::infinity(), 1000.0f, 1000.0f}  // removal off
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setFilmSize(5, 5));
        ImagerBytes imager = neutralImager();
        imager.set(L::hotPixelRemoval, c.ratio);
        ASSERT_TRUE(setGlobal("cuImager", imager.bytes));
        std::vector<uint16_t> in(25, floatToHalf(1.0f));
        // Index 12 is row 2, column 2, the middle of the film. The values 1, 1.5 and 1000 are all
        // exact in half precision, so the results can be compared for equality.
        in[12] = floatToHalf(c.centreValue);
        const DeviceMemory input = upload(in), output = allocate(50);
        KernelFunction record{"kPostProcHotPixel", "pphotp"};
        ASSERT_TRUE(device->findKernel(record));
        CUdeviceptr inAddress = input.address, outAddress = output.address;
        // End names the last column and row of the 5 x 5 film, 4, not its size.
        Vec2<uint32_t> start{0, 0}, end{4, 4};
        void* parameters[] = {&inAddress, &start, &end, &outAddress};
        ASSERT_TRUE(device->launchKernel2D(record, 1, 1, 8, 16, 0, parameters, true));
        const std::vector<uint16_t> out = download<uint16_t>(output, 25);
        EXPECT_EQ(halfToFloat(out[12]), c.expected) << c.ratio << " " << c.centreValue;
        // A corner has fewer neighbours inside the film than the middle has, and must still keep
        // its value.
        EXPECT_EQ(halfToFloat(out[0]), 1.0f);
    }
}

}  // namespace
