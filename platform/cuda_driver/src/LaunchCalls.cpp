// Kernel launches: the checks of a launch, the snapshot of the module's globals and texture bindings, the
// decoded parameters, and the run of the registered body over the grid's blocks on the TBB workers. Also the
// launch's view for the body (CpuKernelLaunch).
#include "DriverState.h"
#include "cuda_driver/CpuLaunchStop.h"
#include "EntryPoints.h"
#include "KernelRegistry.h"
#include "ModuleLayout.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include <tbb/parallel_for.h>

struct CpuLaunchState {
    uint64_t id = cpudriver::newId();  // tells this launch from later ones that reuse its place
    std::string_view kernelName;
    uint32_t grid[3] = {1, 1, 1};
    uint32_t block[3] = {1, 1, 1};
    uint32_t sharedBytes = 0;
    unsigned workerCount = 1;
    const std::atomic<bool>* stop = nullptr;  // the launching thread's stop flag, or null
    std::vector<std::byte> parameterBytes;
    std::vector<size_t> parameterOffsets;
    std::vector<uint32_t> parameterSizes;
    std::vector<std::span<std::byte>> globals;   // by global index; empty when left out
    std::vector<CpuTextureView> textures;        // by texture index
    // Handshake between the launching thread and the workers: TBB's own hand-over is invisible to race
    // checkers, these atomics make the order of the launch's writes and the bodies' reads explicit.
    std::atomic<bool> published{false};
    mutable std::atomic<uint64_t> completedChunks{0};
    mutable std::atomic<bool> fault{false};
    mutable std::mutex faultMutex;
    mutable std::string faultText;
};

namespace cpudriver::entry {
namespace {

using Lock = std::unique_lock<std::shared_mutex>;
using SharedLock = std::shared_lock<std::shared_mutex>;

constexpr unsigned maxThreadsPerBlock = 1024;
constexpr unsigned maxSharedBytes = 49152;

// The range a binding's bytes still lie in (not one allocated at the same place since), or null.
Range* liveBinding(State& s, const TextureRef& ref, uint64_t bytes) {
    Range* range = findRange(s, uintptr_t(ref.state.address), bytes, true);
    return range && range->id == ref.rangeId ? range : nullptr;
}

uint64_t contentStampOf(Range& range) {
    return std::atomic_ref<uint64_t>(range.contentStamp).load(std::memory_order_relaxed);
}

// What a body reads of a texture reference, resolved against live memory (unbound when that memory is gone).
CpuTextureView viewOf(State& s, const TextureRef& ref) {
    const CpuTextureState& t = ref.state;
    CpuTextureView v;
    v.format = t.format;
    v.channels = uint32_t(t.channels);
    v.texelSize = cudaFormatBytes(t.format) * v.channels;
    for (int i = 0; i < 3; ++i) v.addressMode[i] = t.addressMode[i];
    v.filterMode = t.filterMode;
    v.flags = t.flags;
    v.binding = t.binding;
    switch (t.binding) {
        case CpuTextureBinding::linear:
            if (Range* range = v.texelSize ? liveBinding(s, ref, t.bytes) : nullptr) {
                v.data = reinterpret_cast<const std::byte*>(uintptr_t(t.address));
                v.contentStamp = contentStampOf(*range);
                v.width = t.bytes / v.texelSize;
                v.height = 1;
                v.pitch = t.bytes;
            }
            break;
        case CpuTextureBinding::pitched2D: {
            const uint64_t span = (t.descriptor.height - 1) * t.pitch + t.descriptor.width * v.texelSize;
            if (Range* range = liveBinding(s, ref, span)) {
                v.data = reinterpret_cast<const std::byte*>(uintptr_t(t.address));
                v.contentStamp = contentStampOf(*range);
                v.width = t.descriptor.width;
                v.height = t.descriptor.height;
                v.pitch = t.pitch;
            }
            break;
        }
        case CpuTextureBinding::array1D:
        case CpuTextureBinding::array2D: {
            const auto it = s.arrays.find(decodeHandle(t.array).id);
            if (it == s.arrays.end()) break;
            const Array& a = it->second;
            if (v.texelSize != a.texelSize) {  // a format of another size would read past the texels
                v.format = a.descriptor.format;
                v.channels = a.descriptor.channels;
                v.texelSize = a.texelSize;
            }
            v.data = a.storage.get();
            v.width = a.descriptor.width;
            v.height = a.rows;
            v.pitch = a.rowBytes;
            break;
        }
        case CpuTextureBinding::none:
            break;
    }
    if (!v.data) v.binding = CpuTextureBinding::none;
    return v;
}

// Runs the body over blocks [begin, end); a body that throws faults the launch instead of leaving the worker.
void runBlocks(const CpuLaunchState& state, const CpuKernelBody& body, const CpuKernelLaunch& launch, uint64_t begin,
               uint64_t end) {
    (void)state.published.load(std::memory_order_acquire);
    try {
        std::vector<std::byte> shared(state.sharedBytes);
        body(launch, CpuBlockRange{begin, end, std::span<std::byte>(shared)});
    } catch (const std::exception& e) {
        launch.reportFault(e.what());
    } catch (...) {
        launch.reportFault("the kernel threw");
    }
    state.completedChunks.fetch_add(1, std::memory_order_acq_rel);
}

// Hands out a launch's blocks in small chunks of the same size (some 64 per worker), so that a worker slowed
// down by other work on its core simply takes fewer of them; once the blocks left no longer fill a few such
// chunks per worker, the chunks shrink with what remains down to single blocks, so that the workers reach the
// launch's end together instead of waiting for one that took a full chunk last. Which worker runs a block does
// not change what the block computes.
class BlockDealer {
public:
    BlockDealer(uint64_t blocks, unsigned workers)
        : blocks_(blocks),
          divisor_(uint64_t(workers) * kTailShares),
          chunk_(std::max<uint64_t>(1, blocks / (uint64_t(workers) * kChunksPerWorker))) {}

    // The next chunk [begin, end); false when every block has been handed out.
    bool next(uint64_t& begin, uint64_t& end) {
        uint64_t first = next_.load(std::memory_order_relaxed);
        uint64_t size = 0;
        do {
            if (first >= blocks_) return false;
            size = std::clamp<uint64_t>((blocks_ - first) / divisor_, 1, chunk_);
        } while (!next_.compare_exchange_weak(first, first + size, std::memory_order_relaxed));
        begin = first;
        end = first + size;
        return true;
    }

private:
    static constexpr uint64_t kChunksPerWorker = 64;
    // At the end a chunk is at most 1 / (workers x kTailShares) of the blocks left.
    static constexpr uint64_t kTailShares = 4;
    const uint64_t blocks_;
    const uint64_t divisor_;
    const uint64_t chunk_;
    std::atomic<uint64_t> next_{0};
};

thread_local const std::atomic<bool>* launchStop = nullptr;

bool stopped(const CpuLaunchState& state) { return state.stop != nullptr && state.stop->load(std::memory_order_relaxed); }

// Spreads the grid's blocks over the workers and returns when every block has run, or, once the launching
// thread's stop flag is set, when the chunks under way have.
void runGrid(const CpuLaunchState& state, const CpuKernelBody& body, const CpuKernelLaunch& launch,
             tbb::task_arena& arena) {
    const uint64_t blocks = launch.blockCount();
    if (blocks == 1 || (state.workerCount == 1 && state.stop == nullptr)) {
        runBlocks(state, body, launch, 0, blocks);
        return;
    }
    BlockDealer dealer(blocks, state.workerCount);
    auto work = [&] {
        for (uint64_t begin = 0, end = 0; !stopped(state) && dealer.next(begin, end);)
            runBlocks(state, body, launch, begin, end);
    };
    if (state.workerCount == 1) {
        work();
        return;
    }
    const uint64_t workers = std::min<uint64_t>(state.workerCount, blocks);
    // One dealing loop per worker slot; a slot whose worker arrives after the last chunk finds nothing left.
    arena.execute([&] {
        tbb::parallel_for(uint64_t(0), workers, [&](uint64_t) { work(); }, tbb::simple_partitioner());
    });
}

}  // namespace

CUresult launchKernel(CUfunction function, unsigned gridX, unsigned gridY, unsigned gridZ, unsigned blockX,
                      unsigned blockY, unsigned blockZ, unsigned sharedBytes, CUstream stream, void** parameters,
                      void** extra) {
    State& s = state();
    CpuLaunchState launch;
    std::string kernelSet;
    uint64_t contextId = 0;
    tbb::task_arena* arena = nullptr;
    {
        SharedLock lock(s.mutex);
        if (!s.initialized) return cudaResult::notInitialized;
        const Context* context = currentContext(s, &contextId);
        if (!context) return cudaResult::invalidContext;
        if (context->faulted) return cudaResult::launchFailed;
        const DecodedHandle h = decodeHandle(function);
        const auto module = s.modules.find(h.id);
        if (h.kind != HandleKind::function || module == s.modules.end() ||
            h.index >= module->second.kernelOmitted.size() || module->second.kernelOmitted[h.index] ||
            module->second.contextId != contextId || stream != nullptr)
            return cudaResult::invalidHandle;
        if (extra || !gridX || !gridY || !gridZ || !blockX || !blockY || !blockZ || gridY > 65535 || gridZ > 65535 ||
            blockZ > 64 || uint64_t(blockX) * blockY * blockZ > maxThreadsPerBlock || sharedBytes > maxSharedBytes)
            return cudaResult::invalidValue;
        const Module& m = module->second;
        kernelSet = m.kernelSet;
        launch.kernelName = moduleKernelNames()[h.index];
        launch.globals.resize(m.globalAddresses.size());
        for (size_t i = 0; i < m.globalAddresses.size(); ++i)
            if (m.globalAddresses[i])
                launch.globals[i] = {reinterpret_cast<std::byte*>(m.globalAddresses[i]), m.globalBytes[i]};
        launch.textures.reserve(m.textures.size());
        for (const TextureRef& t : m.textures) launch.textures.push_back(viewOf(s, t));
        launch.workerCount = s.workerCount;
        launch.stop = launchStop;
        arena = s.arena.get();
    }

    const auto kernel = findKernelBody(kernelSet, launch.kernelName);
    if (!kernel) return cudaResult::notFound;
    if (!kernel->parameterSizes.empty() && !parameters) return cudaResult::invalidValue;
    for (size_t i = 0; i < kernel->parameterSizes.size(); ++i) {
        if (!parameters[i]) return cudaResult::invalidValue;
        const size_t offset = launch.parameterBytes.size();
        launch.parameterOffsets.push_back(offset);
        launch.parameterBytes.resize(offset + kernel->parameterSizes[i]);
        std::memcpy(launch.parameterBytes.data() + offset, parameters[i], kernel->parameterSizes[i]);
    }
    launch.parameterSizes = kernel->parameterSizes;
    launch.grid[0] = gridX, launch.grid[1] = gridY, launch.grid[2] = gridZ;
    launch.block[0] = blockX, launch.block[1] = blockY, launch.block[2] = blockZ;
    launch.sharedBytes = sharedBytes;

    const CpuKernelLaunch view(launch);
    launch.published.store(true, std::memory_order_release);
    runGrid(launch, kernel->body, view, *arena);
    (void)launch.completedChunks.load(std::memory_order_acquire);

    if (launch.fault.load()) {
        Lock lock(s.mutex);
        const auto it = s.contexts.find(contextId);
        if (it != s.contexts.end() && !it->second.faulted) {
            it->second.faulted = true;
            std::lock_guard faultLock(launch.faultMutex);
            it->second.faultText = std::string(launch.kernelName) + ": " + launch.faultText;
        }
    }
    return cudaResult::success;
}

}  // namespace cpudriver::entry

void setCpuDriverLaunchStop(const std::atomic<bool>* stop) { cpudriver::entry::launchStop = stop; }

std::string_view CpuKernelLaunch::kernelName() const { return state_->kernelName; }
uint32_t CpuKernelLaunch::gridDim(int axis) const { return axis >= 0 && axis < 3 ? state_->grid[axis] : 1; }
uint32_t CpuKernelLaunch::blockDim(int axis) const { return axis >= 0 && axis < 3 ? state_->block[axis] : 1; }
uint32_t CpuKernelLaunch::sharedBytes() const { return state_->sharedBytes; }
uint64_t CpuKernelLaunch::blockCount() const {
    return uint64_t(state_->grid[0]) * state_->grid[1] * state_->grid[2];
}
unsigned CpuKernelLaunch::workerCount() const { return state_->workerCount; }
size_t CpuKernelLaunch::parameterCount() const { return state_->parameterSizes.size(); }
size_t CpuKernelLaunch::parameterSize(size_t index) const {
    return index < state_->parameterSizes.size() ? state_->parameterSizes[index] : 0;
}
const void* CpuKernelLaunch::parameter(size_t index) const {
    if (index >= state_->parameterSizes.size()) return nullptr;
    return state_->parameterBytes.data() + state_->parameterOffsets[index];
}

std::span<std::byte> CpuKernelLaunch::global(std::string_view name) const {
    const int i = cpudriver::moduleGlobalIndex(name);
    return i < 0 ? std::span<std::byte>() : state_->globals[size_t(i)];
}

const CpuTextureView& CpuKernelLaunch::texture(std::string_view name) const {
    static const CpuTextureView unbound;
    const int i = cpudriver::moduleTextureIndex(name);
    return i < 0 ? unbound : state_->textures[size_t(i)];
}

void CpuKernelLaunch::reportFault(const char* what) const {
    std::lock_guard lock(state_->faultMutex);
    if (!state_->fault.load(std::memory_order_relaxed)) state_->faultText = what ? what : "fault";
    state_->fault.store(true);
}

bool CpuKernelLaunch::faulted() const { return state_->fault.load(); }

namespace {

// The range a worker resolved last in a launch. Memory cannot be freed while a launch that uses it runs, so
// further accesses inside that range in the same launch need neither the driver's lock nor a search.
struct ResolvedRange {
    uint64_t launchId = 0;
    uintptr_t base = 0;
    uint64_t bytes = 0;
};
thread_local ResolvedRange lastResolved;

}  // namespace

size_t CpuKernelLaunch::deviceExtent(CUdeviceptr address) const {
    const uintptr_t p = uintptr_t(address);
    cpudriver::State& s = cpudriver::state();
    {
        std::shared_lock lock(s.mutex);
        uintptr_t base = 0;
        const cpudriver::Range* range = p ? cpudriver::findRange(s, p, 1, true, &base) : nullptr;
        if (range) return size_t(range->bytes - (p - base));
    }
    char text[128];
    std::snprintf(text, sizeof text, "address 0x%" PRIx64 " lies outside device memory", uint64_t(address));
    reportFault(text);
    return 0;
}

void* CpuKernelLaunch::resolve(CUdeviceptr address, size_t bytes) const {
    const uintptr_t p = uintptr_t(address);
    const ResolvedRange& last = lastResolved;
    if (last.launchId == state_->id && p >= last.base && p - last.base <= last.bytes &&
        bytes <= last.bytes - (p - last.base))
        return reinterpret_cast<void*>(p);
    cpudriver::State& s = cpudriver::state();
    {
        std::shared_lock lock(s.mutex);
        uintptr_t base = 0;
        const cpudriver::Range* range = p ? cpudriver::findRange(s, p, bytes, true, &base) : nullptr;
        if (range) {
            lastResolved = {state_->id, base, range->bytes};
            return reinterpret_cast<void*>(p);
        }
    }
    char text[128];
    std::snprintf(text, sizeof text, "%zu bytes at 0x%" PRIx64 " lie outside device memory", bytes, uint64_t(address));
    reportFault(text);
    return nullptr;
}
