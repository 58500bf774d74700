// PMC renders through the CPU program and the device's own PMC loop: a scene uploaded into a bound device, a
// work queue with chain blocks, the film slice buffer of the output planes and the host loop that bootstraps,
// mutates and flushes; the splats of each slice are merged by the film's splat blend.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <tbb/parallel_for.h>

#include "SceneUploadFixture.h"
#include "devices/CudaRenderSequences.h"
#include "devices/CudaWorkQueue.h"
#include "kernels/integrator/PathSampler.h"
#include "render/devicedata/PmcLayout.h"
#include "render/film/FilmBlendTasks.h"
#include "render/film/RenderFilmResult.h"

namespace kernelfixtures {

struct PmcSettings {
    uint32_t chainBlocks = 1;
    float largeStepProbability = 0.3f;
    float directLightImportance = 1.0f;
    int32_t maxRejects = 500;
    uint32_t seed = 12345;
};

// Per-pixel means of an image and their standard errors over width x height pixels: R, G, B and luminance.
struct PixelEstimate {
    std::vector<double> mean[4], error[4];
    double channelMean(int c) const {
        double sum = 0;
        for (double v : mean[c]) sum += v;
        return sum / double(mean[c].size());
    }
    double meanLuminance() const { return channelMean(3); }
    // The mean of the PMC importance (luminance of the indirect light plus directWeight times that of the direct
    // light, per path), for the path tracer's estimate only.
    double meanImportance = 0;
};

inline double luminanceOf(const kernels::Rgb& c) {
    return 0.3086 * std::fabs(c.r) + 0.6094 * std::fabs(c.g) + 0.082 * std::fabs(c.b);
}

// The path tracer's estimate of every pixel from spp samples, traced on the host arrays of the scene.
inline PixelEstimate pathTracedEstimate(const TestScene& scene, uint32_t spp, uint32_t seed,
                                        double directWeight = 1.0) {
    const uint32_t pixels = scene.width * scene.height;
    std::vector<double> importance(pixels, 0.0);
    PixelEstimate e;
    for (int c = 0; c < 4; ++c) e.mean[c].assign(pixels, 0.0), e.error[c].assign(pixels, 0.0);
    tbb::parallel_for(0u, pixels, [&](uint32_t p) {
        double sum[4] = {}, squares[4] = {};
        for (uint32_t i = 0; i < spp; ++i) {
            const kernels::PathResult r = kernels::samplePixel(scene.view, p % scene.width, p / scene.width, i, seed);
            const double v[4] = {r.radiance.r, r.radiance.g, r.radiance.b,
                                 0.3086 * r.radiance.r + 0.6094 * r.radiance.g + 0.082 * r.radiance.b};
            for (int c = 0; c < 4; ++c) sum[c] += v[c], squares[c] += v[c] * v[c];
            const kernels::Rgb indirect{r.radiance.r - r.direct.r, r.radiance.g - r.direct.g,
                                        r.radiance.b - r.direct.b};
            importance[p] += luminanceOf(indirect) + directWeight * luminanceOf(r.direct);
        }
        importance[p] /= spp;
        for (int c = 0; c < 4; ++c) {
            const double mean = sum[c] / spp, variance = std::max(0.0, squares[c] / spp - mean * mean);
            e.mean[c][p] = mean;
            e.error[c][p] = std::sqrt(variance / spp);
        }
    });
    for (double v : importance) e.meanImportance += v / pixels;
    return e;
}

class PmcTest : public SceneLaunchTest {
protected:
    // The beauty film's channels: the weight, the alpha sum (channel 1) and the R, G, B sums (from 2).
    static constexpr FilmChannels kFilm{};
    static constexpr uint32_t kChannels = kFilm.count, kAlpha = 1, kColour = kFilm.colourChannel;

    void TearDown() override {
        sequences.reset();
        queue.reset();
        SceneLaunchTest::TearDown();
    }

    uint32_t chains() const { return settings.chainBlocks * Veltra::CudaWorkQueue::blockSize; }
    uint32_t capacity() const { return uint32_t(queue->chainSampleTotal()); }

    // Uploads the built scene and sets up the work queue, the output planes and the PMC settings.
    void start(TestScene& built, const PmcSettings& s = {}) {
        scene = &built;
        settings = s;
        uploadSceneTables(built);
        queue = std::make_unique<Veltra::CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        ASSERT_TRUE(queue->setupWorkQueue(s.chainBlocks, s.chainBlocks, kChannels));
        queue->prepareWorkQueue(chains());
        ASSERT_EQ(queue->activeBlocks, s.chainBlocks);
        output = allocate(uint64_t(queue->chainSlots) * s.chainBlocks * 24576);
        ASSERT_TRUE(setFilmBlock(built.width, built.height, output.address, capacity(), kFilm));
        namespace L = Veltra::KernelParamsLayout;
        params = sceneParams(built, 1, 1);
        put<uint32_t>(params, L::integrationMode, 0);
        put<uint8_t>(params, L::staticNoise, 0);
        put<float>(params, L::directLightImportance, s.directLightImportance);
        put<int32_t>(params, L::maxRejects, s.maxRejects);
        put<float>(params, L::luminanceNormalisation, 0.0f);
        put<uint8_t>(params, L::bootstrapping, 1);
        put<float>(params, L::largeMutationProbability, s.largeStepProbability);
        put<uint32_t>(params, L::sampleRatios, 0);
        put<uint32_t>(params, L::bootstrapIteration, 0);
        std::fill(params.begin() + L::renderTable, params.begin() + L::renderTable + L::renderTableBytes, 0);
        put<uint32_t>(params, L::renderTable, s.seed);
        built.view.params = kernels::decodeKernelParams(reinterpret_cast<const std::byte*>(params.data()));
        random = {s.seed | 1u, 0x9E3779B9u, 0x7F4A7C15u, 0xDEADBEEFu};
        sequences = std::make_unique<Veltra::CudaRenderSequences>(nullptr, random);
        launch.kernels = table.get();
        launch.workQueue = queue.get();
        launch.params = &params;
        launch.textureMode = 0;
        launch.filmBuffer = output;
        launch.result = &result;
    }

    // Takes the bootstrap as done with mean importance b, so that the next slice mutates at once; the chains
    // were never seeded and start from their first proposal.
    void skipBootstrap(float b) {
        queue->bootstrapIterations = Veltra::pmcBootstrapIterations;
        queue->luminanceNormalisation = b;
    }
    // Releases the device-side state so that the test can restart the device with another worker count.
    void stopPmc() {
        sequences.reset();
        queue.reset();
        unbindTables();
    }

    // One kCamera pass of the given mutation with mean importance b, after the resets the host makes before a
    // camera stage (queues 9 and 1); false when the launch failed. The slice is long enough that the chains
    // never run out of passes.
    bool cameraPass(int32_t mutation, float b) {
        namespace L = Veltra::KernelParamsLayout;
        put<uint8_t>(params, L::bootstrapping, 0);
        put<uint32_t>(params, L::sliceSamples, 1000 * chains());
        put<float>(params, L::luminanceNormalisation, b);
        const uint32_t blocks = settings.chainBlocks;
        table->parametersChanged = true;
        if (!table->uploadParameters(params) || !Veltra::CudaRenderSequences::resetQueueCounter(*table, 9, blocks) ||
            !Veltra::CudaRenderSequences::resetQueueCounter(*table, 1, blocks))
            return false;
        uint8_t info = 0;
        void* parameters[] = {&info, &mutation};
        return Veltra::CudaRenderSequences::launchQueueKernel(*table, table->kernels[Veltra::kCamera], blocks,
                                                              parameters) &&
               device->synchronize();
    }
    std::vector<devicedata::PmcChainState> chainStates() {
        return download<devicedata::PmcChainState>(queue->chainState, chains());
    }
    void setChainStates(const std::vector<devicedata::PmcChainState>& states) {
        ASSERT_TRUE(device->copyMemory(const_cast<devicedata::PmcChainState*>(states.data()), queue->chainState, true,
                                       0, states.size() * sizeof(devicedata::PmcChainState)));
    }
    uint32_t chainCounter() { return download<uint32_t>(queue->chainCounter, 1)[0]; }
    void setChainCounter(uint32_t value) {
        ASSERT_TRUE(device->copyMemory(&value, queue->chainCounter, true, 0, 4));
    }

    // One render call of passes mutations per chain (after the bootstrap); false when the loop failed.
    bool renderSlice(uint32_t passes) {
        put<uint32_t>(params, Veltra::KernelParamsLayout::sliceSamples, passes * chains());
        return sequences->renderPmc(launch);
    }
    // Render calls until the 100 bootstrap rounds are done.
    bool bootstrap() {
        while (queue->bootstrapIterations < Veltra::pmcBootstrapIterations)
            if (!renderSlice(Veltra::pmcBootstrapIterations)) return false;
        return true;
    }

    // The last slice's splats added into a film of kChannels planes by the film's splat blend.
    void blendInto(std::vector<float>& film) const {
        const uint32_t w = scene->width, h = scene->height;
        film.resize(size_t(w) * h * kChannels, 0.0f);
        MltBlendTask task(result.hostFloats(), kChannels, result.pitch(), result.fillOffset(), film.data(), w, w, h);
        for (unsigned item; task.nextItem(item);) task.processItem(item);
    }

    // One slice of passes mutations per chain; the pixel means of its splats and their standard errors. The
    // chains are independent, so the error of each pixel's ratio of sums (colour over weight) follows from the
    // spread of the chains' own sums about it; pass p's splat of chain c is record p x chains + c.
    PixelEstimate pmcEstimate(uint32_t passes) {
        const uint32_t pixels = scene->width * scene->height, n = chains();
        PixelEstimate e;
        for (int c = 0; c < 4; ++c) e.mean[c].assign(pixels, 0.0), e.error[c].assign(pixels, 0.0);
        EXPECT_TRUE(renderSlice(passes));
        EXPECT_EQ(result.fillOffset(), uint64_t(passes) * n);
        const float* records = result.hostFloats();
        const uint64_t pitch = result.pitch();
        // Per chain and pixel: the weight and the sums of R, G, B and the importance-style luminance.
        std::vector<double> sums(size_t(n) * pixels * 4, 0.0), weights(size_t(n) * pixels, 0.0);
        for (uint64_t r = 0; r < result.fillOffset(); ++r) {
            uint32_t packed;
            std::memcpy(&packed, records + r, 4);
            const uint32_t x = packed & 0xFFFF, y = packed >> 16;
            if (x >= scene->width || y >= scene->height) continue;
            const size_t at = size_t(r % n) * pixels + y * scene->width + x;
            weights[at] += records[pitch + r];
            for (int c = 0; c < 3; ++c) sums[at * 4 + c] += records[(1 + kColour + c) * pitch + r];
        }
        for (uint32_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 4; ++c) {
                auto value = [&](uint32_t chain) {
                    const size_t at = size_t(chain) * pixels + p;
                    if (c < 3) return sums[at * 4 + c];
                    return 0.3086 * sums[at * 4] + 0.6094 * sums[at * 4 + 1] + 0.082 * sums[at * 4 + 2];
                };
                double colour = 0, weight = 0;
                for (uint32_t k = 0; k < n; ++k) colour += value(k), weight += weights[size_t(k) * pixels + p];
                if (!(weight > 0)) continue;
                const double ratio = colour / weight;
                double spread = 0;
                for (uint32_t k = 0; k < n; ++k) {
                    const double d = value(k) - ratio * weights[size_t(k) * pixels + p];
                    spread += d * d;
                }
                e.mean[c][p] = ratio;
                e.error[c][p] = std::sqrt(spread * n / (n - 1.0)) / weight;
            }
        return e;
    }

    TestScene* scene = nullptr;
    PmcSettings settings;
    std::unique_ptr<Veltra::CudaWorkQueue> queue;
    Veltra::DeviceMemory output;
    std::array<uint8_t, 888> params{};
    Veltra::CudaRenderSequences::RandomState random{};
    std::unique_ptr<Veltra::CudaRenderSequences> sequences;
    Veltra::RenderLaunch launch;
    RenderFilmResult result;
};

}  // namespace kernelfixtures
