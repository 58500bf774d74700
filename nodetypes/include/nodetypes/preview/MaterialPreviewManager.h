// The queue of material and texture preview requests: requesters queue, update and cancel them; render
// threads take them first in, first out, and deliver the tonemapped result to the request's callback.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "nodetypes/preview/PreviewSettingsMap.h"
#include "nodetypes/preview/PreviewType.h"
#include "nodetypes/services/PreviewServices.h"

namespace Veltra {

// Width in the low half, height in the high half.
inline uint64_t previewSize(uint32_t width, uint32_t height) {
    return static_cast<uint64_t>(width) | (static_cast<uint64_t>(height) << 32);
}

// Receives a preview's result on a render thread, outside the manager's lock; a null result is a failure.
class PreviewRenderCallback {
public:
    virtual void onPreviewRendered(uint32_t id, const RefPtr<PreviewResult>& result) = 0;

protected:
    ~PreviewRenderCallback() = default;
};

struct PreviewRequest {
    RefPtr<RefCounter> shaderData;
    uint16_t rootNode = kInvalidPreviewRoot;
    uint32_t maxSamples = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float objectSize = 0;
    PreviewType previewType = PreviewType::SPHERE;
    uint8_t materialFlags = 0;
    PreviewRenderCallback* callback = nullptr;
    void* job = nullptr;
};

class MaterialPreviewManager {
public:
    MaterialPreviewManager();
    // Discards the requests still queued without calling back.
    ~MaterialPreviewManager();

    // Requester side.
    uint32_t queueRequest(const PreviewShaderSystem& shaders, uint16_t rootNode, uint32_t maxSamples, uint64_t size,
                          PreviewType type, float objectSize, PreviewRenderCallback* callback);
    bool updateRequest(uint32_t id, const PreviewShaderSystem& shaders, uint16_t rootNode, uint32_t maxSamples,
                       uint64_t size, float objectSize, PreviewType type);
    bool setRequestMaxSamples(uint32_t id, uint32_t maxSamples);
    // After it returns the request's callback does not run (a running callback is waited for).
    void cancelRequest(uint32_t id);
    // Renders the item's preview into pixels (width x height x 4 bytes) and waits at most timeout for it.
    bool previewSync(NodeItem& item, uint32_t maxSamples, uint64_t size, PreviewType type, uint8_t* pixels,
                     float objectSize);
    void setSyncTimeout(std::chrono::milliseconds timeout) { syncTimeout_ = timeout; }

    // Render side.
    void takeRequest(PreviewRequest& request, uint32_t& id);
    bool setRequestTarget(uint32_t id, void* job);
    // Whether the request is still active, and its current sample target.
    bool requestState(uint32_t id, uint32_t& maxSamples);
    // False when the result has fewer samples than the request now wants; true otherwise.
    bool deliverResult(uint32_t id, const RefPtr<PreviewResult>& result);

    PreviewSettingsMap& previewSettingsMap() { return previewSettingsMap_; }

    size_t pendingCount() const;
    size_t activeCount() const;

private:
    static void fill(PreviewRequest& request, const PreviewShaderSystem& shaders, uint16_t rootNode,
                     uint32_t maxSamples, uint64_t size, float objectSize, PreviewType type);

    PreviewSettingsMap previewSettingsMap_;
    mutable std::recursive_mutex mutex_;
    std::condition_variable_any deliveryDone_;
    std::map<uint32_t, std::unique_ptr<PreviewRequest>> pendingRequests_;
    std::map<uint32_t, std::unique_ptr<PreviewRequest>> activeRequests_;
    // Requests whose callback runs right now, with the thread that runs it.
    std::map<uint32_t, std::thread::id> delivering_;
    uint32_t nextRequestId_ = 1;
    std::chrono::milliseconds syncTimeout_{std::chrono::minutes(2)};
};

// Checks the arguments of a material preview of the exported API and logs the first fault; true when all
// are valid.
bool checkPreviewArguments(const NodeItem* item, uint32_t width, uint32_t height, uint32_t maxSamples,
                           float objectSize, int32_t type);

}  // namespace Veltra
