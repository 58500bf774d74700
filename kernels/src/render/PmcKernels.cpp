// The PMC passes of kCamera and the seeding kernels.
//
// Importance. A path's importance is the luminance of its indirect light plus the direct light importance
// ("cuParams" 64) times the luminance of its direct light. The chains move by the Metropolis ratio of the
// defensive importance I' = I + e b (b the mean importance, "cuParams" 72, and e = kDefensiveShare), which is
// positive wherever the image is, so each splat's weight b' / I' (b' = (1 + e) b, the mean of I') gives every
// pixel the same expected weight, dark parts of a pixel included, and the film's division by the weight
// channel gives the pixel's mean.
//
// Output. The pass's chains write their splats at consecutive places from the chain counter (queue 10) as it
// stood when the pass began, chain c at counter + c, so the output is the same for every worker count. A pass
// that would pass the output capacity ("cuFilm" byte 12) waits: no chain moves and every chain reports work,
// so the host flushes and asks again.
#include "render/PmcKernels.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kernels/integrator/PathSampler.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/sampling/PrimarySampleSampler.h"
#include "render/BeautyChannels.h"
#include "render/devicedata/PmcLayout.h"
#include "render/devicedata/QueueLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

using devicedata::PmcBootstrapSample;
using devicedata::PmcChainState;

constexpr uint32_t kBlockChains = devicedata::kQueueBlockSize;
constexpr float kDefensiveShare = 0.1f;
// "cuFilm": the output capacity (chain blocks x 6144) and the output buffer.
constexpr uint32_t kFilmCapacityOffset = 12;
constexpr uint32_t kFilmBufferOffset = 80;

uint64_t nextRandom(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    return mixBits(state);
}

float uniformFloat(uint64_t& state) { return float(nextRandom(state) >> 40) * 0x1p-24f; }

float luminance(const Rgb& c) { return 0.3086f * std::fabs(c.r) + 0.6094f * std::fabs(c.g) + 0.082f * std::fabs(c.b); }

float importanceOf(const PathResult& r, float directWeight) {
    const Rgb indirect{r.radiance.r - r.direct.r, r.radiance.g - r.direct.g, r.radiance.b - r.direct.b};
    return luminance(indirect) + directWeight * luminance(r.direct);
}

uint32_t packPixel(uint32_t x, uint32_t y) { return (x & 0xFFFFu) | (y << 16); }

// Magnitudes of a small step in 1/65536 of the unit interval: Kelemen's exponential distribution between
// 1/1024 and 1/64, at 256 evenly spaced quantiles. A step adds or subtracts one of them at random, which keeps
// the proposal symmetric.
struct SmallSteps {
    uint32_t magnitude[256];
    SmallSteps() {
        const double s1 = 1.0 / 1024.0, s2 = 1.0 / 64.0;
        for (int i = 0; i < 256; ++i)
            magnitude[i] = uint32_t(std::lround(65536.0 * s2 * std::exp(-std::log(s2 / s1) * (i + 0.5) / 256.0)));
    }
};
const SmallSteps kSmallSteps;

uint16_t perturb16(uint16_t value, uint32_t random16) {
    const uint32_t step = kSmallSteps.magnitude[random16 & 0xFFu];
    return uint16_t(random16 & 0x8000u ? value + step : value - step);
}

uint32_t perturb32(uint32_t value, uint32_t random32) {
    const uint32_t step = (kSmallSteps.magnitude[random32 & 0xFFu] << 16) | (random32 >> 16);
    return random32 & 0x100u ? value + step : value - step;
}

// A point in primary sample space: the two film dimensions and the stored ones.
struct PrimaryPoint {
    uint32_t film[2];
    uint16_t values[kPrimaryStoredDimensions];
};

// The point a key stands for: the hashes a bootstrap sample was traced with.
void pointOfKey(uint64_t key, PrimaryPoint& point) {
    point.film[0] = uint32_t(primaryHash(key, 0) >> 32);
    point.film[1] = uint32_t(primaryHash(key, 1) >> 32);
    for (uint32_t d = 0; d < kPrimaryStoredDimensions; d += 4) {
        const uint64_t bits = primaryHash(key, 2 + d / 4);
        for (uint32_t k = 0; k < 4 && d + k < kPrimaryStoredDimensions; ++k) point.values[d + k] = uint16_t(bits >> (16 * k));
    }
}

// The path of a point with its tail key; false for a value that is not finite (the caller drops it).
bool tracePoint(const KernelScene& scene, const PrimaryPoint& point, uint64_t tailKey, PathResult& r,
                uint32_t& pixel) {
    const PrimarySampleFilm film = primaryFilm(point.film, scene.params.imageWidth, scene.params.imageHeight);
    PrimarySampleSampler sampler(point.values, tailKey);
    // The slice's pixel in the film, as kCamera's beauty pass has it.
    const uint32_t x = scene.params.tileOffset[0] + film.x, y = scene.params.tileOffset[1] + film.y;
    r = samplePixelWith(scene, x, y, film.filterSample, sampler);
    pixel = packPixel(x, y);
    const bool finite = r.radiance.isFinite() && r.direct.isFinite() && std::isfinite(r.alpha);
    if (!finite) r = PathResult{};
    return finite;
}

// Runs f(i) for i in [0, count) over at most the driver's workers; each worker flushes denormals.
template <typename F>
void forEachThread(const CpuKernelLaunch& launch, uint32_t count, F&& f) {
    const int workers = int(std::max(1u, launch.workerCount()));
    auto run = [&](uint32_t begin, uint32_t end) {
        FlushDenormals flush;
        for (uint32_t i = begin; i < end; ++i) f(i);
    };
    if (workers == 1 || count < 64) return run(0, count);
    auto loop = [&] {
        tbb::parallel_for(tbb::blocked_range<uint32_t>(0, count, 16),
                          [&](const tbb::blocked_range<uint32_t>& r) { run(r.begin(), r.end()); });
    };
    if (tbb::this_task_arena::max_concurrency() <= workers) {
        loop();
    } else {
        tbb::task_arena arena(workers);
        arena.execute(loop);
    }
}

bool readQueues(const CpuKernelLaunch& launch, devicedata::WorkQueueBlock& queues) {
    const std::span<std::byte> bytes = launch.global("cuQueues");
    if (bytes.size() != sizeof queues) {
        launch.reportFault("cuQueues missing");
        return false;
    }
    std::memcpy(&queues, bytes.data(), sizeof queues);
    return true;
}

// The work queue's chain buffers and the output planes as one launch sees them.
struct ChainBuffers {
    uint64_t chains = 0;          // chain slots of the work queue
    uint32_t requested = 0;       // channels per chain sample (the film's channel count)
    BeautyChannels layout;        // where a sample's weight, colour and alpha go among them
    uint64_t capacity = 0;        // records per output plane
    PmcChainState* states = nullptr;
    float* current = nullptr;     // chain samples 1: the current state's channel values, chain-major
    float* proposed = nullptr;    // chain samples 2: the last proposal's
    float* planes = nullptr;      // requested + 1 planes of capacity values
    uint32_t* counter = nullptr;  // queue 10
};

bool bindChains(const CpuKernelLaunch& launch, const devicedata::WorkQueueBlock& queues, bool withOutput,
                ChainBuffers& c) {
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < FilmBlockLayout::totalBytes) {
        launch.reportFault("cuFilm missing");
        return false;
    }
    if (!beautyChannelsOf(launch, c.layout)) return false;
    c.capacity = loadAs<uint32_t>(film.data() + kFilmCapacityOffset);
    c.requested = c.layout.count;
    c.chains = c.capacity / 3;
    if (c.chains == 0 || c.chains % kBlockChains != 0 || c.requested == 0 || queues.chainState == 0) {
        launch.reportFault("the work queue has no chains");
        return false;
    }
    c.states = launch.deviceSpan<PmcChainState>(queues.chainState, c.chains);
    c.current = launch.deviceSpan<float>(queues.chainSamples1, c.chains * c.requested);
    c.proposed = launch.deviceSpan<float>(queues.chainSamples2, c.chains * c.requested);
    if (!c.states || !c.current || !c.proposed) return false;
    if (!withOutput) return true;
    c.planes = launch.deviceSpan<float>(loadAs<uint64_t>(film.data() + kFilmBufferOffset),
                                        uint64_t(c.requested + 1) * c.capacity);
    c.counter = launch.deviceSpan<uint32_t>(queues.chainCounter, 1);
    return c.planes && c.counter;
}

// The bootstrap samples of the first `slots` path slots.
PmcBootstrapSample* bootstrapSamples(const CpuKernelLaunch& launch, const devicedata::WorkQueueBlock& queues,
                                     uint64_t slots) {
    static_assert(devicedata::kPathStateBytes % alignof(PmcBootstrapSample) == 0);
    std::byte* state = launch.deviceSpan<std::byte>(queues.pathState, slots * devicedata::kPathStateBytes);
    return reinterpret_cast<PmcBootstrapSample*>(state);
}

PmcBootstrapSample& sampleAt(PmcBootstrapSample* base, uint64_t slot) {
    return *reinterpret_cast<PmcBootstrapSample*>(reinterpret_cast<std::byte*>(base) +
                                                  slot * devicedata::kPathStateBytes);
}

uint64_t bootstrapKey(uint32_t seed, uint32_t iteration, uint64_t slot) {
    return mixBits(mixBits((uint64_t(seed) << 32) ^ iteration ^ 0xB5297A4Dull) ^ slot);
}

// The slot of a chain or sample of thread t in launch block b of a queue kernel.
uint64_t queueSlot(const CpuKernelLaunch& launch, uint64_t b, uint32_t t) {
    const CpuBlockIndex block = launch.blockIndex(b);
    return uint64_t(block.y) * kBlockChains + uint64_t(block.x) * launch.threadsPerBlock() + t;
}

uint64_t bootstrapPass(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene,
                       const devicedata::WorkQueueBlock& queues) {
    const uint64_t slots = uint64_t(launch.gridDim(1)) * kBlockChains;
    PmcBootstrapSample* samples = bootstrapSamples(launch, queues, slots);
    if (!samples) return 0;
    const KernelParams& p = scene.params;
    std::atomic<uint64_t> dropped{0};
    const uint32_t threads = launch.threadsPerBlock();
    for (uint64_t b = blocks.begin; b < blocks.end; ++b)
        forEachThread(launch, threads, [&](uint32_t t) {
            const uint64_t slot = queueSlot(launch, b, t);
            if (slot >= slots) return;
            PmcBootstrapSample& s = sampleAt(samples, slot);
            s.key = bootstrapKey(p.seed, p.bootstrapIteration, slot);
            PrimaryPoint point;
            pointOfKey(s.key, point);
            PathResult r;
            if (!tracePoint(scene, point, s.key, r, s.pixel)) dropped.fetch_add(1, std::memory_order_relaxed);
            s.importance = importanceOf(r, p.directLightImportance);
            s.values[0] = r.radiance.r, s.values[1] = r.radiance.g, s.values[2] = r.radiance.b, s.values[3] = r.alpha;
        });
    return dropped.load();
}

// The chain counter as it stood when the pass began. The first block to ask parks it (plus one) in the
// sample counter, which the host clears before every camera stage, so every block of the pass finds the same
// value whatever the order the blocks run in.
uint32_t passStart(const CpuKernelLaunch& launch, const devicedata::WorkQueueBlock& queues, uint32_t* counter) {
    uint32_t* parked = launch.deviceSpan<uint32_t>(queues.queueCounter, 1);
    if (!parked) return 0;
    std::atomic_ref<uint32_t> park(*parked);
    if (park.load() == 0) {
        uint32_t expected = 0;
        park.compare_exchange_strong(expected, std::atomic_ref<uint32_t>(*counter).load() + 1);
    }
    return park.load() - 1;
}

uint64_t mutationPass(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene,
                      const devicedata::WorkQueueBlock& queues, int32_t mutation) {
    ChainBuffers c;
    if (!bindChains(launch, queues, true, c)) return 0;
    const uint64_t active = uint64_t(launch.gridDim(1)) * kBlockChains;
    if (active > c.chains || active > c.capacity) {
        launch.reportFault("the launch has more chains than the work queue");
        return 0;
    }
    uint32_t* work = launch.deviceSpan<uint32_t>(queues.queueCounts[1], launch.gridDim(1));
    if (!work) return 0;
    const KernelParams& p = scene.params;
    const uint32_t start = passStart(launch, queues, c.counter);
    const uint32_t threads = launch.threadsPerBlock();
    if (start + active > c.capacity) {
        // No room for the pass: every chain waits for the flush.
        for (uint64_t b = blocks.begin; b < blocks.end; ++b)
            std::atomic_ref<uint32_t>(work[launch.blockIndex(b).y]).fetch_add(threads);
        return 0;
    }
    const uint64_t budget = std::max<uint64_t>(1, (uint64_t(p.sliceSamples) + active - 1) / active);
    const float mean = p.luminanceNormalisation, defensive = kDefensiveShare * mean;
    const float meanDefensive = mean + defensive;
    const bool large = mutation == 2;
    std::atomic<uint64_t> dropped{0};
    bool wrote = false;
    for (uint64_t b = blocks.begin; b < blocks.end; ++b) {
        std::atomic<uint32_t> remaining{0};
        std::atomic<bool> moved{false};
        forEachThread(launch, threads, [&](uint32_t t) {
            const uint64_t chain = queueSlot(launch, b, t);
            if (chain >= active) return;
            PmcChainState& s = c.states[chain];
            float* current = c.current + chain * c.requested;
            const uint64_t slot = uint64_t(start) + chain;
            if (s.passes >= budget) {
                // Nothing to add this pass (only when chains disagree about the slice): a splat of nothing.
                c.planes[slot] = 0.0f;
                for (uint32_t k = 0; k < c.requested; ++k) c.planes[(k + 1) * c.capacity + slot] = 0.0f;
                return;
            }
            moved.store(true, std::memory_order_relaxed);
            if (!(s.flags & devicedata::kPmcChainSeeded)) {
                // A chain the bootstrap never reached starts nowhere and takes its first proposal.
                s = PmcChainState{};
                s.flags = devicedata::kPmcChainSeeded;
                s.random = mixBits(chain ^ (uint64_t(p.seed) << 32) ^ 0x632BE59BD9B4E019ull);
                std::fill(current, current + c.requested, 0.0f);
            }
            PrimaryPoint proposal;
            if (large) {
                proposal.film[0] = uint32_t(nextRandom(s.random) >> 32);
                proposal.film[1] = uint32_t(nextRandom(s.random) >> 32);
                for (uint32_t d = 0; d < kPrimaryStoredDimensions; d += 4) {
                    const uint64_t bits = nextRandom(s.random);
                    for (uint32_t k = 0; k < 4 && d + k < kPrimaryStoredDimensions; ++k)
                        proposal.values[d + k] = uint16_t(bits >> (16 * k));
                }
            } else {
                const uint64_t filmBits = nextRandom(s.random);
                proposal.film[0] = perturb32(s.film[0], uint32_t(filmBits));
                proposal.film[1] = perturb32(s.film[1], uint32_t(filmBits >> 32));
                for (uint32_t d = 0; d < kPrimaryStoredDimensions; d += 4) {
                    const uint64_t bits = nextRandom(s.random);
                    for (uint32_t k = 0; k < 4 && d + k < kPrimaryStoredDimensions; ++k)
                        proposal.values[d + k] = perturb16(s.values[d + k], uint32_t(bits >> (16 * k)) & 0xFFFFu);
                }
            }
            const uint64_t tailKey = nextRandom(s.random);
            PathResult r;
            uint32_t pixel = 0;
            if (!tracePoint(scene, proposal, tailKey, r, pixel)) dropped.fetch_add(1, std::memory_order_relaxed);
            const float importance = importanceOf(r, p.directLightImportance);
            const float rgba[4] = {r.radiance.r, r.radiance.g, r.radiance.b, r.alpha};
            float* last = c.proposed + chain * c.requested;
            std::fill(last, last + c.requested, 0.0f);
            c.layout.put(1.0f, rgba, last);

            const float from = s.importance + defensive, to = importance + defensive;
            const float acceptance = from > 0.0f ? std::min(1.0f, to / from) : 1.0f;
            const bool forced = p.maxRejects > 0 && s.rejections >= uint32_t(p.maxRejects);
            if (forced || uniformFloat(s.random) < acceptance) {
                s.film[0] = proposal.film[0], s.film[1] = proposal.film[1];
                std::copy(proposal.values, proposal.values + kPrimaryStoredDimensions, s.values);
                s.importance = importance;
                s.pixel = pixel;
                s.rejections = 0;
                std::copy(last, last + c.requested, current);
            } else {
                ++s.rejections;
            }
            // The current state's splat.
            const float state = s.importance + defensive;
            const float scale = state > 0.0f ? meanDefensive / state : 0.0f;
            std::memcpy(&c.planes[slot], &s.pixel, sizeof s.pixel);
            for (uint32_t k = 0; k < c.requested; ++k) c.planes[(k + 1) * c.capacity + slot] = current[k] * scale;
            if (++s.passes < budget) remaining.fetch_add(1, std::memory_order_relaxed);
        });
        if (remaining.load()) std::atomic_ref<uint32_t>(work[launch.blockIndex(b).y]).fetch_add(remaining.load());
        wrote = wrote || moved.load();
    }
    // Every block that moved writes the same new count.
    if (wrote) std::atomic_ref<uint32_t>(*c.counter).store(uint32_t(start + active));
    return dropped.load();
}

// kPrepareIntegration: grid (8, blocks) of 256 threads, one per chain slot of the launch's blocks.
void prepareIntegration(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const std::span<std::byte> queueBytes = launch.global("cuQueues");
    const std::span<std::byte> film = launch.global("cuFilm");
    if (queueBytes.size() != sizeof(devicedata::WorkQueueBlock) || film.size() < 88) return;
    devicedata::WorkQueueBlock queues;
    std::memcpy(&queues, queueBytes.data(), sizeof queues);
    const uint64_t chains = loadAs<uint32_t>(film.data() + kFilmCapacityOffset) / 3;
    if (queues.chainState == 0 || chains == 0) return;  // no chains: nothing to prepare
    PmcChainState* states = launch.deviceSpan<PmcChainState>(queues.chainState, chains);
    if (!states) return;
    const uint32_t threads = launch.threadsPerBlock();
    for (uint64_t b = range.begin; b < range.end; ++b)
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t chain = queueSlot(launch, b, t);
            if (chain < chains) states[chain].passes = 0;
        }
}

// kMltPrefixSum (start): grid (1, blocks); each block's running importance sums into its samples.
void mltPrefixSum(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::WorkQueueBlock queues;
    if (!readQueues(launch, queues)) return;
    PmcBootstrapSample* samples = bootstrapSamples(launch, queues, uint64_t(launch.gridDim(1)) * kBlockChains);
    if (!samples) return;
    for (uint64_t b = range.begin; b < range.end; ++b) {
        const uint64_t first = uint64_t(launch.blockIndex(b).y) * kBlockChains;
        double running = 0.0;
        for (uint32_t i = 0; i < kBlockChains; ++i) {
            PmcBootstrapSample& s = sampleAt(samples, first + i);
            const float value = s.importance;
            if (value > 0.0f && std::isfinite(value)) running += value;
            s.cdf = float(running);
        }
    }
}

// kMltSelectSeedingSamples (report, count): grid (1, blocks). The count seeds of the round are drawn by
// systematic resampling of the round's samples in proportion to their defensive importance; block b picks
// the seeds that fall into its samples. Block 0 then leaves the round's importance sum in report float 0.
void mltSelectSeedingSamples(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::WorkQueueBlock queues;
    if (!readQueues(launch, queues)) return;
    const std::span<std::byte> params = launch.global("cuParams");
    if (params.size() < kKernelParamsBytes) return launch.reportFault("cuParams missing");
    const KernelParams p = decodeKernelParams(params.data());
    const uint32_t blocks = launch.gridDim(1);
    const int32_t count = launch.parameterAs<int32_t>(1);
    float* report = launch.deviceSpan<float>(launch.parameterAs<uint64_t>(0), 1);
    PmcBootstrapSample* samples = bootstrapSamples(launch, queues, uint64_t(blocks) * kBlockChains);
    if (!report || !samples || count < 0) return;
    if (uint64_t(count) > uint64_t(blocks) * kBlockChains) return launch.reportFault("more seeds than samples");
    // The block sums in index order, so every block finds the same totals.
    const uint64_t slots = uint64_t(blocks) * kBlockChains;
    double total = 0.0;
    for (uint32_t j = 0; j < blocks; ++j) total += sampleAt(samples, uint64_t(j) * kBlockChains + kBlockChains - 1).cdf;
    const double uniformShare = kDefensiveShare * total / double(slots);
    const double offset = double(mixBits(bootstrapKey(p.seed, p.bootstrapIteration, ~0ull)) >> 11) * 0x1p-53;
    for (uint64_t b = range.begin; b < range.end; ++b) {
        const uint32_t block = launch.blockIndex(b).y;
        const uint64_t first = uint64_t(block) * kBlockChains;
        if (total <= 0.0) {
            // Nothing to weigh by: seeds are taken in order.
            if (block == 0)
                for (int32_t j = 0; j < count; ++j) sampleAt(samples, uint64_t(j)).selected = uint32_t(j);
        } else {
            double before = 0.0;
            for (uint32_t j = 0; j < block; ++j)
                before += sampleAt(samples, uint64_t(j) * kBlockChains + kBlockChains - 1).cdf;
            before += uniformShare * double(first);
            const double blockTotal =
                sampleAt(samples, first + kBlockChains - 1).cdf + uniformShare * double(kBlockChains);
            const double all = total * (1.0 + kDefensiveShare);
            auto cumulative = [&](uint32_t i) {  // defensive running sum over the block up to slot i
                return double(sampleAt(samples, first + i).cdf) + uniformShare * double(i + 1);
            };
            for (int32_t j = 0; j < count; ++j) {
                const double u = (j + offset) / double(count) * all;
                const bool mine = (block == 0 || u >= before) && (block + 1 == blocks || u < before + blockTotal);
                if (!mine) continue;
                const double target = u - before;
                uint32_t lo = 0, hi = kBlockChains - 1;
                while (lo < hi) {
                    const uint32_t mid = (lo + hi) / 2;
                    if (cumulative(mid) > target) hi = mid;
                    else lo = mid + 1;
                }
                sampleAt(samples, uint64_t(j)).selected = uint32_t(first + lo);
            }
        }
        if (block == 0) *report = float(total);
    }
}

// kMltCopySeedingSamples (start, count): thread j seeds chain start + j with the sample selected for it.
void mltCopySeedingSamples(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::WorkQueueBlock queues;
    if (!readQueues(launch, queues)) return;
    ChainBuffers c;
    if (!bindChains(launch, queues, false, c)) return;
    const int32_t start = launch.parameterAs<int32_t>(0), count = launch.parameterAs<int32_t>(1);
    if (start < 0 || count < 0 || uint64_t(start) + uint64_t(count) > c.chains)
        return launch.reportFault("seeds outside the chains");
    // The selected samples lie anywhere in the round's slots, which are never more than the chains.
    PmcBootstrapSample* samples = bootstrapSamples(launch, queues, c.chains);
    if (!samples) return;
    const uint32_t threads = launch.threadsPerBlock();
    for (uint64_t b = range.begin; b < range.end; ++b)
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t j = b * threads + t;
            if (j >= uint64_t(count)) break;
            const uint32_t from = sampleAt(samples, j).selected;
            if (from >= c.chains) return launch.reportFault("a seed names no sample");
            const PmcBootstrapSample& seed = sampleAt(samples, from);
            const uint64_t chain = uint64_t(start) + j;
            PmcChainState& s = c.states[chain];
            PrimaryPoint point;
            pointOfKey(seed.key, point);
            s = PmcChainState{};
            s.flags = devicedata::kPmcChainSeeded;
            s.pixel = seed.pixel;
            s.importance = seed.importance > 0.0f && std::isfinite(seed.importance) ? seed.importance : 0.0f;
            s.random = mixBits(seed.key ^ (chain * 0xD1B54A32D192ED03ull));
            s.film[0] = point.film[0], s.film[1] = point.film[1];
            std::copy(point.values, point.values + kPrimaryStoredDimensions, s.values);
            float* current = c.current + chain * c.requested;
            std::fill(current, current + c.requested, 0.0f);
            c.layout.put(1.0f, seed.values, current);
        }
}

}  // namespace

uint64_t renderPmcPass(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene,
                       int32_t mutation) {
    devicedata::WorkQueueBlock queues;
    if (!readQueues(launch, queues)) return 0;
    if (launch.gridDim(0) * launch.threadsPerBlock() != kBlockChains) {
        launch.reportFault("a queue kernel's grid must cover 2048 slots per block");
        return 0;
    }
    if (scene.params.imageWidth == 0 || scene.params.imageHeight == 0) return 0;
    if (scene.params.bootstrapping || mutation == 0) return bootstrapPass(launch, blocks, scene, queues);
    if (mutation != 1 && mutation != 2) {
        launch.reportFault("unknown mutation");
        return 0;
    }
    return mutationPass(launch, blocks, scene, queues, mutation);
}

void registerPmcKernels(KernelRegistrar& registrar) {
    registrar.add("kPrepareIntegration", {}, prepareIntegration);
    registrar.add("kMltPrefixSum", {4}, mltPrefixSum);
    registrar.add("kMltSelectSeedingSamples", {8, 4}, mltSelectSeedingSamples);
    registrar.add("kMltCopySeedingSamples", {4, 4}, mltCopySeedingSamples);
}

}  // namespace Veltra::kernels
