// The PMC kernel through the device's PMC loop: after the bootstrap the normalisation is the image's mean
// luminance (its mean importance when direct light weighs less), and the chains' splats give the path tracer's
// image within noise on a furnace and a Cornell-style box; the output never passes its capacity and is
// flushed, and renders are the same for every worker count.
#include <gtest/gtest.h>

#include <algorithm>

#include "PmcFixture.h"
#include "kernels/sampling/PrimarySampleSampler.h"

namespace {

using namespace kernelfixtures;

// Each channel's image mean within 2 %, and the luminance of at least 99 % of the pixels within 3 combined
// standard errors.
void expectAgreement(const PixelEstimate& pmc, const PixelEstimate& reference) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pmc.channelMean(c), reference.channelMean(c), 0.02 * reference.channelMean(c)) << "channel " << c;
    size_t inside = 0;
    std::string outside;
    const size_t pixels = pmc.mean[3].size();
    for (size_t p = 0; p < pixels; ++p) {
        // Pixels that see only the flat light read it without noise: rounding is all that may differ there.
        const double bound =
            std::max(3.0 * std::hypot(pmc.error[3][p], reference.error[3][p]), 1e-5 * std::fabs(reference.mean[3][p]));
        const bool ok = std::fabs(pmc.mean[3][p] - reference.mean[3][p]) <= bound;
        inside += ok;
        if (!ok)
            outside += " pixel " + std::to_string(p) + ": " + std::to_string(pmc.mean[3][p]) + " against " +
                       std::to_string(reference.mean[3][p]) + " (bound " + std::to_string(bound) + ");";
    }
    EXPECT_GE(double(inside), 0.99 * double(pixels)) << inside << " of " << pixels << outside;
}

// A diffuse sphere of albedo 0.8 inside a box that emits radiance 1 everywhere.
void furnace(TestScene& scene) {
    scene.width = scene.height = 10;
    emittingBox(scene, 2.0f);
    scene.sphere({0, 0, 0}, 0.7f, scene.material(diffuse(0.8f)));
    scene.lookAt({0, 0, 1.9f}, {0, 0, 0}, 50.0f);
}

// A box open towards the camera: grey walls, a brighter back wall, a light quad under the ceiling and a block.
void cornell(TestScene& scene) {
    scene.width = scene.height = 10;
    const uint32_t wall = scene.material(diffuse(0.7f)), back = scene.material(diffuse(0.9f));
    const uint32_t light = scene.material(emitter(3.0f), {1, 3.0f, false, 1.0f});
    scene.quad({-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, wall);    // floor
    scene.quad({-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, wall);        // ceiling
    scene.quad({-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, wall);    // left
    scene.quad({1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, wall);        // right
    scene.quad({-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, back);    // back
    scene.quad({-0.6f, 0.99f, -0.6f}, {0.6f, 0.99f, -0.6f}, {0.6f, 0.99f, 0.6f}, {-0.6f, 0.99f, 0.6f}, light);
    scene.quad({-0.5f, -0.2f, -0.4f}, {-0.5f, -0.2f, 0.0f}, {0.0f, -0.2f, 0.0f}, {0.0f, -0.2f, -0.4f}, wall);
    scene.lookAt({0, 0, 3.2f}, {0, 0, 0}, 40.0f);
}

struct AgreementCase {
    const char* name;
    void (*build)(TestScene&);
    float directLightImportance;
};

class PmcAgreement : public PmcTest, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(PmcAgreement, NormalisationAndImageMatchThePathTracer) {
    TestScene scene;
    GetParam().build(scene);
    ASSERT_TRUE(scene.build());
    PmcSettings settings;
    settings.directLightImportance = GetParam().directLightImportance;
    start(scene, settings);
    ASSERT_TRUE(bootstrap());
    const PixelEstimate reference = pathTracedEstimate(scene, 256, 3, settings.directLightImportance);
    // With direct light at full weight the importance is the luminance.
    if (settings.directLightImportance == 1.0f) {
        EXPECT_NEAR(reference.meanImportance, reference.meanLuminance(), 1e-3 * reference.meanLuminance());
    }
    EXPECT_NEAR(queue->luminanceNormalisation, reference.meanImportance, 0.02 * reference.meanImportance);
    expectAgreement(pmcEstimate(48), reference);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PmcAgreement,
                         ::testing::Values(AgreementCase{"Furnace", furnace, 1.0f},
                                           AgreementCase{"Cornell", cornell, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A floor lit by a small light above it, seen from above: cheap paths for the tests of the loop's mechanics.
void lampLitFloor(TestScene& scene) {
    scene.width = scene.height = 6;
    scene.quad({-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}, scene.material(diffuse(0.6f)));
    scene.sphere({0.5f, 1.0f, 0.0f}, 0.2f, scene.material(emitter(20.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 3, 0.01f}, {0, 0, 0}, 60.0f);
}

class PmcOutput : public PmcTest, public ::testing::WithParamInterface<uint32_t> {};

// A long slice writes one splat per chain and pass, far more than the planes hold: the host flushes them on the
// way, the counter never passes the capacity and every record the host copied is a real splat.
TEST_P(PmcOutput, StaysWithinItsCapacityAndIsFlushedOverALongSlice) {
    TestScene scene;
    lampLitFloor(scene);
    ASSERT_TRUE(scene.build());
    PmcSettings settings;
    settings.chainBlocks = GetParam();
    start(scene, settings);
    skipBootstrap(0.5f);
    const uint32_t passes = 7;
    ASSERT_TRUE(renderSlice(passes));
    EXPECT_EQ(result.sampleCount(), passes * chains());
    // A single block reports its count in block 0 alone.
    ASSERT_EQ(result.fillOffset(), uint64_t(passes) * chains());
    EXPECT_GT(result.fillOffset(), 2u * capacity()) << "the output was flushed";
    EXPECT_LE(chainCounter(), capacity());
    const float* records = result.hostFloats();
    const uint64_t pitch = result.pitch();
    uint64_t bad = 0;
    for (uint64_t r = 0; r < result.fillOffset(); ++r) {
        uint32_t packed;
        std::memcpy(&packed, records + r, 4);
        const float weight = records[pitch + r];
        bad += (packed & 0xFFFF) >= scene.width || (packed >> 16) >= scene.height || !(weight > 0) ||
               !std::isfinite(weight);
    }
    EXPECT_EQ(bad, 0u);
    std::vector<float> film;
    blendInto(film);
    double lit = 0;
    const uint32_t pixels = scene.width * scene.height;
    for (uint32_t p = 0; p < pixels; ++p) lit += film[p] > 0 ? film[kColour * pixels + p] : 0;
    EXPECT_GT(lit, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, PmcOutput, ::testing::Values(1u, 2u),
                         [](const auto& info) { return std::to_string(info.param) + "Blocks"; });

// With less room left than the pass needs, no chain moves and nothing is written; every chain reports work so
// the host flushes and asks again.
TEST_F(PmcTest, APassWithoutRoomWaitsAndWritesNothing) {
    TestScene scene;
    lampLitFloor(scene);
    ASSERT_TRUE(scene.build());
    start(scene);
    const std::vector<float> sentinel(size_t(queue->chainSlots) * capacity(), -7.0f);
    ASSERT_TRUE(device->copyMemory(const_cast<float*>(sentinel.data()), output, true, 0, sentinel.size() * 4));
    setChainCounter(capacity() - chains() + 1);
    const std::vector<devicedata::PmcChainState> before = chainStates();
    ASSERT_TRUE(cameraPass(1, 0.5f));
    EXPECT_EQ(chainCounter(), capacity() - chains() + 1);
    EXPECT_EQ(download<float>(output, sentinel.size()), sentinel);
    const std::vector<devicedata::PmcChainState> after = chainStates();
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(before[0])), 0);
    EXPECT_EQ(download<uint32_t>(queue->queueCounts, 2)[1], chains()) << "queue 1 of block 0";
    // With room again the same pass moves every chain.
    setChainCounter(0);
    ASSERT_TRUE(cameraPass(1, 0.5f));
    EXPECT_EQ(chainCounter(), chains());
}

// A chain whose state no proposal can beat rejects maxRejects times in a row and then takes the next proposal.
TEST_F(PmcTest, ChainsTakeAProposalAfterMaxRejectsRejectionsInARow) {
    TestScene scene;
    lampLitFloor(scene);
    ASSERT_TRUE(scene.build());
    PmcSettings settings;
    settings.maxRejects = 3;
    start(scene, settings);
    std::vector<devicedata::PmcChainState> states(chains());
    for (devicedata::PmcChainState& s : states) {
        s.flags = devicedata::kPmcChainSeeded;
        s.importance = 1e30f;
        s.random = uint64_t(&s - states.data()) * 7919 + 1;
        s.film[0] = s.film[1] = 1u << 31;
    }
    setChainStates(states);
    for (uint32_t pass = 1; pass <= 4; ++pass) {
        setChainCounter(0);
        ASSERT_TRUE(cameraPass(pass % 2 ? 1 : 2, 0.5f));
        const std::vector<devicedata::PmcChainState> now = chainStates();
        uint32_t expected = pass <= 3 ? pass : 0, wrong = 0;
        for (const devicedata::PmcChainState& s : now)
            wrong += s.rejections != expected || (pass <= 3) != (s.importance == 1e30f);
        EXPECT_EQ(wrong, 0u) << "pass " << pass;
    }
}

// Every proposal is taken from a state of no importance, so the states show the steps: a small step moves both
// film dimensions by 1/1024 to 1/64 of the image, a large step anywhere.
TEST_F(PmcTest, SmallStepsMoveAChainALittleAndLargeStepsAnywhere) {
    TestScene scene;
    lampLitFloor(scene);
    ASSERT_TRUE(scene.build());
    start(scene);
    auto startStates = [&] {
        std::vector<devicedata::PmcChainState> states(chains());
        for (uint32_t c = 0; c < chains(); ++c) {
            states[c].flags = devicedata::kPmcChainSeeded;
            states[c].random = uint64_t(c) * 104729 + 3;
            states[c].film[0] = states[c].film[1] = 1u << 31;
        }
        setChainStates(states);
        setChainCounter(0);
    };
    auto step = [](uint32_t a, uint32_t b) {  // distance on the unit circle, as a fraction
        const uint32_t d = a - b;
        return std::min(d, 0u - d) * 0x1p-32;
    };
    startStates();
    ASSERT_TRUE(cameraPass(1, 0.5f));
    uint32_t outside = 0;
    for (const devicedata::PmcChainState& s : chainStates())
        for (int a = 0; a < 2; ++a) {
            const double d = step(s.film[a], 1u << 31);
            outside += d < 1.0 / 1024 * 0.99 || d > 1.0 / 64 * 1.01;
        }
    EXPECT_EQ(outside, 0u);
    startStates();
    ASSERT_TRUE(cameraPass(2, 0.5f));
    uint32_t far = 0;
    for (const devicedata::PmcChainState& s : chainStates()) far += std::max(step(s.film[0], 1u << 31), step(s.film[1], 1u << 31)) > 1.0 / 64;
    EXPECT_GT(far, chains() * 9 / 10);
}

// The output depends on the seed only: the same render on one and on three workers writes the same splats,
// bootstrap rounds, seeding and mutations included.
TEST_F(PmcTest, SameSeedGivesTheSameSplatsForOneAndThreeWorkers) {
    auto render = [&](unsigned workers) {
        stopPmc();
        restart(workers);
        TestScene scene;
        lampLitFloor(scene);
        EXPECT_TRUE(scene.build());
        start(scene);
        queue->bootstrapIterations = Veltra::pmcBootstrapIterations - 2;
        EXPECT_TRUE(renderSlice(2));
        EXPECT_EQ(queue->bootstrapIterations, Veltra::pmcBootstrapIterations);
        EXPECT_TRUE(renderSlice(3));
        std::vector<float> records(result.hostFloats(), result.hostFloats() + size_t(result.pitch()) * queue->chainSlots);
        std::vector<float> normalisation{queue->luminanceNormalisation};
        records.insert(records.end(), normalisation.begin(), normalisation.end());
        return records;
    };
    const std::vector<float> one = render(1), three = render(3);
    ASSERT_EQ(one.size(), three.size());
    EXPECT_EQ(std::memcmp(one.data(), three.data(), one.size() * sizeof(float)), 0);
}

// The seeding of one bootstrap round, as the host launches it, over samples written into the path slots.
struct SeedingCase {
    const char* name;
    uint32_t blocks;
    float (*importance)(uint32_t slot);
};

class PmcSeeding : public PmcTest, public ::testing::WithParamInterface<SeedingCase> {
protected:
    // Writes one bootstrap sample per slot of the active blocks: slot i has key 1000 + i and pixel i.
    std::vector<devicedata::PmcBootstrapSample> writeSamples() {
        const uint32_t slots = chains();
        std::vector<devicedata::PmcBootstrapSample> samples(slots);
        std::vector<uint8_t> bytes(size_t(slots) * devicedata::kPathStateBytes, 0);
        for (uint32_t i = 0; i < slots; ++i) {
            devicedata::PmcBootstrapSample& s = samples[i];
            s.key = 1000 + i;
            s.importance = GetParam().importance(i);
            s.pixel = i;
            s.values[0] = float(i), s.values[1] = 2.0f, s.values[2] = 3.0f, s.values[3] = 0.5f;
            s.selected = ~0u;
            std::memcpy(bytes.data() + size_t(i) * devicedata::kPathStateBytes, &s, sizeof s);
        }
        EXPECT_TRUE(device->copyMemory(bytes.data(), queue->pathState, true, 0, bytes.size()));
        return samples;
    }
    // The three seeding launches for count seeds into chains start..start + count; the report's float 0.
    float seed(int32_t start, int32_t count) {
        const uint32_t blocks = settings.chainBlocks;
        CUdeviceptr report = queue->reportBuffer.address;
        void* prefix[] = {&start};
        void* select[] = {&report, &count};
        void* copy[] = {&start, &count};
        EXPECT_TRUE(device->launchKernel2D(table->kernels[Veltra::kMltPrefixSum], 1, blocks, 1024, 1, 0, prefix, false));
        EXPECT_TRUE(device->launchKernel2D(table->kernels[Veltra::kMltSelectSeedingSamples], 1, blocks, 1024, 1, 0,
                                           select, false));
        EXPECT_TRUE(device->launchKernel(table->kernels[Veltra::kMltCopySeedingSamples], (uint32_t(count) + 255) / 256,
                                         1024, 0, copy, true));
        float sum = 0;
        std::memcpy(&sum, queue->reportBuffer.host, 4);
        return sum;
    }
};

// Systematic resampling by the defensive importance I + 0.1 x mean: every sample seeds the floor or the ceiling
// of its expected share of the chains, the report carries the round's importance sum, and each seeded chain
// holds the sample's pixel, importance, values (in the film's channels) and primary point.
TEST_P(PmcSeeding, SeedsChainsInProportionToTheDefensiveImportance) {
    TestScene scene;
    lampLitFloor(scene);
    ASSERT_TRUE(scene.build());
    PmcSettings s;
    s.chainBlocks = GetParam().blocks;
    start(scene, s);
    const std::vector<devicedata::PmcBootstrapSample> samples = writeSamples();
    const uint32_t slots = chains();
    double total = 0;
    for (const auto& sample : samples) total += sample.importance;
    // Seeds for every chain but the first 48, so the start offset is seen.
    const int32_t first = 48, count = int32_t(slots) - first;
    EXPECT_NEAR(seed(first, count), total, 1e-5 * std::max(total, 1.0));

    const std::vector<devicedata::PmcChainState> states = chainStates();
    const std::vector<float> current = download<float>(queue->chainSamples1, size_t(slots) * kChannels);
    std::vector<uint32_t> seeds(slots, 0);
    uint32_t wrong = 0;
    for (int32_t j = 0; j < count; ++j) {
        const devicedata::PmcChainState& c = states[first + j];
        ASSERT_LT(c.pixel, slots);
        const devicedata::PmcBootstrapSample& from = samples[c.pixel];
        ++seeds[c.pixel];
        const float* v = &current[size_t(first + j) * kChannels];
        wrong += c.flags != devicedata::kPmcChainSeeded || c.importance != from.importance || c.passes != 0 ||
                 c.rejections != 0 || v[0] != 1.0f || v[kColour] != from.values[0] || v[kColour + 1] != 2.0f ||
                 v[kColour + 2] != 3.0f || v[kAlpha] != 0.5f;
        wrong += c.film[0] != uint32_t(kernels::primaryHash(from.key, 0) >> 32) ||
                 c.film[1] != uint32_t(kernels::primaryHash(from.key, 1) >> 32) ||
                 c.values[5] != uint16_t(kernels::primaryHash(from.key, 3) >> 16);
    }
    EXPECT_EQ(wrong, 0u);
    for (int32_t c = 0; c < first; ++c) EXPECT_EQ(states[c].flags, 0u) << "chain " << c << " was not to be seeded";
    const double uniform = 0.1 * total / slots, all = 1.1 * total;
    uint32_t offShare = 0;
    for (uint32_t i = 0; i < slots; ++i) {
        const double expected = total > 0 ? count * (samples[i].importance + uniform) / all : 0.0;
        offShare += seeds[i] + 1e-6 < std::floor(expected) || seeds[i] > std::ceil(expected) + 1e-6;
    }
    if (total > 0) {
        EXPECT_EQ(offShare, 0u);
    } else {
        // Nothing to weigh by: the samples in order.
        for (int32_t j = 0; j < count; ++j) EXPECT_EQ(states[first + j].pixel, uint32_t(j));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, PmcSeeding,
    ::testing::Values(
        // One sample in four bright, the rest dark: the dark ones still seed about 0.1 / 1.1 of the chains.
        SeedingCase{"SparseOneBlock", 1, [](uint32_t i) { return i % 4 == 0 ? 10.0f : 0.0f; }},
        // A ramp over two blocks: the seeds cross the block boundary in order of the running sums.
        SeedingCase{"RampTwoBlocks", 2, [](uint32_t i) { return float(i) * 0.01f; }},
        // Only the second block's samples carry importance.
        SeedingCase{"SecondBlockOnly", 2, [](uint32_t i) { return i >= 2048 ? 1.0f : 0.0f; }},
        SeedingCase{"AllDark", 1, [](uint32_t) { return 0.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
