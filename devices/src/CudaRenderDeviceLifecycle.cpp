// The life of a CUDA render device: enumeration, construction with the program choice, destruction, the
// memory counters, the one render thread, and binding to and unbinding from that thread.
#include "devices/CudaRenderDevice.h"

#include <juce_core/juce_core.h>

#include "cuda_driver/CpuLaunchStop.h"
#include "foundation/Log.h"
#include "render/device/RenderPassInterrupt.h"
#include "render/target/RenderThread.h"
#include "render/thread/DeviceRenderThread.h"

namespace Veltra {

int cudaDeviceLog = registerLogFlag(&cudaDeviceLog, 0, "\"cuda\"", "cuda",
                                    "Logs the construction, render threads and binding of the CUDA render devices.",
                                    false, false);

// The do/while makes the macro a single statement, usable in an unbraced if. The arguments are
// evaluated only while the flag is set, so they must not have side effects the code relies on.
#define CUDA_DEVICE_LOG(...)                                  \
    do {                                                      \
        if (cudaDeviceLog) logPrefixFmt("cuda", __VA_ARGS__); \
    } while (0)

namespace {

// The ordinal list of the driver, read once.
struct Enumeration {
    std::recursive_mutex mutex;
    std::vector<int32_t> ordinals;
    bool done = false;
};

Enumeration& enumeration() {
    static Enumeration state;
    return state;
}

// The width is widened to 64 bits first, so the product is not computed in 32 bits.
uint64_t arrayBytes(const DeviceArray1D& array) { return uint64_t(array.width) * array.texelSize; }
uint64_t arrayBytes(const DeviceArray2D& array) { return uint64_t(array.width) * array.height * array.texelSize; }

// The juce thread behind a render thread (null for a stand-in that is not one) and the calling thread.
juce::Thread* threadOf(RenderThread* thread) { return dynamic_cast<juce::Thread*>(thread); }

// A render thread is returned as its RenderThread pointer, because that base can sit at another
// address than the juce::Thread base. The logged value can then be compared with the render thread
// pointers in the other messages. Null for a thread that juce did not start.
void* callingThreadForLog() {
    juce::Thread* current = juce::Thread::getCurrentThread();
    if (auto* renderThread = dynamic_cast<RenderThread*>(current)) return renderThread;
    return current;
}

}  // namespace

// The ordinals are cached, but each call builds new device objects. A device's index is its
// position in the list, not its ordinal: ordinals 0 and 2 give the indices 0 and 1.
std::vector<std::unique_ptr<CudaRenderDevice>> enumerateCudaRenderDevices() {
    Enumeration& state = enumeration();
    std::vector<int32_t> ordinals;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (!state.done) {
            // A failed initialisation leaves done unset, so the next call tries the driver again.
            if (!initCudaDriver()) return {};
            state.ordinals = getCudaDeviceIds();
            state.done = true;
        }
        // Copied under the lock, so that the devices are constructed without holding it.
        ordinals = state.ordinals;
    }
    std::vector<std::unique_ptr<CudaRenderDevice>> devices;
    devices.reserve(ordinals.size());
    for (size_t i = 0; i < ordinals.size(); ++i)
        devices.push_back(std::make_unique<CudaRenderDevice>(ordinals[i], static_cast<uint32_t>(i)));
    return devices;
}

void resetCudaRenderDeviceEnumerationForTesting() {
    Enumeration& state = enumeration();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.ordinals.clear();
    state.done = false;
}

// How many image texture references each of the four kinds has. A compute model of 21 gets the
// smaller set and 30 already gets the larger one. Binding looks up each reference by kind and code
// and fails if one is missing, so the counts must agree with the loaded program.
std::array<uint32_t, 4> imageReferenceCounts(int32_t computeModel) {
    if (computeModel < 30) return {64, 32, 4, 4};
    return {144, 68, 10, 10};
}

// Binds nothing and loads no module: that waits for bindToRenderThread on the render thread. A
// device without a matching program is still constructed, so it can be listed, but its binding is
// refused.
CudaRenderDevice::CudaRenderDevice(int32_t ordinal, uint32_t deviceIndexValue)
    : CudaDevice(ordinal, deviceIndexValue), textures(*this, imageReferenceCounts(computeModel)) {
    // The textures write to the device's own usage record through this pointer, and
    // refreshedCounters copies that record into the published one.
    textures.memoryUsage = &memoryUsageRecord;
    textures.textureMode = 2;
    CUDA_DEVICE_LOG("device %u: constructing with ID %u, name '%s', thread %p", index, static_cast<uint32_t>(ordinal),
                    CudaDevice::name.c_str(), static_cast<void*>(renderThread_.load()));

    const CudaProgramImages images = cudaProgramImages();
    programKind = chooseCudaProgram(computeMajor, computeMinor, images);
    if (programKind == CUDA_PROGRAM_NONE)
        logError("device %u: failed to find a CUDA binary matching compute model %d.%d", index, computeMajor,
                 computeMinor);
    else
        program = images[programKind].data;

    memoryUsageRecord.total = totalMemory;
    // Seeds the published figures, so that a query made while a render thread exists but has not
    // bound yet still gets a total and an available size.
    publishedUsage_.total = totalMemory;
    publishedUsage_.available = availableMemory;
    kernelTable = std::make_unique<CudaKernelTable>(*this);
}

CudaRenderDevice::~CudaRenderDevice() {
    CUDA_DEVICE_LOG("device %u: destroying ...", index);
    // The owner is expected to delete the thread first. If it did not, the thread has to go now,
    // before the kernel table: its unbinding still calls the table and the device's other members.
    if (renderThread_.load() != nullptr) {
        logError("device %x: render thread should have been deleted before the device", index);
        deleteRenderThread();
    }
    kernelTable.reset();
    CUDA_DEVICE_LOG("device %u: ... destroyed", index);
}

// ---- memory counters ----

uint64_t CudaRenderDevice::dataTextureSlotBytes(uint32_t slot) const {
    uint64_t bytes = 0;
    for (const DataTextureStorage& storage : textures.slots[slot].storage) {
        bytes += storage.memory.size;
        bytes += uint64_t(storage.pitched.pitch) * storage.pitched.height;
        bytes += arrayBytes(storage.array1D);
        bytes += arrayBytes(storage.array2D);
    }
    return bytes;
}

// Walks objects that the render thread changes and takes no lock for them, so it may run only
// where ownsDeviceMemory holds or while that thread releases its resources.
CudaRenderDevice::MemoryCounters CudaRenderDevice::computeCounters() const {
    MemoryCounters c;
    // Both ends are included: slotRange(30, 33) adds four slots.
    auto slotRange = [&](uint32_t first, uint32_t last) {
        uint64_t bytes = 0;
        for (uint32_t slot = first; slot <= last; ++slot) bytes += dataTextureSlotBytes(slot);
        return bytes;
    };
    c.runtimeData = slotRange(0, 0) + slotRange(30, 33);
    // The operations, the work queue and the deep data exist only while the device is bound;
    // otherwise they add nothing.
    if (operations) {
        const CudaRenderOperations& ops = *operations;
        c.runtimeData += ops.pickBuffer.size + ops.renderScratch.size;
        c.filmBuffer += uint64_t(ops.previewBuffer.pitch) * ops.previewBuffer.height + ops.filmBuffer.size;
        for (const DeviceMemory* buffer : {&ops.postProcBuffer, &ops.postProcA, &ops.postProcB, &ops.padMask,
                                           &ops.padBuffer, &ops.filterPadBuffer})
            c.filmBuffer += buffer->size;
    }
    if (workQueue) {
        const CudaWorkQueue& q = *workQueue;
        c.runtimeData += q.pathState.size + q.queueCounter.size + q.queueCounts.size + q.chainState.size +
                         q.chainCounter.size;
        for (const DeviceMemory& entries : q.queueEntries) c.runtimeData += entries.size;
        // The two chain sample buffers are film output: counted once, with the film buffers.
        c.filmBuffer += q.chainSamples1.size + q.chainSamples2.size;
    }
    if (deepData) c.filmBuffer += deepData->deepBytes();
    c.geometry = slotRange(1, 21);
    c.nodeSystemData = slotRange(22, 27) + slotRange(29, 29);
    for (const auto& [key, entry] : textures.images()) {
        c.imageTextures += entry.linear.size + arrayBytes(entry.array2D);
        // Counted apart: the used total that refreshedCounters sums up leaves the out-of-core
        // images out.
        if (entry.outOfCoreData.isSet()) c.outOfCoreImages += entry.outOfCoreData.data()->byteSize();
    }
    return c;
}

// Tells whether the calling thread may walk the device's memory objects. While bound, only the
// bound thread may. While unbound, any thread may as long as there is no render thread. Between
// the creation of a render thread and its binding nobody may, since that thread could start
// allocating at any moment.
bool CudaRenderDevice::ownsDeviceMemory() const {
    const std::thread::id bound = boundThread_.load();
    if (bound != std::thread::id()) return bound == std::this_thread::get_id();
    return renderThread_.load() == nullptr;
}

// On the owning thread this recounts if memory has changed and publishes the result; any other
// thread gets the last published counters without touching the device's objects.
CudaRenderDevice::MemoryCounters CudaRenderDevice::refreshedCounters() const {
    std::lock_guard<std::mutex> lock(countersMutex_);
    if (ownsDeviceMemory()) {
        auto& self = const_cast<CudaRenderDevice&>(*this);
        if (self.memoryChanged) {
            counters_ = computeCounters();
            self.memoryChanged = false;
        }
        // Published even without a recount, because the available memory can change while the
        // device's own allocations stay the same.
        publishedUsage_ = memoryUsageRecord;
        publishedUsage_.used = counters_.runtimeData + counters_.filmBuffer + counters_.geometry +
                               counters_.nodeSystemData + counters_.imageTextures;
        publishedUsage_.available = availableMemory;
    }
    return counters_;
}

// Only reads the last count and never refreshes it, so it can lag behind until the owning thread
// calls refreshedCounters.
CudaRenderDevice::MemoryCounters CudaRenderDevice::memoryCounters() const {
    std::lock_guard<std::mutex> lock(countersMutex_);
    return counters_;
}

DeviceMemoryUsage CudaRenderDevice::memoryUsage() {
    // The first call takes and releases countersMutex_ itself. Locking before it would deadlock,
    // as a std::mutex cannot be locked twice by one thread.
    refreshedCounters();
    std::lock_guard<std::mutex> lock(countersMutex_);
    return publishedUsage_;
}

// ---- the render thread ----

RenderThread* CudaRenderDevice::createRenderThread(RenderTarget& target) {
    CUDA_DEVICE_LOG("device %u: creating new render thread (has %p)", index, static_cast<void*>(renderThread_.load()));
    if (renderThread_.load() != nullptr) {
        logError("device %u: can't create second render thread ...", index);
        return nullptr;
    }
    auto* thread = new DeviceRenderThread("CUDA thread " + juce::String(index), *this, target);
    RenderThread* expected = nullptr;
    // Two callers can both pass the test above, and the exchange lets just one of them install its
    // thread. The loser deletes a thread that was never started.
    if (!renderThread_.compare_exchange_strong(expected, thread)) {
        logError("device %u: can't create second render thread ...", index);
        delete thread;
        return nullptr;
    }
    CUDA_DEVICE_LOG("device %u: starting new render thread %p ...", index, static_cast<void*>(thread));
    // Started only once renderThread_ holds it: the new thread binds the device, and
    // bindToRenderThread compares the caller with that pointer.
    thread->startThread();
    CUDA_DEVICE_LOG("device %u: ... render thread %p started", index, static_cast<void*>(thread));
    return thread;
}

void CudaRenderDevice::deleteRenderThread() {
    RenderThread* thread = renderThread_.load();
    CUDA_DEVICE_LOG("device %u: deleting render thread %p ...", index, static_cast<void*>(thread));
    // The thread unbinds the device at the end of its loop, while it is still the device's render thread.
    delete thread;
    renderThread_.store(nullptr);
    CUDA_DEVICE_LOG("device %u: ... deleted render thread (now %p)", index, static_cast<void*>(renderThread_.load()));
}

// ---- binding ----

bool CudaRenderDevice::bindToRenderThread() {
    RenderThread* thread = renderThread_.load();
    CUDA_DEVICE_LOG("device %u: binding to render thread %p (1/2)...", index, static_cast<void*>(thread));
    // The messages 1/2 and 2/2 stand on either side of this lock, so a log that stops at the first
    // shows a wait for the mutex.
    std::lock_guard<PriorityInheritanceMutex> lock(mutex_);
    CUDA_DEVICE_LOG("device %u: binding to render thread %p (2/2)...", index, static_cast<void*>(thread));
    if (program == nullptr) {
        logError("device %u: no CUDA binary found - device can't be used", index);
        return false;
    }
    // A CUDA context is current per thread, so binding from any other thread would leave the
    // render thread without one.
    if (thread == nullptr || threadOf(thread) != juce::Thread::getCurrentThread()) {
        logError("device %u: can't bind to render thread (%p) in scope of other thread (%p)", index,
                 static_cast<void*>(thread), callingThreadForLog());
        return false;
    }
    if (!bindResources()) {
        logError("device %u: failed to initialize resources", index);
        // Releases whatever part was set up before the failure. It locks mutex_ again on the same
        // thread, so the mutex has to stay recursive.
        unbindFromRenderThread();
        return false;
    }
    CUDA_DEVICE_LOG("device %u: ... bound to render thread %p", index, static_cast<void*>(thread));
    return true;
}

// The order matters: the context comes first, then the module, then the globals, textures and
// kernels that are looked up in it. A failure returns at once and cleans up nothing;
// bindToRenderThread does that through the unbind.
bool CudaRenderDevice::bindResources() {
    if (!bindToCurrentThread()) return false;
    // Set as soon as the context is current, so that from here on only this thread counts the
    // device's memory.
    boundThread_.store(std::this_thread::get_id());
    if (!loadModule(program)) return false;
    if (!globals.findAll(*this)) return false;
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot) {
        if (!findTexture(textures.slots[slot].texture)) {
            logError("device %u: invalid data texture %d", index, static_cast<int>(slot));
            return false;
        }
    }
    for (uint32_t kind = 0; kind < 4; ++kind) {
        for (uint32_t code = 0; code < textures.imageReferenceCount(kind); ++code) {
            if (!findTexture(textures.imageReference(kind, static_cast<uint16_t>(code)))) {
                logError("device %d: Invalid image texture %d-%d", static_cast<int>(index), static_cast<int>(kind),
                         static_cast<int>(code));
                return false;
            }
        }
    }
    if (!kernelTable->bind()) return false;
    // The queue and deep globals are looked up for the launches that use them; binding does not depend on them.
    workQueue = std::make_unique<CudaWorkQueue>(*this);
    workQueue->findGlobal();
    deepData = std::make_unique<DeviceDeepImageData>(*this);
    deepData->findGlobal();
    // The operations over everything above, and the render loops they hand slices to, with the manager's
    // priority and the render thread's interrupt.
    operations = std::make_unique<CudaRenderOperations>(*this, *kernelTable, textures, *workQueue, *deepData, globals);
    sequences = std::make_unique<CudaRenderSequences>(priority_.load(), randomState());
    // The operations keep a plain pointer to the sequences, which is why releaseResources drops
    // the operations first.
    operations->sequences = sequences.get();
    operations->interrupt = dynamic_cast<RenderPassInterrupt*>(renderThread_.load());
    // Binding runs on the render thread: its launches end early once the thread is asked to stop.
    setCpuDriverLaunchStop(operations->interrupt != nullptr ? operations->interrupt->stopFlag() : nullptr);
    return true;
}

void CudaRenderDevice::unbindFromRenderThread() {
    RenderThread* thread = renderThread_.load();
    CUDA_DEVICE_LOG("device %u: unbinding from render thread %p (1/2)...", index, static_cast<void*>(thread));
    std::lock_guard<PriorityInheritanceMutex> lock(mutex_);
    CUDA_DEVICE_LOG("device %u: unbinding from render thread %p (2/2)...", index, static_cast<void*>(thread));
    if (thread == nullptr) {
        logError("device %u: can't unbind because device is not bound", index);
        return;
    }
    if (threadOf(thread) != juce::Thread::getCurrentThread()) {
        logError("device %u: can't unbind from render thread in scope of other thread", index);
        return;
    }
    releaseResources();
    CUDA_DEVICE_LOG("device %u: ... unbound from render thread %p", index, static_cast<void*>(thread));
}

// Undoes bindResources, and also serves a binding that failed halfway, hence the null tests.
// Everything that lives in the context is released before the module is unloaded and the context
// is unbound. The kernel table object itself stays for the next binding.
void CudaRenderDevice::releaseResources() {
    kernelTable->release();
    textures.releaseAllDataTextures(0);
    textures.releaseAllDataTextures(1);
    textures.releaseEverything();
    // The film, tonemap, preview, post-processing, pick, white-point and scratch buffers, the film pins and the
    // registered host memory.
    if (operations) operations->release();
    // The operations hold references to the work queue and the deep data, so they go before both.
    operations.reset();
    sequences.reset();
    // The references belong to the module and are cleared while it is still loaded.
    for (DataTextureSlot& slot : textures.slots) resetTexture(slot.texture);
    for (uint32_t kind = 0; kind < 4; ++kind)
        for (uint32_t code = 0; code < textures.imageReferenceCount(kind); ++code)
            resetTexture(textures.imageReference(kind, static_cast<uint16_t>(code)));
    globals.resetAll(*this);
    if (workQueue) workQueue->releaseWorkQueue();
    workQueue.reset();
    deepData.reset();
    unloadModule();
    unbindFromCurrentThread();
    textures.boundContext = 0;
    {
        // The counters of an unbound device are all zero.
        std::lock_guard<std::mutex> lock(countersMutex_);
        // Counted after the owners are gone, so the figures reflect the release.
        counters_ = computeCounters();
        memoryChanged = false;
        publishedUsage_ = memoryUsageRecord;
        publishedUsage_.used = counters_.runtimeData + counters_.filmBuffer + counters_.geometry +
                               counters_.nodeSystemData + counters_.imageTextures;
        publishedUsage_.available = availableMemory;
    }
    // Cleared last: until here other threads must keep using the published counters. Afterwards
    // the existing render thread still keeps them from counting, until deleteRenderThread clears
    // its pointer.
    boundThread_.store(std::thread::id());
}

}  // namespace Veltra
