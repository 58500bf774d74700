// The render loops of a CUDA device over its work queue: each pass launches the fixed chain of queue kernels,
// asks how full the queues are through the host-mapped report buffer, and ends by downloading the film slice
// (or, for PMC, by flushing the output records). The render thread's interrupt is asked between passes. A
// report that fails (a faulted device) fails the slice: its film holds no samples to count. When the render
// thread must stop at once, its launches may have been cut short, and the slice is dropped.
#include "devices/CudaRenderSequences.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "devices/CudaKernelTable.h"
#include "devices/CudaWorkQueue.h"
#include "devices/KernelParamsLayout.h"
#include "foundation/Log.h"
#include "foundation/Stopwatch.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderPassInterrupt.h"
#include "render/film/RenderFilmResult.h"

namespace Veltra {

namespace {

namespace layout = KernelParamsLayout;
// Queue entries per block. Launch grids and the rounding of sample counts to whole blocks are both
// derived from it.
constexpr uint32_t queueBlock = CudaWorkQueue::blockSize;

// Copies the value out byte by byte, because the block is a plain byte array and a cast pointer
// could break alignment and aliasing rules. The offset plus the size of T must stay within the 888
// bytes; nothing checks it.
template <typename T>
T readParam(const std::array<uint8_t, 888>& block, uint32_t offset) {
    T value{};
    std::memcpy(&value, block.data() + offset, sizeof(T));
    return value;
}

template <typename T>
void writeParam(std::array<uint8_t, 888>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

bool launchPlain2D(CudaKernelTable& table, KernelIndex kernel, uint32_t gridX, uint32_t gridY, uint32_t blockX,
                   void** parameters = nullptr) {
    return table.device.launchKernel2D(table.kernels[kernel], gridX, gridY, blockX, 1, 0, parameters, false);
}

bool prepareIntegration(CudaKernelTable& table, uint32_t blocks) {
    // Eight groups of 256 threads per queue block, which makes 2048 threads for each block.
    return launchPlain2D(table, kPrepareIntegration, 8, blocks, 256);
}

bool queueKernel(CudaKernelTable& table, KernelIndex kernel, uint32_t blocks, void** parameters = nullptr) {
    return CudaRenderSequences::launchQueueKernel(table, table.kernels[kernel], blocks, parameters);
}

// The four uint8 parameters of a trace kernel.
bool traceLaunch(CudaKernelTable& table, const KernelFunction& kernel, uint32_t blocks, std::array<uint8_t, 4> args) {
    void* parameters[] = {&args[0], &args[1], &args[2], &args[3]};
    return CudaRenderSequences::launchQueueKernel(table, kernel, blocks, parameters);
}

// The info flag is 1 for info channels and 0 for paths and PMC. The mutation is 0 outside PMC
// mutation passes, where it is 1 or 2.
bool cameraLaunch(CudaKernelTable& table, uint32_t blocks, uint8_t info, int32_t mutation) {
    void* parameters[] = {&info, &mutation};
    return queueKernel(table, kCamera, blocks, parameters);
}

const KernelFunction& shadowTraceKernel(const RenderLaunch& launch) {
    TraceKernelSet& set = launch.kernels->traceKernels(launch.textureMode);
    const bool alphaShadows = readParam<uint8_t>(*launch.params, layout::alphaShadows) != 0;
    const bool layered = readParam<uint16_t>(*launch.params, layout::layerId) != 0;
    // The light trace kernel is used only when alpha shadows are off and the layer id is 0. Either
    // one being set selects the geometry trace kernel, so layer id 3 does so even without alpha
    // shadows.
    return alphaShadows || layered ? set.traceGeometry : set.traceLight;
}

// Inverts the launch's setting: the kernels want 1 when ray marching is on.
uint8_t rayMarchFlag(const RenderLaunch& launch) { return launch.noRayMarching ? 0 : 1; }

bool calcQmc(CudaKernelTable& table, const std::array<uint8_t, 888>& params) {
    // Widened before multiplying, so that a large image cannot overflow 32 bits.
    const uint64_t pixels = uint64_t(readParam<uint32_t>(params, layout::imageWidth)) *
                            readParam<uint32_t>(params, layout::imageHeight);
    // Whole samples per pixel, rounded down: 1920 x 1080 is 2073600 pixels, so a slice of 8294400
    // samples gives 4 and the grid becomes 25 by 4. An empty image gives 0 instead of dividing by
    // zero.
    const uint32_t samplesPerPixel =
        pixels == 0 ? 0 : uint32_t(readParam<uint32_t>(params, layout::sliceSamples) / pixels);
    CUdeviceptr directions = table.sobolDirections.address;
    void* parameters[] = {&directions};
    return table.device.launchKernel2D(table.kernels[kCalcQmc], 25, samplesPerPixel, 128, 1, 0, parameters, false);
}

// Abandons a slice at the render thread's request: the result holds no samples.
bool abandonSlice(RenderFilmResult& result) {
    // The wait comes before the count is changed. True is returned because giving up on request is
    // not a device error; the zero count tells the caller there is nothing to use.
    result.waitUntilFree();
    result.setSampleCount(0);
    return true;
}

// Without an interrupt the slice simply runs to its end.
bool continuePass(const RenderLaunch& launch) { return !launch.interrupt || launch.interrupt->continuePass(); }

// Whether the render thread must stop at once: the launches of the pass may have been cut short.
bool stopRequested(const RenderLaunch& launch) {
    // The flag is atomic because it can be set while the loops run. It is read after the last pass
    // too, since a pass that was cut short can report empty queues and look finished.
    const std::atomic<bool>* stop = launch.interrupt ? launch.interrupt->stopFlag() : nullptr;
    return stop != nullptr && stop->load();
}

}  // namespace

// The pause goes through the sleep member, so it can be replaced without touching the loops. The
// priority may be null, which the loops treat as a pause factor of 0.
CudaRenderSequences::CudaRenderSequences(const DevicePriority* priority, RandomState& random)
    : sleep([](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      priority_(priority),
      random_(random) {}

bool CudaRenderSequences::launchQueueKernel(CudaKernelTable& table, const KernelFunction& kernel, uint32_t blocks,
                                            void** parameters) {
    // A kernel without a handle, or with a thread limit of zero or less, counts as not loaded.
    // Stopping here also keeps the division below from dividing by zero.
    const uint32_t threads = kernel.handle ? uint32_t(std::max(kernel.maxThreadsPerBlock, 0)) : 0;
    if (threads == 0) {
        logError("device %u: kernel %s was not loaded", table.device.index, kernel.name.c_str());
        return false;
    }
    // One grid row covers one queue block whatever the kernel's thread limit: a kernel allowing
    // 256 threads gets queueBlock / 256 groups per row. This relies on the limit dividing
    // queueBlock evenly, or the last entries of a block would get no thread.
    return table.device.launchKernel2D(kernel, queueBlock / threads, blocks, threads, 1, threads / 4, parameters,
                                       false);
}

// One group is launched with as many threads as there are counters to reset. Callers pass the
// block count for the per-block queues and 1 for the PMC output queue.
bool CudaRenderSequences::resetQueueCounter(CudaKernelTable& table, int32_t queue, uint32_t threads) {
    void* parameters[] = {&queue};
    return table.device.launchKernel(table.kernels[kResetQueueCounter], 1, threads, 0, parameters, false);
}

// Fills nonEmpty in the order the queues were asked for, not by queue number. The list ends at the
// first -1, or after four entries, and cannot begin with queue 0. False means the answer is
// unusable, and callers fail the slice.
bool CudaRenderSequences::reportQueueSizes(CudaKernelTable& table, CudaWorkQueue& workQueue, uint32_t blocks,
                                           std::array<int32_t, 4> queues, std::array<bool, 4>& nonEmpty) {
    nonEmpty.fill(false);
    if (queues[0] == 0) {
        logError("first queue must be set");
        return false;
    }
    // Asking for {6, 5, -1, -1} gives 2, which is also the number of counts reported for each
    // block.
    uint32_t asked = 0;
    while (asked < 4 && queues[asked] != -1) ++asked;
    // The report holds one 16-bit count per block and queue: 100 blocks and 3 queues need 600
    // bytes. A smaller buffer would be overrun by the kernel.
    if (!workQueue.reportRequest.host || !workQueue.reportBuffer.host ||
        workQueue.reportBuffer.size < uint64_t(blocks) * asked * sizeof(uint16_t)) {
        logError("device %u: the queue report buffers are missing", table.device.index);
        return false;
    }
    // All four entries are copied, including any -1 at the end.
    std::memcpy(workQueue.reportRequest.host, queues.data(), sizeof(int32_t) * 4);
    CUdeviceptr request = workQueue.reportRequest.address;
    CUdeviceptr report = workQueue.reportBuffer.address;
    void* parameters[] = {&request, &report};
    // The host reads the counts straight after this launch, so they must be complete when it
    // returns; its last argument is true, where the queue kernels pass false.
    if (!table.device.launchKernel(table.kernels[kReportQueueSize], asked, blocks, 0, parameters, true)) return false;
    const auto* counts = static_cast<const uint16_t*>(workQueue.reportBuffer.host);
    uint32_t seen = 0;
    // Counts of one block lie side by side: with 3 queues, block 2 owns entries 6 to 8. One block
    // with entries makes a queue non-empty, so the scan stops as soon as every asked queue has
    // been seen.
    for (uint32_t b = 0; b < blocks && seen < asked; ++b)
        for (uint32_t k = 0; k < asked; ++k)
            if (!nonEmpty[k] && counts[b * asked + k] > 0) {
                nonEmpty[k] = true;
                ++seen;
            }
    return true;
}

// Gives the GPU back for a share of the time worked. Up to 40 ms nothing happens and the stopwatch
// keeps running, so short passes add up. After 0.1 s with factor 0.5 it sleeps 50 ms, then
// restarts the stopwatch so that the pause is not counted as work.
void CudaRenderSequences::priorityPause(Stopwatch& stopwatch, double factor) {
    if (factor == 0.0) return;
    const double elapsed = stopwatch.elapsed();
    if (elapsed <= 0.04) return;
    sleep(uint32_t(elapsed * factor * 1000.0));
    stopwatch = Stopwatch();
}

// Steps the random state once per draw and folds its four words into one 32-bit number, so the
// draw depends on the whole state.
uint32_t CudaRenderSequences::mutationDraw() {
    RenderDevice::stepRandomState(random_);
    return random_[0] ^ random_[1] ^ random_[2] ^ random_[3];
}

// Steps 7 to 10 of a path pass: ray marching, dirt, the shading and light samples, the shadow loop and the
// next bounce.
bool CudaRenderSequences::shadingStages(const RenderLaunch& launch, uint32_t blocks) {
    CudaKernelTable& table = *launch.kernels;
    CudaWorkQueue& workQueue = *launch.workQueue;
    if (!launch.noRayMarching) {
        if (!queueKernel(table, kRayMarch, blocks) || !resetQueueCounter(table, 2, blocks)) return false;
    }
    if (launch.evaluateDirt) {
        if (!queueKernel(table, kEvalDirt, blocks)) return false;
        resetQueueCounter(table, 3, blocks);  // its failure does not end the slice
    }
    if (!queueKernel(table, kLoadBrdf, blocks) || !queueKernel(table, kSampleLight, blocks) ||
        !resetQueueCounter(table, 5, blocks))
        return false;
    // Chosen once, since the parameters do not change while the shadow loop runs.
    const KernelFunction& shadowTrace = shadowTraceKernel(launch);
    const uint8_t r = rayMarchFlag(launch);
    // Each round traces shadow rays, extends them and asks again, until queues 6 and 5 are both
    // empty. If only queue 6 holds entries, the next round traces again without drawing new light
    // samples.
    for (;;) {
        if (!traceLaunch(table, shadowTrace, blocks, {0, 1, 0, r}) || !resetQueueCounter(table, 6, blocks) ||
            !queueKernel(table, kLightExtend, blocks) || !resetQueueCounter(table, 7, blocks))
            return false;
        std::array<bool, 4> nonEmpty{};
        if (!reportQueueSizes(table, workQueue, blocks, {6, 5, -1, -1}, nonEmpty)) return false;
        if (!nonEmpty[0] && !nonEmpty[1]) break;
        // Index 1 is queue 5, the second one asked for. The light samples are drawn from it before
        // its counter is reset; the other order would lose the entries.
        if (nonEmpty[1]) {
            if (!queueKernel(table, kSampleLight, blocks) || !resetQueueCounter(table, 5, blocks)) return false;
        }
    }
    // Runs only once the shadow loop has drained.
    return queueKernel(table, kSampleBrdf, blocks);
}

bool CudaRenderSequences::renderPaths(const RenderLaunch& launch) {
    CudaKernelTable& table = *launch.kernels;
    CudaDevice& device = table.device;
    CudaWorkQueue& workQueue = *launch.workQueue;
    const std::array<uint8_t, 888>& params = *launch.params;
    RenderFilmResult& result = *launch.result;
    const uint32_t samples = readParam<uint32_t>(params, layout::sliceSamples);
    // Rounds up to whole blocks, so queueBlock + 1 samples take 2 blocks, and caps the result at
    // the blocks the work queue has. The sum is done in 64 bits so that it cannot wrap.
    const uint32_t blocks = std::min<uint32_t>(workQueue.pathBlocks, (uint64_t(samples) + queueBlock - 1) / queueBlock);

    if (!prepareIntegration(table, blocks)) return false;
    // Buffers that are absent or empty are skipped. The others must start at zero, or values of
    // the previous slice would stay in this one.
    for (const DeviceMemory* buffer : {&launch.filmBuffer, &launch.deepPixels, &launch.deepBins, &launch.deepCounts})
        if (buffer->address != 0 && buffer->size != 0 && !device.clearMemory(*buffer)) return false;

    const double pauseFactor = (priority_ ? priority_->pauseFactor() : 0.0);
    Stopwatch stopwatch;
    // Marks the block as changed so that the first uploadParameters sends this launch's values
    // rather than relying on those of an earlier one.
    table.parametersChanged = true;
    TraceKernelSet& traceSet = table.traceKernels(launch.textureMode);
    const uint8_t r = rayMarchFlag(launch);
    for (bool first = true;; first = false) {
        if (!table.uploadParameters(params)) return false;
        if (!resetQueueCounter(table, cameraQueue, blocks)) return false;
        // The first pass computes the sample directions; later passes compact the samples instead.
        // Both must come before the camera kernel. The conditions are negated, so a failed launch
        // ends the slice.
        if (first ? !calcQmc(table, params) : !launchPlain2D(table, kCompactSamples, 1, blocks, 1024)) return false;
        if (!cameraLaunch(table, blocks, 0, 0)) return false;
        std::array<bool, 4> nonEmpty{};
        if (!reportQueueSizes(table, workQueue, blocks, {1, 3, 4, -1}, nonEmpty)) return false;
        // Asked after the camera kernel has had its chance to start paths, so queues 1, 3 and 4
        // all being empty means that no path is left.
        if (!(nonEmpty[0] || nonEmpty[1] || nonEmpty[2])) break;
        if (!resetQueueCounter(table, 0, blocks)) return false;
        // Tracing is skipped when queue 1 is empty, but the shading stages still run for what
        // queues 3 and 4 hold.
        if (nonEmpty[0]) {
            if (!traceLaunch(table, traceSet.traceGeometry, blocks, {0, 0, 0, r}) ||
                !resetQueueCounter(table, 1, blocks))
                return false;
        }
        if (!shadingStages(launch, blocks)) return false;
        // Asked only after a whole pass. An interrupted path slice is dropped, not shortened,
        // because its film would mix finished and unfinished paths.
        if (!continuePass(launch)) return abandonSlice(result);
        priorityPause(stopwatch, pauseFactor);
    }

    if (stopRequested(launch) || !result.waitUntilFree()) return abandonSlice(result);
    // The download below writes downloadBytes into the host buffer, so a smaller one would be
    // overrun.
    if (!result.hostBuffer() || result.bufferSize() < launch.downloadBytes) {
        logError("device %u: the film result is too small for the slice", device.index);
        return false;
    }
    if (!device.copyMemory(result.hostBuffer(), launch.filmBuffer, false, 0, launch.downloadBytes)) return false;
    // Set only after the film has arrived, so a failed film copy never announces samples.
    result.setSampleCount(samples);
    // The deep arrays are optional: without deep pixels the slice is complete here, and without
    // bins it ends after the pixels. Bins and counts are downloaded together.
    if (launch.deepPixels.address == 0) return true;
    if (!device.copyMemory(result.auxiliaryArray1().data(), launch.deepPixels, false, 0,
                           result.auxiliaryArray1Bytes()))
        return false;
    if (launch.deepBins.address == 0) return true;
    return device.copyMemory(result.auxiliaryArray2().data(), launch.deepBins, false, 0,
                             result.auxiliaryArray2Bytes()) &&
           device.copyMemory(result.auxiliaryArray3().data(), launch.deepCounts, false, 0,
                             result.auxiliaryArray3Bytes());
}

// Moves the pending records of all planes to the host, appends them behind those already there,
// and empties the device's output queue. On return without a copy error pending is 0.
bool CudaRenderSequences::flushPmcSamples(const RenderLaunch& launch, uint32_t& pending) {
    CudaKernelTable& table = *launch.kernels;
    CudaWorkQueue& workQueue = *launch.workQueue;
    RenderFilmResult& result = *launch.result;
    const uint64_t capacity = workQueue.chainSampleTotal();
    // Never read past the device planes or write past the result's pitch, whatever the kernels counted.
    const uint64_t room = result.pitch() > result.fillOffset() ? result.pitch() - result.fillOffset() : 0;
    // With 300 pending, a capacity of 250 and room for 100, only 100 are copied.
    pending = uint32_t(std::min<uint64_t>({pending, capacity, room}));
    // The fill offset counts 4-byte values within a plane. At offset 1000 with a pitch of 5000,
    // the first plane is written from byte 4000 and the second from byte 24000.
    auto* host = static_cast<uint8_t*>(result.hostBuffer()) + uint64_t(result.fillOffset()) * 4;
    if (!table.device.copyPitched(host, uint64_t(result.pitch()) * 4, launch.filmBuffer, capacity * 4, false,
                                  uint64_t(pending) * 4, workQueue.chainSlots))
        return false;
    // The offset advances before the counter is reset, so the next flush appends here while the
    // kernels start again at the front of the device planes.
    result.setFillOffset(result.fillOffset() + pending);
    pending = 0;
    return resetQueueCounter(table, pmcOutputQueue, 1);
}

// Ends one bootstrap round: sums the samples' weights, selects this round's share of the chain
// seeds, copies them and adds the round's luminance. The report buffer is reused as working
// memory, so the queue counts in it are gone afterwards.
bool CudaRenderSequences::seedPmcRound(const RenderLaunch& launch, uint32_t iteration) {
    CudaKernelTable& table = *launch.kernels;
    CudaWorkQueue& workQueue = *launch.workQueue;
    const uint32_t blocks = workQueue.activeBlocks;
    const uint64_t total = uint64_t(blocks) * queueBlock;
    // Start and end are both rounded down from the same formula, so the shares join without gaps
    // and add up to the total. Ten seeds over four rounds would begin at 0, 2, 5 and 7, giving
    // counts of 2, 3, 2 and 3.
    int32_t start = int32_t(total * iteration / pmcBootstrapIterations);
    int32_t count = int32_t(total * (iteration + 1) / pmcBootstrapIterations - uint64_t(start));
    CUdeviceptr report = workQueue.reportBuffer.address;
    CUdeviceptr entries = workQueue.queueEntries[1].address;

    void* prefix[] = {&start};
    if (!launchPlain2D(table, kMltPrefixSum, 1, blocks, 1024, prefix)) return false;
    // Rounds the block count up to a power of two; the scan then uses half as many threads, but at
    // least one. Five blocks give 8, hence 4 threads and 8 * 4 + 4 = 36 for the next argument.
    uint32_t power = 1;
    while (power < blocks) power *= 2;
    const uint32_t threads = std::max<uint32_t>(power / 2, 1);
    void* scan[] = {&report, &entries};
    if (!table.device.launchKernel(table.kernels[kPrefixSumScan], 1, threads, 8 * threads + 4, scan, false))
        return false;
    void* select[] = {&report, &count};
    if (!launchPlain2D(table, kMltSelectSeedingSamples, 1, blocks, 1024, select)) return false;
    void* copy[] = {&start, &count};
    // Enough groups for the count in steps of 256, rounded up: 1000 seeds take 4 groups.
    if (!table.device.launchKernel(table.kernels[kMltCopySeedingSamples], (uint32_t(count) + 255) / 256, 1024, 0,
                                   copy, true))
        return false;
    float luminance = 0;
    std::memcpy(&luminance, workQueue.reportBuffer.host, sizeof(luminance));
    // Only a running sum at this point; renderPmc divides it after the last round.
    workQueue.luminanceNormalisation += luminance;
    return true;
}

bool CudaRenderSequences::renderPmc(const RenderLaunch& launch) {
    CudaKernelTable& table = *launch.kernels;
    CudaWorkQueue& workQueue = *launch.workQueue;
    RenderFilmResult& result = *launch.result;
    // A private copy, because the bootstrap fields are rewritten for each round while the launch's
    // own block stays untouched.
    std::array<uint8_t, 888> local = *launch.params;
    table.parametersChanged = true;
    if (!result.waitUntilFree()) return abandonSlice(result);

    const uint32_t blocks = workQueue.activeBlocks;
    const uint64_t roundSamples = uint64_t(blocks) * queueBlock;
    uint64_t total = readParam<uint32_t>(local, layout::sliceSamples);
    // Bootstrap rounds are always whole, so the total is rounded up to a multiple of them: 1000
    // samples with rounds of 300 become 1200. Once seeding is complete the total is left as asked.
    if (workQueue.bootstrapIterations < pmcBootstrapIterations && roundSamples != 0)
        total = (total + roundSamples - 1) / roundSamples * roundSamples;
    const uint64_t planes = workQueue.chainSlots;
    // Each chain slot gets a plane of total 4-byte values: 5 planes of 1000 samples need 20000
    // bytes. The buffer only grows, so a larger one is kept.
    const uint64_t needed = planes * total * 4;
    if (result.bufferSize() < needed && !result.resize(needed)) {
        logError("device %u: failed to allocate the PMC output", table.device.index);
        return false;
    }
    // The pitch must be set before any flush, as it fixes where each plane begins and how much
    // room is left.
    result.setPitch(uint32_t(total));
    result.setFillOffset(0);
    if (!resetQueueCounter(table, pmcOutputQueue, 1)) return false;

    const double pauseFactor = (priority_ ? priority_->pauseFactor() : 0.0);
    Stopwatch stopwatch;
    uint64_t done = 0;
    uint32_t pending = 0;
    const float largeMutation = readParam<float>(*launch.params, layout::largeMutationProbability);
    TraceKernelSet& traceSet = table.traceKernels(launch.textureMode);
    const uint8_t r = rayMarchFlag(launch);
    const uint64_t capacity = workQueue.chainSampleTotal();

    while (done < total) {
        if (!prepareIntegration(table, blocks)) return false;
        // The count lives in the work queue, so seeding carries over from slice to slice, and one
        // slice can finish seeding and go on to mutate.
        const bool bootstrapping = workQueue.bootstrapIterations < pmcBootstrapIterations;
        const uint64_t slice = bootstrapping ? roundSamples : total - done;
        if (bootstrapping) {
            writeParam<uint32_t>(local, layout::sliceSamples, uint32_t(slice));
            writeParam<uint8_t>(local, layout::bootstrapping, 1);
            // No normalisation is known while seeding, so the kernels get 0 in place of the
            // unfinished sum.
            writeParam<float>(local, layout::luminanceNormalisation, 0.0f);
            writeParam<uint32_t>(local, layout::bootstrapIteration, workQueue.bootstrapIterations);
        } else {
            writeParam<uint8_t>(local, layout::bootstrapping, 0);
            writeParam<float>(local, layout::luminanceNormalisation, workQueue.luminanceNormalisation);
        }
        // The copy was just edited, so it has to be sent again even if an earlier round already
        // uploaded one.
        table.parametersChanged = true;

        for (bool first = true;; first = false) {
            if (!table.uploadParameters(local)) return false;
            if (!resetQueueCounter(table, cameraQueue, blocks)) return false;
            // Bootstrap paths start once per round, in its first pass. When mutating, the camera
            // kernel runs in every pass, after sorting the blocks in two steps, mode 0 and then
            // mode 1.
            if (first || !bootstrapping) {
                if (!first) {
                    int32_t mode = 0;
                    void* sortParameters[] = {&mode};
                    if (!table.device.launchKernel(table.kernels[kSortBlocks], blocks, 1024, 0, sortParameters, true))
                        return false;
                    mode = 1;
                    if (!table.device.launchKernel(table.kernels[kSortBlocks], blocks, 1024, 0, sortParameters, true))
                        return false;
                }
                int32_t mutation = 0;
                if (!bootstrapping)
                    mutation = double(mutationDraw()) < double(largeMutation) * 4294967296.0 ? 2 : 1;
                if (!cameraLaunch(table, blocks, 0, mutation)) return false;
            }
            std::array<bool, 4> nonEmpty{};
            uint32_t outputCount = 0;
            // The output queue is asked for first so that its count lands at a known place, entry
            // 0 of each block.
            if (!reportQueueSizes(table, workQueue, blocks, {pmcOutputQueue, 1, 4, 3}, nonEmpty)) return false;
            const auto* counts = static_cast<const uint16_t*>(workQueue.reportBuffer.host);
            // The output count needs more than 16 bits, so it is put together from the first
            // entries of blocks 0 and 1; with four queues asked, block 1 begins at entry 4. Values
            // 5 and 2 give 5 + 2 * 65536 = 131077.
            outputCount = counts[0] + (blocks >= 2 ? 65536u * counts[4] : 0u);
            // Flushes while one more round of samples might not fit. With capacity 1000 and rounds
            // of 300, 800 records are flushed and 700 are kept, since 700 + 300 still fits.
            if (capacity < uint64_t(outputCount) + roundSamples) {
                pending = outputCount;
                if (!flushPmcSamples(launch, pending)) return false;
            } else {
                pending = outputCount;
            }
            // Entry 0, the output queue, is left out: records waiting for download are not work.
            // Those still pending carry over into the next round or the final flush.
            if (!nonEmpty[1] && !nonEmpty[2] && !nonEmpty[3]) break;
            if (!resetQueueCounter(table, 0, blocks) ||
                !traceLaunch(table, traceSet.traceGeometry, blocks, {0, 0, 0, r}) ||
                !resetQueueCounter(table, 1, blocks) || !shadingStages(launch, blocks))
                return false;
            if (!continuePass(launch)) {
                done = std::max<uint64_t>(done, result.fillOffset());
                // Unlike a path slice, an interrupted PMC slice is kept: its records stand on
                // their own, so those still on the device are downloaded.
                if (pending != 0 && !flushPmcSamples(launch, pending)) return false;
                result.setSampleCount(uint32_t(done));
                return true;
            }
            priorityPause(stopwatch, pauseFactor);
        }

        if (bootstrapping) {
            if (!seedPmcRound(launch, workQueue.bootstrapIterations)) return false;
            // The sum is divided just once, when the last bootstrap round has been counted.
            // Dividing in a later slice again would change the brightness, which the stored
            // iteration count prevents.
            if (++workQueue.bootstrapIterations == pmcBootstrapIterations)
                workQueue.luminanceNormalisation /= float(uint64_t(blocks) * 204800);
        }
        done += slice;
    }
    // Tested before the last flush, so that records from launches cut short are not appended.
    if (stopRequested(launch)) return abandonSlice(result);
    if (pending != 0 && !flushPmcSamples(launch, pending)) return false;
    result.setSampleCount(uint32_t(done));
    return true;
}

// Renders the info passes with the same pass loop as renderPaths, but without shading or shadow
// stages. With clear off, what the film buffer already holds is kept.
bool CudaRenderSequences::renderInfoChannels(const RenderLaunch& launch, bool wireframe, bool clear) {
    CudaKernelTable& table = *launch.kernels;
    CudaDevice& device = table.device;
    CudaWorkQueue& workQueue = *launch.workQueue;
    const std::array<uint8_t, 888>& params = *launch.params;
    RenderFilmResult& result = *launch.result;
    const uint32_t samples = readParam<uint32_t>(params, layout::sliceSamples);
    const uint32_t blocks = std::min<uint32_t>(workQueue.pathBlocks, (uint64_t(samples) + queueBlock - 1) / queueBlock);

    if (!prepareIntegration(table, blocks)) return false;
    if (clear && launch.filmBuffer.address != 0 && !device.clearMemory(launch.filmBuffer)) return false;
    const double pauseFactor = (priority_ ? priority_->pauseFactor() : 0.0);
    Stopwatch stopwatch;
    table.parametersChanged = true;
    TraceKernelSet& traceSet = table.traceKernels(launch.textureMode);
    for (bool first = true;; first = false) {
        if (!table.uploadParameters(params)) return false;
        if (first && !calcQmc(table, params)) return false;
        if (!resetQueueCounter(table, cameraQueue, blocks)) return false;
        // Wireframe has its own camera and extend kernels; the other info channels share the path
        // camera, started with its info flag at 1.
        if (wireframe ? !queueKernel(table, kWireframeCamera, blocks) : !cameraLaunch(table, blocks, 1, 0))
            return false;
        std::array<bool, 4> nonEmpty{};
        // Only queues 1 and 4 matter here, as no ray marching or dirt stage feeds the others.
        if (!reportQueueSizes(table, workQueue, blocks, {1, 4, -1, -1}, nonEmpty)) return false;
        if (!(nonEmpty[0] || nonEmpty[1])) break;
        if (!resetQueueCounter(table, 0, blocks)) return false;
        if (nonEmpty[0]) {
            int32_t mode = 1;
            void* sortParameters[] = {&mode};
            // Blocks are sorted with mode 1 alone before tracing. The trace flags differ from a
            // path pass: the first is 1, and the ray marching flag stays 0 whatever the launch
            // says.
            if (!table.device.launchKernel(table.kernels[kSortBlocks], blocks, 1024, 0, sortParameters, true) ||
                !traceLaunch(table, traceSet.traceGeometry, blocks, {1, 0, 0, 0}) ||
                !resetQueueCounter(table, 1, blocks))
                return false;
        }
        // Runs even when nothing was traced, because queue 4 may still hold entries.
        if (!queueKernel(table, wireframe ? kExtendWireframe : kExtendInfo, blocks)) return false;
        if (!continuePass(launch)) return abandonSlice(result);
        priorityPause(stopwatch, pauseFactor);
    }
    if (stopRequested(launch) || !result.waitUntilFree()) return abandonSlice(result);
    result.setSampleCount(samples);
    if (!result.hostBuffer() || result.bufferSize() < launch.downloadBytes) {
        logError("device %u: the film result is too small for the slice", device.index);
        return false;
    }
    return device.copyMemory(result.hostBuffer(), launch.filmBuffer, false, 0, launch.downloadBytes);
}

}  // namespace Veltra
