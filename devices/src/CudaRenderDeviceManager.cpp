// The render device manager: its queries, the per-device flags, activation and the start and stop of the
// render threads.
#include "devices/CudaRenderDeviceManager.h"

#include <algorithm>

#include <juce_core/juce_core.h>

#include "devices/CudaRenderDevice.h"
#include "foundation/Log.h"
#include "render/target/RenderTarget.h"
#include "render/target/RenderThread.h"
#include "render/thread/DeviceRenderThread.h"

namespace Veltra {
namespace {

using Lock = std::lock_guard<PriorityInheritanceMutex>;

// The pointers are moved one by one, as a vector of derived pointers does not convert to a vector
// of base pointers.
std::vector<std::unique_ptr<RenderDevice>> cudaDevices() {
    std::vector<std::unique_ptr<RenderDevice>> devices;
    for (auto& device : enumerateCudaRenderDevices()) devices.push_back(std::move(device));
    return devices;
}

// The order of the list and duplicates in it do not matter, and an index beyond the devices simply
// never matches.
bool listed(const std::vector<uint32_t>& indices, uint32_t index) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

std::vector<int> asInts(const std::vector<uint32_t>& indices) { return {indices.begin(), indices.end()}; }

}  // namespace

CudaRenderDeviceManager::CudaRenderDeviceManager(RenderTarget* renderTarget)
    : CudaRenderDeviceManager(renderTarget, cudaDevices()) {}

// The later initialisers read devices_.size(), so devices_ must stay declared ahead of the entries
// and the two arrays. The flags live in fixed arrays because atomics can be neither copied nor
// moved, which a growing vector would need.
CudaRenderDeviceManager::CudaRenderDeviceManager(RenderTarget* renderTarget,
                                                 std::vector<std::unique_ptr<RenderDevice>> devices)
    : renderTarget_(renderTarget),
      devices_(std::move(devices)),
      entries_(devices_.size()),
      priorities_(new DevicePriority[devices_.size()]),
      useForTonemapping_(new std::atomic<bool>[devices_.size()]) {
    for (size_t i = 0; i < devices_.size(); ++i) {
        priorities_[i].renderPriority.store(renderPriority_.load());
        priorities_[i].usesPriority.store(devices_[i]->usesPriority);
        useForTonemapping_[i].store(devices_[i]->useForTonemapping);
        // The device keeps a pointer into priorities_ and sees later changes through it. The array
        // must therefore never be reallocated while devices exist.
        if (auto* cuda = dynamic_cast<CudaRenderDevice*>(devices_[i].get())) cuda->setPriority(&priorities_[i]);
    }
    activateAllDevices();
}

CudaRenderDeviceManager::~CudaRenderDeviceManager() {
    // Done before the lock is taken, because deleting the threads must happen outside mutex_. No
    // thread may still be running when the devices are destroyed below.
    stopRenderThreads();
    Lock lock(mutex_);
    // Takes back the pointers into priorities_ before the array goes away.
    for (auto& device : devices_)
        if (auto* cuda = dynamic_cast<CudaRenderDevice*>(device.get())) cuda->setPriority(nullptr);
    devices_.clear();
    entries_.clear();
    activeCount_ = 0;
}

// Returns true for a bad index, the opposite of isValid, so that callers can leave early with one
// test.
bool CudaRenderDeviceManager::logInvalid(uint32_t index) const {
    if (isValid(index)) return false;
    logError("invalid device index %u", index);
    return true;
}

// ---- queries ----

RenderDevice* CudaRenderDeviceManager::device(uint32_t index) const {
    // Needs no lock: the list of devices does not change between construction and destruction.
    return isValid(index) ? devices_[index].get() : nullptr;
}

bool CudaRenderDeviceManager::isSupportedDevice(uint32_t index) const {
    Lock lock(mutex_);
    return isValid(index) && devices_[index]->isSupported();
}

bool CudaRenderDeviceManager::deviceActivity(uint32_t index) const {
    Lock lock(mutex_);
    return isValid(index) && entries_[index].active;
}

// A device counts as failed only if it is active and its render thread reports an error, so
// without threads the failed count is 0. The pointer may be null.
uint32_t CudaRenderDeviceManager::activeDeviceCount(uint32_t* failedCount) const {
    Lock lock(mutex_);
    if (failedCount) {
        *failedCount = 0;
        for (const Entry& entry : entries_)
            if (entry.active && entry.renderThread && entry.renderThread->errorCode() != 0) ++*failedCount;
    }
    return activeCount_;
}

std::vector<uint32_t> CudaRenderDeviceManager::activeDeviceIndices() const {
    Lock lock(mutex_);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].active) indices.push_back(i);
    return indices;
}

std::vector<RenderDevice*> CudaRenderDeviceManager::activeDevices() const {
    std::vector<RenderDevice*> result;
    // The indices are gathered under the mutex, the pointers after it is released. The pointers
    // stay valid, but a device's activity may have changed by the time the caller uses the list.
    for (uint32_t index : activeDeviceIndices()) result.push_back(devices_[index].get());
    return result;
}

std::vector<uint32_t> CudaRenderDeviceManager::inactiveDeviceIndices() const {
    Lock lock(mutex_);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].active) indices.push_back(i);
    return indices;
}

std::vector<RenderDevice*> CudaRenderDeviceManager::inactiveDevices() const {
    std::vector<RenderDevice*> result;
    for (uint32_t index : inactiveDeviceIndices()) result.push_back(devices_[index].get());
    return result;
}

// Reads the atomic copy without the mutex, so asking never waits for an activation in progress.
bool CudaRenderDeviceManager::deviceUsesPriority(uint32_t index) const {
    return isValid(index) && priorities_[index].usesPriority.load();
}

// The reference follows later changes and lives as long as the manager. An invalid index gets a
// shared default object, as a reference has to name something.
const DevicePriority& CudaRenderDeviceManager::devicePriority(uint32_t index) const {
    static const DevicePriority never;
    return isValid(index) ? priorities_[index] : never;
}

std::vector<uint32_t> CudaRenderDeviceManager::priorityDeviceIndices() const {
    Lock lock(mutex_);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < devices_.size(); ++i)
        if (devices_[i]->usesPriority) indices.push_back(i);
    return indices;
}

bool CudaRenderDeviceManager::isDeviceUsedForTonemapping(uint32_t index) const {
    return isValid(index) && useForTonemapping_[index].load();
}

std::vector<uint32_t> CudaRenderDeviceManager::tonemapDeviceIndices() const {
    Lock lock(mutex_);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < devices_.size(); ++i)
        if (devices_[i]->useForTonemapping) indices.push_back(i);
    return indices;
}

// The first matching test decides, so an unsupported device is never reported as disabled. An
// active device without a thread is ENABLED; with a thread it is ACTIVE_OK for error code 0 and
// ACTIVE_FAILED for any other.
RenderDeviceState CudaRenderDeviceManager::renderDeviceState(uint32_t index) const {
    Lock lock(mutex_);
    if (logInvalid(index)) return RENDER_DEVICE_STATE_UNKNOWN;
    const Entry& entry = entries_[index];
    if (!devices_[index]->isSupported()) return RENDER_DEVICE_STATE_NOT_SUPPORTED;
    if (!entry.active) return RENDER_DEVICE_STATE_DISABLED;
    if (!entry.renderThread) return RENDER_DEVICE_STATE_ENABLED;
    return entry.renderThread->errorCode() == 0 ? RENDER_DEVICE_STATE_ACTIVE_OK : RENDER_DEVICE_STATE_ACTIVE_FAILED;
}

// A 0 can mean no error, no render thread or an invalid index; renderDeviceState tells these
// apart.
int32_t CudaRenderDeviceManager::renderDeviceErrorCode(uint32_t index) const {
    Lock lock(mutex_);
    if (logInvalid(index)) return 0;
    const RenderThread* thread = entries_[index].renderThread;
    return thread ? thread->errorCode() : 0;
}

std::string CudaRenderDeviceManager::renderDeviceErrorMessage(uint32_t index) const {
    Lock lock(mutex_);
    if (logInvalid(index)) return {};
    return entries_[index].renderThread ? devices_[index]->errorMessage() : std::string();
}

DeviceMemUsageStatistics CudaRenderDeviceManager::getDeviceMemUsageStatistics(uint32_t index) const {
    Lock lock(mutex_);
    DeviceMemUsageStatistics statistics;
    if (!isValid(index)) return statistics;
    RenderDevice& device = *devices_[index];
    const DeviceMemoryUsage usage = device.memoryUsage();
    statistics.total = usage.total;
    statistics.runtimeData = device.runtimeDataMemory();
    statistics.filmBuffer = device.filmBufferMemory();
    statistics.geometry = device.geometryMemory();
    statistics.nodeSystemData = device.nodeSystemDataMemory();
    statistics.imageTextures = device.imageTextureMemory();
    // Saturating: a device whose free figure is stale can report more than its total.
    const uint64_t taken = usage.available > UINT64_MAX - usage.used ? UINT64_MAX : usage.available + usage.used;
    // With a total of 8, 5 available and 2 used, 1 is unavailable; with 7 available and 2 used the
    // result is 0 and does not wrap around.
    statistics.unavailable = usage.total > taken ? usage.total - taken : 0;
    return statistics;
}

DevicePciIds CudaRenderDeviceManager::getDevicePciIds(uint32_t index) const {
    Lock lock(mutex_);
    if (!isValid(index)) return {};
    return {devices_[index]->pciBusId(), devices_[index]->pciDeviceId()};
}

// ---- flags and priority ----

void CudaRenderDeviceManager::setFlag(uint32_t index, bool value, bool RenderDevice::*field,
                                      std::atomic<bool>* copies) {
    // The caller holds mutex_. The plain field serves the queries that lock and the atomic copy
    // those that do not, so both must be written together.
    if (!isValid(index)) return;
    devices_[index].get()->*field = value;
    copies[index].store(value);
}

void CudaRenderDeviceManager::setUsesPriority(uint32_t index, bool uses) {
    if (!isValid(index)) return;
    devices_[index]->usesPriority = uses;
    priorities_[index].usesPriority.store(uses);
}

void CudaRenderDeviceManager::setDeviceUsesPriority(uint32_t index, bool uses) {
    Lock lock(mutex_);
    setUsesPriority(index, uses);
}

void CudaRenderDeviceManager::setPriorityDevices(const std::vector<uint32_t>& indices) {
    Lock lock(mutex_);
    // Replaces the whole set: with three devices and the list {2}, devices 0 and 1 lose the flag
    // and 2 gets it.
    for (uint32_t i = 0; i < devices_.size(); ++i) setUsesPriority(i, listed(indices, i));
}

void CudaRenderDeviceManager::setUseDeviceForTonemapping(uint32_t index, bool use) {
    Lock lock(mutex_);
    setFlag(index, use, &RenderDevice::useForTonemapping, useForTonemapping_.get());
}

void CudaRenderDeviceManager::setTonemapDevices(const std::vector<uint32_t>& indices) {
    Lock lock(mutex_);
    for (uint32_t i = 0; i < devices_.size(); ++i)
        setFlag(i, listed(indices, i), &RenderDevice::useForTonemapping, useForTonemapping_.get());
}

void CudaRenderDeviceManager::useAllDevicesForTonemapping() {
    Lock lock(mutex_);
    for (uint32_t i = 0; i < devices_.size(); ++i)
        setFlag(i, true, &RenderDevice::useForTonemapping, useForTonemapping_.get());
}

void CudaRenderDeviceManager::setRenderPriority(uint32_t priority) {
    // A value out of range is refused as a whole, and the former priority stays in force.
    if (priority > PRIORITY_HIGH) {
        logError("Invalid render priority specified!");
        return;
    }
    // Under the mutex, so that two changes cannot leave the devices' copies disagreeing.
    Lock lock(mutex_);
    renderPriority_.store(priority);
    for (uint32_t i = 0; i < devices_.size(); ++i) priorities_[i].renderPriority.store(priority);
}

// ---- activation ----

bool CudaRenderDeviceManager::targetIsRendering() const {
    // A manager without a target counts as not rendering, so a true result also means that
    // renderTarget_ can be dereferenced.
    return renderTarget_ != nullptr && renderTarget_->isRendering();
}

void CudaRenderDeviceManager::activateAllDevices() {
    // Asked before mutex_ is taken, so the target is not called with the mutex held. The setters
    // below do the same.
    const bool rendering = targetIsRendering();
    Lock lock(mutex_);
    for (uint32_t i = 0; i < devices_.size(); ++i) {
        // Unsupported devices get both flags too, but they stay inactive.
        setUsesPriority(i, true);
        setFlag(i, true, &RenderDevice::useForTonemapping, useForTonemapping_.get());
        if (devices_[i]->isSupported()) activateDevice(i, rendering);
    }
}

// The caller holds mutex_. Does nothing for a device that is already active, so activeCount_
// counts each device once.
void CudaRenderDeviceManager::activateDevice(uint32_t index, bool rendering) {
    if (!isValid(index) || !devices_[index]->isSupported()) return;
    Entry& entry = entries_[index];
    if (entry.active) return;
    if (rendering) {
        RenderThread* thread = devices_[index]->createRenderThread(*renderTarget_);
        // Without its thread the device stays inactive and uncounted, rather than being listed as
        // active while it renders nothing.
        if (thread == nullptr) return;
        entry.renderThread = thread;
    }
    entry.active = true;
    ++activeCount_;
}

// The first half of stopping a thread, under mutex_: it signals the thread but does not wait. The
// entry forgets the thread at once, so no query can reach it while it is being deleted. The
// stopping mark keeps startRenderThreads away until deleteThreads has finished.
void CudaRenderDeviceManager::beginStopping(uint32_t index, std::vector<uint32_t>& threadsToDelete) {
    Entry& entry = entries_[index];
    if (entry.renderThread == nullptr) return;
    if (auto* thread = dynamic_cast<juce::Thread*>(entry.renderThread)) thread->signalThreadShouldExit();
    entry.renderThread = nullptr;
    entry.stopping = true;
    threadsToDelete.push_back(index);
}

// The caller holds mutex_ and must afterwards pass the collected indices to deleteThreads without
// it. A device with no thread is only marked inactive and adds no index.
void CudaRenderDeviceManager::deactivateDevice(uint32_t index, std::vector<uint32_t>& threadsToDelete) {
    if (!isValid(index) || !devices_[index]->isSupported()) return;
    Entry& entry = entries_[index];
    if (!entry.active) return;
    beginStopping(index, threadsToDelete);
    entry.active = false;
    --activeCount_;
}

// The second half of stopping. Callers hold stopMutex_ but not mutex_: ending a thread can take a
// while, and queries must be able to go on meanwhile. The stopping marks are cleared only once all
// the threads are gone.
void CudaRenderDeviceManager::deleteThreads(const std::vector<uint32_t>& indices) {
    for (uint32_t index : indices) devices_[index]->deleteRenderThread();
    Lock lock(mutex_);
    for (uint32_t index : indices) entries_[index].stopping = false;
}

void CudaRenderDeviceManager::setActiveDevices(const std::vector<uint32_t>& indices) {
    // Taken before mutex_ here and in the other stopping methods; the reverse order could
    // deadlock. It is held until the threads are deleted, so the next change of activity does not
    // ask a device for a new thread while it still has its old one, which createRenderThread would
    // refuse.
    std::lock_guard<std::mutex> stopping(stopMutex_);
    const bool rendering = targetIsRendering();
    std::vector<uint32_t> threadsToDelete;
    {
        Lock lock(mutex_);
        // Every departing thread is told to stop before any of them is waited for.
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            if (listed(indices, i)) continue;
            if (auto* thread = dynamic_cast<juce::Thread*>(entries_[i].renderThread)) thread->signalThreadShouldExit();
        }
        // With devices 0 and 1 active and {1, 2} requested, 0 is deactivated here and 2 activated
        // below, while 1 keeps its running thread.
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (!listed(indices, i) && entries_[i].active) deactivateDevice(i, threadsToDelete);
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (listed(indices, i) && !entries_[i].active) activateDevice(i, rendering);
    }
    deleteThreads(threadsToDelete);
}

void CudaRenderDeviceManager::setDeviceActivity(uint32_t index, bool active) {
    std::lock_guard<std::mutex> stopping(stopMutex_);
    const bool rendering = targetIsRendering();
    std::vector<uint32_t> threadsToDelete;
    {
        Lock lock(mutex_);
        // Nothing changes for an invalid or unsupported device or one already in the wanted state,
        // so repeated calls are harmless.
        if (!isValid(index) || !devices_[index]->isSupported() || entries_[index].active == active) return;
        if (active)
            activateDevice(index, rendering);
        else
            deactivateDevice(index, threadsToDelete);
    }
    deleteThreads(threadsToDelete);
}

void CudaRenderDeviceManager::startRenderThreads() {
    Lock lock(mutex_);
    if (renderTarget_ == nullptr) return;
    std::vector<uint32_t> none;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // This method does not take stopMutex_, so it can run while deleteThreads is at work. The
        // stopping mark then makes it pass over devices whose old thread still exists.
        if (!entry.active || entry.renderThread != nullptr || entry.stopping) continue;
        entry.renderThread = devices_[i]->createRenderThread(*renderTarget_);
        // The entry has no thread at this point, so the deactivation only clears the flag and the
        // count, and the list stays empty.
        if (entry.renderThread == nullptr) deactivateDevice(i, none);
    }
}

// The devices stay active and lose only their threads, so startRenderThreads can bring the same
// set back.
void CudaRenderDeviceManager::stopRenderThreads() {
    std::lock_guard<std::mutex> stopping(stopMutex_);
    std::vector<uint32_t> threadsToDelete;
    {
        Lock lock(mutex_);
        for (uint32_t i = 0; i < entries_.size(); ++i) beginStopping(i, threadsToDelete);
    }
    deleteThreads(threadsToDelete);
}

void CudaRenderDeviceManager::stopRendering() {
    // The target gives up its nodes before the threads are stopped. Without a target only the
    // threads are stopped.
    if (renderTarget_ != nullptr) renderTarget_->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
    stopRenderThreads();
}

// ---- the preferences' and previews' view ----

std::vector<int> CudaRenderDeviceManager::Access::activeDeviceIndices() const {
    return asInts(manager_.activeDeviceIndices());
}

std::vector<int> CudaRenderDeviceManager::Access::priorityDeviceIndices() const {
    return asInts(manager_.priorityDeviceIndices());
}

std::vector<int> CudaRenderDeviceManager::Access::tonemapDeviceIndices() const {
    return asInts(manager_.tonemapDeviceIndices());
}

// True only on a render thread of one of this manager's own devices. Threads of another manager,
// other juce threads and threads that juce did not start all give false.
bool CudaRenderDeviceManager::Access::isRenderThread() const {
    const auto* thread = dynamic_cast<const DeviceRenderThread*>(juce::Thread::getCurrentThread());
    if (thread == nullptr) return false;
    for (const auto& device : manager_.devices_)
        if (device.get() == thread->device()) return true;
    return false;
}

}  // namespace Veltra
