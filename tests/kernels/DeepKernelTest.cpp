// The deep-image kernels through the host's launches: kDeepCreateBins over a film's seeds (as a device answers
// a bin request), and a deep render of two translucent planes (seeding slice, bins, accumulating slices and
// the deep tonemap) written as a deep EXR and read back with OpenEXR.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineInputFile.h>
#include <OpenEXR/ImfHeader.h>

#include "SceneUploadFixture.h"
#include "devices/CudaRenderSequences.h"
#include "devices/CudaWorkQueue.h"
#include "devices/DeviceDeepImageData.h"
#include "imaging/ExrImage.h"
#include "render/TonemapResult.h"
#include "render/film/DeepImageBins.h"
#include "render/film/FilmBlendTasks.h"
#include "render/film/RenderFilmResult.h"
#include "testsupport/TempDir.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceDeepImageData;
using Veltra::Vec2;

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A film's deep arrays: per pixel `seeds` records of five values and a (front, back) range, and the count.
struct DeepFilm {
    uint32_t pixels = 0, seeds = 0;
    std::vector<float> values, depths;
    std::vector<Vec2<uint8_t>> counts;

    DeepFilm(uint32_t pixelCount, uint32_t seedsPerPixel)
        : pixels(pixelCount),
          seeds(seedsPerPixel),
          values(size_t(pixelCount) * seedsPerPixel * kDeepValueFloats, 0.0f),
          depths(size_t(pixelCount) * seedsPerPixel * kDeepDepthFloats, 0.0f),
          counts(pixelCount, Vec2<uint8_t>{0, 0}) {}
    float* value(uint32_t p, uint32_t k) { return &values[(size_t(p) * seeds + k) * kDeepValueFloats]; }
    float* depth(uint32_t p, uint32_t k) { return &depths[(size_t(p) * seeds + k) * kDeepDepthFloats]; }
    uint32_t count(uint32_t p) const { return uint32_t(counts[p].x) + counts[p].y; }
};

class DeepTest : public SceneLaunchTest {
protected:
    void TearDown() override {
        deep.reset();
        SceneLaunchTest::TearDown();
    }

    // The device's deep data for maxDepthSamples bins per pixel over a film of filmPixels pixels and tiles of
    // tilePixels, with the given depth tolerance.
    void setUpDeep(uint32_t maxDepthSamples, uint64_t filmPixels, uint64_t tilePixels, float tolerance) {
        bins = maxDepthSamples;
        seeds = seedSamplesPerPixel(maxDepthSamples);
        Veltra::DeepFilmDescription d;
        d.deepCount = bins;
        d.deepParam2 = seeds;
        d.deepParam3 = bitsOf(tolerance);
        d.pixelBytes[0] = filmPixels * seeds * kDeepValueFloats * 4;
        d.pixelBytes[1] = tilePixels * bins * kDeepValueFloats * 4;
        d.binsBytes[0] = filmPixels * seeds * kDeepDepthFloats * 4;
        d.binsBytes[1] = tilePixels * bins * kDeepDepthFloats * 4;
        d.countsBytes[0] = filmPixels * 2;
        d.countsBytes[1] = tilePixels * 4;
        deep = std::make_unique<DeviceDeepImageData>(*device);
        ASSERT_TRUE(deep->findGlobal());
        ASSERT_TRUE(deep->setupDeepData(d));
    }

    // What a device does with a bin request: the film's arrays up, kDeepCreateBins, the arrays back.
    bool createBins(DeepFilm& film) {
        const Veltra::DeepSliceArrays arrays{film.values.data(), film.values.size() * 4, film.depths.data(),
                                             film.depths.size() * 4, film.counts.data(), film.counts.size() * 2};
        return deep->transferDeepSlice(arrays, true) &&
               table->createDeepBins(film.pixels, deep->pixels(), deep->bins(), deep->counts()) &&
               deep->transferDeepSlice(arrays, false);
    }

    uint32_t bins = 0, seeds = 0;
    std::unique_ptr<DeviceDeepImageData> deep;
};

// ---- kDeepCreateBins ----

struct Seed {
    float front, back, weight;
};

struct BinCase {
    const char* name;
    std::vector<Seed> seeds;
    std::vector<std::pair<float, float>> bins;  // expected ranges, front to back
};

// Two bins per pixel, a tolerance of 1e-3 of the depth.
const BinCase kBinCases[] = {
    {"TwoSurfacesComeFrontToBack", {{3, 3, 2}, {2, 2, 3}}, {{2, 2}, {3, 3}}},
    {"OverlappingRangesAreOneSurface", {{1.0f, 1.5f, 1}, {1.9f, 2.2f, 1}, {1.4f, 2.0f, 1}}, {{1.0f, 2.2f}}},
    {"RangesWithinTheToleranceMerge", {{2.0f, 2.0f, 1}, {2.001f, 2.001f, 1}, {4, 4, 1}}, {{2.0f, 2.001f}, {4, 4}}},
    // Six surfaces into two bins: cut where the running weight passes half (5 + 1 + 1 | 1 + 1 + 5).
    {"MoreSurfacesThanBinsSplitByWeight",
     {{6, 6, 5}, {1, 1, 5}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}},
     {{1, 3}, {4, 6}}},
    {"AReversedRangeIsTurnedAndABrokenOneDropped",
     {{5, 4, 1}, {NAN, 1, 1}, {1, INFINITY, 1}},
     {{4, 5}}},
    {"NoSeedsNoBins", {}, {}},
};

class DeepBins : public DeepTest {};

// One launch over a film whose pixels hold the cases' seeds: each pixel gets its bins front to back, never
// more than maxDepthSamples and never overlapping, every seed inside one, and each bin starts with the sums of
// its seeds; the count's second byte is cleared.
TEST_F(DeepBins, SeedsBecomeDisjointBinsWithTheirSums) {
    const uint32_t pixels = uint32_t(std::size(kBinCases));
    setUpDeep(2, pixels, pixels, 1e-3f);
    DeepFilm film(pixels, seeds);
    for (uint32_t p = 0; p < pixels; ++p) {
        const BinCase& c = kBinCases[p];
        for (uint32_t k = 0; k < c.seeds.size(); ++k) {
            film.depth(p, k)[0] = c.seeds[k].front, film.depth(p, k)[1] = c.seeds[k].back;
            const float w = c.seeds[k].weight;
            float* v = film.value(p, k);
            v[0] = w, v[1] = 0.5f * w, v[2] = 0.25f * w, v[3] = 2.0f * w, v[4] = w;
        }
        // Counts may be split over the two bytes.
        film.counts[p] = {uint8_t(c.seeds.size() - c.seeds.size() / 2), uint8_t(c.seeds.size() / 2)};
    }
    ASSERT_TRUE(createBins(film));

    for (uint32_t p = 0; p < pixels; ++p) {
        const BinCase& c = kBinCases[p];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(film.count(p), c.bins.size());
        EXPECT_EQ(film.counts[p].y, 0);
        double expectedWeight = 0;
        for (const Seed& s : c.seeds)
            if (std::isfinite(s.front) && std::isfinite(s.back)) expectedWeight += s.weight;
        double weight = 0;
        for (uint32_t k = 0; k < film.count(p); ++k) {
            const float* z = film.depth(p, k);
            EXPECT_FLOAT_EQ(z[0], c.bins[k].first) << "bin " << k;
            EXPECT_FLOAT_EQ(z[1], c.bins[k].second) << "bin " << k;
            if (k > 0) {
                EXPECT_LT(film.depth(p, k - 1)[1], z[0]) << "bins overlap";
            }
            const float* v = film.value(p, k);
            // Every seed gave the same shares of its weight.
            EXPECT_FLOAT_EQ(v[1], 0.5f * v[0]);
            EXPECT_FLOAT_EQ(v[3], 2.0f * v[0]);
            weight += v[0];
            // The bin's weight is that of the seeds inside it.
            double inside = 0;
            for (const Seed& s : c.seeds) {
                const float lo = std::min(s.front, s.back), hi = std::max(s.front, s.back);
                if (std::isfinite(lo) && std::isfinite(hi) && lo >= z[0] && hi <= z[1]) inside += s.weight;
            }
            EXPECT_FLOAT_EQ(v[0], float(inside)) << "bin " << k;
        }
        EXPECT_FLOAT_EQ(float(weight), float(expectedWeight));
        // Records past the bins are cleared.
        for (uint32_t k = film.count(p); k < seeds; ++k) EXPECT_EQ(film.value(p, k)[0], 0.0f);
    }
}

// A film without deep data has no bins to build: the launch fails and says so.
TEST_F(DeepBins, AFilmWithoutDeepDataFailsTheLaunch) {
    deep = std::make_unique<DeviceDeepImageData>(*device);
    ASSERT_TRUE(deep->findGlobal());
    ASSERT_TRUE(deep->setupDeepData({}));
    const Veltra::DeviceMemory values = allocate(1024), depths = allocate(1024), counts = allocate(64);
    EXPECT_FALSE(table->createDeepBins(4, values, depths, counts));
}

// ---- a deep render ----

// Two planes facing the camera at 2 m and 3 m that emit 1 and 2 and let half the rays through, filling the
// view of a camera at the origin looking down -z.
void translucentPlanes(TestScene& scene) {
    scene.width = scene.height = 4;
    MaterialSpec front = emitter(1.0f), back = emitter(2.0f);
    front.opacity = back.opacity = 0.5f;
    const uint32_t f = scene.material(front), b = scene.material(back);
    scene.quad({-4, -4, -2}, {4, -4, -2}, {4, 4, -2}, {-4, 4, -2}, f);
    scene.quad({-6, -6, -3}, {6, -6, -3}, {6, 6, -3}, {-6, 6, -3}, b);
    scene.lookAt({0, 0, 0}, {0, 0, -1}, 40.0f);
}

class DeepRender : public DeepTest {
protected:
    void TearDown() override {
        sequences.reset();
        queue.reset();
        DeepTest::TearDown();
    }

    void start(TestScene& built) {
        scene = &built;
        pixels = built.width * built.height;
        pitch = (built.width + 3) & ~3u;
        uploadSceneTables(built);
        // Eight samples per pixel: the 32 seeding samples of a pixel find both planes.
        setUpDeep(8, pixels, pixels, 1e-3f);
        queue = std::make_unique<Veltra::CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        ASSERT_TRUE(queue->setupWorkQueue(1, 1, kFilm.count));
        film = allocate(uint64_t(pitch) * built.height * kFilm.count * 4);
        ASSERT_TRUE(setFilmBlock(built.width, built.height, film.address, 0, kFilm));
        sequences = std::make_unique<Veltra::CudaRenderSequences>(nullptr, random);
        flat.assign(size_t(pixels) * 5, 0.0);
    }

    // One path-tracing slice of spp samples per pixel from sample index first, merged the way the film merges
    // it: the planes into the flat sums, the deep arrays into the film's by the deep blend.
    void slice(DeepFilm& deepFilm, uint32_t spp, uint32_t first) {
        namespace L = Veltra::KernelParamsLayout;
        std::array<uint8_t, 888> params = sceneParams(*scene, spp);
        for (uint32_t i = 0; i < spp; ++i) put<uint32_t>(params, L::sampleRatios + 4 * i, first + i);
        const bool binsCreated = deep->binsUploaded;
        RenderFilmResult result;
        const uint64_t planeBytes = uint64_t(pitch) * scene->height * 4;
        ASSERT_TRUE(result.resize(planeBytes * 5, uint64_t(pixels) * bins * kDeepValueFloats * 4,
                                  binsCreated ? 0 : uint64_t(pixels) * bins * kDeepDepthFloats * 4,
                                  binsCreated ? 0 : uint64_t(pixels) * 4));
        Veltra::RenderLaunch launch;
        launch.kernels = table.get();
        launch.workQueue = queue.get();
        launch.params = &params;
        launch.textureMode = 0;
        launch.filmBuffer = film;
        launch.downloadBytes = planeBytes * 5;
        launch.result = &result;
        launch.deepPixels = deep->pixels();
        launch.deepBins = deep->bins();
        launch.deepCounts = deep->counts();
        ASSERT_TRUE(sequences->renderPaths(launch));
        const float* planes = result.hostFloats();
        for (uint32_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 5; ++c)
                flat[size_t(p) * 5 + c] += planes[size_t(c) * pitch * scene->height + (p / scene->width) * pitch +
                                                  p % scene->width];
        DeepBlendTask::Source source{result.auxiliaryArray1().data(), result.auxiliaryArray2().data(),
                                     result.auxiliaryArray3().data(), bins};
        DeepBlendTask::Target target{deepFilm.values.data(), deepFilm.depths.data(), deepFilm.counts.data(),
                                     scene->width, seeds};
        DeepBlendTask blend(binsCreated, 0, 0, scene->width, scene->height, source, target);
        for (unsigned item; blend.nextItem(item);) blend.processItem(item);
    }

    // One seeding slice of spp samples per pixel over the width x height tile at the offset in the film: the
    // seeds it keeps per tile pixel (values, ranges and counts as the slice's result holds them).
    struct TileSeeds {
        std::vector<float> values, depths;
        std::vector<uint32_t> counts;
    };
    TileSeeds seedTile(uint32_t spp, uint32_t width, uint32_t height, uint32_t offsetX, uint32_t offsetY) {
        namespace L = Veltra::KernelParamsLayout;
        std::array<uint8_t, 888> params = sceneParams(*scene, spp);
        put<uint32_t>(params, L::imageWidth, width);
        put<uint32_t>(params, L::imageHeight, height);
        put<uint64_t>(params, L::sliceValue160, uint64_t(offsetX) | uint64_t(offsetY) << 32);
        put<uint32_t>(params, L::sliceSamples, spp * width * height);
        const uint64_t tilePixels = uint64_t(width) * height;
        const uint64_t planeBytes = uint64_t((width + 3) & ~3u) * height * 4;
        RenderFilmResult result;
        EXPECT_TRUE(result.resize(planeBytes * kFilm.count, tilePixels * bins * kDeepValueFloats * 4,
                                  tilePixels * bins * kDeepDepthFloats * 4, tilePixels * 4));
        Veltra::RenderLaunch launch;
        launch.kernels = table.get();
        launch.workQueue = queue.get();
        launch.params = &params;
        launch.textureMode = 0;
        launch.filmBuffer = film;
        launch.downloadBytes = planeBytes * kFilm.count;
        launch.result = &result;
        launch.deepPixels = deep->pixels();
        launch.deepBins = deep->bins();
        launch.deepCounts = deep->counts();
        EXPECT_TRUE(sequences->renderPaths(launch));
        return {result.auxiliaryArray1(), result.auxiliaryArray2(), result.auxiliaryArray3()};
    }

    // The deep tonemap of the film: per pixel `bins` RGBA samples.
    std::vector<float> deepTonemap(const DeepFilm& deepFilm) {
        std::vector<float> weights(pixels);
        for (uint32_t p = 0; p < pixels; ++p) weights[p] = float(flat[size_t(p) * 5]);
        const Veltra::DeviceMemory w = upload(weights), v = upload(deepFilm.values), c = upload(deepFilm.counts);
        const Veltra::DeviceMemory out = allocate(uint64_t(pixels) * bins * 16);
        EXPECT_TRUE(table->deepTonemap({scene->width, scene->height}, w.address, v.address, c.address, out.address));
        return download<float>(out, size_t(pixels) * bins * 4);
    }

    TestScene* scene = nullptr;
    uint32_t pixels = 0, pitch = 0;
    std::unique_ptr<Veltra::CudaWorkQueue> queue;
    Veltra::DeviceMemory film;
    Veltra::CudaRenderSequences::RandomState random{1, 2, 3, 4};
    std::unique_ptr<Veltra::CudaRenderSequences> sequences;
    // Per pixel the film's channels: the weight, the alpha sum and the sums of R, G, B.
    static constexpr FilmChannels kFilm{};
    std::vector<double> flat;
};

// Seeding, the bins from the seeds, more slices into the bins and the deep tonemap, written as a deep EXR
// through the imaging library and read back with OpenEXR: every pixel has one sample at 2 m and one at 3 m,
// and composited front to back with "over" they give the flat image. Half the rays stop at the first plane
// and half of the rest at the second: alphas of 0.5 each, as the over form has them.
TEST_F(DeepRender, TwoTranslucentPlanesGiveTwoSamplesThatCompositeToTheFlatImage) {
    TestScene built;
    translucentPlanes(built);
    ASSERT_TRUE(built.build());
    start(built);
    DeepFilm deepFilm(pixels, seeds);
    // The film seeds for seedSamplesPerPixel samples, in two slices.
    slice(deepFilm, seeds / 2, 0);
    slice(deepFilm, seeds - seeds / 2, seeds / 2);
    for (uint32_t p = 0; p < pixels; ++p) EXPECT_GE(deepFilm.count(p), 2u) << "pixel " << p;
    ASSERT_TRUE(createBins(deepFilm));
    ASSERT_TRUE(deep->uploadDeepBins(deepFilm.depths.data(), deepFilm.depths.size() * 4, deepFilm.counts.data(),
                                     deepFilm.counts.size() * 2));
    for (uint32_t s = 0; s < 3; ++s) slice(deepFilm, 16, seeds + 16 * s);
    const std::vector<float> samples = deepTonemap(deepFilm);

    // Written through the imaging library.
    Veltra::RenderResultStatistics stats;
    stats.size = {scene->width, scene->height};
    stats.deepImage = bins;
    stats.deepSeedSamples = seeds;
    auto image = makeRef<TonemapResult>(stats);
    auto beauty = makeRef<TonemapResultBuffer>(Veltra::RENDER_PASS_BEAUTY, false, scene->width * bins * 16,
                                               scene->height);
    std::memcpy(beauty->buffer(), samples.data(), samples.size() * 4);
    image->addBuffer(beauty);
    auto depth = makeRef<ConstRefArray<float>>(deepFilm.depths.data(), deepFilm.depths.size());
    auto counts = makeRef<ConstRefArray<unsigned char>>(reinterpret_cast<const unsigned char*>(deepFilm.counts.data()),
                                                        deepFilm.counts.size() * 2);
    const testsupport::TempDir dir;
    const std::filesystem::path path = dir / "deep.exr";
    ASSERT_TRUE(ExrDeepImageWriter(image, depth, counts).write(path.string()));

    // Read back with OpenEXR.
    std::vector<uint32_t> sampleCounts(pixels);
    std::vector<std::vector<float>> storage[6];
    {
        Imf::DeepScanLineInputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        ASSERT_EQ(uint32_t(window.max.x + 1), scene->width);
        ASSERT_EQ(uint32_t(window.max.y + 1), scene->height);
        Imf::DeepFrameBuffer frame;
        frame.insertSampleCountSlice(
            Imf::Slice(Imf::UINT, reinterpret_cast<char*>(sampleCounts.data()), 4, 4 * scene->width));
        std::vector<float*> pointers[6];
        const char* names[6] = {"R", "G", "B", "A", "Z", "ZBack"};
        for (int c = 0; c < 6; ++c) {
            storage[c].resize(pixels);
            pointers[c].resize(pixels);
            frame.insert(names[c], Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(pointers[c].data()),
                                                  sizeof(float*), sizeof(float*) * scene->width, sizeof(float)));
        }
        file.setFrameBuffer(frame);
        file.readPixelSampleCounts(0, int(scene->height) - 1);
        for (int c = 0; c < 6; ++c)
            for (uint32_t p = 0; p < pixels; ++p) {
                storage[c][p].resize(sampleCounts[p]);
                pointers[c][p] = storage[c][p].data();
            }
        file.readPixels(0, int(scene->height) - 1);
    }

    double frontAlpha = 0, backAlpha = 0;
    for (uint32_t p = 0; p < pixels; ++p) {
        SCOPED_TRACE("pixel " + std::to_string(p));
        ASSERT_EQ(sampleCounts[p], 2u);
        for (uint32_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(storage[4][p][s], 2.0f + s, 1e-3f);
            EXPECT_NEAR(storage[5][p][s], 2.0f + s, 1e-3f);
        }
        // Front to back with "over": colour and alpha of the samples against the flat pixel.
        double colour[3] = {0, 0, 0}, alpha = 0, left = 1;
        for (uint32_t s = 0; s < 2; ++s) {
            for (int c = 0; c < 3; ++c) colour[c] += left * storage[c][p][s];
            alpha += left * storage[3][p][s];
            left *= 1.0 - storage[3][p][s];
        }
        const double* f = &flat[size_t(p) * 5];
        const double* rgb = f + kFilm.colourChannel;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(colour[c], rgb[c] / f[0], 0.01 * rgb[c] / f[0]) << "channel " << c;
        EXPECT_NEAR(alpha, f[1] / f[0], 0.01 * f[1] / f[0]);
        frontAlpha += storage[3][p][0] / pixels;
        backAlpha += storage[3][p][1] / pixels;
    }
    EXPECT_NEAR(frontAlpha, 0.5, 0.06);
    EXPECT_NEAR(backAlpha, 0.5, 0.06);
}

// A seeding slice over a tile of the film keeps for each of its pixels the seeds that the slice of the whole
// film keeps for that film pixel: the same samples, at the tile pixel's records.
TEST_F(DeepRender, ATileSeedsItsOwnPixelsOfTheFilm) {
    TestScene built;
    translucentPlanes(built);
    ASSERT_TRUE(built.build());
    start(built);
    const TileSeeds whole = seedTile(8, scene->width, scene->height, 0, 0);
    const uint32_t tileWidth = 2, tileHeight = 3, offsetX = 1, offsetY = 1;
    const TileSeeds tile = seedTile(8, tileWidth, tileHeight, offsetX, offsetY);
    ASSERT_EQ(whole.counts.size(), size_t(pixels));
    ASSERT_EQ(tile.counts.size(), size_t(tileWidth) * tileHeight);
    for (uint32_t q = 0; q < tileWidth * tileHeight; ++q) {
        const uint32_t p = (offsetY + q / tileWidth) * scene->width + offsetX + q % tileWidth;
        SCOPED_TRACE("tile pixel " + std::to_string(q));
        ASSERT_EQ(tile.counts[q], whole.counts[p]);
        EXPECT_GE(tile.counts[q], 1u);
        for (uint32_t k = 0; k < tile.counts[q] * kDeepValueFloats; ++k)
            EXPECT_EQ(tile.values[size_t(q) * bins * kDeepValueFloats + k],
                      whole.values[size_t(p) * bins * kDeepValueFloats + k]);
        for (uint32_t k = 0; k < tile.counts[q] * kDeepDepthFloats; ++k)
            EXPECT_EQ(tile.depths[size_t(q) * bins * kDeepDepthFloats + k],
                      whole.depths[size_t(p) * bins * kDeepDepthFloats + k]);
    }
}

}  // namespace
