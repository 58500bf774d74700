// The preview request queue, the delivery protocol with the render threads and the synchronous preview.
#include "nodetypes/preview/MaterialPreviewManager.h"

#include <cstring>

#include "foundation/Log.h"
#include "nodetypes/services/SettingsServices.h"

namespace Veltra {

namespace {

// The callback of previewSync: copies a fitting result into the caller's buffer and wakes the caller.
class Blocker : public PreviewRenderCallback {
public:
    // The pixel buffer is borrowed: the caller provides width x height x 4 bytes and keeps them
    // alive until no callback can run any more.
    Blocker(uint8_t* pixels, uint32_t width, uint32_t height) : pixels_(pixels), width_(width), height_(height) {}

    void onPreviewRendered(uint32_t /*id*/, const RefPtr<PreviewResult>& result) override {
        // The pixels are copied before done_ is set under the lock, so a waiter that sees done_
        // also sees a finished image.
        const bool copied = copy(result.get());
        std::lock_guard lock(mutex_);
        success_ = copied;
        done_ = true;
        arrived_.notify_all();
    }

    // True when a result arrived within the timeout.
    bool waitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // The predicate covers a result that arrived before the wait began as well as spurious
        // wake-ups.
        return arrived_.wait_for(lock, timeout, [this] { return done_; });
    }
    bool done() {
        std::lock_guard lock(mutex_);
        return done_;
    }
    bool success() {
        std::lock_guard lock(mutex_);
        return success_;
    }

private:
    bool copy(const PreviewResult* result) const {
        // Only a single non-HDR buffer of exactly the requested size is accepted; everything else,
        // including a null result, leaves the caller's pixels untouched and counts as failure.
        if (result == nullptr || result->isHdr() || result->bufferCount() != 1) return false;
        if (result->width() != width_ || result->height() != height_) return false;
        const uint8_t* source = result->bufferAt(0);
        const uint64_t pitch = result->bufferPitch(0);
        const uint64_t rowBytes = static_cast<uint64_t>(width_) * 4;
        if (source == nullptr || pitch < rowBytes) return false;
        // Copying row by row drops the padding of the source: with a width of 100 and a pitch of
        // 512, row 2 is read from byte 1024 and written to byte 800. The offsets are computed in
        // 64 bits, so large images don't wrap.
        for (uint32_t y = 0; y < height_; ++y) std::memcpy(pixels_ + y * rowBytes, source + y * pitch, rowBytes);
        return true;
    }

    uint8_t* pixels_;
    uint32_t width_;
    uint32_t height_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    bool done_ = false;
    bool success_ = false;
};

}  // namespace

MaterialPreviewManager::MaterialPreviewManager() = default;

MaterialPreviewManager::~MaterialPreviewManager() = default;

// Leaves the callback and the job alone, so updateRequest can refill a waiting request without
// losing who is to be notified.
void MaterialPreviewManager::fill(PreviewRequest& request, const PreviewShaderSystem& shaders, uint16_t rootNode,
                                  uint32_t maxSamples, uint64_t size, float objectSize, PreviewType type) {
    request.shaderData = shaders.shaderData();
    request.rootNode = rootNode;
    request.maxSamples = maxSamples;
    // The size packs the width into the low and the height into the high 32 bits:
    // 0x0000010000000200 is 512 wide and 256 high.
    request.width = static_cast<uint32_t>(size & 0xFFFFFFFFu);
    request.height = static_cast<uint32_t>(size >> 32);
    request.objectSize = objectSize;
    request.previewType = type;
    request.materialFlags = shaders.firstMaterialFlags();
}

uint32_t MaterialPreviewManager::queueRequest(const PreviewShaderSystem& shaders, uint16_t rootNode,
                                              uint32_t maxSamples, uint64_t size, PreviewType type, float objectSize,
                                              PreviewRenderCallback* callback) {
    std::lock_guard lock(mutex_);
    auto request = std::make_unique<PreviewRequest>();
    fill(*request, shaders, rootNode, maxSamples, size, objectSize, type);
    request->callback = callback;
    const uint32_t id = nextRequestId_++;
    // Id 0 is skipped when the counter wraps, because takeRequest uses it to say that the queue is
    // empty.
    if (nextRequestId_ == 0) nextRequestId_ = 1;
    // The request is complete and queued before the render threads are started, so a new thread
    // finds it as soon as the lock is free.
    pendingRequests_[id] = std::move(request);
    // The device manager's lock is taken inside ours, never the other way round.
    if (RenderDeviceAccess* devices = SettingsServices::deviceAccess()) devices->startRenderThreads();
    return id;
}

// Works only while the request is still waiting. Once a render thread has taken it, the result is
// false and nothing changes.
bool MaterialPreviewManager::updateRequest(uint32_t id, const PreviewShaderSystem& shaders, uint16_t rootNode,
                                           uint32_t maxSamples, uint64_t size, float objectSize, PreviewType type) {
    std::lock_guard lock(mutex_);
    auto entry = pendingRequests_.find(id);
    if (entry == pendingRequests_.end()) return false;
    fill(*entry->second, shaders, rootNode, maxSamples, size, objectSize, type);
    return true;
}

// Also reaches requests being rendered: requestState passes the new limit to the render thread,
// and deliverResult measures results against it.
bool MaterialPreviewManager::setRequestMaxSamples(uint32_t id, uint32_t maxSamples) {
    std::lock_guard lock(mutex_);
    for (auto* requests : {&pendingRequests_, &activeRequests_}) {
        auto entry = requests->find(id);
        if (entry != requests->end()) {
            entry->second->maxSamples = maxSamples;
            return true;
        }
    }
    return false;
}

void MaterialPreviewManager::cancelRequest(uint32_t id) {
    std::unique_lock lock(mutex_);
    // A request removed from either map can no longer be delivered, so its callback will not run
    // and there is nothing to wait for.
    if (pendingRequests_.erase(id) != 0 || activeRequests_.erase(id) != 0) return;
    // A callback that cancels its own request must not wait for itself.
    deliveryDone_.wait(lock, [&] {
        // An id in neither map may be in the middle of its callback. The wait gives up the mutex,
        // which lets deliverResult remove the id; on return the caller may destroy the callback,
        // unless it is calling from within it.
        auto running = delivering_.find(id);
        return running == delivering_.end() || running->second == std::this_thread::get_id();
    });
}

void MaterialPreviewManager::takeRequest(PreviewRequest& request, uint32_t& id) {
    std::lock_guard lock(mutex_);
    if (pendingRequests_.empty()) {
        id = 0;
        return;
    }
    auto oldest = pendingRequests_.begin();
    id = oldest->first;
    // The render thread works on a copy while the original moves to the active map. Later changes
    // of the sample limit reach only the original, so the thread has to ask requestState for them.
    request = *oldest->second;
    activeRequests_[id] = std::move(oldest->second);
    pendingRequests_.erase(oldest);
}

// False means that the request is no longer active, either cancelled or already delivered, and the
// job was not recorded.
bool MaterialPreviewManager::setRequestTarget(uint32_t id, void* job) {
    std::lock_guard lock(mutex_);
    auto entry = activeRequests_.find(id);
    if (entry == activeRequests_.end()) return false;
    entry->second->job = job;
    return true;
}

// Lets a render thread find out in one call whether its request still exists and how many samples
// it now wants; maxSamples is left unchanged when it doesn't.
bool MaterialPreviewManager::requestState(uint32_t id, uint32_t& maxSamples) {
    std::lock_guard lock(mutex_);
    auto entry = activeRequests_.find(id);
    if (entry == activeRequests_.end()) return false;
    maxSamples = entry->second->maxSamples;
    return true;
}

// True means that the request is finished, false that rendering must go on.
bool MaterialPreviewManager::deliverResult(uint32_t id, const RefPtr<PreviewResult>& result) {
    std::unique_ptr<PreviewRequest> request;
    {
        std::lock_guard lock(mutex_);
        auto entry = activeRequests_.find(id);
        // A cancelled request counts as finished, so the render thread stops working on it.
        if (entry == activeRequests_.end()) return true;
        // A result with 200 samples is refused if the limit is now 500. A null result skips this
        // test and is passed on, which tells the callback of a failure.
        if (result && result->beautySamplesPerPixel() < entry->second->maxSamples) return false;
        request = std::move(entry->second);
        activeRequests_.erase(entry);
        // Leaving the active map and entering delivering_ happen under one lock, so cancelRequest
        // can't catch the id between the two and return while the callback is about to run.
        delivering_[id] = std::this_thread::get_id();
    }
    const RefPtr<PreviewResult> held = result;
    // The callback runs without the mutex, so it may call back into the manager, for instance to
    // cancel its own request.
    if (request->callback != nullptr) request->callback->onPreviewRendered(id, held);
    {
        std::lock_guard lock(mutex_);
        delivering_.erase(id);
    }
    // Wakes the cancelRequest calls waiting for a callback to end; each checks again for its own
    // id.
    deliveryDone_.notify_all();
    return true;
}

bool MaterialPreviewManager::previewSync(NodeItem& item, uint32_t maxSamples, uint64_t size, PreviewType type,
                                         uint8_t* pixels, float objectSize) {
    RenderDeviceAccess* devices = SettingsServices::deviceAccess();
    if (devices == nullptr || devices->activeDeviceCount() == 0) {
        logErrorFmt("No render device is active for the material preview.");
        return false;
    }
    // Waiting here would block a thread that is needed to produce the result.
    if (devices->isRenderThread()) {
        logErrorFmt("A material preview can't be waited for on a render thread.");
        return false;
    }
    PreviewShaderSystemFactory* factory = PreviewServices::shaderSystemFactory();
    std::unique_ptr<PreviewShaderSystem> shaders = factory != nullptr ? factory->createShaderSystem() : nullptr;
    if (!shaders) {
        logErrorFmt("No shader system is available for the material preview.");
        return false;
    }
    const uint16_t root = shaders->compilePreviewGraph(item, 1);
    // The blocker lives on this stack frame and the queue holds a plain pointer to it, so no path
    // after queueRequest may return before cancelRequest.
    Blocker blocker(pixels, static_cast<uint32_t>(size & 0xFFFFFFFFu), static_cast<uint32_t>(size >> 32));
    const uint32_t id = queueRequest(*shaders, root, maxSamples, size, type, objectSize, &blocker);
    const bool arrived = blocker.waitFor(syncTimeout_);
    // Once cancelRequest returns the callback has left the blocker (or never runs), so the blocker may go. A
    // result that arrived meanwhile still counts.
    cancelRequest(id);
    if (!arrived && !blocker.done()) {
        logErrorFmt("The material preview timed out.");
        return false;
    }
    // No callback can be running now, so the answer is final. It is false without a log entry if
    // the result arrived but did not fit the buffer.
    return blocker.success();
}

size_t MaterialPreviewManager::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pendingRequests_.size();
}

size_t MaterialPreviewManager::activeCount() const {
    std::lock_guard lock(mutex_);
    return activeRequests_.size();
}

// The first failing check decides and only its message is logged. The object size is tested with a
// negated comparison so that NaN is refused too; the valid types are 1 to 3.
bool checkPreviewArguments(const NodeItem* item, uint32_t width, uint32_t height, uint32_t maxSamples,
                           float objectSize, int32_t type) {
    const char* fault = nullptr;
    if (item == nullptr)
        fault = "No node specified for material preview.";
    else if (width == 0 || height == 0)
        fault = "Invalid preview render size specified.";
    else if (maxSamples == 0)
        fault = "Invalid maximum samples specified for material preview.";
    else if (!(objectSize > 0))
        fault = "Invalid object size specified for material preview.";
    else if (type < 1 || type > 3)
        fault = "Invalid type specified for material preview.";
    if (fault == nullptr) return true;
    logErrorFmt("%s", fault);
    return false;
}

}  // namespace Veltra
