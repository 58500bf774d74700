// The fake device manager of the tests.
#include "rendertestsupport/FakeRenderDeviceManager.h"

namespace testsupport {

// Keeps one fake device and one state entry per index and moves render threads in and out of the
// entries. startRenderThreads gives each active entry without a thread a new one, provided a
// target was set; setActive with false and stopRendering take threads away again. Both removals
// clear the entry under the mutex and delete the thread after releasing it, an order that must be
// kept to avoid a deadlock.
FakeRenderDeviceManager::FakeRenderDeviceManager(uint32_t deviceCount) : entries_(deviceCount) {
    for (uint32_t i = 0; i < deviceCount; ++i) devices_.push_back(std::make_unique<FakeRenderDevice>(i));
}

void FakeRenderDeviceManager::setActive(uint32_t index, bool active) {
    bool deleteThread = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (index >= entries_.size()) return;
        Entry& entry = entries_[index];
        deleteThread = !active && entry.thread != nullptr;
        if (deleteThread) entry.thread = nullptr;
        // Activating starts nothing by itself; the thread comes with the next startRenderThreads.
        entry.active = active;
    }
    // Joined without the mutex, which the render thread asks (isDeviceUsedForTonemapping) before it can stop.
    if (deleteThread) devices_[index]->deleteRenderThread();
}

bool FakeRenderDeviceManager::isActive(uint32_t index) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return index < entries_.size() && entries_[index].active;
}

void FakeRenderDeviceManager::setUsedForTonemapping(uint32_t index, bool used) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (index < entries_.size()) entries_[index].usedForTonemapping = used;
}

void FakeRenderDeviceManager::setThreadFailed(uint32_t index, bool failed) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (index < entries_.size()) entries_[index].threadFailed = failed;
}

void FakeRenderDeviceManager::setRenderTarget(Veltra::RenderTarget* target) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    target_ = target;
}

void FakeRenderDeviceManager::setStopRenderingHook(std::function<void()> hook) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stopHook_ = std::move(hook);
}

int FakeRenderDeviceManager::startRenderThreadsCalls() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return startCalls_;
}

int FakeRenderDeviceManager::stopRenderingCalls() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return stopCalls_;
}

Veltra::RenderDevice* FakeRenderDeviceManager::device(uint32_t index) const {
    // Read without the mutex: the constructor fills the device list and no method below changes
    // it. An index past the end gives null.
    return index < devices_.size() ? devices_[index].get() : nullptr;
}

uint32_t FakeRenderDeviceManager::activeDeviceCount(uint32_t* failedCount) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    uint32_t active = 0;
    uint32_t failed = 0;
    for (const Entry& entry : entries_) {
        active += entry.active ? 1 : 0;
        // A failure counts only while the device is active and has a thread. Three active devices,
        // one marked failed but without a thread, give 3 active and 0 failed.
        failed += entry.active && entry.thread != nullptr && entry.threadFailed ? 1 : 0;
    }
    if (failedCount != nullptr) *failedCount = failed;
    return active;
}

bool FakeRenderDeviceManager::isDeviceUsedForTonemapping(uint32_t index) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return index < entries_.size() && entries_[index].usedForTonemapping;
}

void FakeRenderDeviceManager::startRenderThreads() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++startCalls_;
    // The call has been counted by now, even though nothing starts without a target.
    if (target_ == nullptr) return;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // Makes repeated calls harmless: a device that already has a thread keeps it.
        if (!entry.active || entry.thread != nullptr) continue;
        entry.thread = devices_[i]->createRenderThread(*target_);
        // A device that refuses a thread drops out of the active count and is not tried again
        // until setActive turns it back on.
        if (entry.thread == nullptr) entry.active = false;
    }
}

void FakeRenderDeviceManager::stopRendering() {
    std::function<void()> hook;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        ++stopCalls_;
        hook = stopHook_;
    }
    // Runs while the threads still exist and without the mutex, so the hook may wait for another
    // thread that is calling this manager.
    if (hook) hook();
    std::vector<FakeRenderDevice*> stopping;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].thread == nullptr) continue;
            stopping.push_back(devices_[i].get());
            // The entry stays active, so a later startRenderThreads gives the device a new thread.
            // Clearing it here also keeps a second stopRendering from deleting the same thread
            // again.
            entries_[i].thread = nullptr;
        }
    }
    // Joined without the mutex, which a render thread may be waiting for.
    for (FakeRenderDevice* device : stopping) device->deleteRenderThread();
}

}  // namespace testsupport
